// The base table screen's bottom banner: a grey strip holding the ad slot's base view slides up
// from below the screen, a shadow above it, and the table gets shorter by the strip's height.

#include <cmath>

#include <fmt/format.h>

#include "Classes/screens/ZarnBaseViewController.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdContext.h"
#include "platform/vendor/ads/AdSlot.h"
#include "platform/vendor/crash/CrashReporter.h"

namespace {

// The strip is opaque in this grey, and the ad view inside it is made transparent, so the grey
// shows beside and behind an ad narrower than the screen.
const ui::Color kAdBannerColour = ui::Color::rgb255(43, 43, 43);
constexpr const char* kAdBannerShadowImage = "adbanner_topshadow.png";

// Applied to the slot's base view and its direct subviews only; deeper views keep their own
// backgrounds.
void makeTransparent(ui::View& view) {
  view.setOpaque(false);
  view.setBackgroundColor(ui::Color::clearColor());
}

}  // namespace

// Only the presence of the error key is checked, and its value is never read. On success the
// layout uses the screen's own context, not anything carried by the notification.
void ZarnBaseViewController::onReqComplete(const ns::Notification& notification) {
  if (notification.userInfo.is_object() && notification.userInfo.contains(ads::kErrorKey)) {
    crash::Reporter::shared().leaveBreadcrumb("FW ad request failed. Will start playing video content...");
    return;
  }
  layOutBanner(fwContext_, "ZarnBaseViewController::onReqComplete", __LINE__);
}

void ZarnBaseViewController::playAds(const std::shared_ptr<ads::Context>& context) {
  layOutBanner(context, "ZarnBaseViewController::playAds", __LINE__);
}

// Nothing happens without a context or without a non-temporal slot, and only the first slot is
// shown. When it is called again while a banner is up, the table first gets its saved frame back
// and the old strip and shadow are replaced, so the table is not shortened twice.
void ZarnBaseViewController::layOutBanner(const std::shared_ptr<ads::Context>& context, const char* caller, int line) {
  if (!context) return;
  const auto slots = context->siteSectionNonTemporalSlots();
  if (slots.empty()) return;
  const auto table = tableView();
  const auto screenView = view();

  // The base frame is the table's frame while no banner shortens it, so that a table changed in
  // between (the TV bar) is not put back to an older height.
  if (adBanner_ && tableViewFrameBeforeAdjustmentForAd_.height() != 0) {
    table->setFrame(tableViewFrameBeforeAdjustmentForAd_);
  } else {
    tableViewFrameBeforeAdjustmentForAd_ = table->frame();
  }

  bottomAdSlot_ = slots.front();
  double width = 0;
  double height = 0;
  // Size comes from the first ad instance's primary rendition. With no instances the strip is 0
  // high and the ad view is 0 by 0.
  if (!bottomAdSlot_->adInstances().empty()) {
    const auto& rendition = bottomAdSlot_->adInstances().front()->primaryCreativeRendition();
    width = rendition.width;
    height = rendition.height;
  }

  const auto adView = bottomAdSlot_->slotBase();
  if (adView) {
    makeTransparent(*adView);
    for (const auto& subview : adView->subviews()) makeTransparent(*subview);
    // Centred with rounding up: a screen of 320 with an ad of 300 gives x = 10, and with an ad of
    // 301 it gives ceil(9.5) = 10.
    adView->setFrame(ui::Rect(std::ceil((screenView->frame().width() - width) / 2), 0, width, height));
    adView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
  }
  bottomAdSlot_->setVisible(true);
  crash::Reporter::shared().leaveBreadcrumb(fmt::format("{} {} : {}", caller, line, " play"));
  bottomAdSlot_->play();

  if (adBanner_) adBanner_->removeFromSuperview();
  if (adBannerShadow_) adBannerShadow_->removeFromSuperview();
  // Starts at y equal to the screen view's height, just off the bottom, so the animation slides it
  // up into place.
  adBanner_ = ui::View::create(ui::Rect(0, screenView->frame().height(), screenView->frame().width(), height));
  adBanner_->setBackgroundColor(kAdBannerColour);
  adBanner_->setOpaque(true);
  if (adView) adBanner_->addSubview(adView);
  screenView->addSubview(adBanner_);

  const ui::Rect base = tableViewFrameBeforeAdjustmentForAd_;
  const double tableBottom = base.y() + base.height();
  adBannerShadow_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed(kAdBannerShadowImage));
  // At first the shadow sits just above the table's unshortened bottom edge.
  adBannerShadow_->setFrame(
      ui::Rect(0, tableBottom - kAdBannerShadowHeight, adBanner_->frame().width(), kAdBannerShadowHeight));
  adBannerShadow_->setUserInteractionEnabled(false);
  screenView->addSubview(adBannerShadow_);

  // The strip's final bottom edge: the table's bottom unless a subclass supplies its own place
  // through the two hooks.
  const double bottom = providedLocationForAdBanner() ? bottomLeftCornerForAdBanner() : tableBottom;
  const auto strip = adBanner_;
  const auto shadow = adBannerShadow_;
  ui::View::animateWithDuration(
      kAdBannerSlideDuration,
      [strip, shadow, table, base, bottom] {
        // Example: base y 0 and height 416 with a strip of 50 put the strip at y 366 and the
        // shadow one shadow height above that, and the table becomes 366 tall.
        const double stripHeight = strip->frame().height();
        strip->setFrame(ui::Rect(strip->frame().x(), bottom - stripHeight, strip->frame().width(), stripHeight));
        shadow->setFrame(ui::Rect(shadow->frame().x(), bottom - stripHeight - kAdBannerShadowHeight,
                                  shadow->frame().width(), kAdBannerShadowHeight));
        table->setFrame(
            ui::Rect(table->frame().x(), table->frame().y(), table->frame().width(), base.height() - stripHeight));
      },
      [weak = std::weak_ptr<ui::ViewController>(shared_from_this()), strip, table](bool) {
        // If the screen has gone, nothing is reported; the cast is needed because the weak pointer
        // is typed as a plain view controller.
        const auto self = std::dynamic_pointer_cast<ZarnBaseViewController>(weak.lock());
        if (!self) return;
        table->layoutIfNeeded();
        self->adBannerDidDisplay(strip->frame());
      });
}

void ZarnBaseViewController::clearAds() {
  // Without an ad manager nothing is cleared, not even a banner on screen.
  if (!freeWheelAdManager_) return;
  freeWheelAdManager_->cancelRequest();
  if (bottomAdSlot_) {
    bottomAdSlot_->stop();
    bottomAdSlot_.reset();
  }
  const bool bannerWasShown = adBanner_ != nullptr;
  if (adBanner_) adBanner_->removeFromSuperview();
  if (adBannerShadow_) adBannerShadow_->removeFromSuperview();
  adBanner_.reset();
  adBannerShadow_.reset();
  // The frame is given back only if a banner was shown and a frame was saved; a zero height means
  // none was taken.
  if (bannerWasShown && tableViewFrameBeforeAdjustmentForAd_.height() != 0) {
    tableView()->setFrame(tableViewFrameBeforeAdjustmentForAd_);
  }
}
