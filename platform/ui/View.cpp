/*
 * Implements the view tree: geometry, autoresizing, the subview hierarchy with its move
 * notifications, layout and display scheduling, coordinate conversion, hit testing, the first
 * responder, gesture attachment and animation bookkeeping. The frame is never stored; it is
 * derived from center, bounds, anchor point and transform, and setFrame works that derivation
 * backwards. Process-wide singletons hold the first responder (weakly) and the lists of window
 * arrival and departure handlers. A subview move runs in a fixed order: will-move hooks, detach
 * from the old parent, insert, did-move hooks, parent hooks, then departure and arrival handlers
 * last.
 */
#include "platform/ui/View.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "platform/foundation/Singleton.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/UpdateCycle.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// The first responder is held weakly, so being first responder never keeps a view alive; once the
// view is destroyed, lock() yields null and no view is first.
struct Responders {
  std::weak_ptr<View> first;
};

Responders& responders() {
  static ns::SingletonHolder<Responders> holder;
  return holder.get();
}

// The same type serves both the departure list and the arrival list, each kept in its own
// singleton holder.
struct WindowDeparture {
  std::vector<void (*)(View& view)> handlers;
};

WindowDeparture& windowDeparture() {
  static ns::SingletonHolder<WindowDeparture> holder;
  return holder.get();
}

// A separate holder from windowDeparture, so arrival and departure handlers never mix.
WindowDeparture& windowArrival() {
  static ns::SingletonHolder<WindowDeparture> holder;
  return holder.get();
}

// Iterates a copy, as departedWindow does, so a handler that registers another handler cannot
// disturb the loop.
void arrivedInWindow(View& view) {
  const auto handlers = windowArrival().handlers;
  for (const auto handler : handlers) handler(view);
}

void departedWindow(View& view) {
  // A handler may close what it keeps, and that may move views again: it works on a copy.
  const auto handlers = windowDeparture().handlers;
  for (const auto handler : handlers) handler(view);
}

// Finds an owning pointer for a view that may not yet have one. If the view has no shared owner
// and no parent listing it (for example, a root built on the stack), it returns null and callers
// skip scheduling or return nothing.
std::shared_ptr<View> sharedOf(View& view) {
  if (auto self = view.weak_from_this().lock()) return self;
  // During a constructor there is no shared owner yet: the superview's entry is the owner.
  if (View* parent = view.superviewPointer()) {
    for (const auto& child : parent->subviews()) {
      if (child.get() == &view) return child;
    }
  }
  return nullptr;
}

// Preorder: the view hears the will-move notice before any of its descendants.
void notifyWillMoveToWindow(View& view, Window* newWindow) {
  view.willMoveToWindow(newWindow);
  for (const auto& child : view.subviews()) notifyWillMoveToWindow(*child, newWindow);
}

// Children are copied first, because a didMoveToWindow override may add or remove subviews during
// the walk.
void notifyDidMoveToWindow(View& view) {
  view.didMoveToWindow();
  const auto children = view.subviews();
  for (const auto& child : children) notifyDidMoveToWindow(*child);
}

// One axis of the autoresizing rule: the change of the superview's length is shared among the
// flexible parts (leading margin, length, trailing margin) in proportion to their current lengths,
// or equally when the flexible parts have no length.
void resizeAxis(Float& origin, Float& length, Float oldSuper, Float newSuper, bool flexLead, bool flexLength,
                bool flexTrail) {
  // Only origin and length are written back; the trailing margin takes whatever remains. Example:
  // old super 100, new super 200, origin 10, length 50, so trail is 40. With flexible length and
  // trailing margin, total is 90 and the length gains 100·50/90 ≈ 55.6. The origin stays at 10,
  // and the new trailing margin is 200 − 115.6 ≈ 84.4, which is 40 plus its share of ≈44.4.
  const Float delta = newSuper - oldSuper;
  if (delta == 0 || !(flexLead || flexLength || flexTrail)) return;
  Float lead = origin, trail = oldSuper - (origin + length);
  Float total = (flexLead ? lead : 0) + (flexLength ? length : 0) + (flexTrail ? trail : 0);
  const int count = int(flexLead) + int(flexLength) + int(flexTrail);
  auto share = [&](Float part) { return total != 0 ? delta * part / total : delta / count; };
  const Float leadShare = flexLead ? share(lead) : 0;
  const Float lengthShare = flexLength ? share(length) : 0;
  origin += leadShare;
  length += lengthShare;
}

}  // namespace

// Converts the frame as if the anchor were the middle and no transform applied: bounds at origin
// zero, centre at the frame's midpoint.
View::View(Rect frame) : drawing_(std::make_unique<Drawing>()) {
  bounds_ = Rect(0, 0, frame.width(), frame.height());
  center_ = {frame.x() + frame.width() / 2, frame.y() + frame.height() / 2};
}

// Clears the back-pointers that children and recognizers hold to this view. Children owned
// elsewhere live on as roots. A child whose superview_ already points elsewhere is left alone.
View::~View() {
  for (auto& child : subviews_) {
    if (child->superview_ == this) child->superview_ = nullptr;
  }
  for (auto& recognizer : gestureRecognizers_) recognizer->view_ = nullptr;
}

// Geometry ------------------------------------------------------------------------------------------

Rect View::frame() const { return modelValues().frame(); }

// Example: a scale with a=d=2 and a frame of 100×60 gives bounds of 50×30. A quarter turn (a=d=0,
// b=1, c=−1) with the same frame gives bounds of 60×100. Under any other non-identity transform,
// the bounds take the frame's size unchanged.
void View::setFrame(const Rect& frame) {
  NS_ASSERT_MAIN_THREAD();
  const Rect old = this->frame();
  if (old == frame) return;
  const PresentationValues before = modelValues();
  const Size oldSize = bounds_.size;
  const Point a = layer_.anchorPoint;
  const AffineTransform& t = transform_;
  // Under a transform that keeps the axes (scales, quarter turns) the bounds take the size whose
  // transformed box is the frame, as on the platform; under any other the frame's size is taken.
  Size size = frame.size;
  if (!t.isIdentity() && t.b == 0 && t.c == 0 && t.a != 0 && t.d != 0) {
    size = {frame.width() / std::abs(t.a), frame.height() / std::abs(t.d)};
  } else if (!t.isIdentity() && t.a == 0 && t.d == 0 && t.b != 0 && t.c != 0) {
    size = {frame.height() / std::abs(t.b), frame.width() / std::abs(t.c)};
  }
  bounds_.size = size;
  // The centre sits where the anchor point's image lands inside the frame.
  const Rect local = (t.isIdentity() ? Rect(-a.x * size.width, -a.y * size.height, size.width, size.height)
                                     : t.apply(Rect(-a.x * size.width, -a.y * size.height, size.width, size.height)));
  // Example with identity transform and anchor (0.5, 0.5): frame (10,20,100,60) gives a local box
  // of (−50,−30,100,60), so the centre becomes (60,50).
  center_ = {frame.x() - local.x(), frame.y() - local.y()};
  // Each property is reported only if it really moved, compared against the snapshot taken before
  // any change. sizeChanged comes last, so autoresizing and hooks see the final bounds and centre.
  if (before.center != center_) noteAnimatableChange(AnimatableProperty::Position, before);
  if (before.bounds != bounds_) noteAnimatableChange(AnimatableProperty::Bounds, before);
  if (oldSize != bounds_.size) sizeChanged(oldSize);
}

// The centre is untouched, so only a size change moves the frame. An origin change shifts where
// the content and subviews appear inside the view.
void View::setBounds(const Rect& bounds) {
  NS_ASSERT_MAIN_THREAD();
  if (bounds == bounds_) return;
  const PresentationValues before = modelValues();
  const Rect old = bounds_;
  bounds_ = bounds;
  noteAnimatableChange(AnimatableProperty::Bounds, before);
  if (old.size != bounds_.size) sizeChanged(old.size);
  if (old.origin != bounds_.origin) boundsOriginDidChange();
}

void View::setCenter(Point center) {
  NS_ASSERT_MAIN_THREAD();
  if (center == center_) return;
  const PresentationValues before = modelValues();
  center_ = center;
  noteAnimatableChange(AnimatableProperty::Position, before);
}

void View::setTransform(const AffineTransform& transform) {
  NS_ASSERT_MAIN_THREAD();
  if (transform == transform_) return;
  const PresentationValues before = modelValues();
  transform_ = transform;
  noteAnimatableChange(AnimatableProperty::Transform, before);
}

// Children are autoresized first, then layout and redraw (for ContentMode::Redraw) are requested,
// then the hook runs. The list is copied in case a child's setFrame hooks change this view's
// subviews.
void View::sizeChanged(Size oldSize) {
  if (autoresizesSubviews_) {
    const auto children = subviews_;
    for (const auto& child : children) child->applyAutoresizing(oldSize, bounds_.size);
  }
  setNeedsLayout();
  if (contentMode_ == ContentMode::Redraw) setNeedsDisplay();
  boundsSizeDidChange(oldSize);
}

// Works through frame() and setFrame, so a transformed child is still resized consistently. Each
// axis uses its own three mask bits.
void View::applyAutoresizing(Size oldSuper, Size newSuper) {
  const unsigned m = autoresizingMask_;
  if (m == AutoresizingNone) return;
  Rect f = frame();
  resizeAxis(f.origin.x, f.size.width, oldSuper.width, newSuper.width, m & AutoresizingFlexibleLeftMargin,
             m & AutoresizingFlexibleWidth, m & AutoresizingFlexibleRightMargin);
  resizeAxis(f.origin.y, f.size.height, oldSuper.height, newSuper.height, m & AutoresizingFlexibleTopMargin,
             m & AutoresizingFlexibleHeight, m & AutoresizingFlexibleBottomMargin);
  setFrame(f);
}

// Appearance ----------------------------------------------------------------------------------------

void View::setAlpha(double alpha) {
  NS_ASSERT_MAIN_THREAD();
  // Clamping comes before the equality test, so setting 1.5 on a view already at 1 does nothing.
  alpha = std::clamp(alpha, 0.0, 1.0);
  if (alpha == alpha_) return;
  const PresentationValues before = modelValues();
  alpha_ = alpha;
  noteAnimatableChange(AnimatableProperty::Opacity, before);
}

// Hiding resigns the first responder when it is this view or inside it, because isDescendantOfView
// counts the view itself. Hiding is not reported as an animatable change.
void View::setHidden(bool hidden) {
  NS_ASSERT_MAIN_THREAD();
  if (hidden == hidden_) return;
  hidden_ = hidden;
  if (hidden) {
    if (auto first = responders().first.lock(); first && first->isDescendantOfView(this)) first->resignFirstResponder();
  }
}

// Going from no colour to a colour, or back, counts as a change and is reported for animation.
void View::setBackgroundColor(std::optional<Color> color) {
  if (color == backgroundColor_) return;
  const PresentationValues before = modelValues();
  backgroundColor_ = color;
  noteAnimatableChange(AnimatableProperty::BackgroundColor, before);
}

// Depth-first search, this view before its subviews, subviews from back to front; the first match
// wins.
std::shared_ptr<View> View::viewWithTag(int tag) {
  if (tag_ == tag) return sharedOf(*this);
  for (const auto& child : subviews_) {
    if (auto found = child->viewWithTag(tag)) return found;
  }
  return nullptr;
}

// The tree ------------------------------------------------------------------------------------------

std::shared_ptr<View> View::superview() const { return superview_ ? sharedOf(*superview_) : nullptr; }

// A view belongs to a window only when the root of its tree is a Window; otherwise the result is
// null.
Window* View::windowPointer() const {
  const View* root = this;
  while (root->superview_) root = root->superview_;
  return const_cast<View*>(root)->asWindow();
}

std::shared_ptr<Window> View::window() const {
  Window* w = windowPointer();
  return w ? std::static_pointer_cast<Window>(sharedOf(*w)) : nullptr;
}

void View::addSubview(const std::shared_ptr<View>& view) { insertSubview(view, subviews_.size()); }

// The hierarchy would loop if view were this view or one of its ancestors; such calls, and null,
// are ignored. keep holds the view alive while it is detached from its old parent.
void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
  NS_ASSERT_MAIN_THREAD();
  if (!view || view.get() == this || isDescendantOfView(view.get())) return;
  const std::shared_ptr<View> keep = view;
  // Reordering within the same parent sends no superview or window notices. The index is lowered
  // when the view sat before it, because erasing shifts later entries. Example: [A,B,C] with A
  // moved to 3 leaves [B,C], index 2, giving [B,C,A]. Moving C to 0 gives [C,A,B].
  if (view->superview_ == this) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    const auto from = static_cast<std::size_t>(it - subviews_.begin());
    subviews_.erase(it);
    if (index > from) --index;
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), keep);
    didInsertSubview(view.get());
    return;
  }
  // Both windows are read before anything moves. Window notices and handlers fire only when they
  // differ, so moving between two parents in the same window sends just the superview hooks.
  Window* oldWindow = view->windowPointer();
  Window* newWindow = windowPointer();
  view->willMoveToSuperview(this);
  if (oldWindow != newWindow) notifyWillMoveToWindow(*view, newWindow);
  if (View* old = view->superview_) {
    old->willRemoveSubview(view.get());
    old->detachSubview(*view);
  }
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(std::min(index, subviews_.size())), keep);
  view->superview_ = this;
  if (oldWindow != newWindow) notifyDidMoveToWindow(*view);
  view->didMoveToSuperview();
  didAddSubview(view.get());
  didInsertSubview(view.get());
  // Scheduling happens after superview_ is set, so sharedOf can also find the view's owner through
  // its new parent.
  view->setNeedsLayout();
  view->setNeedsDisplay();
  // When a view moves between two windows, departure handlers run before arrival handlers, and
  // both run after every hook.
  if (oldWindow && oldWindow != newWindow) departedWindow(*view);
  if (newWindow && oldWindow != newWindow) arrivedInWindow(*view);
}

// A sibling that is not a subview here puts the view frontmost, at the end of the list.
void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  if (it == subviews_.end()) return addSubview(view);
  insertSubview(view, static_cast<std::size_t>(it - subviews_.begin()) + 1);
}

// A sibling that is not a subview here puts the view at the back, index 0.
void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  if (it == subviews_.end()) return insertSubview(view, 0);
  insertSubview(view, static_cast<std::size_t>(it - subviews_.begin()));
}

// Only acts on this view's own subviews; it goes through insertSubview's reorder path, so no move
// notices are sent.
void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
  NS_ASSERT_MAIN_THREAD();
  if (view && view->superview_ == this) insertSubview(view, subviews_.size());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
  NS_ASSERT_MAIN_THREAD();
  if (view && view->superview_ == this) insertSubview(view, 0);
}

// Indices out of range are ignored. The swap sends no hooks and does not request layout.
void View::exchangeSubviewAtIndex(std::size_t index1, std::size_t index2) {
  if (index1 < subviews_.size() && index2 < subviews_.size()) std::swap(subviews_[index1], subviews_[index2]);
}

// superview_ is cleared even when the child is not found in the list.
void View::detachSubview(View& child) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](const auto& v) { return v.get() == &child; });
  if (it != subviews_.end()) subviews_.erase(it);
  child.superview_ = nullptr;
}

// keep is needed because detachSubview drops the parent's reference, which may be the last one.
// The first responder is resigned before any hook runs. Window notices go out with a null window,
// and only departure handlers run.
void View::removeFromSuperview() {
  NS_ASSERT_MAIN_THREAD();
  View* parent = superview_;
  if (!parent) return;
  const std::shared_ptr<View> keep = sharedOf(*this);
  Window* oldWindow = windowPointer();
  if (auto first = responders().first.lock(); first && first->isDescendantOfView(this)) first->resignFirstResponder();
  willMoveToSuperview(nullptr);
  if (oldWindow) notifyWillMoveToWindow(*this, nullptr);
  parent->willRemoveSubview(this);
  parent->detachSubview(*this);
  if (oldWindow) notifyDidMoveToWindow(*this);
  didMoveToSuperview();
  if (oldWindow) departedWindow(*this);
}

// A handler is stored at most once; there is no way to remove one.
void View::addWindowDepartureHandler(void (*handler)(View& view)) {
  auto& handlers = windowDeparture().handlers;
  if (std::find(handlers.begin(), handlers.end(), handler) == handlers.end()) handlers.push_back(handler);
}

void View::addWindowArrivalHandler(void (*handler)(View& view)) {
  auto& handlers = windowArrival().handlers;
  if (std::find(handlers.begin(), handlers.end(), handler) == handlers.end()) handlers.push_back(handler);
}

// A view counts as its own descendant.
bool View::isDescendantOfView(const View* view) const {
  for (const View* v = this; v; v = v->superview_) {
    if (v == view) return true;
  }
  return false;
}

// Layout and display --------------------------------------------------------------------------------

void View::setNeedsLayout() {
  // The flag is set even without an owner; such a view is then laid out only through an ancestor's
  // layoutIfNeeded.
  NS_ASSERT_MAIN_THREAD();
  needsLayout_ = true;
  if (auto self = sharedOf(*this)) UpdateCycle::shared().scheduleLayout(self);
}

// Parents lay out before children, so a child's layout sees the frame its parent just set. The
// children are copied because layout may change the list.
void View::layoutIfNeeded() {
  NS_ASSERT_MAIN_THREAD();
  if (needsLayout_) runLayout();
  const auto children = subviews_;
  for (const auto& child : children) child->layoutIfNeeded();
}

// layingOut_ makes a nested call during layoutSubviews a no-op. The flag is cleared before layout,
// so a setNeedsLayout made during layout marks the view again for a later pass.
void View::runLayout() {
  if (layingOut_) return;
  needsLayout_ = false;
  layingOut_ = true;
  layoutSubviews();
  layingOut_ = false;
}

// Keeps the frame's origin; setFrame turns the fitted size into bounds under any transform.
void View::sizeToFit() {
  const Size size = sizeThatFits(bounds_.size);
  Rect f = frame();
  f.size = size;
  setFrame(f);
}

void View::setNeedsDisplay() {
  NS_ASSERT_MAIN_THREAD();
  needsDisplay_ = true;
  if (auto self = sharedOf(*this)) UpdateCycle::shared().scheduleDisplay(self);
}

void View::displayIfNeeded() {
  if (needsDisplay_) display();
}

// The flag is cleared before drawing, so a setNeedsDisplay made inside drawRect schedules another
// pass. The old recording is cleared, and drawRect records into drawing_ through the context made
// current for this scope.
void View::display() {
  needsDisplay_ = false;
  drawing_->clear();
  GraphicsContext context(*drawing_);
  ContextScope scope(context);
  drawRect(bounds_);
}

const Drawing& View::recordedDrawing() const { return *drawing_; }

// Coordinates ---------------------------------------------------------------------------------------

Point View::toSuperview(Point p) const {
  // Example: bounds (0,0,100,60), anchor (0.5,0.5), centre (60,50); point (0,0) becomes local
  // (−50,−30), then (10,20) in the superview.
  const Point a = layer_.anchorPoint;
  Point local{p.x - (bounds_.x() + a.x * bounds_.width()), p.y - (bounds_.y() + a.y * bounds_.height())};
  if (!transform_.isIdentity()) local = transform_.apply(local);
  return {center_.x + local.x, center_.y + local.y};
}

// Inverse of toSuperview: undo the centre, then the transform, then put the anchor offset and
// bounds origin back.
Point View::fromSuperview(Point p) const {
  Point local{p.x - center_.x, p.y - center_.y};
  if (!transform_.isIdentity()) local = transform_.inverted().apply(local);
  const Point a = layer_.anchorPoint;
  return {local.x + bounds_.x() + a.x * bounds_.width(), local.y + bounds_.y() + a.y * bounds_.height()};
}

Point View::convertPointToView(Point point, const View* view) const {
  // Up to the root; then down to `view` from its root (trees without a common root share the
  // screen's coordinates).
  Point p = point;
  // Stops at the root without applying the root's own geometry, so p ends in the root's
  // coordinates. With a null view, that is the result.
  for (const View* v = this; v && v->superview_; v = v->superview_) p = v->toSuperview(p);
  if (!view) return p;
  return view->convertPointFromView(p, nullptr);
}

// The chain runs from this view up to just below the root and is applied root-first, undoing each
// level's toSuperview in turn.
Point View::convertPointFromView(Point point, const View* view) const {
  Point p = view ? view->convertPointToView(point, nullptr) : point;
  std::vector<const View*> chain;
  for (const View* v = this; v && v->superview_; v = v->superview_) chain.push_back(v);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->fromSuperview(p);
  return p;
}

// Only the min and max corners are converted; min and abs keep the size non-negative when an axis
// flips.
Rect View::convertRectToView(const Rect& rect, const View* view) const {
  const Point a = convertPointToView({rect.minX(), rect.minY()}, view);
  const Point b = convertPointToView({rect.maxX(), rect.maxY()}, view);
  return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const {
  const Point a = convertPointFromView({rect.minX(), rect.minY()}, view);
  const Point b = convertPointFromView({rect.maxX(), rect.maxY()}, view);
  return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// point is in this view's coordinates. Subviews are tried frontmost first, each with the point
// converted into its own space. An alpha below 0.01 counts as invisible. If no subview claims the
// point, this view is returned.
std::shared_ptr<View> View::hitTest(Point point) {
  if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01 || !pointInside(point)) return nullptr;
  const auto children = subviews_;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (auto hit = (*it)->hitTest((*it)->fromSuperview(point))) return hit;
  }
  return sharedOf(*this);
}

// First responder -----------------------------------------------------------------------------------

Responder* currentFirstResponder() { return responders().first.lock().get(); }

// Order: the view's controller, then its superview, then the application for a window root. A root
// that is not a window has no next responder.
Responder* View::nextResponder() const {
  if (controller_) return controller_;
  if (superview_) return superview_;
  if (const_cast<View*>(this)->asWindow()) return &Application::sharedApplication();
  return nullptr;
}

// The current first responder must agree to resign; if it refuses, this view does not take over
// and false is returned.
bool View::becomeFirstResponder() {
  if (!canBecomeFirstResponder()) return false;
  auto& r = responders();
  auto current = r.first.lock();
  if (current.get() == this) return true;
  if (current && !current->resignFirstResponder()) return false;
  r.first = sharedOf(*this);
  return true;
}

// Always succeeds; it clears the first responder only if this view holds it.
bool View::resignFirstResponder() {
  auto& r = responders();
  if (r.first.lock().get() == this) r.first.reset();
  return true;
}

bool View::isFirstResponder() const { return responders().first.lock().get() == this; }

// Returns true when no first responder lies in this subtree or it resigns. If it refuses, force
// clears it without asking and true is returned; otherwise false.
bool View::endEditing(bool force) {
  auto first = responders().first.lock();
  if (!first || !first->isDescendantOfView(this)) return true;
  if (first->resignFirstResponder()) return true;
  if (force) responders().first.reset();
  return force;
}

// Gestures ------------------------------------------------------------------------------------------

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  // A recognizer belongs to one view at a time, so it is taken from its previous view first. It
  // keeps a raw pointer back, which the destructor clears.
  if (!recognizer || recognizer->view_ == this) return;
  if (recognizer->view_) recognizer->view_->removeGestureRecognizer(recognizer);
  recognizer->view_ = this;
  gestureRecognizers_.push_back(recognizer);
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
  if (it == gestureRecognizers_.end()) return;
  (*it)->view_ = nullptr;
  gestureRecognizers_.erase(it);
}

// Animations ----------------------------------------------------------------------------------------

void View::noteAnimatableChange(AnimatableProperty property, const PresentationValues& before) {
  // Passing the snapshot taken before the change lets the Animator animate from the old value to
  // the new model value.
  Animator::shared().noteChange(*this, property, before);
}

// The values as set; presentation() instead asks the Animator for what is shown mid-animation.
PresentationValues View::modelValues() const {
  return {center_, bounds_, alpha_, transform_, backgroundColor_, layer_.anchorPoint};
}

PresentationValues View::presentation() const { return Animator::shared().presentation(*this); }

// The same derivation setFrame inverts. Example: identity transform, anchor (0.5,0.5), centre
// (60,50), bounds 100×60 give (10,20,100,60).
Rect PresentationValues::frame() const {
  const Size s = bounds.size;
  Rect local(-anchorPoint.x * s.width, -anchorPoint.y * s.height, s.width, s.height);
  if (!transform.isIdentity()) local = transform.apply(local);
  return local.offsetBy(center.x, center.y);
}

void View::animateWithDuration(ns::TimeInterval duration, const Animations& animations, Completion completion) {
  animateWithDuration(duration, 0, AnimationOptionNone, animations, std::move(completion));
}

// Changes made inside animations() are collected between begin and commit. A null animations still
// commits, so the completion is passed on either way.
void View::animateWithDuration(ns::TimeInterval duration, ns::TimeInterval delay, unsigned options,
                               const Animations& animations, Completion completion) {
  auto& animator = Animator::shared();
  animator.begin(duration, delay, options);
  if (animations) animations();
  Animator::shared().commit(std::move(completion));
}

void View::transitionWithView(const std::shared_ptr<View>& view, ns::TimeInterval duration, unsigned options,
                              const Animations& animations, Completion completion) {
  animateWithDuration(
      duration, 0, options,
      [&] {
        // Reports a Contents change with the current values as the before-state. The lambda
        // captures by reference, which holds because animateWithDuration runs it before returning.
        if (view) view->noteAnimatableChange(AnimatableProperty::Contents, view->modelValues());
        if (animations) animations();
      },
      std::move(completion));
}

void View::setAnimationsEnabled(bool enabled) { Animator::shared().setEnabled(enabled); }
bool View::areAnimationsEnabled() { return Animator::shared().enabled(); }

// Restores the previous setting rather than enabling, so nested calls leave the outer state
// intact.
void View::performWithoutAnimation(const Animations& actions) {
  const bool was = areAnimationsEnabled();
  setAnimationsEnabled(false);
  if (actions) actions();
  setAnimationsEnabled(was);
}

// The duration is read before animation is moved into the map.
void View::addLayerAnimation(const std::string& key, LayerAnimation animation, Completion onStop) {
  const double duration = animation.duration;
  layer_.animations[key] = std::move(animation);
  Animator::shared().addLayerAnimation(*this, key, duration, std::move(onStop));
}

// Clears the stored animations and tells the Animator to stop them for this view.
void View::removeAllLayerAnimations() {
  layer_.animations.clear();
  Animator::shared().stopLayerAnimations(*this);
}

// Description ---------------------------------------------------------------------------------------

std::string View::typeName() const { return demangle(typeid(*this)); }

// __cxa_demangle returns a malloc'd buffer, or null with a nonzero status; free of null is
// harmless, and on failure the mangled name is returned.
std::string demangle(const std::type_info& type) {
  const char* mangled = type.name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return name;
}

// Lists only what differs from the defaults. The transform shows up only as a flag.
void View::describeProperties(std::vector<std::string>& out) const {
  if (hidden_) out.emplace_back("hidden");
  // What shows: during a fade, the alpha the fade has reached.
  const double shownAlpha = presentation().alpha;
  if (shownAlpha != 1) out.push_back("alpha=" + formatNumber(shownAlpha));
  if (tag_ != 0) out.push_back("tag=" + std::to_string(tag_));
  if (!transform_.isIdentity()) out.emplace_back("transformed");
}

}  // namespace ui
