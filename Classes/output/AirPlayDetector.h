#pragma once
// The one watcher of the wireless (AirPlay) route. It reads the system's report of wireless
// routes (media::WirelessRoutes) rather than the alpha of a hidden volume view's route button:
// isAirPlayAvailable() is false until startMonitoring has run, then follows the report, and each
// change is posted as "AirPlayAvailabilityChanged" with the detector as sender. It never stops
// monitoring. Main thread only.

#include <memory>
#include <string_view>

#include "platform/foundation/NotificationCenter.h"

namespace ui {
class View;
}

inline constexpr std::string_view kAirPlayAvailabilityChanged = "AirPlayAvailabilityChanged";

class AirPlayDetector {
public:
  // The one watcher, made on first use and kept for the process.
  static AirPlayDetector& defaultDetector();

  // Starts watching; `view` is the view that stays on screen (the main window at launch). The
  // availability starts as false and is then read from the system at once.
  void startMonitoring(const std::shared_ptr<ui::View>& view);
  std::shared_ptr<ui::View> monitoredView() const { return monitoredView_.lock(); }
  bool isAirPlayAvailable() const { return available_; }

private:
  void routesChanged();

  std::weak_ptr<ui::View> monitoredView_;
  bool available_ = false;
  ns::ObserverToken routesObserver_;
};
