/*
 * One pager page: a picture view created on the first layout and loaded from the entry's landscape
 * or portrait address by the status-bar orientation. Also a tap recogniser that fades a grey
 * highlight in and out before asking the pager to perform its action. On tablets an orientation
 * notification reloads the picture and refits it. The pager is held weakly, so a tap after the
 * pager is gone only clears the highlight.
 */
#include "Classes/browse/CarouselItem.h"

#include "Classes/browse/CarouselView.h"
#include "Classes/interface/RemoteImage.h"
#include "Classes/model/Carousel.h"
#include "Classes/model/DeviceTraits.h"
#include "platform/foundation/Callbacks.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

namespace {

constexpr double kHighlightFadeIn = 0.2;
constexpr double kHighlightFadeOut = 0.1;

}  // namespace

CarouselItem::CarouselItem(ui::Rect frame) : ui::View(frame) {}

std::shared_ptr<CarouselItem> CarouselItem::create(ui::Rect frame) {
  auto item = std::make_shared<CarouselItem>(frame);
  const std::weak_ptr<CarouselItem> weak = item;
  // The observer and the tap handler are bound through a weak reference rather than the page
  // itself.
  item->orientationObserver_ = ns::NotificationCenter::defaultCenter().addObserver(
      ui::UIDeviceOrientationDidChangeNotification, ns::bindWeak(weak, &CarouselItem::orientationChanged));
  auto tap = std::make_shared<ui::TapGestureRecognizer>(ns::bindWeak(weak, &CarouselItem::handleTap));
  // The page is the recogniser's delegate, so shouldReceiveTouch filters its touches.
  tap->setDelegate(weak);
  item->addGestureRecognizer(tap);
  return item;
}

void CarouselItem::loadPicture() {
  // Needs both the image view, which exists only after the first layout, and an entry.
  if (!imageView_ || !carouselItem_) return;
  const bool landscape = ui::isLandscape(ui::Application::sharedApplication().statusBarOrientation());
  const auto address = landscape ? carouselItem_->imageUrlLandscape() : carouselItem_->imageUrlPortrait();
  zarn::setImageWithURL(imageView_, address ? ns::URL::parse(*address) : std::nullopt);
}

void CarouselItem::layoutSubviews() {
  ui::View::layoutSubviews();
  // Any existing subview means the picture was already made, so later layouts neither rebuild nor
  // reload it.
  if (!subviews().empty()) return;
  imageView_ = ui::ImageView::create(bounds());
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  addSubview(imageView_);
  loadPicture();
}

void CarouselItem::orientationChanged(const ns::Notification&) {
  // Phones keep the picture they have; without an image view there is nothing to refit yet.
  if (!zarn::DeviceTraits::isTabletIdiom() || !imageView_) return;
  loadPicture();
  imageView_->setFrame(bounds());
}

void CarouselItem::removeHighlight(double duration) {
  const auto highlight = viewWithTag(kHighlightTag);
  // viewWithTag can return the page itself when its own tag matches; that must not fade and be
  // removed.
  if (!highlight || highlight.get() == this) return;
  ui::View::animateWithDuration(
      duration, [highlight] { highlight->setAlpha(0); }, [highlight](bool) { highlight->removeFromSuperview(); });
}

void CarouselItem::handleTap(ui::GestureRecognizer& recognizer) {
  using State = ui::GestureRecognizer::State;
  // On Began a fresh highlight is added transparent and fades to 0.6 over 0.2 s.
  if (recognizer.state() == State::Began) {
    auto highlight = ui::View::create(bounds());
    highlight->setBackgroundColor(ui::Color::white(0.3));
    highlight->setTag(kHighlightTag);
    highlight->setAlpha(0);
    addSubview(highlight);
    ui::View::animateWithDuration(kHighlightFadeIn, [highlight] { highlight->setAlpha(0.6); });
    return;
  }
  // Every later state fades the highlight out over 0.1 s. Only Ended also runs the action, so a
  // cancelled or failed touch just clears it.
  removeHighlight(kHighlightFadeOut);
  if (recognizer.state() != State::Ended) return;
  if (const auto pager = target_.lock()) pager->performAction();
}

bool CarouselItem::shouldReceiveTouch(ui::GestureRecognizer&, ui::View& touchedView) {
  return dynamic_cast<ui::TableViewCellReorderControl*>(&touchedView) == nullptr;
}
