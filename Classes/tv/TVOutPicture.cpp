/*
 * Moves the TV player's picture between the mini player and the TV-out window kept by the shared
 * ZARNTVOutManager. send needs a picture and an available external screen, and it starts TV-out
 * first if TV-out is not running. Once TV-out runs, send reparents the picture to fill the window,
 * lays the placard in the mini player and moves the logo and banner over; bringBack undoes all of
 * this. placard_ is the only state that changes: showPlacard replaces it, bringBack clears it, and
 * placeCaption acts only while it exists and TV-out runs.
 */
#include "Classes/tv/TVOutPicture.h"

#include "Classes/output/ZARNTVOutManager.h"
#include "Classes/tv/ZarnTVControlView.h"
#include "Classes/tv/ZarnTVPlayer.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace {

constexpr double kCaptionHeight = 35;
constexpr double kCaptionMarginPortrait = 20;
constexpr double kCaptionMarginLandscape = 80;

}  // namespace

TVOutPicture::TVOutPicture(std::shared_ptr<ZarnTVPlayer> player, std::shared_ptr<ui::View> miniPlayer,
                           std::shared_ptr<ZarnTVControlView> controls)
    : player_(std::move(player)), miniPlayer_(std::move(miniPlayer)), controls_(std::move(controls)) {}

bool TVOutPicture::isPlaying() { return ZARNTVOutManager::defaultManager().tvoutStarted(); }

bool TVOutPicture::send() {
  const auto picture = player_->movieContainerView();
  auto& tvOut = ZARNTVOutManager::defaultManager();
  if (!picture || !tvOut.isTVOutAvailable()) return false;
  if (!tvOut.tvoutStarted()) {
    // Its start notification brings the panel back here.
    tvOut.startTVOut();
    // Nothing has moved yet and no placard is built; the picture is moved only by a later call
    // once TV-out runs.
    return false;
  }
  const auto window = tvOut.tvoutWindow();
  if (!window) return false;
  // Detached before it is added, so the picture leaves the mini player before joining the window;
  // the frame is set afterwards to fill the window's bounds.
  picture->removeFromSuperview();
  window->addSubview(picture);
  picture->setFrame(window->bounds());
  showPlacard();
  moveAccessories(true);
  return true;
}

void TVOutPicture::bringBack() {
  const auto picture = player_->movieContainerView();
  if (!picture) return;
  picture->removeFromSuperview();
  // The picture was sized to the window, so it takes the mini player's bounds again before it is
  // reattached.
  picture->setFrame(miniPlayer_->bounds());
  if (placard_) {
    placard_->removeFromSuperview();
    placard_.reset();
  }
  miniPlayer_->addSubview(picture);
  // Sent to the back so the mini player's other subviews stay above the picture.
  miniPlayer_->sendSubviewToBack(picture);
  moveAccessories(false);
}

void TVOutPicture::moveAccessories(bool toExternal) {
  // The logo is shown only while the picture is on the external screen.
  player_->setShowZarnTVLogo(toExternal);
  if (const auto banner = controls_->metaDataBanner()) {
    banner->removeFromSuperview();
    if (toExternal) {
      // The banner goes inside the picture view, so it travels to the external screen with it.
      // resizeMetadataBanner runs in both directions, even when there is no banner.
      player_->movieContainerView()->addSubview(banner);
    } else {
      controls_->addSubview(banner);
    }
  }
  controls_->resizeMetadataBanner();
}

void TVOutPicture::showPlacard() {
  // The old placard is detached before it is replaced, so only one is ever in the mini player.
  if (placard_) placard_->removeFromSuperview();
  placard_ = ui::ImageView::withImageNamed("tvconnected.png");
  placard_->setFrame(miniPlayer_->bounds());
  placard_->setUserInteractionEnabled(true);
  placard_->setOpaque(false);
  placard_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
  const auto bounds = placard_->bounds();
  // Picks the caption's gap above the bottom edge: with a placard 200 high, the caption sits at y
  // 145 in portrait and 85 in landscape.
  const double margin = ui::isLandscape(ui::Application::sharedApplication().statusBarOrientation())
                            ? kCaptionMarginLandscape
                            : kCaptionMarginPortrait;
  auto label = ui::Label::create({0, bounds.height() - kCaptionHeight - margin, bounds.width(), kCaptionHeight});
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setText(ns::localizedString("tv_connected"));
  label->setTextColor(ui::Color::white(0.6, 1));
  label->setFont(ui::Font::systemFontOfSize(18));
  label->setAutoresizingMask(ui::AutoresizingFlexibleRightMargin | ui::AutoresizingFlexibleBottomMargin);
  placard_->addSubview(label);
  miniPlayer_->addSubview(placard_);
  miniPlayer_->sendSubviewToBack(placard_);
}

void TVOutPicture::placeCaption(bool fullScreen) {
  // Returns quietly once TV-out has stopped, even if a placard is still held.
  if (!isPlaying() || !placard_ || placard_->subviews().empty()) return;
  auto label = std::dynamic_pointer_cast<ui::Label>(placard_->subviews().front());
  if (!label) return;
  const auto bounds = placard_->bounds();
  if (fullScreen) {
    label->setCenter({bounds.width() / 2, bounds.height() * 2 / 3});
  } else {
    // 55 is the caption height of 35 plus 20, so the caption's bottom ends 20 above the edge.
    label->setFrame({0, bounds.height() - 55, bounds.width(), kCaptionHeight});
  }
}
