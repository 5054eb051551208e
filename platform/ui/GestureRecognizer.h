#pragma once
// Gesture recognizers without touch physics. A person's touches are method calls routed from the
// screen down (Touch.h): the touch lands on the view a hit test finds, and the recognizers of that
// view and of its ancestors take part. Among them the platform's arbitration holds:
// - a recognizer receives the touch only when enabled, attached to an interactive view and its
//   delegate's shouldReceiveTouch agrees;
// - before it begins it asks its own rule (a scroll view's pan begins only along an axis it can
//   scroll) and then its delegate's gestureRecognizerShouldBegin; a refusal makes it fail;
// - recognizers nearer the touched view try first; once one has begun, the others fail unless one of
//   the two delegates allows simultaneous recognition;
// - one that must wait for another to fail (requireGestureRecognizerToFail) begins only after that
//   one failed, and fails when that one succeeds;
// - with cancelsTouchesInView (the default) a recognizer that succeeds takes the touch away from
//   the touched view (a control gets touch-cancel, a table row is not selected).
//
// Translation and velocity are kept in window coordinates and read in any view's coordinates.

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/TimeTypes.h"
#include "platform/ui/Geometry.h"

namespace ui {

class View;
class GestureRecognizer;
class Drag;

class GestureRecognizerDelegate {
public:
  virtual ~GestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }
  virtual bool shouldRecognizeSimultaneously(GestureRecognizer& recognizer, GestureRecognizer& other) { return false; }
  // `touchedView` is the view the touch landed on.
  virtual bool shouldReceiveTouch(GestureRecognizer& recognizer, View& touchedView) { return true; }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
  enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
  using Action = std::function<void(GestureRecognizer&)>;

  explicit GestureRecognizer(Action action = {});
  virtual ~GestureRecognizer() = default;

  // Actions by target identity (the target is never dereferenced).
  void addTarget(const void* target, Action action);
  void removeTarget(const void* target);  // nullptr removes every action

  State state() const { return state_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool value) { cancelsTouchesInView_ = value; }
  std::weak_ptr<GestureRecognizerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
  View* view() const { return view_; }
  // Where the touch is, in `view`'s coordinates (the window's when null).
  Point locationInView(const View* view) const;
  // This recognizer begins only once `other` has failed.
  void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

  // The arbitration's questions (used by the touch routing).
  bool receivesTouchOn(View& touchedView);
  bool recognizesSimultaneouslyWith(GestureRecognizer& other);
  bool waitsFor(const GestureRecognizer& other) const;
  // The recognizer's own rule, then its delegate: on a refusal the state becomes Failed.
  bool tryToBegin();
  // Back to Possible once the touch is over.
  void reset();

  // Touch routing feeds these (window coordinates) and moves the state (calling the actions for
  // Began, Changed, Ended and Cancelled).
  void transitionTo(State state) { setState(state); }
  void setLocationInWindow(Point location) { location_ = location; }
  void setMovement(Point translation, Point velocity) {
    translation_ = translation;
    velocity_ = velocity;
  }

protected:
  // The recognizer's own condition to begin (default: yes).
  virtual bool canBegin() { return true; }
  void setState(State state);  // calls the actions for Began, Changed, Ended and Cancelled
  Point windowVectorIn(Point vector, const View* view) const;
  Point windowVectorFrom(Point vector, const View* view) const;
  Point location_;  // window coordinates
  Point translation_;
  Point velocity_;

private:
  friend class View;
  struct Target {
    const void* target;
    Action action;
  };
  View* view_ = nullptr;
  std::vector<Target> targets_;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  std::vector<std::weak_ptr<GestureRecognizer>> mustFail_;
  State state_ = State::Possible;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
};

class TapGestureRecognizer : public GestureRecognizer {
public:
  using GestureRecognizer::GestureRecognizer;
  int numberOfTapsRequired() const { return taps_; }
  void setNumberOfTapsRequired(int taps) { taps_ = taps; }
  // A person's tap at `location` (the recognizer's view coordinates), routed from the screen down:
  // answers whether this recognizer recognised it. `taps` is the number of taps in quick succession.
  bool tap(Point location, int taps = 1);

private:
  int taps_ = 1;
};

class PanGestureRecognizer : public GestureRecognizer {
public:
  using GestureRecognizer::GestureRecognizer;
  // Translation since the touch went down and velocity (points per second), in `view`'s
  // coordinates (the window's when null).
  Point translationInView(const View* view) const { return windowVectorIn(translation_, view); }
  void setTranslation(Point translation, const View* view) { translation_ = windowVectorFrom(translation, view); }
  Point velocityInView(const View* view) const { return windowVectorIn(velocity_, view); }

  // A person's drag starting at `location` (the recognizer's view coordinates), routed from the
  // screen down (Touch.h): begin moves the finger by `translation` and answers whether this
  // recognizer began; change and end continue the same drag.
  bool begin(Point location, Point translation, Point velocity = {});
  void change(Point translation, Point velocity);
  void end(Point velocity);
  void cancel();

private:
  std::shared_ptr<Drag> drag_;
};

enum SwipeDirection : unsigned {
  SwipeDirectionRight = 1 << 0,
  SwipeDirectionLeft = 1 << 1,
  SwipeDirectionUp = 1 << 2,
  SwipeDirectionDown = 1 << 3,
};

// Recognises a drag that travels at least kMinimumDistance mostly along one of its directions.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
  static constexpr double kMinimumDistance = 30;
  using GestureRecognizer::GestureRecognizer;
  unsigned direction() const { return direction_; }
  void setDirection(unsigned direction) { direction_ = direction; }
  // The arbitration's rules: the movement so far is a swipe in one of the directions; the movement
  // so far heads along one of them without being a swipe yet (while it does, the recognizers of the
  // views around this one's view wait: a short swipe is not taken by a pan around it).
  bool matches() const;
  bool isUnderway() const;

protected:
  // The directions this touch may swipe in (by default the set direction).
  virtual unsigned directionsForThisTouch() const { return direction_; }

private:
  // The direction the movement so far heads in (0 while it has not moved).
  unsigned heading() const;
  unsigned direction_ = SwipeDirectionRight;
};

// Recognises a finger held still for minimumPressDuration (0.5 s): Began at that moment, Ended
// when the finger lifts.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
  using GestureRecognizer::GestureRecognizer;
  ns::TimeInterval minimumPressDuration() const { return minimumPressDuration_; }
  void setMinimumPressDuration(ns::TimeInterval duration) { minimumPressDuration_ = duration; }
  // A person's press at `location` (the recognizer's view coordinates) held for `duration`,
  // routed from the screen down; answers whether this recognizer recognised it.
  bool press(Point location, ns::TimeInterval duration);

private:
  ns::TimeInterval minimumPressDuration_ = 0.5;
};

// Two fingers moving apart (scale above 1, velocity positive) or together (scale below 1, velocity
// negative): Began when they start, Changed as the scale moves, Ended when they lift.
class PinchGestureRecognizer : public GestureRecognizer {
public:
  using GestureRecognizer::GestureRecognizer;
  // The scale of the fingers' distance against their distance at touch down.
  double scale() const { return scale_; }
  void setScale(double scale) { scale_ = scale; }
  // Scale per second as the fingers lift (negative: pinching in).
  double velocity() const { return velocity_; }
  void setVelocity(double velocity) { velocity_ = velocity; }
  // A person's pinch centred on `location` (the recognizer's view coordinates), routed from the
  // screen down: the fingers reach `scale` and lift at `velocity`. Answers whether this recognizer
  // recognised it.
  bool pinch(Point location, double scale, double velocity);

private:
  double scale_ = 1;
  double velocity_ = 0;
};

}  // namespace ui
