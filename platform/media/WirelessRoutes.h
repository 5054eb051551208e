#pragma once
// The device's wireless (AirPlay) routes as the system reports them: whether one is available
// now, and a notification when that changes. The shell and tests say when a route comes or goes.
// Main thread only.

#include <string_view>

namespace media {

// Posted with no sender when the availability changes.
inline constexpr std::string_view kWirelessRoutesAvailableDidChangeNotification =
    "MPVolumeViewWirelessRoutesAvailableDidChangeNotification";

class WirelessRoutes {
public:
  static bool areAvailable();
  // A route appears or goes away (posted when the availability changes). Reset between tests.
  static void setAvailable(bool available);
};

}  // namespace media
