/*
 * Keeps a recognizer's targets, enabled state, failure requirements and delegate queries, and
 * fires every target's action on each state change other than to Possible or Failed. The tap,
 * long-press and pinch subclasses replay a touch at their view's screen position and answer
 * whether this recognizer was among those that recognised it; the pan subclass drives a screen
 * drag and keeps it only while this recognizer holds it.
 */
#include "platform/ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Application.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace ui {

GestureRecognizer::GestureRecognizer(Action action) {
  // An empty action adds no target; a target added here has a null owner, so only
  // removeTarget(nullptr) removes it.
  if (action) targets_.push_back({nullptr, std::move(action)});
}

void GestureRecognizer::addTarget(const void* target, Action action) {
  targets_.push_back({target, std::move(action)});
}

void GestureRecognizer::removeTarget(const void* target) {
  // A null target removes every target, not only those added without one.
  std::erase_if(targets_, [&](const Target& t) { return target == nullptr || t.target == target; });
}

void GestureRecognizer::setEnabled(bool enabled) {
  enabled_ = enabled;
  // Disabling mid-gesture cancels it, which fires the actions with Cancelled; in any other state
  // the recognizer keeps its state.
  if (!enabled && (state_ == State::Began || state_ == State::Changed)) setState(State::Cancelled);
}

Point GestureRecognizer::locationInView(const View* view) const {
  return view ? view->convertPointFromView(location_, nullptr) : location_;
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
  // Ignores null and itself. The list holds weak references (see lock() below), so waitsFor stops
  // matching once the other recognizer is gone.
  if (other && other.get() != this) mustFail_.push_back(other);
}

bool GestureRecognizer::waitsFor(const GestureRecognizer& other) const {
  return std::any_of(mustFail_.begin(), mustFail_.end(), [&](const auto& w) { return w.lock().get() == &other; });
}

bool GestureRecognizer::receivesTouchOn(View& touchedView) {
  if (!enabled_ || !view_ || !view_->isUserInteractionEnabled() || view_->isHidden()) return false;
  auto delegate = delegate_.lock();
  // Without a delegate, an enabled recognizer on a visible, interactive view receives the touch.
  return !delegate || delegate->shouldReceiveTouch(*this, touchedView);
}

bool GestureRecognizer::recognizesSimultaneouslyWith(GestureRecognizer& other) {
  auto mine = delegate_.lock();
  if (mine && mine->shouldRecognizeSimultaneously(*this, other)) return true;
  auto theirs = other.delegate_.lock();
  return theirs && theirs->shouldRecognizeSimultaneously(other, *this);
}

bool GestureRecognizer::tryToBegin() {
  auto delegate = delegate_.lock();
  // A refusal by canBegin or by the delegate marks the recognizer Failed.
  if (!canBegin() || (delegate && !delegate->gestureRecognizerShouldBegin(*this))) {
    state_ = State::Failed;
    return false;
  }
  return true;
}

void GestureRecognizer::reset() { state_ = State::Possible; }

void GestureRecognizer::setState(State state) {
  state_ = state;
  if (state == State::Possible || state == State::Failed) return;
  // Holds a reference so that an action dropping the last owner does not destroy the recognizer
  // while the targets run; the recognizer must already be owned by a shared_ptr, or
  // shared_from_this throws.
  auto keep = shared_from_this();
  const auto targets = targets_;  // an action may change the list
  for (const auto& t : targets) t.action(*this);
}

// A vector of the window turned into `view`'s coordinates (and back): the difference of two
// converted points, so that the view's position does not count.
Point GestureRecognizer::windowVectorIn(Point vector, const View* view) const {
  if (!view) return vector;
  const Point a = view->convertPointFromView(location_, nullptr);
  const Point b = view->convertPointFromView({location_.x + vector.x, location_.y + vector.y}, nullptr);
  return {b.x - a.x, b.y - a.y};
}

Point GestureRecognizer::windowVectorFrom(Point vector, const View* view) const {
  if (!view) return vector;
  const Point a = view->convertPointToView({0, 0}, nullptr);
  const Point b = view->convertPointToView(vector, nullptr);
  return {b.x - a.x, b.y - a.y};
}

bool TapGestureRecognizer::tap(Point location, int taps) {
  if (!view()) return false;
  auto keep = shared_from_this();
  const auto outcome = tapWhereViewShows(*view(), location, taps);
  return std::find(outcome.recognized.begin(), outcome.recognized.end(), this) != outcome.recognized.end();
}

bool PanGestureRecognizer::begin(Point location, Point translation, Point velocity) {
  if (!view()) return false;
  // A drag still running from an earlier begin is cancelled before a new one starts.
  if (drag_) drag_->cancel();
  drag_ = Drag::touchDown(screenPointOf(*view(), location));
  drag_->moveBy(windowVectorFrom(translation, view()), windowVectorFrom(velocity, view()));
  // If the touch went to something other than this recognizer, the drag is cancelled and
  // forgotten, and begin answers false.
  if (drag_->isTakenBy(*this)) return true;
  drag_->cancel();
  drag_.reset();
  return false;
}

void PanGestureRecognizer::change(Point translation, Point velocity) {
  if (drag_) drag_->moveBy(windowVectorFrom(translation, view()), windowVectorFrom(velocity, view()));
}

void PanGestureRecognizer::end(Point velocity) {
  if (!drag_) return;
  // Moves the drag out first, so that a lift or cancel that leads back into this recognizer finds
  // no drag.
  auto drag = std::move(drag_);
  drag->lift(windowVectorFrom(velocity, view()));
}

void PanGestureRecognizer::cancel() {
  if (!drag_) return;
  auto drag = std::move(drag_);
  drag->cancel();
}

unsigned SwipeGestureRecognizer::heading() const {
  const double dx = translation_.x, dy = translation_.y;
  if (dx == 0 && dy == 0) return 0;
  // Ties go to the horizontal: dx 30, dy -30 heads right.
  if (std::abs(dx) >= std::abs(dy)) return dx > 0 ? SwipeDirectionRight : SwipeDirectionLeft;
  return dy > 0 ? SwipeDirectionDown : SwipeDirectionUp;
}

bool SwipeGestureRecognizer::matches() const {
  const double distance = std::max(std::abs(translation_.x), std::abs(translation_.y));
  return distance >= kMinimumDistance && (directionsForThisTouch() & heading()) != 0;
}

bool SwipeGestureRecognizer::isUnderway() const {
  const double distance = std::max(std::abs(translation_.x), std::abs(translation_.y));
  // Short of the minimum distance but heading an allowed way: the swipe may still be recognised.
  return distance < kMinimumDistance && (directionsForThisTouch() & heading()) != 0;
}

bool LongPressGestureRecognizer::press(Point location, ns::TimeInterval duration) {
  if (!view()) return false;
  auto keep = shared_from_this();
  const auto outcome = pressAtScreenPoint(screenPointOf(*view(), location), duration);
  return std::find(outcome.recognized.begin(), outcome.recognized.end(), this) != outcome.recognized.end();
}

bool PinchGestureRecognizer::pinch(Point location, double scale, double velocity) {
  if (!view()) return false;
  auto keep = shared_from_this();
  const auto outcome = pinchAtScreenPoint(screenPointOf(*view(), location), scale, velocity);
  return std::find(outcome.recognized.begin(), outcome.recognized.end(), this) != outcome.recognized.end();
}

}  // namespace ui
