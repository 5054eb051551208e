/*
 * Gives the process-wide wrapper and hands returning links straight to the shared Google+ sign-in.
 */
#include "Classes/session/ZMGooglePlus.h"

#include "platform/foundation/Singleton.h"

ZMGooglePlus& ZMGooglePlus::sharedInstance() {
  static ns::SingletonHolder<ZMGooglePlus> holder;
  return holder.get();
}

bool ZMGooglePlus::handleURL(const std::string& url, const std::string& sourceApplication,
                             const ns::Value& annotation) {
  // Only forwards, so the result and outcome are the sign-in's.
  return googleplus::SignIn::sharedInstance().handleURL(url, sourceApplication, annotation);
}
