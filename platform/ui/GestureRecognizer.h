#pragma once
// Gesture recognizers without touch physics: a test (or the device shell) tells a recognizer what the
// person did (a tap at a point, a pan with a translation and a velocity) and the recognizer asks its
// delegate, changes state and calls its actions as the platform's would.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

class View;
class GestureRecognizer;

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
  // Where the touch is, in `view`'s coordinates (the recognizer's view when null).
  Point locationInView(const View* view) const;

protected:
  // Whether a touch on `touchedView` may start the gesture: enabled, attached, its view interactive,
  // and the delegate agrees to receive the touch and to begin.
  bool admit(View* touchedView);
  void setState(State state);  // calls the actions for Began, Changed, Ended and Cancelled
  Point location_;             // in the recognizer's view

private:
  friend class View;
  struct Target {
    const void* target;
    Action action;
  };
  View* view_ = nullptr;
  std::vector<Target> targets_;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  State state_ = State::Possible;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
};

class TapGestureRecognizer : public GestureRecognizer {
public:
  using GestureRecognizer::GestureRecognizer;
  int numberOfTapsRequired() const { return taps_; }
  void setNumberOfTapsRequired(int taps) { taps_ = taps; }
  // A tap at `location` (the recognizer's view coordinates), landing on `touchedView` (the
  // recognizer's view when null). Answers whether it was recognised.
  bool tap(Point location, View* touchedView = nullptr);

private:
  int taps_ = 1;
};

class PanGestureRecognizer : public GestureRecognizer {
public:
  using GestureRecognizer::GestureRecognizer;
  // Translation and velocity in the recognizer's view (points and points per second); the
  // coordinates of other views are taken as the same.
  Point translationInView(const View* view) const { return translation_; }
  void setTranslation(Point translation, const View* view) { translation_ = translation; }
  Point velocityInView(const View* view) const { return velocity_; }

  // A drag, step by step. begin answers whether the gesture started (the delegate may refuse).
  bool begin(Point location, Point velocity, View* touchedView = nullptr);
  void change(Point translation, Point velocity);
  void end(Point velocity);
  void cancel();

private:
  Point translation_;
  Point velocity_;
};

}  // namespace ui
