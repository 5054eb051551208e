#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Application.h"

namespace ui {

ScrollView::ScrollView(Rect frame) : View(frame) { setClipsToBounds(true); }

ScrollView::~ScrollView() = default;

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

Point ScrollView::maximumContentOffset() const {
  const Point min = minimumContentOffset();
  const Size size = bounds().size;
  return {std::max(min.x, contentSize_.width + contentInset_.right - size.width),
          std::max(min.y, contentSize_.height + contentInset_.bottom - size.height)};
}

void ScrollView::setContentOffset(Point offset, bool animated) {
  const Rect b = bounds();
  if (offset != b.origin) {
    setBounds(Rect(offset, b.size));
    if (auto d = delegate_.lock()) d->scrollViewDidScroll(*this);
  }
  if (animated) {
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
  if (rect.maxY() > visible.maxY()) offset.y = rect.maxY() - visible.height();
  if (rect.minY() < offset.y) offset.y = rect.minY();
  if (rect.maxX() > visible.maxX()) offset.x = rect.maxX() - visible.width();
  if (rect.minX() < offset.x) offset.x = rect.minX();
  const Point min = minimumContentOffset(), max = maximumContentOffset();
  offset = {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
  setContentOffset(offset, animated);
}

void ScrollView::setZoomScale(double scale, bool) {
  zoomScale_ = std::clamp(scale, minimumZoomScale_, maximumZoomScale_);
  if (auto d = delegate_.lock()) d->scrollViewDidZoom(*this);
}

bool ScrollView::beginDragging() {
  if (!scrollEnabled_ || !isUserInteractionEnabled() || dragging_ || !touchesReachTheApplication()) return false;
  dragging_ = true;
  if (auto d = delegate_.lock()) d->scrollViewWillBeginDragging(*this);
  return true;
}

void ScrollView::dragTo(Point offset) {
  if (!dragging_) return;
  if (!bounces_) {
    const Point min = minimumContentOffset(), max = maximumContentOffset();
    offset = {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
  }
  setContentOffset(offset, false);
}

Point ScrollView::settledOffset() const {
  const Point min = minimumContentOffset(), max = maximumContentOffset();
  Point offset = contentOffset();
  if (pagingEnabled_) {
    const Size page = bounds().size;
    if (page.width > 0) offset.x = std::round(offset.x / page.width) * page.width;
    if (page.height > 0) offset.y = std::round(offset.y / page.height) * page.height;
  }
  return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

void ScrollView::endDragging(bool decelerate) {
  if (!dragging_) return;
  auto keep = weak_from_this().lock();
  dragging_ = false;
  const Point target = settledOffset();
  const bool settles = decelerate || target != contentOffset();
  if (auto d = delegate_.lock()) d->scrollViewDidEndDragging(*this, settles);
  if (!settles) return;
  decelerating_ = true;
  if (auto d = delegate_.lock()) d->scrollViewWillBeginDecelerating(*this);
  // The delegate may have moved the inset (a pull-to-reload header): settle against the new one.
  setContentOffset(settledOffset(), false);
  decelerating_ = false;
  if (auto d = delegate_.lock()) d->scrollViewDidEndDecelerating(*this);
}

bool ScrollView::dragToAndRelease(Point offset, bool decelerate) {
  if (!beginDragging()) return false;
  dragTo(offset);
  endDragging(decelerate);
  return true;
}

bool ScrollView::scrollToTop() {
  if (!scrollsToTop_) return false;
  auto d = delegate_.lock();
  if (d && !d->scrollViewShouldScrollToTop(*this)) return false;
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
