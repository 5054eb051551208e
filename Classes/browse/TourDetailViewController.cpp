/*
 * Logs the tour_details open before the base viewWillAppear runs, then shows the status bar with
 * animation.
 */
#include "Classes/browse/TourDetailViewController.h"

#include "Classes/analytics/AnalyticsManager.h"
#include "platform/ui/Application.h"

void TourDetailViewController::viewWillAppear(bool animated) {
  AnalyticsManager::defaultManager().logOpen("tour_details");
  ui::ViewController::viewWillAppear(animated);
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
}
