/*
 * Gives the process-wide Google+ wrapper, held by a static SingletonHolder made on the first call.
 */
#include "Classes/core/ZMGooglePlus.h"

#include "platform/foundation/Singleton.h"

ZMGooglePlus& ZMGooglePlus::sharedInstance() {
  static ns::SingletonHolder<ZMGooglePlus> holder;
  return holder.get();
}
