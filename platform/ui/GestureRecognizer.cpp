#include "platform/ui/GestureRecognizer.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/View.h"

namespace ui {

GestureRecognizer::GestureRecognizer(Action action) {
  if (action) targets_.push_back({nullptr, std::move(action)});
}

void GestureRecognizer::addTarget(const void* target, Action action) {
  targets_.push_back({target, std::move(action)});
}

void GestureRecognizer::removeTarget(const void* target) {
  std::erase_if(targets_, [&](const Target& t) { return target == nullptr || t.target == target; });
}

void GestureRecognizer::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled && (state_ == State::Began || state_ == State::Changed)) setState(State::Cancelled);
}

Point GestureRecognizer::locationInView(const View* view) const {
  if (!view_ || !view || view == view_) return location_;
  return view_->convertPointToView(location_, view);
}

bool GestureRecognizer::admit(View* touchedView) {
  if (!enabled_ || !view_ || !view_->isUserInteractionEnabled() || view_->isHidden()) return false;
  if (!touchesReachTheApplication()) return false;
  auto delegate = delegate_.lock();
  if (delegate && !delegate->shouldReceiveTouch(*this, touchedView ? *touchedView : *view_)) return false;
  if (delegate && !delegate->gestureRecognizerShouldBegin(*this)) {
    state_ = State::Failed;
    return false;
  }
  return true;
}

void GestureRecognizer::setState(State state) {
  state_ = state;
  if (state == State::Possible || state == State::Failed) return;
  auto keep = shared_from_this();
  const auto targets = targets_;  // an action may change the list
  for (const auto& t : targets) t.action(*this);
}

bool TapGestureRecognizer::tap(Point location, View* touchedView) {
  location_ = location;
  if (!admit(touchedView)) return false;
  setState(State::Ended);
  setState(State::Possible);
  return true;
}

bool PanGestureRecognizer::begin(Point location, Point velocity, View* touchedView) {
  location_ = location;
  translation_ = {};
  velocity_ = velocity;
  if (!admit(touchedView)) return false;
  setState(State::Began);
  return true;
}

void PanGestureRecognizer::change(Point translation, Point velocity) {
  if (state() != State::Began && state() != State::Changed) return;
  translation_ = translation;
  velocity_ = velocity;
  setState(State::Changed);
}

void PanGestureRecognizer::end(Point velocity) {
  if (state() != State::Began && state() != State::Changed) return;
  velocity_ = velocity;
  setState(State::Ended);
}

void PanGestureRecognizer::cancel() {
  if (state() != State::Began && state() != State::Changed) return;
  setState(State::Cancelled);
}

}  // namespace ui
