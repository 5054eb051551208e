/*
 * Keeps route availability and the picked route in one singleton state. setAvailable posts its
 * notification only on a real change, so setting the same value twice notifies once.
 */
#include "platform/media/WirelessRoutes.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/ThreadCheck.h"

namespace media {

namespace {

struct RouteState {
  bool available = false;
  bool wirelessPicked = false;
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
  // Losing the route sends the pick back to the device.
  if (!available) state().wirelessPicked = false;
  ns::NotificationCenter::defaultCenter().post(kWirelessRoutesAvailableDidChangeNotification);
}

bool WirelessRoutes::isWirelessRoutePicked() { return state().wirelessPicked; }

void WirelessRoutes::pickWirelessRoute(bool wireless) {
  NS_ASSERT_MAIN_THREAD();
  // Picking wireless while no route is available records the device instead.
  state().wirelessPicked = wireless && state().available;
}

}  // namespace media
