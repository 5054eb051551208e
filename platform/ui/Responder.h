#pragma once
// The responder chain. Views, view controllers, the application and an application delegate that
// derives from Responder are responders; each names the next one:
//   view -> the controller whose view it is (when it is one) -> else its superview;
//   controller -> its view's superview (a presented controller's view with none: the presenting
//   controller); window -> the application -> the application delegate.
// An action sent with no target travels the chain from the first responder (from the sender when
// there is none) to the first responder that adopts the action's interface (a C++ class: the
// platform's "responds to the selector"), as the platform's nil-targeted actions do.

#include <functional>

namespace ui {

class Responder {
public:
  virtual ~Responder() = default;
  virtual Responder* nextResponder() const { return nullptr; }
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
