#include "platform/media/WirelessRoutes.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/ThreadCheck.h"

namespace media {

namespace {

struct RouteState {
  bool available = false;
};

RouteState& state() {
  static ns::SingletonHolder<RouteState> holder;
  return holder.get();
}

}  // namespace

bool WirelessRoutes::areAvailable() { return state().available; }

void WirelessRoutes::setAvailable(bool available) {
  NS_ASSERT_MAIN_THREAD();
  if (state().available == available) return;
  state().available = available;
  ns::NotificationCenter::defaultCenter().post(kWirelessRoutesAvailableDidChangeNotification);
}

}  // namespace media
