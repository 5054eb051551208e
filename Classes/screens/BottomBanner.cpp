/*
 * Builds and removes a screen's bottom ad banner. onReqComplete and playAds both lead to layOut,
 * which takes the context's first non-temporal slot and sizes its base view to the first ad's
 * rendition. It puts that view in a grey strip below the container with a shadow, plays the slot,
 * and animates the strip up while the host's table gets shorter. clear undoes this and restores
 * the saved table frame. The host is held weakly, so each step stops once the screen is gone.
 */
#include "Classes/screens/BottomBanner.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdContext.h"
#include "platform/vendor/ads/AdSlot.h"
#include "platform/vendor/crash/CrashReporter.h"

namespace zarn {

namespace {

const ui::Color kStripColour = ui::Color::rgb255(43, 43, 43);
constexpr const char* kShadowImage = "adbanner_topshadow.png";

void makeTransparent(ui::View& view) {
  view.setOpaque(false);
  view.setBackgroundColor(ui::Color::clearColor());
}

}  // namespace

void BottomBanner::makeFreeWheelAdManager() {
  freeWheelAdManager_ = std::make_shared<FreeWheelAdManager>();
  // Hands over host_ as it is at this moment, so setHost has to come first; the screen calls
  // setHost in loadView and this in initVariables.
  freeWheelAdManager_->setDelegate(host_);
}

void BottomBanner::onReqComplete(const ns::Notification& notification, Caller caller) {
  // An object userInfo that carries the error key means the request failed, so only a breadcrumb
  // is left and no banner appears.
  if (notification.userInfo.is_object() && notification.userInfo.contains(ads::kErrorKey)) {
    crash::Reporter::shared().leaveBreadcrumb("FW ad request failed. Will start playing video content...");
    return;
  }
  // On success the banner comes from the context stored by setFwContext, not from anything in the
  // notification.
  layOut(fwContext_, caller);
}

void BottomBanner::playAds(const std::shared_ptr<ads::Context>& context, Caller caller) { layOut(context, caller); }

void BottomBanner::layOut(const std::shared_ptr<ads::Context>& context, Caller caller) {
  const auto host = host_.lock();
  if (!context || !host) return;
  const auto slots = context->siteSectionNonTemporalSlots();
  if (slots.empty()) return;
  const auto table = host->bannerTable();
  const auto container = host->bannerContainer();

  // While a strip is up, the table is already short, so it first goes back to the saved full
  // height and a second layout does not shorten it twice. With no strip, the current frame is
  // saved as the full height.
  if (adBanner_ && tableFrameBeforeAd_.height() != 0) {
    table->setFrame(tableFrameBeforeAd_);
  } else {
    tableFrameBeforeAd_ = table->frame();
  }

  bottomAdSlot_ = slots.front();
  double width = 0;
  double height = 0;
  if (!bottomAdSlot_->adInstances().empty()) {
    const auto& rendition = bottomAdSlot_->adInstances().front()->primaryCreativeRendition();
    width = rendition.width;
    height = rendition.height;
  }

  const auto adView = bottomAdSlot_->slotBase();
  if (adView) {
    makeTransparent(*adView);
    for (const auto& subview : adView->subviews()) makeTransparent(*subview);
    // Centred and rounded up: a container 320 wide and a rendition 300 wide give x = ceil(20 / 2)
    // = 10. The flexible side margins keep it centred when the container resizes.
    adView->setFrame(ui::Rect(std::ceil((container->frame().width() - width) / 2), 0, width, height));
    adView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
  }
  bottomAdSlot_->setVisible(true);
  crash::Reporter::shared().leaveBreadcrumb(fmt::format("{} {} : {}", caller.function, caller.line, " play"));
  bottomAdSlot_->play();

  // Any earlier strip and shadow go first, so repeated layouts leave one of each; the new strip
  // starts just below the container's height and then slides up.
  if (adBanner_) adBanner_->removeFromSuperview();
  if (adBannerShadow_) adBannerShadow_->removeFromSuperview();
  adBanner_ = ui::View::create(ui::Rect(0, container->frame().height(), container->frame().width(), height));
  adBanner_->setBackgroundColor(kStripColour);
  adBanner_->setOpaque(true);
  if (adView) adBanner_->addSubview(adView);
  container->addSubview(adBanner_);

  const ui::Rect base = tableFrameBeforeAd_;
  const double tableBottom = base.y() + base.height();
  adBannerShadow_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed(kShadowImage));
  adBannerShadow_->setFrame(ui::Rect(0, tableBottom - kShadowHeight, adBanner_->frame().width(), kShadowHeight));
  adBannerShadow_->setUserInteractionEnabled(false);
  container->addSubview(adBannerShadow_);

  // The strip's bottom edge lands at the host's own position when it gives one, or else at the
  // full table's bottom. For example, a table at y 0 that is 400 high, with a strip 50 high, ends
  // with the strip at y 350, the shadow at 339 and the table 350 high.
  const double bottom = host->providedLocationForAdBanner() ? host->bottomLeftCornerForAdBanner() : tableBottom;
  // The closures capture local copies, so a clear or relayout during the half-second slide does
  // not redirect the animation.
  const auto strip = adBanner_;
  const auto shadow = adBannerShadow_;
  ui::View::animateWithDuration(
      kSlideDuration,
      [strip, shadow, table, base, bottom] {
        const double stripHeight = strip->frame().height();
        strip->setFrame(ui::Rect(strip->frame().x(), bottom - stripHeight, strip->frame().width(), stripHeight));
        shadow->setFrame(ui::Rect(shadow->frame().x(), bottom - stripHeight - kShadowHeight, shadow->frame().width(),
                                  kShadowHeight));
        table->setFrame(
            ui::Rect(table->frame().x(), table->frame().y(), table->frame().width(), base.height() - stripHeight));
      },
      [weak = host_, strip, table](bool) {
        // The completion holds the host weakly, so the animation keeps no closed screen alive and
        // a gone screen gets no callback.
        const auto host = weak.lock();
        if (!host) return;
        table->layoutIfNeeded();
        host->adBannerDidDisplay(strip->frame());
      });
}

void BottomBanner::clear() {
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
  const auto host = host_.lock();
  // The table is restored only when a strip was up, so the clear that runs on each appear and
  // disappear leaves a table resized for the TV bar alone.
  if (bannerWasShown && tableFrameBeforeAd_.height() != 0 && host) host->bannerTable()->setFrame(tableFrameBeforeAd_);
}

}  // namespace zarn
