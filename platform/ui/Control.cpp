/*
 * Keeps a control's three state flags and its target/action list, and turns taps into control
 * events. Setters call stateDidChange only on a real change, and state() folds the flags into
 * ControlState bits. Matching actions run from a copy of the list. tap and tapAt go through the
 * touch routing, which calls handleTap on the control it reaches.
 */
#include "platform/ui/Control.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Touch.h"

namespace ui {

void Control::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  stateDidChange();
}

void Control::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  stateDidChange();
}

// Example: highlighted and disabled gives 1 | 2 = 3.
unsigned Control::state() const {
  unsigned s = ControlStateNormal;
  if (highlighted_) s |= ControlStateHighlighted;
  if (!enabled_) s |= ControlStateDisabled;
  if (selected_) s |= ControlStateSelected;
  return s;
}

void Control::addTarget(const void* target, Action action, unsigned events) {
  if (!action || events == 0) return;
  targets_.push_back({target, std::move(action), events});
}

void Control::removeTarget(const void* target, unsigned events) {
  for (auto& t : targets_) {
    // Only the given bits are cleared: removing TouchDown from an entry for TouchDown |
    // ValueChanged leaves it registered for ValueChanged, and entries left with no bits are
    // dropped below.
    if (target == nullptr || t.target == target) t.events &= ~events;
  }
  std::erase_if(targets_, [](const Target& t) { return t.events == 0; });
}

bool Control::hasTarget(const void* target) const {
  return std::any_of(targets_.begin(), targets_.end(), [&](const Target& t) { return t.target == target; });
}

unsigned Control::allControlEvents() const {
  unsigned all = 0;
  for (const auto& t : targets_) all |= t.events;
  return all;
}

void Control::sendActionsForControlEvents(unsigned events) {
  auto keep = weak_from_this().lock();  // an action may release the control
  const auto targets = targets_;        // or change the list
  for (const auto& t : targets) {
    // Targets removed by an earlier action still run in this pass, and ones added during it do
    // not.
    if (t.events & events) t.action(*this);
  }
}

Point Control::centerOfBounds() const { return {bounds().midX(), bounds().midY()}; }

bool Control::isTouchable() const { return enabled_ && touchAtPointReaches(*this, centerOfBounds()); }

bool Control::tap() { return tapAt(centerOfBounds()); }

bool Control::tapAt(Point point) {
  auto keep = weak_from_this().lock();
  return tapWhereViewShows(*this, point).control == this;
}

void Control::handleTap(Point) {
  auto keep = weak_from_this().lock();
  setHighlighted(true);
  sendActionsForControlEvents(ControlEventTouchDown);
  setHighlighted(false);
  sendActionsForControlEvents(ControlEventTouchUpInside);
}

}  // namespace ui
