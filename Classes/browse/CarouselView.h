#pragma once
// A second presentation of the featured carousel: a paging scroll view with one CarouselItem page
// per entry, an information overlay and a watch-now button for the page on show, advancing by
// itself every 4.0 s while auto-scroll runs and telling its touch delegate of a tapped page.
// The page control, the overlay and the button are the owner's to supply (setPageControl, ...).
// The touch delegate is not kept alive by the pager. Main thread only.

#include <memory>

#include "Classes/browse/CarouselViewUserTouchDelegate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScrollView.h"

class Carousel;
class CarouselInfoView;
class CarouselItem;

namespace ui {
class Button;
class PageControl;
}  // namespace ui

class CarouselView : public ui::ScrollView {
public:
  static constexpr double kAutoScrollInterval = 4.0;

  explicit CarouselView(ui::Rect frame = {});
  static std::shared_ptr<CarouselView> create(ui::Rect frame = {}) { return std::make_shared<CarouselView>(frame); }
  ~CarouselView() override;

  int currentIndex() const { return currentIndex_; }
  void setCurrentIndex(int index) { currentIndex_ = index; }
  bool isVertical() const { return isVertical_; }
  void setIsVertical(bool vertical) { isVertical_ = vertical; }
  const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
  void setPageControl(std::shared_ptr<ui::PageControl> control) { pageControl_ = std::move(control); }
  const std::shared_ptr<CarouselInfoView>& infoView() const { return infoView_; }
  void setInfoView(std::shared_ptr<CarouselInfoView> view) { infoView_ = std::move(view); }
  const std::shared_ptr<ui::Button>& watchNowButton() const { return watchNowButton_; }
  void setWatchNowButton(std::shared_ptr<ui::Button> button) { watchNowButton_ = std::move(button); }
  void setTouchDelegate(std::weak_ptr<CarouselViewUserTouchDelegate> delegate) { touchDelegate_ = std::move(delegate); }
  bool isAutoScrolling() const { return timer_.isValid(); }

  // A page for the entry, with a zero frame, after the pages there are.
  void addCarouselItem(std::shared_ptr<Carousel> entry);
  // Lays the pages out one frame apart along the axis and shows `page` without animation.
  void rearrangeCarouselItemsAndHoldPageIntoView(int page);
  void startAutoScroll();
  void stopAutoScroll();
  // Scrolls, animated, to page currentIndex + 2.
  void scrollToNextImage();
  // The overlay and the button follow the page control's current page.
  void setInfo();
  void fadeOutInfoView();
  void fadeInInfoView();
  void fadeOut_and_fadeIn_InfoView();
  void layoutSubviews() override;
  // The page on show was tapped: reported to analytics, then to the touch delegate.
  void performAction();

private:
  // The subview at the page control's current page + 1.
  std::shared_ptr<CarouselItem> itemOnShow() const;
  ui::Point offsetOfPage(int page) const;

  int currentIndex_ = 0;
  bool isVertical_ = false;
  bool viewLoaded_ = false;
  ns::TimerHandle timer_;
  std::shared_ptr<ui::PageControl> pageControl_;
  std::shared_ptr<CarouselInfoView> infoView_;
  std::shared_ptr<ui::Button> watchNowButton_;
  std::weak_ptr<CarouselViewUserTouchDelegate> touchDelegate_;
};
