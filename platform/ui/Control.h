#pragma once
// Controls: enabled, selected and highlighted state, and target/action pairs for control events.
// A touch is a method call: tap() is a person's tap where the control shows, routed from the screen
// down (Touch.h), so it reaches the control only when a finger could: the control is enabled, in a
// visible window (or in the alert that is up), visible, interactive, inside its ancestors' bounds
// and not covered. sendActionsForControlEvents sends events directly.

#include <functional>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

// The platform's control-state bits.
enum ControlState : unsigned {
  ControlStateNormal = 0,
  ControlStateHighlighted = 1 << 0,
  ControlStateDisabled = 1 << 1,
  ControlStateSelected = 1 << 2,
};

// The platform's control-event bits.
enum ControlEvents : unsigned {
  ControlEventTouchDown = 1 << 0,
  ControlEventTouchDownRepeat = 1 << 1,
  ControlEventTouchDragInside = 1 << 2,
  ControlEventTouchDragOutside = 1 << 3,
  ControlEventTouchDragEnter = 1 << 4,
  ControlEventTouchDragExit = 1 << 5,
  ControlEventTouchUpInside = 1 << 6,
  ControlEventTouchUpOutside = 1 << 7,
  ControlEventTouchCancel = 1 << 8,
  ControlEventValueChanged = 1 << 12,
  ControlEventEditingDidBegin = 1 << 16,
  ControlEventEditingChanged = 1 << 17,
  ControlEventEditingDidEnd = 1 << 18,
  ControlEventEditingDidEndOnExit = 1 << 19,
  ControlEventAllTouchEvents = 0x00000FFF,
  ControlEventAllEditingEvents = 0x000F0000,
  ControlEventAllEvents = 0xFFFFFFFF,
};

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
public:
  using Action = std::function<void(Control& sender)>;

  explicit Control(Rect frame = {}) : View(frame) {}

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  unsigned state() const;  // ControlState bits
  ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
  void setContentHorizontalAlignment(ContentHorizontalAlignment a) {
    horizontalAlignment_ = a;
    setNeedsLayout();
  }
  ContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
  void setContentVerticalAlignment(ContentVerticalAlignment a) {
    verticalAlignment_ = a;
    setNeedsLayout();
  }

  // `target` is an identity for removal and lookup only (it is never dereferenced; may be null).
  void addTarget(const void* target, Action action, unsigned events);
  // Removes the actions of `target` (every target when null) for the given events.
  void removeTarget(const void* target, unsigned events = ControlEventAllEvents);
  bool hasTarget(const void* target) const;
  unsigned allControlEvents() const;
  // Runs, in the order they were added, the actions registered for any of `events`.
  void sendActionsForControlEvents(unsigned events);

  // A person's tap at the centre of the control (tapAt: at a point of its bounds). Answers whether
  // the tap reached this control.
  bool tap();
  bool tapAt(Point point);
  // Whether a person's finger at the control's centre would reach it now.
  bool isTouchable() const;
  // What a tap that reached the control does (called by the touch routing): by default touch down
  // (highlighted), then touch up inside (not highlighted).
  virtual void handleTap(Point point);

protected:
  // Called when enabled, selected or highlighted changed.
  virtual void stateDidChange() {}

private:
  Point centerOfBounds() const;
  struct Target {
    const void* target;
    Action action;
    unsigned events;
  };
  std::vector<Target> targets_;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::Center;
  ContentVerticalAlignment verticalAlignment_ = ContentVerticalAlignment::Center;
};

}  // namespace ui
