/*
 * Drives a black, landscape-only screen. viewDidLoad paints the view black. The status bar is
 * hidden as the screen starts to appear and shown again once it has disappeared. Each completed
 * appearance runs the did-appear block, when one has been set.
 */
#include "Classes/tv/ZarnRotationHelperViewController.h"

#include "platform/ui/Color.h"

void ZarnRotationHelperViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::blackColor());
}

void ZarnRotationHelperViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  ui::Application::sharedApplication().setStatusBarHidden(true, false);
}

void ZarnRotationHelperViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  if (didAppear_) didAppear_();
}

void ZarnRotationHelperViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  ui::Application::sharedApplication().setStatusBarHidden(false, false);
}

bool ZarnRotationHelperViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) {
  // Only the two landscape orientations autorotate, so every portrait orientation is refused here.
  return ui::isLandscape(orientation);
}

unsigned ZarnRotationHelperViewController::supportedInterfaceOrientations() {
  return ui::InterfaceOrientationMaskLandscape;
}

ui::InterfaceOrientation ZarnRotationHelperViewController::preferredInterfaceOrientationForPresentation() const {
  return ui::InterfaceOrientation::LandscapeRight;
}
