#pragma once
// A person's touches, routed from the screen down as the platform routes them.
//
// Where a touch lands: while an alert or action sheet is up, only the top one can be touched (it
// is modal). Otherwise the visible windows of the main screen are tried from the top (higher
// window level first, then the one made visible last); in a window, View::hitTest finds the
// deepest view that is visible (not hidden, alpha 0.01 or more), interactive and contains the
// point, every ancestor included. A view outside its superview's bounds, or in no window, cannot be
// touched. Window coordinates are the main screen's.
//
// What the touch does: the gesture recognizers of the touched view and its ancestors arbitrate
// (GestureRecognizer.h); unless one that cancels touches succeeds, the touch reaches the touched
// view: the nearest control (itself or an ancestor) handles it; any other view gets the touch
// events (Responder.h: began, moved, ended, each tap of a multiple tap with its tap count), which
// pass up the responder chain until a responder handles them (a table selects the row of the cell
// the touch ended in). A recognizer that takes the touch away leaves such a view a cancelled touch.
// As on the platform, a control's own tap wins over a tap recognizer of one of its ancestors.

#include <memory>
#include <vector>

#include "platform/foundation/TimeTypes.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

namespace ui {

class View;
class Window;
class Control;
class TableView;
class GestureRecognizer;

// The alert or action sheet on top, when one is up: it takes every touch (null otherwise).
std::shared_ptr<View> modalPanelOnTop();
// The visible windows of the main screen, the one a touch tries first first.
std::vector<std::shared_ptr<Window>> windowsFromTheTop();

// The view a touch at `screenPoint` would land on (null when none): the test helper for "what
// would a person's finger reach here".
std::shared_ptr<View> viewReachedByTouchAt(Point screenPoint);
// The screen point of `point` (in `view`'s coordinates).
Point screenPointOf(const View& view, Point point);
// Whether the hit test under way finds where a finger that is being put down lands (a tap, a
// press, a pinch, a drag), rather than being a look at what a finger would reach there: a view that
// acts when touched (keeps controls on show) does so only for the former.
bool hitTestIsForATouch();
// Whether a touch at `point` (in `view`'s coordinates) lands on `view` or on one of its
// descendants that passes the touch up to it (not another control).
bool touchAtPointReaches(const View& view, Point point);

struct TapOutcome {
  std::shared_ptr<View> touchedView;
  std::vector<GestureRecognizer*> recognized;
  Control* control = nullptr;     // the control that handled the tap
  TableView* rowTable = nullptr;  // the table whose row the tap reached (selected or not)
  bool rowSelected = false;
};

// A person's tap (touch down and up at once) at a screen point.
TapOutcome tapAtScreenPoint(Point screenPoint, int taps = 1);
// A person's tap where `point` (in `view`'s coordinates) appears: on the screen, or inside the
// alert or sheet that is up.
TapOutcome tapWhereViewShows(View& view, Point point, int taps = 1);
// A person's finger held still at a screen point for `duration`, then lifted.
TapOutcome pressAtScreenPoint(Point screenPoint, ns::TimeInterval duration);
// A person's two fingers centred on a screen point, spread to `scale` of their first distance and
// lifted at `velocity` (scale per second): the pinch recognizers there take it, nearest first.
TapOutcome pinchAtScreenPoint(Point screenPoint, double scale, double velocity);

// A person's finger moving on the screen: down at a point, moved by translations (window vectors
// since touch down, with the velocity in points per second), lifted or cancelled.
class Drag {
public:
  static std::shared_ptr<Drag> touchDown(Point screenPoint);
  ~Drag();
  std::shared_ptr<View> touchedView() const { return touched_; }
  void moveBy(Point translation, Point velocity);
  void lift(Point velocity);
  void cancel();
  // The recognizers that took the drag (began, or recognised a swipe).
  const std::vector<std::shared_ptr<GestureRecognizer>>& takenBy() const { return active_; }
  bool isTakenBy(const GestureRecognizer& recognizer) const;

private:
  void arbitrate();
  void cancelTouchInView();
  void finish(bool lifted, Point velocity);
  Point start_;
  Point translation_;
  std::shared_ptr<View> touched_;
  std::weak_ptr<Control> control_;
  bool viewTouch_ = false;  // the touched view (not a control) gets touch events
  bool touchCancelled_ = false;
  bool over_ = false;
  std::vector<std::shared_ptr<GestureRecognizer>> candidates_;
  std::vector<std::shared_ptr<GestureRecognizer>> active_;
};

}  // namespace ui
