/*
 * One process-wide detector. Starting it keeps a weak reference to the view and logs that route
 * watching is not built.
 */
#include "Classes/player/AirPlayDetector.h"

#include "Classes/shell/NotBuiltYet.h"
#include "platform/foundation/Singleton.h"

AirPlayDetector& AirPlayDetector::defaultDetector() {
  static ns::SingletonHolder<AirPlayDetector> holder;
  return holder.get();
}

void AirPlayDetector::startMonitoring(const std::shared_ptr<ui::View>& view) {
  monitoredView_ = view;
  zarn::logNotBuiltYet("AirPlayDetector", "watching for a wireless route");
}
