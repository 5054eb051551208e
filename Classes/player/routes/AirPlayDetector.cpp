/*
 * Keeps one detector for the process in a singleton holder; startMonitoring only stores the view,
 * held weakly, and logs a warning.
 */
#include "Classes/player/routes/AirPlayDetector.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"

AirPlayDetector& AirPlayDetector::defaultDetector() {
  static ns::SingletonHolder<AirPlayDetector> holder;
  return holder.get();
}

void AirPlayDetector::startMonitoring(const std::shared_ptr<ui::View>& view) {
  monitoredView_ = view;
  ns::logf(ns::LogLevel::Warning, "***AirPlayDetector: watching for a wireless route is not built yet");
}
