/*
 * Simulates touches. It finds the view a touch lands on: the hit test of the topmost visible
 * main-screen window, or, while an alert or action sheet is showing, only views inside that panel.
 * It then runs the gesture recognizers of that view and its ancestors, and hands what is left of
 * the touch to a control or to the view as raw touch events. Taps, presses and pinches are single
 * calls that return a TapOutcome. A Drag is driven in steps: touchDown, any number of moveBy
 * calls, then lift or cancel; destroying an unfinished drag cancels it. A counter lets hit-testing
 * code ask whether it runs for a touch.
 */
#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Device.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace ui {

std::shared_ptr<View> modalPanelOnTop() {
  // An alert counts before an action sheet, and the last entry of each list is taken as the
  // topmost.
  auto alerts = AlertView::visibleAlerts();
  if (!alerts.empty()) return alerts.back();
  auto sheets = ActionSheet::visibleActionSheets();
  if (!sheets.empty()) return sheets.back();
  return nullptr;
}

std::vector<std::shared_ptr<Window>> windowsFromTheTop() {
  auto windows = Application::sharedApplication().windows();
  // Hidden windows and windows on other screens are dropped. Sorting by ascending level and then
  // reversing puts the highest level first, and among equal levels the windows later in the
  // application's list come first.
  std::erase_if(windows, [](const auto& w) { return w->isHidden() || !w->screen()->isMainScreen(); });
  std::stable_sort(windows.begin(), windows.end(),
                   [](const auto& a, const auto& b) { return a->windowLevel() < b->windowLevel(); });
  std::reverse(windows.begin(), windows.end());
  return windows;
}

namespace {

using State = GestureRecognizer::State;

std::shared_ptr<View> modalPanel() { return modalPanelOnTop(); }

const View* rootOf(const View& view) {
  const View* root = &view;
  while (root->superviewPointer()) root = root->superviewPointer();
  return root;
}

bool visibleAndInteractive(const View& view) {
  for (const View* v = &view; v; v = v->superviewPointer()) {
    // Any hidden or non-interactive ancestor, or an alpha below 0.01 anywhere on the chain, blocks
    // the view.
    if (v->isHidden() || !v->isUserInteractionEnabled() || v->alpha() < 0.01) return false;
  }
  return true;
}

// Where a touch aimed at `point` of `target` lands. Inside a modal panel geometry is not
// modelled: its views are reached when visible and interactive.
std::shared_ptr<View> landingView(View& target, Point point) {
  if (!touchesReachTheApplication()) return nullptr;
  if (auto panel = modalPanel()) {
    // With a panel showing, the target itself is returned with no hit test, but only when it sits
    // inside that panel.
    if (rootOf(target) != panel.get() || !visibleAndInteractive(target)) return nullptr;
    return target.shared_from_this();
  }
  // Without a panel, the hit test at the point's screen position may land on another view covering
  // the target.
  return viewReachedByTouchAt(screenPointOf(target, point));
}

// The control a touch on `view` reaches: the view itself or its nearest control ancestor.
Control* controlFor(View* view) {
  for (View* v = view; v; v = v->superviewPointer()) {
    if (auto* control = dynamic_cast<Control*>(v)) return control;
  }
  return nullptr;
}

// The table whose row cell a touch on `view` lands in.
TableView* rowTableFor(View* view) {
  for (View* v = view; v; v = v->superviewPointer()) {
    // Only the nearest cell on the chain counts; if no table holds that cell, the result is null
    // rather than a search further up.
    if (dynamic_cast<TableViewCell*>(v)) {
      for (View* t = v->superviewPointer(); t; t = t->superviewPointer()) {
        if (auto* table = dynamic_cast<TableView*>(t)) return table;
      }
      break;
    }
  }
  return nullptr;
}

// A touch event for `view`, which passes it up the responder chain unless it handles it.
void sendTouch(View& view, TouchPhase phase, Point location, Point previous, int tapCount) {
  Touch touch;
  touch.phase = phase;
  touch.locationInWindow = location;
  touch.previousLocationInWindow = previous;
  touch.tapCount = tapCount;
  touch.view = view.weak_from_this();
  switch (phase) {
    case TouchPhase::Began:
      view.touchesBegan(touch);
      break;
    case TouchPhase::Moved:
      view.touchesMoved(touch);
      break;
    case TouchPhase::Ended:
      view.touchesEnded(touch);
      break;
    case TouchPhase::Cancelled:
      view.touchesCancelled(touch);
      break;
  }
}

// The recognizers of the touched view and its ancestors, nearest first, that receive the touch.
// Those above `control` are left out: a control's own tap wins over its ancestors' recognizers.
template <class Kind>
std::vector<std::shared_ptr<GestureRecognizer>> recognizersFor(View& touched, const View* control = nullptr) {
  std::vector<std::shared_ptr<GestureRecognizer>> found;
  bool aboveControl = false;
  for (View* v = &touched; v; v = v->superviewPointer()) {
    // The flag is set only after the control's own recognizers are collected, so the control keeps
    // its own and loses those of its ancestors. With a null control every ancestor's recognizers
    // are collected.
    if (!aboveControl) {
      for (const auto& r : v->gestureRecognizers()) {
        if (dynamic_cast<Kind*>(r.get()) && r->receivesTouchOn(touched)) found.push_back(r);
      }
    }
    if (v == control) aboveControl = true;
  }
  return found;
}

// Whether `candidate` must not begin now that `winners` succeeded.
bool blockedBy(GestureRecognizer& candidate, const std::vector<std::shared_ptr<GestureRecognizer>>& winners) {
  return std::any_of(winners.begin(), winners.end(), [&](const auto& w) {
    // Example: a winner that refuses to run alongside the candidate, or a winner the candidate
    // must wait for, blocks the candidate.
    return !w->recognizesSimultaneouslyWith(candidate) || candidate.waitsFor(*w);
  });
}

// Discrete recognizers (taps, presses): nearest first; the first that may begin is recognised
// (Ended), later ones only alongside it.
std::vector<GestureRecognizer*> recognizeDiscrete(const std::vector<std::shared_ptr<GestureRecognizer>>& candidates,
                                                  Point screenPoint, bool& cancels) {
  std::vector<std::shared_ptr<GestureRecognizer>> won;
  for (const auto& c : candidates) {
    c->setLocationInWindow(screenPoint);
    // The location is set before tryToBegin so that the candidate can decide from it.
    if (blockedBy(*c, won) || !c->tryToBegin()) continue;
    c->transitionTo(State::Ended);
    cancels = cancels || c->cancelsTouchesInView();
    won.push_back(c);
  }
  // All candidates, the winners included, go back to their starting state, so the next touch finds
  // them fresh.
  for (const auto& c : candidates) c->reset();
  std::vector<GestureRecognizer*> result;
  for (const auto& w : won) result.push_back(w.get());
  return result;
}

// What the touched view gets of a tap (or a press) once the recognizers are done: a control handles
// it; any other view gets the touch events of each tap (a recognizer that took the touch away
// leaves it a cancelled touch).
void deliverTap(TapOutcome& outcome, Point screenPoint, int taps, bool cancelled) {
  View* touched = outcome.touchedView.get();
  if (Control* control = controlFor(touched)) {
    // A cancelled touch or a disabled control leaves the control nothing; otherwise the tap
    // arrives in the control's own coordinates.
    if (cancelled || !control->isEnabled()) return;
    outcome.control = control;
    control->handleTap(control->convertPointFromView(screenPoint, nullptr));
    return;
  }
  if (cancelled) {
    sendTouch(*touched, TouchPhase::Began, screenPoint, screenPoint, 1);
    sendTouch(*touched, TouchPhase::Cancelled, screenPoint, screenPoint, 1);
    return;
  }
  TableView* table = rowTableFor(touched);
  auto keepTable = table ? table->shared_from_this() : nullptr;
  // Any pending row selection is taken and discarded before the taps, so only a selection these
  // touch events make is reported below.
  if (table) table->takeRowSelectionByTouch();
  // The tap count rises with each tap: a double tap sends Began(1), Ended(1), Began(2), Ended(2).
  for (int tap = 1; tap <= taps; ++tap) {
    sendTouch(*touched, TouchPhase::Began, screenPoint, screenPoint, tap);
    sendTouch(*touched, TouchPhase::Ended, screenPoint, screenPoint, tap);
  }
  if (auto selected = table ? table->takeRowSelectionByTouch() : std::nullopt) {
    outcome.rowTable = table;
    outcome.rowSelected = *selected;
  }
}

template <class Kind>
TapOutcome discreteTouch(std::shared_ptr<View> touched, Point screenPoint, int taps,
                         const std::function<bool(GestureRecognizer&)>& applies) {
  TapOutcome outcome;
  outcome.touchedView = std::move(touched);
  if (!outcome.touchedView) return outcome;
  // Holding a reference keeps the touched view alive while recognizers and handlers run.
  auto keep = outcome.touchedView;
  Control* control = controlFor(keep.get());
  // A disabled control is not passed, so it does not shield its ancestors' recognizers.
  auto candidates = recognizersFor<Kind>(*keep, control && control->isEnabled() ? control : nullptr);
  std::erase_if(candidates, [&](const auto& r) { return !applies(*r); });
  bool cancels = false;
  outcome.recognized = recognizeDiscrete(candidates, screenPoint, cancels);
  deliverTap(outcome, screenPoint, taps, cancels);
  return outcome;
}

bool isContinuous(const GestureRecognizer& r) {
  // Only pans and swipes are continuous, and they are the only recognizers a Drag follows.
  return dynamic_cast<const PanGestureRecognizer*>(&r) || dynamic_cast<const SwipeGestureRecognizer*>(&r);
}

}  // namespace

Point Touch::locationInView(const View* view) const {
  // A null view gives the location in window coordinates.
  return view ? view->convertPointFromView(locationInWindow, nullptr) : locationInWindow;
}

Point screenPointOf(const View& view, Point point) { return view.convertPointToView(point, nullptr); }

std::shared_ptr<View> viewReachedByTouchAt(Point screenPoint) {
  // While a panel is showing, no view is reached by screen position; tapWhereViewShows goes
  // through landingView instead.
  if (!touchesReachTheApplication() || modalPanel()) return nullptr;
  for (const auto& window : windowsFromTheTop()) {
    if (auto hit = window->hitTest(screenPoint)) return hit;
  }
  return nullptr;
}

namespace {

int gLandingTouches = 0;

// The view a finger that is put down at `screenPoint` lands on: the hit test runs for a touch.
std::shared_ptr<View> landTouchAt(Point screenPoint) {
  // This is a counter rather than a flag, so a nested landing keeps hitTestIsForATouch true until
  // the outer one ends.
  ++gLandingTouches;
  auto landed = viewReachedByTouchAt(screenPoint);
  --gLandingTouches;
  return landed;
}

}  // namespace

bool hitTestIsForATouch() { return gLandingTouches > 0; }

bool touchAtPointReaches(const View& view, Point point) {
  auto landed = landingView(const_cast<View&>(view), point);
  if (!landed || !landed->isDescendantOfView(&view)) return false;
  Control* control = controlFor(landed.get());
  // The touch does not count when another control inside `view` catches it. Example: a touch that
  // lands on a button inside `view` gives false, while a touch on a plain subview, or on `view`
  // itself as a control, gives true.
  return !control || control == &view || !control->isDescendantOfView(&view);
}

TapOutcome tapAtScreenPoint(Point screenPoint, int taps) {
  return discreteTouch<TapGestureRecognizer>(landTouchAt(screenPoint), screenPoint, taps, [&](GestureRecognizer& r) {
    // Only tap recognizers whose required tap count equals `taps` take part.
    return static_cast<TapGestureRecognizer&>(r).numberOfTapsRequired() == taps;
  });
}

TapOutcome tapWhereViewShows(View& view, Point point, int taps) {
  // Without a panel this is a plain tap at the screen point, so whatever covers the view takes it.
  if (!modalPanel()) return tapAtScreenPoint(screenPointOf(view, point), taps);
  return discreteTouch<TapGestureRecognizer>(
      landingView(view, point), screenPointOf(view, point), taps,
      [&](GestureRecognizer& r) { return static_cast<TapGestureRecognizer&>(r).numberOfTapsRequired() == taps; });
}

TapOutcome pressAtScreenPoint(Point screenPoint, ns::TimeInterval duration) {
  TapOutcome outcome;
  outcome.touchedView = landTouchAt(screenPoint);
  if (!outcome.touchedView) return outcome;
  auto keep = outcome.touchedView;
  auto candidates = recognizersFor<LongPressGestureRecognizer>(*keep);
  // Only long presses that need no longer than `duration` can be recognized; each winner goes
  // Began and then Ended.
  std::erase_if(candidates, [&](const auto& r) {
    return static_cast<LongPressGestureRecognizer&>(*r).minimumPressDuration() > duration;
  });
  std::vector<std::shared_ptr<GestureRecognizer>> won;
  bool cancels = false;
  for (const auto& c : candidates) {
    c->setLocationInWindow(screenPoint);
    if (blockedBy(*c, won) || !c->tryToBegin()) continue;
    c->transitionTo(State::Began);
    cancels = cancels || c->cancelsTouchesInView();
    won.push_back(c);
  }
  for (const auto& w : won) {
    w->transitionTo(State::Ended);
    outcome.recognized.push_back(w.get());
  }
  for (const auto& c : candidates) c->reset();
  // The touched view gets a single tap's worth of delivery, unless a winner cancels touches in the
  // view.
  deliverTap(outcome, screenPoint, 1, cancels);
  return outcome;
}

TapOutcome pinchAtScreenPoint(Point screenPoint, double scale, double velocity) {
  TapOutcome outcome;
  outcome.touchedView = landTouchAt(screenPoint);
  if (!outcome.touchedView) return outcome;
  auto keep = outcome.touchedView;
  const auto candidates = recognizersFor<PinchGestureRecognizer>(*keep);
  std::vector<std::shared_ptr<GestureRecognizer>> won;
  for (const auto& c : candidates) {
    auto& pinch = static_cast<PinchGestureRecognizer&>(*c);
    c->setLocationInWindow(screenPoint);
    if (blockedBy(*c, won) || !c->tryToBegin()) continue;
    // Each winner begins at scale 1 and velocity 0, changes to the given scale, and ends with the
    // given velocity. The touched view receives no touch events.
    pinch.setScale(1);
    pinch.setVelocity(0);
    c->transitionTo(State::Began);
    pinch.setScale(scale);
    c->transitionTo(State::Changed);
    won.push_back(c);
  }
  for (const auto& w : won) {
    static_cast<PinchGestureRecognizer&>(*w).setVelocity(velocity);
    w->transitionTo(State::Ended);
    outcome.recognized.push_back(w.get());
  }
  for (const auto& c : candidates) c->reset();
  return outcome;
}

// Drags ---------------------------------------------------------------------------------------------

std::shared_ptr<Drag> Drag::touchDown(Point screenPoint) {
  auto drag = std::shared_ptr<Drag>(new Drag());
  drag->start_ = screenPoint;
  drag->touched_ = landTouchAt(screenPoint);
  if (!drag->touched_) return drag;
  // Continuous recognizers are collected nearest first, and that order drives the arbitration.
  for (View* v = drag->touched_.get(); v; v = v->superviewPointer()) {
    for (const auto& r : v->gestureRecognizers()) {
      if (isContinuous(*r) && r->receivesTouchOn(*drag->touched_)) drag->candidates_.push_back(r);
    }
  }
  // A disabled control gets neither control events nor raw touches, but its recognizers still run.
  if (Control* control = controlFor(drag->touched_.get())) {
    if (control->isEnabled()) {
      drag->control_ = std::static_pointer_cast<Control>(control->shared_from_this());
      control->setHighlighted(true);
      control->sendActionsForControlEvents(ControlEventTouchDown);
    }
  } else {
    drag->viewTouch_ = true;
    sendTouch(*drag->touched_, TouchPhase::Began, screenPoint, screenPoint, 1);
  }
  return drag;
}

Drag::~Drag() {
  if (!over_) finish(false, {});
}

bool Drag::isTakenBy(const GestureRecognizer& recognizer) const {
  return std::any_of(active_.begin(), active_.end(), [&](const auto& r) { return r.get() == &recognizer; });
}

void Drag::moveBy(Point translation, Point velocity) {
  if (over_ || !touched_) return;
  // The translation is measured from the start, not from the last move. Example: from (100,100),
  // moveBy (10,0) and then (25,0) gives previous (110,100) and location (125,100).
  const Point previous{start_.x + translation_.x, start_.y + translation_.y};
  translation_ = translation;
  const Point location{start_.x + translation.x, start_.y + translation.y};
  for (const auto& c : candidates_) {
    c->setLocationInWindow(location);
    c->setMovement(translation, velocity);
  }
  for (const auto& a : active_) {
    // Recognizers that already ended, such as a recognized swipe, stay ended.
    if (a->state() == State::Began || a->state() == State::Changed) a->transitionTo(State::Changed);
  }
  // Arbitration runs before delivery, so a recognizer that begins now and cancels touches stops
  // this Moved event and the control's drag events.
  arbitrate();
  if (viewTouch_ && !touchCancelled_) sendTouch(*touched_, TouchPhase::Moved, location, previous, 1);
  if (auto control = control_.lock(); control && !touchCancelled_) {
    // The highlight follows whether the finger is inside the control at each move.
    const bool inside = control->pointInside(control->convertPointFromView(location, nullptr));
    control->setHighlighted(inside);
    control->sendActionsForControlEvents(inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside);
  }
}

// Whether a swipe nearer the touched view than `candidate` (on a view inside candidate's) is still
// on its way: the recognizers around it wait for it.
static bool heldBackBySwipe(const GestureRecognizer& candidate,
                            const std::vector<std::shared_ptr<GestureRecognizer>>& nearestFirst) {
  // Only swipes nearer than the candidate are checked, and only those on a different view that are
  // still Possible and underway hold it back.
  for (const auto& nearer : nearestFirst) {
    if (nearer.get() == &candidate) return false;
    const auto* swipe = dynamic_cast<const SwipeGestureRecognizer*>(nearer.get());
    if (swipe && swipe->state() == GestureRecognizer::State::Possible && swipe->view() != candidate.view() &&
        swipe->isUnderway()) {
      return true;
    }
  }
  return false;
}

void Drag::arbitrate() {
  for (const auto& c : candidates_) {
    // In order: skip recognizers already decided, fail those blocked by an active one, wait for
    // nearer swipes and for recognizers this one waits on, wait for a swipe to match, then try to
    // begin.
    if (c->state() != State::Possible) continue;
    if (blockedBy(*c, active_)) {
      c->transitionTo(State::Failed);
      continue;
    }
    if (heldBackBySwipe(*c, candidates_)) continue;
    const bool waiting = std::any_of(candidates_.begin(), candidates_.end(), [&](const auto& o) {
      return o != c && c->waitsFor(*o) && o->state() == State::Possible;
    });
    if (waiting) continue;
    auto* swipe = dynamic_cast<SwipeGestureRecognizer*>(c.get());
    if (swipe && !swipe->matches()) continue;  // not a swipe yet
    if (!c->tryToBegin()) continue;
    // A swipe ends at once when it begins, while other recognizers begin and then change with
    // later moves.
    c->transitionTo(swipe ? State::Ended : State::Began);
    active_.push_back(c);
    if (c->cancelsTouchesInView()) cancelTouchInView();
  }
}

void Drag::cancelTouchInView() {
  // The touch is cancelled only once; later moves and the finish send nothing further to the view
  // or the control.
  if (touchCancelled_) return;
  touchCancelled_ = true;
  if (viewTouch_) {
    const Point location{start_.x + translation_.x, start_.y + translation_.y};
    sendTouch(*touched_, TouchPhase::Cancelled, location, location, 1);
  }
  if (auto control = control_.lock()) {
    control->setHighlighted(false);
    control->sendActionsForControlEvents(ControlEventTouchCancel);
  }
}

void Drag::lift(Point velocity) { finish(true, velocity); }

void Drag::cancel() { finish(false, {}); }

void Drag::finish(bool lifted, Point velocity) {
  // Setting over_ first makes finishing happen only once, so the destructor does nothing after
  // lift or cancel.
  if (over_) return;
  over_ = true;
  for (const auto& a : active_) {
    // Only recognizers still in progress end or cancel; swipes that already ended are left alone.
    if (a->state() != State::Began && a->state() != State::Changed) continue;
    a->setMovement(translation_, velocity);
    a->transitionTo(lifted ? State::Ended : State::Cancelled);
  }
  if (viewTouch_ && !touchCancelled_) {
    const Point location{start_.x + translation_.x, start_.y + translation_.y};
    sendTouch(*touched_, lifted ? TouchPhase::Ended : TouchPhase::Cancelled, location, location, 1);
  }
  if (auto control = control_.lock(); control && !touchCancelled_) {
    const Point location{start_.x + translation_.x, start_.y + translation_.y};
    const bool inside = control->pointInside(control->convertPointFromView(location, nullptr));
    control->setHighlighted(false);
    if (!lifted) {
      control->sendActionsForControlEvents(ControlEventTouchCancel);
    } else {
      // The final location decides between TouchUpInside and TouchUpOutside.
      control->sendActionsForControlEvents(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
    }
  }
  // Every candidate is reset so that a later drag starts them from scratch.
  for (const auto& c : candidates_) c->reset();
}

}  // namespace ui
