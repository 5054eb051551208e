#pragma once
// A scroll view: content size, offset and inset, paging and the delegate callbacks. The content
// offset is the bounds' origin.
//
// A person's drag reaches the view through its own pan recognizer (panGestureRecognizer), routed
// from the screen down with the other recognizers (GestureRecognizer.h, Touch.h); it begins only
// along an axis the view can scroll (content larger than the bounds, or always-bounce), so a
// horizontal drag on a vertical table goes to a horizontal recognizer around it. beginDragging,
// dragTo and endDragging drive such a drag from the centre of the view.
//
// At the end of a drag the view projects where its momentum would carry it (the velocity in points
// per millisecond times rate / (1 - rate), the deceleration rate being per millisecond), settles
// that on a page when paging and inside the content, and offers it to the delegate's
// scrollViewWillEndDragging, which may change it. When the target differs from the offset (or the
// content was pulled past its edge), the view decelerates on the run loop's clock: didScroll at
// every frame (1/60 s), then didEndDecelerating. Pulled past an edge, it settles against the inset
// in force when the finger lifts (after didEndDragging, where a pull-to-reload header or a bar that
// slides into view may change it) and while it moves.

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

namespace ui {

class ScrollView;

class ScrollViewDelegate {
public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView& scrollView) {}
  virtual void scrollViewWillBeginDragging(ScrollView& scrollView) {}
  // `velocity` in points per millisecond (positive: the offset grows); `targetContentOffset` may
  // be changed.
  virtual void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity, Point& targetContentOffset) {}
  virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {}
  virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) {}
  virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {}
  virtual bool scrollViewShouldScrollToTop(ScrollView& scrollView) { return true; }
  virtual void scrollViewDidScrollToTop(ScrollView& scrollView) {}
  virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& scrollView) { return nullptr; }
  virtual void scrollViewDidZoom(ScrollView& scrollView) {}
};

class ScrollView : public View {
public:
  // The duration after which an animated scroll reports its end.
  static constexpr ns::TimeInterval kScrollAnimationDuration = 0.3;

  explicit ScrollView(Rect frame = {});
  static std::shared_ptr<ScrollView> create(Rect frame = {}) { return std::make_shared<ScrollView>(frame); }
  ~ScrollView() override;

  Point contentOffset() const { return bounds().origin; }
  // Reports didScroll when the offset changed; animated, the new offset applies at once and
  // scrollViewDidEndScrollingAnimation follows after kScrollAnimationDuration (not when the offset
  // did not change). Either way it stops a deceleration in progress, as the platform does (setting
  // the current offset is how screens stop a scrolling list).
  void setContentOffset(Point offset, bool animated = false);
  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size) { contentSize_ = size; }
  EdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(EdgeInsets inset) { contentInset_ = inset; }
  EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
  void setScrollIndicatorInsets(EdgeInsets inset) { indicatorInsets_ = inset; }
  // The smallest and largest offsets that keep the content (with its inset) in view.
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;
  void scrollRectToVisible(const Rect& rect, bool animated);

  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool value) { alwaysBounceVertical_ = value; }
  bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool value) { alwaysBounceHorizontal_ = value; }
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  void setShowsVerticalScrollIndicator(bool value) { showsVertical_ = value; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
  void setShowsHorizontalScrollIndicator(bool value) { showsHorizontal_ = value; }
  enum class IndicatorStyle { Default, Black, White };
  IndicatorStyle indicatorStyle() const { return indicatorStyle_; }
  void setIndicatorStyle(IndicatorStyle style) { indicatorStyle_ = style; }
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool value) { scrollsToTop_ = value; }
  bool delaysContentTouches() const { return delaysContentTouches_; }
  void setDelaysContentTouches(bool value) { delaysContentTouches_ = value; }
  bool canCancelContentTouches() const { return canCancelContentTouches_; }
  void setCanCancelContentTouches(bool value) { canCancelContentTouches_ = value; }
  double decelerationRate() const { return decelerationRate_; }
  void setDecelerationRate(double rate) { decelerationRate_ = rate; }
  double zoomScale() const { return zoomScale_; }
  void setZoomScale(double scale, bool animated = false);
  double minimumZoomScale() const { return minimumZoomScale_; }
  void setMinimumZoomScale(double scale) { minimumZoomScale_ = scale; }
  double maximumZoomScale() const { return maximumZoomScale_; }
  void setMaximumZoomScale(double scale) { maximumZoomScale_ = scale; }
  bool isDragging() const { return dragging_; }
  bool isTracking() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }
  std::shared_ptr<PanGestureRecognizer> panGestureRecognizer() const { return pan_; }
  // The duration of a frame of deceleration.
  static constexpr ns::TimeInterval kFrameInterval = 1.0 / 60;

  std::weak_ptr<ScrollViewDelegate> scrollDelegate() const { return delegate_; }
  void setScrollDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // A person's drag from the centre of the view: the finger goes down (answers whether it lands on
  // the view or its content), moves so that the content would follow to `contentOffset`, and
  // lifts, with a flick of kFlickSpeed in the last direction when `decelerate`, else at rest.
  static constexpr double kFlickSpeed = 500;
  bool beginDragging();
  void dragTo(Point contentOffset);
  void endDragging(bool decelerate);
  // The whole drag from the current offset to `offset`; answers whether the view took it.
  bool dragToAndRelease(Point offset, bool decelerate = false);
  // A tap on the status bar.
  bool scrollToTop();

  void describeProperties(std::vector<std::string>& out) const override;

  // Whether a drag along `translation` (the view's coordinates) can scroll the content.
  bool canScrollAlong(Point translation) const;

private:
  void panned(PanGestureRecognizer& pan);
  void releaseDrag(Point velocityPerSecond);
  Point clampedOffset(Point offset) const;
  Point pagedOffset(Point offset, Point velocity) const;
  void startDeceleration(Point target, bool bounce, ns::TimeInterval duration);
  void decelerationFrame();
  void stopDeceleration();
  // Moves the content during a deceleration frame (the deceleration goes on).
  void stepDecelerationTo(Point offset);
  std::weak_ptr<ScrollViewDelegate> delegate_;
  std::shared_ptr<PanGestureRecognizer> pan_;
  std::shared_ptr<Drag> personDrag_;
  Point personDragStart_;
  Point personLastStep_;
  Point dragStartOffset_;
  struct Deceleration {
    Point from, target;
    bool bounce = false;
    ns::MonoTime start{};
    ns::TimeInterval duration = 0;
    ns::TimerHandle timer;
  } deceleration_;
  Size contentSize_;
  EdgeInsets contentInset_;
  EdgeInsets indicatorInsets_;
  bool pagingEnabled_ = false;
  bool scrollEnabled_ = true;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  bool showsVertical_ = true;
  bool showsHorizontal_ = true;
  IndicatorStyle indicatorStyle_ = IndicatorStyle::Default;
  bool scrollsToTop_ = true;
  bool delaysContentTouches_ = true;
  bool canCancelContentTouches_ = true;
  double decelerationRate_ = 0.998;
  double zoomScale_ = 1;
  double minimumZoomScale_ = 1;
  double maximumZoomScale_ = 1;
  bool dragging_ = false;
  bool decelerating_ = false;
  bool steppingDeceleration_ = false;
  ns::TimerHandle scrollAnimation_;
};

}  // namespace ui
