#pragma once
// The wireless-route (AirPlay) watcher. Not built yet: starting it only logs that; it remembers the
// view it was asked to watch in (the main window at launch).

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

private:
  std::weak_ptr<ui::View> monitoredView_;
};
