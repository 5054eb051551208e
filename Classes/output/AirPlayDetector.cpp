/*
 * Keeps one process-wide detector whose flag follows the platform's wireless-route report.
 * startMonitoring subscribes to the report's change notification and then reads the report once.
 */
#include "Classes/output/AirPlayDetector.h"

#include "platform/foundation/Singleton.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/media/WirelessRoutes.h"

AirPlayDetector& AirPlayDetector::defaultDetector() {
  static ns::SingletonHolder<AirPlayDetector> holder;
  return holder.get();
}

void AirPlayDetector::startMonitoring(const std::shared_ptr<ui::View>& view) {
  NS_ASSERT_MAIN_THREAD();
  monitoredView_ = view;
  // The flag is cleared before the first read. When routes are already available, that read
  // changes the flag, so it posts.
  available_ = false;
  routesObserver_ = ns::NotificationCenter::defaultCenter().addObserver(
      media::kWirelessRoutesAvailableDidChangeNotification, [this](const ns::Notification&) { routesChanged(); });
  routesChanged();
}

void AirPlayDetector::routesChanged() {
  const bool available = media::WirelessRoutes::areAvailable();
  // A report with an unchanged value posts nothing, so listeners hear each flip only once.
  if (available == available_) return;
  available_ = available;
  ns::NotificationCenter::defaultCenter().post(kAirPlayAvailabilityChanged, this);
}
