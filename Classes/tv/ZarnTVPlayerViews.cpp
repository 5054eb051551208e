// ZarnTVPlayer's views over the video: the buffering animation, the no-connection view with its
// Retry button, and the channel logo.

#include <string>
#include <vector>

#include "Classes/tv/ContainerView.h"
#include "Classes/tv/ZarnTVPlayer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Device.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace {

// These tags let layoutNoConnectionView find the message, the Retry button and its caption inside
// the no-connection view, so the three must differ.
constexpr int kNoConnectionMessageTag = 100;
constexpr int kNoConnectionRetryTag = 101;
constexpr int kNoConnectionCaptionTag = 102;
constexpr const char* kNoConnectionMessageText = "No Connection";
constexpr const char* kWifiOnlyMessageText =
    "ZARN TV is only available over WIFI, please connect to a WIFI connection.";

// A tablet interface gets the fullscreen artwork and the larger fonts in showNoConnectionMessage.
bool playerOnTablet() { return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad; }

// Names whose image cannot be loaded are skipped, so the animation can have fewer frames than
// names given, or none.
std::vector<std::shared_ptr<ui::Image>> playerImages(const std::vector<std::string>& names) {
  std::vector<std::shared_ptr<ui::Image>> frames;
  for (const auto& name : names) {
    if (auto image = ui::Image::imageNamed(name)) frames.push_back(std::move(image));
  }
  return frames;
}

// Reads the status bar's orientation, not the device's, so the layout follows the interface as it
// is drawn.
bool playerInLandscape() {
  const auto orientation = ui::Application::sharedApplication().statusBarOrientation();
  return orientation == ui::InterfaceOrientation::LandscapeLeft ||
         orientation == ui::InterfaceOrientation::LandscapeRight;
}

}  // namespace

// The 143×57 view is built once and kept; each call re-adds it to the container, restarts its
// seven-frame, one-second animation and centres it, at (160, 90) in a 320×180 container.
void ZarnTVPlayer::showBufferingIndicator() {
  if (!enableBufferingIndicator_) return;
  if (!bufferingIndicatorView_) {
    bufferingIndicatorView_ = ui::ImageView::create({0, 0, 143, 57});
    bufferingIndicatorView_->setAnimationImages(
        playerImages({"zarn_tv_buffer01.png", "zarn_tv_buffer02.png", "zarn_tv_buffer03.png", "zarn_tv_buffer04.png",
                      "zarn_tv_buffer05.png", "zarn_tv_buffer06.png", "zarn_tv_buffer07.png"}));
    bufferingIndicatorView_->setAnimationDuration(1.0);
    bufferingIndicatorView_->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin |
                                                 ui::AutoresizingFlexibleBottomMargin);
  }
  movieContainerView_->addSubview(bufferingIndicatorView_);
  bufferingIndicatorView_->startAnimating();
  const ui::Rect bounds = movieContainerView_->bounds();
  bufferingIndicatorView_->setCenter({bounds.width() / 2, bounds.height() / 2});
}

// The view is only stopped and detached, and the next showBufferingIndicator reuses it.
void ZarnTVPlayer::removeBufferingIndicator() {
  if (!bufferingIndicatorView_) return;
  bufferingIndicatorView_->stopAnimating();
  bufferingIndicatorView_->removeFromSuperview();
}

// The view is built on the first call only, with the message wifiCause chooses at that moment;
// later calls reuse it and only lay it out, restart the static animation and bring it to the front
// of the base view. With the base view gone, the view is still built but added nowhere.
void ZarnTVPlayer::showNoConnectionMessage(bool wifiCause) {
  auto base = baseView_.lock();
  if (!noConnectionView_) {
    const bool tablet = playerOnTablet();
    auto view = ui::ImageView::create(movieContainerView_->bounds());
    view->setUserInteractionEnabled(true);
    view->setAnimationImages(
        tablet ? playerImages({"zarntv_static_fullscreen1.png", "zarntv_static_fullscreen2.png",
                               "zarntv_static_fullscreen3.png"})
               : playerImages({"zarntv_static_mini1.png", "zarntv_static_mini2.png", "zarntv_static_mini3.png"}));
    view->setAnimationDuration(0.5);
    view->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);

    auto message = ui::Label::create();
    message->setTag(kNoConnectionMessageTag);
    message->setText(wifiCause ? kWifiOnlyMessageText : kNoConnectionMessageText);
    message->setFont(ui::Font::fontWithName("ProximaNovaA-Regular", tablet ? 30 : 16));
    message->setTextColor(ui::Color::grayColor());
    message->setBackgroundColor(ui::Color::clearColor());
    message->setNumberOfLines(0);
    message->setTextAlignment(ui::TextAlignment::Center);
    // Sized by its text within the width and 65 points, over as many lines as it takes.
    const double width = (base ? base->bounds().width() : movieContainerView_->bounds().width()) - 20;
    const ui::Size fitted = ui::sizeWithFont(message->text(), message->font(), {width, 65});
    message->setFrame({0, 0, std::min(fitted.width, width), std::min(fitted.height, 65.0)});
    message->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight |
                                 ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    view->addSubview(message);

    auto retry = ui::Button::buttonWithType(ui::ButtonType::Custom);
    retry->setTag(kNoConnectionRetryTag);
    auto image = ui::Image::imageNamed(tablet ? "zarntv_retry_fullscreen" : "zarntv_retry_mini");
    retry->setImage(image);
    // A missing image leaves the button with a zero-size frame.
    retry->setFrame({0, 0, image ? image->size().width : 0, image ? image->size().height : 0});
    retry->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                               ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    // The handler holds the player weakly, because the button lives inside a view the player
    // keeps.
    std::weak_ptr<ZarnTVPlayer> weak = weak_from_this();
    retry->addTarget(
        this,
        [weak](ui::Control&) {
          if (auto self = weak.lock()) self->retry();
        },
        ui::ControlEventTouchUpInside);
    view->addSubview(retry);

    auto caption = ui::Label::create();
    caption->setTag(kNoConnectionCaptionTag);
    caption->setText("Retry");
    caption->setFont(ui::Font::fontWithName("ProximaNovaA-Regular", tablet ? 26 : 13));
    caption->setTextColor(ui::Color::grayColor());
    caption->setBackgroundColor(ui::Color::clearColor());
    caption->sizeToFit();
    caption->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                                 ui::AutoresizingFlexibleTopMargin);
    view->addSubview(caption);

    noConnectionView_ = view;
    if (base) base->addSubview(view);
  }
  layoutNoConnectionView();
  noConnectionView_->startAnimating();
  if (base) {
    if (noConnectionView_->superview() != base) base->addSubview(noConnectionView_);
    base->bringSubviewToFront(noConnectionView_);
  }
}

// Requires noConnectionView_ to exist. The message sits at 40% of the height less 10 and the
// button at 65%, with the caption just under the button; in landscape the button drops 10 and the
// caption 20. In a 180-point-high portrait view the message is at y 62 and the button at y 117.
void ZarnTVPlayer::layoutNoConnectionView() {
  auto& view = *noConnectionView_;
  view.setFrame(movieContainerView_->bounds());
  const double w = view.bounds().width();
  const double h = view.bounds().height();
  const double offset = playerInLandscape() ? 10 : 0;
  auto message = view.viewWithTag(kNoConnectionMessageTag);
  auto retry = view.viewWithTag(kNoConnectionRetryTag);
  auto caption = view.viewWithTag(kNoConnectionCaptionTag);
  if (message) message->setCenter({w / 2, h * 0.4 - 10});
  if (retry) retry->setCenter({w / 2, h * 0.65 + offset});
  if (retry && caption) {
    const ui::Rect button = retry->frame();
    caption->setCenter(
        {retry->center().x, retry->center().y + button.height() / 2 + caption->frame().height() / 2 + offset});
  }
}

void ZarnTVPlayer::hideNoConnectionMessage() {
  if (!noConnectionView_) return;
  // Taking the view out of noConnectionView_ at once means a show call during the 0.3 s fade
  // builds a fresh view instead of reusing the fading one.
  auto view = std::move(noConnectionView_);
  noConnectionView_.reset();
  view->stopAnimating();
  ui::View::animateWithDuration(
      0.3, [view] { view->setAlpha(0); }, [view](bool) { view->removeFromSuperview(); });
}

// The logo is created on each showing at (10, 10) and released on hiding; while it is hidden logo_
// is null, so startBreak clears the whole container.
void ZarnTVPlayer::setShowZarnTVLogo(bool show) {
  if (show == showZarnTVLogo_) return;
  showZarnTVLogo_ = show;
  if (show) {
    if (!logo_) {
      logo_ = ui::ImageView::withImageNamed("Zarn_Tv_Logo_iPhone.png");
      ui::Rect frame = logo_->frame();
      logo_->setFrame({10, 10, frame.width(), frame.height()});
    }
    movieContainerView_->addSubview(logo_);
    movieContainerView_->bringSubviewToFront(logo_);
    return;
  }
  if (logo_) logo_->removeFromSuperview();
  logo_.reset();
}
