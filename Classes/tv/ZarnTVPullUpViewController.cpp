#include "Classes/tv/ZarnTVPullUpViewController.h"

ZarnTVPullUpViewController::ZarnTVPullUpViewController() : NotBuiltYetViewController("ZarnTVPullUpViewController") {}

void ZarnTVPullUpViewController::moveTo(double y, bool animated, Completion completion) {
  auto panel = view();
  auto super = panel->superview();
  if (!super) return;
  const ui::Rect target(0, y, super->bounds().width(), kBarHeight);
  if (!animated) {
    panel->setFrame(target);
    if (completion) completion();
    return;
  }
  ui::View::animateWithDuration(
      kMoveDuration, [panel, target] { panel->setFrame(target); },
      [completion = std::move(completion)](bool) {
        if (completion) completion();
      });
}

void ZarnTVPullUpViewController::moveDownToBottom(bool animated, Completion completion) {
  auto super = view()->superview();
  if (!super) return;
  moveTo(super->bounds().height() - kBarHeight, animated, std::move(completion));
}

void ZarnTVPullUpViewController::moveUpToTop(bool animated) {
  auto super = view()->superview();
  if (!super) return;
  super->bringSubviewToFront(view());
  zarn::logNotBuiltYet(className(), "the full TV panel");
}

void ZarnTVPullUpViewController::moveDownToCompletelyHide(bool animated, Completion completion) {
  auto super = view()->superview();
  if (!super) return;
  moveTo(super->bounds().height(), animated, std::move(completion));
}

void ZarnTVPullUpViewController::moveUpToShowTVBarAtBottom(bool animated, Completion completion) {
  moveDownToBottom(animated, std::move(completion));
}
