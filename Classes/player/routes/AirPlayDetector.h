#pragma once
// The one watcher of the wireless (AirPlay) route. Not built yet: it watches nothing, so no route
// is ever available (isAirPlayAvailable() is false, as it is before monitoring sees a route), and
// startMonitoring only logs that and remembers the view it was asked to watch in (the main window
// at launch).

#include <memory>

namespace ui {
class View;
}

class AirPlayDetector {
public:
  // The one watcher, made on first use and kept for the process.
  static AirPlayDetector& defaultDetector();

  // Would add an off-screen route button to `view` and watch it: not built yet (logged).
  void startMonitoring(const std::shared_ptr<ui::View>& view);
  std::shared_ptr<ui::View> monitoredView() const { return monitoredView_.lock(); }
  // Whether a wireless route is available: false until monitoring sees one.
  bool isAirPlayAvailable() const { return false; }

private:
  std::weak_ptr<ui::View> monitoredView_;
};
