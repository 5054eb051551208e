#pragma once
// A screen's bottom banner: a grey strip holding the ad slot's base view slides up from below the
// screen's view, a shadow above it, and the table gets shorter by the strip's height. Taking the
// banner down stops the slot, removes the strip and the shadow and gives the table its height back.
//
// The full-height frame of the table is taken when a banner is laid out while none is shown (so a
// table changed in between, by the TV bar, is not put back to an older height) and given back when
// the banner goes. Main thread only.
//
// The screen asks for its banner and keeps the context here; the ad client's report reaches the
// screen, which hands it on:
//   banner_.setFwContext(FreeWheelAdManager::sharedInstance().submitAdRequestForBannerWithSSID(...));
//   banner_.onReqComplete(notification, {"Screen::onReqComplete", __LINE__});

#include <memory>

#include "Classes/ads/FreeWheelAdManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Geometry.h"

namespace ads {
class Context;
class Slot;
}  // namespace ads

namespace ui {
class ImageView;
class TableView;
class View;
}  // namespace ui

namespace zarn {

// What the banner needs of its screen. The screen is what its banner requests report to (it names
// itself as their controller, and it is its own wrapper's delegate): it hands those reports on.
class BottomBannerHost : public AdRequestCompletionListener, public FreeWheelAdManagerDelegate {
public:
  // The view the strip and its shadow go into, and the table the strip shortens.
  virtual std::shared_ptr<ui::View> bannerContainer() = 0;
  virtual std::shared_ptr<ui::TableView> bannerTable() = 0;
  // True when the screen places the strip's bottom edge itself, at bottomLeftCornerForAdBanner.
  virtual bool providedLocationForAdBanner() = 0;
  virtual double bottomLeftCornerForAdBanner() = 0;
  // The strip has slid in.
  virtual void adBannerDidDisplay(ui::Rect bannerFrame) = 0;
};

class BottomBanner {
public:
  static constexpr double kShadowHeight = 11;
  static constexpr double kSlideDuration = 0.5;

  // Who lays the banner out, for the crash reporter's breadcrumb.
  struct Caller {
    const char* function;
    int line;
  };

  void setHost(std::weak_ptr<BottomBannerHost> host) { host_ = std::move(host); }

  // The screen's own ad wrapper, made by makeFreeWheelAdManager with the host as its delegate:
  // without one, taking the banner down does nothing.
  std::shared_ptr<FreeWheelAdManager> freeWheelAdManager() const { return freeWheelAdManager_; }
  void makeFreeWheelAdManager();
  // A screen that never shows a banner lets its wrapper go.
  void dropFreeWheelAdManager() { freeWheelAdManager_.reset(); }
  std::shared_ptr<ads::Context> fwContext() const { return fwContext_; }
  void setFwContext(std::shared_ptr<ads::Context> context) { fwContext_ = std::move(context); }
  std::shared_ptr<ads::Slot> bottomAdSlot() const { return bottomAdSlot_; }
  std::shared_ptr<ui::View> adBanner() const { return adBanner_; }
  std::shared_ptr<ui::ImageView> adBannerShadow() const { return adBannerShadow_; }
  ui::Rect tableFrameBeforeAd() const { return tableFrameBeforeAd_; }
  void setTableFrameBeforeAd(ui::Rect frame) { tableFrameBeforeAd_ = frame; }

  // The request of fwContext completed: an "error" leaves a breadcrumb, else the banner.
  void onReqComplete(const ns::Notification& notification, Caller caller);
  // A request known to have succeeded: the banner of `context`.
  void playAds(const std::shared_ptr<ads::Context>& context, Caller caller);
  // Takes the banner down and gives the table its height back.
  void clear();

private:
  void layOut(const std::shared_ptr<ads::Context>& context, Caller caller);

  std::weak_ptr<BottomBannerHost> host_;
  std::shared_ptr<FreeWheelAdManager> freeWheelAdManager_;
  std::shared_ptr<ads::Context> fwContext_;
  std::shared_ptr<ads::Slot> bottomAdSlot_;
  std::shared_ptr<ui::View> adBanner_;
  std::shared_ptr<ui::ImageView> adBannerShadow_;
  ui::Rect tableFrameBeforeAd_;
};

}  // namespace zarn
