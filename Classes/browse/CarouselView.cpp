/*
 * Runs the second carousel pager. Its constructor makes a default overlay, page control and
 * watch-now button, which setters may replace. When the pager joins a superview, those three are
 * inserted above it as siblings. Pages are laid along one axis, and the page control's current
 * page, plus one, chooses the subview whose entry fills the overlay. A repeating timer scrolls
 * forward while auto-scroll runs. A tap on a page reaches performAction, which reports to
 * analytics and the weakly held touch delegate.
 */
#include "Classes/browse/CarouselView.h"

#include <exception>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/browse/CarouselInfoView.h"
#include "Classes/browse/CarouselItem.h"
#include "Classes/model/Carousel.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Image.h"

namespace {

constexpr double kFadeOutDuration = 0.1;
constexpr double kFadeInDelay = 0.15;
constexpr double kFadeInDuration = 0.3;

}  // namespace

CarouselView::CarouselView(ui::Rect frame) : ui::ScrollView(frame) {
  // Paging stops scrolls on whole pages; not scrolling to top keeps a status-bar tap from
  // targeting the pager.
  setPagingEnabled(true);
  setScrollsToTop(false);
  const ui::Rect bounds = this->bounds();
  // The overlay strip, page control and button start at the pager's bottom edge in its own
  // coordinates; didMoveToSuperview shifts them by the pager's origin.
  infoView_ = CarouselInfoView::create(ui::Rect(0, bounds.height() - kInfoHeight, bounds.width(), kInfoHeight));
  infoView_->setBackgroundColor(ui::Color::clearColor());
  const ui::Size dots = ui::PageControl::sizeForNumberOfPages(0);
  pageControl_ = ui::PageControl::create(ui::Rect(0, bounds.height() - dots.height, bounds.width(), dots.height));
  watchNowButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  watchNowButton_->setImage(ui::Image::imageNamed(kWatchNowImage));
  watchNowButton_->sizeToFit();
  const ui::Rect button = watchNowButton_->frame();
  // The button is right-aligned 10 pt from the edge and 10 pt below the top of the overlay strip.
  watchNowButton_->setFrame(ui::Rect(bounds.width() - button.width() - 10, bounds.height() - kInfoHeight + 10,
                                     button.width(), button.height()));
}

void CarouselView::didMoveToSuperview() {
  ui::ScrollView::didMoveToSuperview();
  const auto parent = superview();
  if (!parent) return;
  // Over the pager's lower edge, in the pager's own coordinates moved into the superview's.
  const ui::Point origin = frame().origin;
  std::shared_ptr<ui::View> below = shared_from_this();
  for (const std::shared_ptr<ui::View>& view :
       {std::shared_ptr<ui::View>(infoView_), std::shared_ptr<ui::View>(pageControl_),
        std::shared_ptr<ui::View>(watchNowButton_)}) {
    // A view already in a hierarchy is skipped, so a second move neither shifts nor re-inserts it.
    if (!view || view->superview()) continue;
    view->setFrame(view->frame().offsetBy(origin.x, origin.y));
    // Each view goes above the previous one, stacking overlay, page control, then button over the
    // pager.
    parent->insertSubviewAbove(view, below);
    below = view;
  }
}

// The timer is stopped so it cannot fire for a destroyed pager.
CarouselView::~CarouselView() { timer_.invalidate(); }

void CarouselView::addCarouselItem(std::shared_ptr<Carousel> entry) {
  auto item = CarouselItem::create(ui::Rect());
  item->setCarouselItem(std::move(entry));
  item->setTarget(std::static_pointer_cast<CarouselView>(shared_from_this()));
  addSubview(item);
}

ui::Point CarouselView::offsetOfPage(int page) const {
  const ui::Size size = frame().size;
  // E.g. a 320 pt wide horizontal pager puts page 3 at x = 960.
  return isVertical_ ? ui::Point(0, size.height * page) : ui::Point(size.width * page, 0);
}

void CarouselView::rearrangeCarouselItemsAndHoldPageIntoView(int page) {
  const ui::Size size = frame().size;
  int placed = 0;
  for (const auto& view : subviews()) {
    // Only CarouselItem subviews are placed, numbered in subview order, so other subviews take no
    // page slot.
    if (!std::dynamic_pointer_cast<CarouselItem>(view)) continue;
    view->setFrame(ui::Rect(offsetOfPage(placed++), size));
  }
  // Room for the page control's page count plus two pages, e.g. 5 pages give a content width of 7
  // frames.
  const int pages = (pageControl_ ? pageControl_->numberOfPages() : 0) + 2;
  setContentSize(isVertical_ ? ui::Size(size.width, size.height * pages) : ui::Size(size.width * pages, size.height));
  setContentOffset(offsetOfPage(page), false);
  setInfo();
}

void CarouselView::startAutoScroll() {
  // Repeats every 4.0 s; the weak capture keeps the timer from holding the pager alive.
  timer_ = ns::Timer::scheduledTimer(kAutoScrollInterval, true,
                                     [weak = std::weak_ptr<ui::View>(shared_from_this())](ns::Timer&) {
                                       if (const auto self = std::static_pointer_cast<CarouselView>(weak.lock())) {
                                         self->scrollToNextImage();
                                       }
                                     });
}

void CarouselView::stopAutoScroll() { timer_.invalidate(); }

void CarouselView::scrollToNextImage() { setContentOffset(offsetOfPage(currentIndex_ + 2), true); }

std::shared_ptr<CarouselItem> CarouselView::itemOnShow() const {
  const auto index = static_cast<std::size_t>((pageControl_ ? pageControl_->currentPage() : 0) + 1);
  // Indexes all subviews, not only pages, so current page 0 reads subviews()[1]; a non-page there
  // gives null.
  return index < subviews().size() ? std::dynamic_pointer_cast<CarouselItem>(subviews()[index]) : nullptr;
}

void CarouselView::setInfo() {
  const auto index = static_cast<std::size_t>((pageControl_ ? pageControl_->currentPage() : 0) + 1);
  if (index >= subviews().size()) return;
  // The button is shown whenever the index is in range, even if the page has no entry.
  if (watchNowButton_) watchNowButton_->setHidden(false);
  const auto item = itemOnShow();
  const auto& entry = item ? item->carouselItem() : nullptr;
  if (!entry || !infoView_) return;
  infoView_->setHeader(entry->header().value_or(""));
  infoView_->setArtist(entry->artist().value_or(""));
  infoView_->setSubText(entry->secondaryText().value_or(""));
  infoView_->setNeedsDisplay();
}

void CarouselView::fadeOutInfoView() {
  const auto info = infoView_;
  const auto button = watchNowButton_;
  // A 0.1 s linear fade to transparent, then setInfo swaps the text while it is invisible.
  ui::View::animateWithDuration(
      kFadeOutDuration, 0, ui::AnimationOptionCurveLinear,
      [info, button] {
        if (info) info->setAlpha(0);
        if (button) button->setAlpha(0);
      },
      ns::bindWeak(std::weak_ptr<ui::View>(shared_from_this()), &CarouselView::setInfo));
}

void CarouselView::fadeInInfoView() {
  const auto info = infoView_;
  const auto button = watchNowButton_;
  // The 0.15 s delay starts the fade-in after the 0.1 s fade-out and its text swap have finished.
  ui::View::animateWithDuration(kFadeInDuration, kFadeInDelay, ui::AnimationOptionCurveEaseIn, [info, button] {
    if (info) info->setAlpha(1);
    if (button) button->setAlpha(1);
  });
}

void CarouselView::fadeOut_and_fadeIn_InfoView() {
  fadeOutInfoView();
  // Both are started together; the delay in the fade-in gives the order.
  fadeInInfoView();
}

void CarouselView::layoutSubviews() {
  ui::ScrollView::layoutSubviews();
  // Only the first layout pass runs the setup below.
  if (viewLoaded_) return;
  viewLoaded_ = true;
  // The overlay passes touches through to the page under it.
  if (infoView_) infoView_->setUserInteractionEnabled(false);
  // Hidden first; setInfo shows it again only if a page index is in range.
  if (watchNowButton_) watchNowButton_->setHidden(true);
  setInfo();
}

void CarouselView::performAction() {
  try {
    // The analytics index is the current page plus one, the same index itemOnShow uses.
    const int index = (pageControl_ ? pageControl_->currentPage() : 0) + 1;
    const auto item = itemOnShow();
    if (!item) return;
    const auto& entry = item->carouselItem();
    const auto& action = entry ? entry->actionUrl() : std::nullopt;
    // An entry without an action address is reported with an empty string.
    AnalyticsManager::defaultManager().carouselItemClickedAtIndex(index, action ? action->absoluteString() : "");
    if (const auto delegate = touchDelegate_.lock())
      delegate->fromTheCarouselViewTheUserTouchedScreenForCaroiuselItem(*item);
  } catch (const std::exception& error) {
    // Any standard exception from analytics or the delegate is logged here and goes no further.
    ns::logf("***CarouselView: performAction failed: {}", error.what());
  }
}
