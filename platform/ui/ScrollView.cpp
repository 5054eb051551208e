/*
 * Turns the scroll view's own pan recognizer into content-offset changes and, when the finger
 * lifts, moves the offset toward a projected, paged or clamped target on a repeating frame timer.
 * panned records the start offset on Began and applies the finger's translation on each Changed;
 * Ended and Cancelled go to releaseDrag, which computes the target, lets the delegate change it
 * and starts the deceleration. decelerationFrame eases from the start offset to the target on each
 * tick, going through stepDecelerationTo so that setContentOffset does not stop the run it belongs
 * to. beginDragging, dragTo and endDragging put a synthetic finger through Drag, so a test
 * exercises the same recognizer path.
 */
#include "platform/ui/ScrollView.h"
#include "platform/foundation/Clock.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Application.h"

namespace ui {

namespace {

// The scroll view's own pan: it begins only along an axis its view can scroll.
class ScrollPan : public PanGestureRecognizer {
public:
  using PanGestureRecognizer::PanGestureRecognizer;

protected:
  // Asked before the pan begins: the translation so far picks the axis, so a mostly horizontal pan
  // on content that scrolls only vertically fails here and leaves the touch to other recognizers.
  bool canBegin() override {
    auto* scroll = dynamic_cast<ScrollView*>(view());
    return scroll && scroll->isScrollEnabled() && scroll->canScrollAlong(translationInView(scroll));
  }
};

// Unit vector along v, or zero for a zero vector so a still finger gives no flick direction; for
// example, (3, 4) gives (0.6, 0.8).
Point direction(Point v) {
  const double length = std::hypot(v.x, v.y);
  return length > 0 ? Point{v.x / length, v.y / length} : Point{};
}

}  // namespace

// Clipping is needed because scrolling shifts the bounds' origin, so content outside the bounds
// must not show.
ScrollView::ScrollView(Rect frame) : View(frame) {
  setClipsToBounds(true);
  pan_ = std::make_shared<ScrollPan>([this](GestureRecognizer& g) { panned(static_cast<PanGestureRecognizer&>(g)); });
  addGestureRecognizer(pan_);
}

ScrollView::~ScrollView() = default;

// A positive inset lets the offset go above or left of the content's origin: a top inset of 64
// gives a minimum y of -64.
Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

// The content's end plus the trailing inset, minus the visible length, never below the minimum.
// For example, height 1000 in bounds 480 gives a maximum y of 520; height 300 gives -180, which is
// raised to the minimum.
Point ScrollView::maximumContentOffset() const {
  const Point min = minimumContentOffset();
  const Size size = bounds().size;
  return {std::max(min.x, contentSize_.width + contentInset_.right - size.width),
          std::max(min.y, contentSize_.height + contentInset_.bottom - size.height)};
}

Point ScrollView::clampedOffset(Point offset) const {
  const Point min = minimumContentOffset(), max = maximumContentOffset();
  return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

// An axis scrolls when the content plus both insets exceeds the bounds, or when always-bounce is
// set. A zero translation asks whether either axis can scroll; otherwise the larger component
// picks the axis, and a tie picks horizontal: (5, -5) checks canX.
bool ScrollView::canScrollAlong(Point translation) const {
  const Size size = bounds().size;
  const bool canX =
      alwaysBounceHorizontal_ || contentSize_.width + contentInset_.left + contentInset_.right > size.width;
  const bool canY =
      alwaysBounceVertical_ || contentSize_.height + contentInset_.top + contentInset_.bottom > size.height;
  if (translation.x == 0 && translation.y == 0) return canX || canY;
  return std::abs(translation.x) >= std::abs(translation.y) ? canX : canY;
}

void ScrollView::setContentOffset(Point offset, bool animated) {
  // A running deceleration stops unless this call is the deceleration's own frame step.
  if (decelerating_ && !steppingDeceleration_) stopDeceleration();
  const Rect b = bounds();
  const bool moved = offset != b.origin;
  if (moved) {
    setBounds(Rect(offset, b.size));
    if (auto d = delegate_.lock()) d->scrollViewDidScroll(*this);
  }
  // The animated case moves at once and only defers the end callback; the timer holds a weak
  // reference, so a destroyed view gets no callback.
  if (animated && moved) {
    std::weak_ptr<View> weak = weak_from_this();
    scrollAnimation_ = ns::Timer::scheduledTimer(kScrollAnimationDuration, false, [weak](ns::Timer&) {
      auto self = std::static_pointer_cast<ScrollView>(weak.lock());
      if (!self) return;
      if (auto d = self->delegate_.lock()) d->scrollViewDidEndScrollingAnimation(*self);
    });
  }
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
  const Rect visible = bounds();
  Point offset = visible.origin;
  // The far edge is brought into view first, then the near edge overrides it when the rect is
  // larger than the visible area. For example, visible y 0–480 and rect y 600–700 give an offset y
  // of 220.
  if (rect.maxY() > visible.maxY()) offset.y = rect.maxY() - visible.height();
  if (rect.minY() < offset.y) offset.y = rect.minY();
  if (rect.maxX() > visible.maxX()) offset.x = rect.maxX() - visible.width();
  if (rect.minX() < offset.x) offset.x = rect.minX();
  setContentOffset(clampedOffset(offset), animated);
}

void ScrollView::setZoomScale(double scale, bool) {
  // With both limits at their default of 1, every scale becomes 1.
  zoomScale_ = std::clamp(scale, minimumZoomScale_, maximumZoomScale_);
  if (auto d = delegate_.lock()) d->scrollViewDidZoom(*this);
}

// The person's drag, through the pan recognizer ------------------------------------------------------

void ScrollView::panned(PanGestureRecognizer& pan) {
  // Holds the view alive while delegate callbacks below run.
  auto keep = weak_from_this().lock();
  switch (pan.state()) {
    case GestureRecognizer::State::Began:
      stopDeceleration();
      dragging_ = true;
      dragStartOffset_ = contentOffset();
      if (auto d = delegate_.lock()) d->scrollViewWillBeginDragging(*this);
      // Began falls through so that the first translation is applied in the same callback.
      [[fallthrough]];
    case GestureRecognizer::State::Changed: {
      const Point t = pan.translationInView(this);
      // The offset moves against the finger: a finger moving up 50 points (t.y = -50) from offset
      // 100 gives 150.
      Point offset{dragStartOffset_.x - t.x, dragStartOffset_.y - t.y};
      // An axis that cannot scroll stays put; without bouncing the content stops at its edges.
      if (!canScrollAlong({1, 0})) offset.x = dragStartOffset_.x;
      if (!canScrollAlong({0, 1})) offset.y = dragStartOffset_.y;
      // With bouncing on, the offset may pass the edges here, and releaseDrag brings it back.
      if (!bounces_) offset = clampedOffset(offset);
      setContentOffset(offset, false);
      break;
    }
    case GestureRecognizer::State::Ended:
      releaseDrag(pan.velocityInView(this));
      break;
    case GestureRecognizer::State::Cancelled:
      releaseDrag({});
      break;
    default:
      break;
  }
}

// Snaps each axis to a multiple of the page length: forward motion rounds up, backward motion
// rounds down and rest rounds to the nearest page. With width 320 and x 400, that gives 640, 320
// and 320; a zero length leaves the value unchanged.
Point ScrollView::pagedOffset(Point offset, Point velocity) const {
  const Size page = bounds().size;
  auto axis = [](double value, double length, double speed) {
    if (length <= 0) return value;
    const double index = value / length;
    return (speed > 0 ? std::ceil(index) : speed < 0 ? std::floor(index) : std::round(index)) * length;
  };
  return {axis(offset.x, page.width, velocity.x), axis(offset.y, page.height, velocity.y)};
}

void ScrollView::releaseDrag(Point velocityPerSecond) {
  // Only a drag begun through panned is released, so Cancelled without Began does nothing.
  if (!dragging_) return;
  auto keep = weak_from_this().lock();
  dragging_ = false;
  // The content moves against the finger: the offset's velocity, in points per millisecond.
  const Point velocity{-velocityPerSecond.x / 1000, -velocityPerSecond.y / 1000};
  const Point current = contentOffset();
  const bool pulledPastEdge = clampedOffset(current) != current;
  Point target;
  if (pagingEnabled_) {
    target = clampedOffset(pagedOffset(current, velocity));
  } else if (pulledPastEdge) {
    target = clampedOffset(current);
  } else {
    // A speed v per millisecond that decays by the rate each millisecond travels v·rate/(1−rate)
    // in all; at 0.998 the carry is 499, so 1 point per millisecond projects 499 points ahead.
    const double carry = decelerationRate_ / (1 - decelerationRate_);
    target = clampedOffset({current.x + velocity.x * carry, current.y + velocity.y * carry});
  }
  // Kept so that afterwards the code can tell whether the delegate replaced the target.
  const Point projected = target;
  if (auto d = delegate_.lock()) d->scrollViewWillEndDragging(*this, velocity, target);
  // When the target equals the current offset and nothing lies past an edge, didEndDragging
  // reports false and the method stops.
  const bool decelerates = target != current || pulledPastEdge;
  if (auto d = delegate_.lock()) d->scrollViewDidEndDragging(*this, decelerates);
  if (!decelerates) return;
  // Pulled past an edge, the content settles against the inset in force as the finger lifts (the
  // delegate may have changed it in didEndDragging), unless the delegate chose a target itself.
  if (pulledPastEdge && !pagingEnabled_ && target == projected) target = clampedOffset(current);
  // Momentum lasts until the speed falls to 0.05 points per millisecond; a page or an edge is
  // reached in 0.3 s.
  const double speed = std::hypot(velocity.x, velocity.y);
  ns::TimeInterval duration = 0.3;
  // The time for the speed to decay to 0.05 is log(0.05/speed)/log(rate) milliseconds, converted
  // to seconds and held within 0.3–2.5. For example, 2 points per millisecond at 0.998 gives about
  // 1842 ms, so 1.84 s.
  if (!pagingEnabled_ && !pulledPastEdge && speed > 0.05) {
    duration = std::clamp(std::log(0.05 / speed) / std::log(decelerationRate_) / 1000, 0.3, 2.5);
  }
  // Set before the will-begin callback, so the delegate already sees isDecelerating.
  decelerating_ = true;
  if (auto d = delegate_.lock()) d->scrollViewWillBeginDecelerating(*this);
  startDeceleration(target, pulledPastEdge && !pagingEnabled_, duration);
}

void ScrollView::startDeceleration(Point target, bool bounce, ns::TimeInterval duration) {
  deceleration_.from = contentOffset();
  deceleration_.target = target;
  deceleration_.bounce = bounce;
  // Frames measure progress from this monotonic start time rather than by counting ticks, so a
  // late timer still ends on schedule.
  deceleration_.start = ns::Clock::current().monotonicNow();
  deceleration_.duration = duration;
  std::weak_ptr<View> weak = weak_from_this();
  deceleration_.timer = ns::Timer::scheduledTimer(kFrameInterval, true, [weak](ns::Timer&) {
    if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) self->decelerationFrame();
  });
}

void ScrollView::decelerationFrame() {
  auto keep = weak_from_this().lock();
  // Settling back from past an edge aims at the inset in force now.
  if (deceleration_.bounce) deceleration_.target = clampedOffset(deceleration_.target);
  // Progress p is the elapsed time over the duration, held to [0, 1]; the cubic ease-out covers
  // 0.875 of the distance at p 0.5.
  const double p = std::clamp(
      ns::toSeconds(ns::Clock::current().monotonicNow() - deceleration_.start) / deceleration_.duration, 0.0, 1.0);
  const double eased = 1 - std::pow(1 - p, 3);
  const Point from = deceleration_.from, to = deceleration_.target;
  // Within 1e-9 of the end counts as finished; the timer is invalidated before the final step and
  // the end callback.
  if (p >= 1 - 1e-9) {
    deceleration_.timer.invalidate();
    stepDecelerationTo(to);
    decelerating_ = false;
    if (auto d = delegate_.lock()) d->scrollViewDidEndDecelerating(*this);
    return;
  }
  stepDecelerationTo({from.x + (to.x - from.x) * eased, from.y + (to.y - from.y) * eased});
}

void ScrollView::stepDecelerationTo(Point offset) {
  // The flag tells setContentOffset that this move belongs to the deceleration, so the
  // deceleration is not stopped.
  steppingDeceleration_ = true;
  setContentOffset(offset, false);
  steppingDeceleration_ = false;
}

void ScrollView::stopDeceleration() {
  deceleration_.timer.invalidate();
  // No delegate callback is sent when the deceleration is cut short.
  decelerating_ = false;
}

// Driving a drag from a test --------------------------------------------------------------------------

bool ScrollView::beginDragging() {
  // Only one synthetic drag at a time.
  if (personDrag_) return false;
  const Point center{bounds().midX(), bounds().midY()};
  personDrag_ = Drag::touchDown(screenPointOf(*this, center));
  personDragStart_ = contentOffset();
  personLastStep_ = {};
  auto touched = personDrag_->touchedView();
  // If the finger lands outside this view and its content, for example because something covers
  // it, the drag is dropped and the call answers false.
  if (touched && touched->isDescendantOfView(this)) return true;
  personDrag_.reset();
  return false;
}

void ScrollView::dragTo(Point offset) {
  if (!personDrag_) return;
  // The finger moves opposite to the content offset, in this view's coordinates.
  const Point local{personDragStart_.x - offset.x, personDragStart_.y - offset.y};
  // Converting both points to window space and subtracting turns the local distance into the
  // finger's movement on screen.
  const Point a = convertPointToView({0, 0}, nullptr), b = convertPointToView(local, nullptr);
  const Point translation{b.x - a.x, b.y - a.y};
  // Kept so that endDragging can flick along the last direction.
  personLastStep_ = direction(translation);
  personDrag_->moveBy(translation, {personLastStep_.x * kFlickSpeed, personLastStep_.y * kFlickSpeed});
}

void ScrollView::endDragging(bool decelerate) {
  if (!personDrag_) return;
  // Moved out first, so a new drag can begin once this finger lifts.
  auto drag = std::move(personDrag_);
  const Point velocity = decelerate ? Point{personLastStep_.x * kFlickSpeed, personLastStep_.y * kFlickSpeed} : Point{};
  drag->lift(velocity);
}

bool ScrollView::dragToAndRelease(Point offset, bool decelerate) {
  if (!beginDragging()) return false;
  // A copy is needed because endDragging clears personDrag_; whether the pan took the touches is
  // read before the lift.
  auto drag = personDrag_;
  dragTo(offset);
  const bool taken = drag->isTakenBy(*pan_);
  endDragging(decelerate);
  return taken;
}

bool ScrollView::scrollToTop() {
  if (!scrollsToTop_) return false;
  auto d = delegate_.lock();
  if (d && !d->scrollViewShouldScrollToTop(*this)) return false;
  // Jumps without animation to the minimum y, which includes the top inset, and keeps x.
  setContentOffset({contentOffset().x, minimumContentOffset().y}, false);
  if (d) d->scrollViewDidScrollToTop(*this);
  return true;
}

void ScrollView::describeProperties(std::vector<std::string>& out) const {
  View::describeProperties(out);
  if (contentOffset() != Point{}) out.push_back("offset=" + toString(contentOffset()));
  out.push_back("content=" + toString(contentSize_));
}

}  // namespace ui
