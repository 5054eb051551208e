#pragma once
// The responder chain. Views, view controllers, the application and an application delegate that
// derives from Responder are responders; each names the next one:
//   view -> the controller whose view it is (when it is one) -> else its superview;
//   controller -> its view's superview (a presented controller's view with none: the presenting
//   controller); window -> the application -> the application delegate.
// An action sent with no target travels the chain from the first responder (from the sender when
// there is none) to the first responder that adopts the action's interface (a C++ class: the
// platform's "responds to the selector"), as the platform's nil-targeted actions do.
//
// A person's finger reaches the view it lands on as touch events (Touch.h routes them): a view
// that does not handle them passes them up the chain, as on the platform; controls handle their
// own touches and table views select the row a touch ended in.

#include <functional>
#include <memory>

#include "platform/ui/Geometry.h"

namespace ui {

class View;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One finger, as a responder reads it.
struct Touch {
  TouchPhase phase = TouchPhase::Began;
  Point locationInWindow;  // the main screen's coordinates
  Point previousLocationInWindow;
  int tapCount = 1;          // taps in quick succession at the same place (0 for a drag)
  std::weak_ptr<View> view;  // the view the finger landed on
  // The location in `view`'s coordinates (the window's when null).
  Point locationInView(const View* view) const;
};

class Responder {
public:
  virtual ~Responder() = default;
  virtual Responder* nextResponder() const { return nullptr; }
  // By default a responder passes touches to the next one.
  virtual void touchesBegan(const Touch& touch) {
    if (auto* next = nextResponder()) next->touchesBegan(touch);
  }
  virtual void touchesMoved(const Touch& touch) {
    if (auto* next = nextResponder()) next->touchesMoved(touch);
  }
  virtual void touchesEnded(const Touch& touch) {
    if (auto* next = nextResponder()) next->touchesEnded(touch);
  }
  virtual void touchesCancelled(const Touch& touch) {
    if (auto* next = nextResponder()) next->touchesCancelled(touch);
  }
};

// The current first responder (a view), when there is one.
Responder* currentFirstResponder();

// Sends an action with no target from `sender`: `deliver` runs on the first responder up the chain
// that is a `Interface`. Answers whether one was found.
template <class Interface>
bool sendActionUpTheChain(Responder* sender, const std::function<void(Interface&)>& deliver) {
  Responder* start = currentFirstResponder();
  if (!start) start = sender;
  for (Responder* r = start; r; r = r->nextResponder()) {
    if (auto* target = dynamic_cast<Interface*>(r)) {
      deliver(*target);
      return true;
    }
  }
  return false;
}

}  // namespace ui
