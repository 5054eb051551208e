#pragma once
// A scroll view: content size, offset and inset, paging and the delegate callbacks. The content
// offset is the bounds' origin. A person's drag is driven by the caller: beginDragging, dragTo (each
// step reports didScroll), endDragging; after a drag that decelerates, or one released outside the
// content, the view settles (on the next page when paging, else inside the content) at once and
// reports the deceleration's callbacks.

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace ui {

class ScrollView;

class ScrollViewDelegate {
public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView& scrollView) {}
  virtual void scrollViewWillBeginDragging(ScrollView& scrollView) {}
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
  // scrollViewDidEndScrollingAnimation follows after kScrollAnimationDuration.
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

  std::weak_ptr<ScrollViewDelegate> scrollDelegate() const { return delegate_; }
  void setScrollDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // A person's drag (nothing happens while scrolling is disabled).
  bool beginDragging();
  void dragTo(Point contentOffset);
  void endDragging(bool decelerate);
  // The whole drag from the current offset to `offset`, released without momentum.
  bool dragToAndRelease(Point offset, bool decelerate = false);
  // A tap on the status bar.
  bool scrollToTop();

  void describeProperties(std::vector<std::string>& out) const override;

private:
  Point settledOffset() const;
  std::weak_ptr<ScrollViewDelegate> delegate_;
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
  bool scrollsToTop_ = true;
  bool delaysContentTouches_ = true;
  bool canCancelContentTouches_ = true;
  double decelerationRate_ = 0.998;
  double zoomScale_ = 1;
  double minimumZoomScale_ = 1;
  double maximumZoomScale_ = 1;
  bool dragging_ = false;
  bool decelerating_ = false;
  ns::TimerHandle scrollAnimation_;
};

}  // namespace ui
