#pragma once
// The device's wireless (AirPlay) routes as the system reports them: whether one is available
// now, and a notification when that changes. The shell and tests say when a route comes or goes.
// Main thread only.

#include <string_view>

namespace media {

// Posted with no sender when the availability changes.
inline constexpr std::string_view kWirelessRoutesAvailableDidChangeNotification =
    "MPVolumeViewWirelessRoutesAvailableDidChangeNotification";

// The name the route picker gives the wireless route (the device itself goes by its model).
inline constexpr std::string_view kWirelessRouteName = "Wireless Display";

class WirelessRoutes {
public:
  static bool areAvailable();
  // A route appears or goes away (posted when the availability changes). Reset between tests.
  static void setAvailable(bool available);
  // The route a person picked in a route picker: the wireless one, or the device itself (also once
  // the wireless route goes away). The picker records it; sound and picture stay on the device.
  static bool isWirelessRoutePicked();
  static void pickWirelessRoute(bool wireless);
};

}  // namespace media
