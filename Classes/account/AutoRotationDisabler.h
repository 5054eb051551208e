#pragma once
// Keeps every screen from turning while the feedback widget is up. Disabling exchanges the base
// view controller's shouldAutorotate implementation (ui::exchangeDefaultAutorotationAnswer) for
// the shared disabler's, which answers no, and keeps the one it replaced; re-enabling puts that one
// back. Screens that answer the question themselves are not touched.
//
// Process-wide state: the shared instance (made at the first disable and kept) and the saved
// implementation (none while rotation is not disabled). Re-enabling without a saved
// implementation does nothing, so a second dismissal, or one without a disable, changes nothing.
// Disabling while already disabled keeps the first saved implementation (saving the disabler's own
// answer would leave rotation off for good). Main thread only; reset with the singletons.

#include <string>

class AutoRotationDisabler {
public:
  static void disableDefaultAutoRotationForViewControllers();
  static void reenableDefaultAutoRotationForViewControllers();
  // The operation whose implementation is exchanged.
  static std::string rotationSelector() { return "shouldAutorotate"; }
  // Whether an implementation is saved, that is, rotation is disabled by the disabler.
  static bool isDisablingAutoRotation();

  bool shouldAutorotate() const { return false; }
};
