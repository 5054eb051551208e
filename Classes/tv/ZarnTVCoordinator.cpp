#include "Classes/tv/ZarnTVCoordinator.h"

#include "Classes/session/ZMSession.h"
#include "Classes/shell/NotBuiltYet.h"
#include "platform/foundation/Singleton.h"

ZarnTVCoordinator::ZarnTVCoordinator() {
  zarn::logNotBuiltYet("ZarnTVCoordinator", "the TV schedule, its stream and the Wi-Fi rule");
}

ZarnTVCoordinator& ZarnTVCoordinator::defaultCoordinator() {
  static ns::SingletonHolder<ZarnTVCoordinator> holder;
  return holder.get();
}

bool ZarnTVCoordinator::isZarnTVLegit() const {
  const auto country = ZMSession::sharedInstance().countryCode();
  return country == "US" || country == "CA";
}
