// The TV panel's picture in full screen (landscape, inside the rotation helper) and on an external
// screen (the TV-out window, with a "TV connected" placard left in the mini player).

#include "Classes/output/ZARNTVOutManager.h"
#include "Classes/shell/Navigator.h"
#include "Classes/tv/ZarnRotationHelperViewController.h"
#include "Classes/tv/ZarnTVPullUpViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace {

// Moves the TV panel's picture between the mini player, a landscape full screen hosted in a
// rotation helper controller, and an external TV-out window. Full screen is entered by
// toggleFullScreen, a pinch out or a landscape turn, and left by the reverse; both paths move
// movieContainerView_ between the panel and the helper's view and animate the veil and frames.
// isFullScreen is read from the container's width, while rotationHelper_ marks a helper that is
// presented or about to be. For TV-out, the player's picture view goes to the external window and
// a "TV connected" placard takes its place, with its label placed for each layout.
constexpr double kPlacardLabelHeight = 35;
constexpr double kPlacardMarginPortrait = 20;
// Space under the placard label when the status bar is landscape, against kPlacardMarginPortrait
// in portrait.
constexpr double kPlacardMarginLandscape = 80;

ui::Application& app() { return ui::Application::sharedApplication(); }

}  // namespace

bool ZarnTVPullUpViewController::isFullScreen() const {
  // Any width beyond the mini player's counts as full screen, including a frame still growing in
  // an animation; no container means false.
  return movieContainerView_ && movieContainerView_->frame().width() > miniPlayerFrame_.width();
}

// Full screen ------------------------------------------------------------------------------------------

void ZarnTVPullUpViewController::presentRotationHelperIfMissing() {
  if (rotationHelper_) return;
  rotationHelper_ = ZarnRotationHelperViewController::create();
  // Presented without animation, and only once until animateToMiniPlayer clears the pointer.
  presentViewController(rotationHelper_, false);
}

void ZarnTVPullUpViewController::animateToFullScreen(std::function<void()> then) {
  auto veil = veil_;
  ui::View::animateWithDuration(
      kMoveDuration, [veil] { veil->setAlpha(1); },
      [weak = weakSelf(), then = std::move(then)](bool) {
        auto self = weak.lock();
        // Stops if the controller is gone or the helper was cleared while the veil faded in, for
        // example by animateToMiniPlayer; then is not called in that case.
        if (!self || !self->rotationHelper_) return;
        auto container = self->movieContainerView_;
        if (container->superview() == self->view()) {
          container->removeFromSuperview();
          self->rotationHelper_->view()->addSubview(container);
        }
        ui::View::animateWithDuration(
            kMoveDuration,
            [self, container] {
              const auto screen = ui::Screen::mainScreen()->bounds();
              // Width and height are swapped to fill the screen in landscape.
              container->setFrame({0, 0, screen.height(), screen.width()});
              // While TV-out runs the picture stays in the external window, so only the container
              // moves.
              if (!self->isPlayingOnTV()) self->zarnTVPlayer_->setBaseView(container);
              self->movieContainerViewWillAnimateToFullScreen();
              self->movieControlView_->setFrame(container->bounds());
              self->movieControlView_->willAnimateToOrientation(ui::InterfaceOrientation::LandscapeLeft);
            },
            [then](bool) {
              if (then) then();
            });
      });
}

void ZarnTVPullUpViewController::animateToMiniPlayer(std::function<void()> then) {
  app().setStatusBarOrientation(ui::InterfaceOrientation::Portrait, true);
  app().setStatusBarHidden(false, false);
  // The veil is set opaque at once and fades out in the animation below.
  veil_->setAlpha(1);
  auto panel = view();
  auto container = movieContainerView_;
  if (container->superview() != panel) {
    container->removeFromSuperview();
    panel->addSubview(container);
  }
  // Cleared at once, so that a quick return to full screen makes a new one.
  rotationHelper_.reset();
  // Dismissed without animation; the frame change below is what the user sees.
  dismissViewControllerAnimated(false);
  ui::View::animateWithDuration(
      kMoveDuration,
      [self = self(), container] {
        self->veil_->setAlpha(0);
        container->setFrame(self->miniPlayerFrame_);
        if (!self->isPlayingOnTV()) self->zarnTVPlayer_->setBaseView(container);
        self->movieContainerViewWillAnimateToMiniPlayerScreen();
        self->movieControlView_->setFrame(container->bounds());
        self->movieControlView_->willAnimateToOrientation(ui::InterfaceOrientation::Portrait);
      },
      [then = std::move(then)](bool) {
        if (then) then();
      });
}

void ZarnTVPullUpViewController::toggleFullScreen() {
  if (!isViewLoaded()) return;
  if (isFullScreen()) {
    animateToMiniPlayer({});
    return;
  }
  // The landscape controller is presented while the interface is still portrait, so that the
  // presentation turns it; the status bar then takes the side the device is held on.
  app().setStatusBarHidden(true, false);
  presentRotationHelperIfMissing();
  const bool deviceRight = ui::Device::currentDevice().orientation() == ui::DeviceOrientation::LandscapeRight;
  app().setStatusBarOrientation(
      deviceRight ? ui::InterfaceOrientation::LandscapeLeft : ui::InterfaceOrientation::LandscapeRight, true);
  animateToFullScreen({});
}

void ZarnTVPullUpViewController::leaveFullScreenAtOnce() {
  // A helper that exists while the container is still mini-sized also counts, so an entry in
  // progress is undone too.
  if (rotationHelper_ || isFullScreen()) animateToMiniPlayer({});
}

void ZarnTVPullUpViewController::onExitButtonTapped() {
  app().setStatusBarHidden(false, true);
  ui::View::animateWithDuration(
      kExitDuration,
      [weak = weakSelf()] {
        // Toggling runs inside the animation block so its frame changes share kExitDuration; the
        // panel moves down only after it completes.
        if (auto self = weak.lock(); self && self->isFullScreen()) self->toggleFullScreen();
      },
      [weak = weakSelf()](bool) {
        if (auto self = weak.lock()) self->moveDownToBottom(true, {});
      });
}

void ZarnTVPullUpViewController::movieContainerViewWillAnimateToFullScreen() {
  zarnTVPlayer_->setShowZarnTVLogo(true);
  placeTVConnectedLabel(true);
}

void ZarnTVPullUpViewController::movieContainerViewWillAnimateToMiniPlayerScreen() {
  // The logo stays in the mini player only while TV-out runs.
  zarnTVPlayer_->setShowZarnTVLogo(isPlayingOnTV());
  if (auto rootView = zarn::navigator()->rootNavigationView()) {
    // The status bar's turns may have moved the main screen's content.
    const auto screen = ui::Screen::mainScreen()->bounds();
    // The root navigation view is set below the status bar, with the screen's height minus
    // kStatusBarHeight.
    rootView->setFrame({0, kStatusBarHeight, screen.width(), screen.height() - kStatusBarHeight});
  }
  placeTVConnectedLabel(false);
}

void ZarnTVPullUpViewController::placeTVConnectedLabel(bool fullScreen) {
  // The label is expected as the placard's first subview, as sendViewToExternalScreenIfPossible
  // adds it.
  if (!isPlayingOnTV() || !tvConnectedImageView_ || tvConnectedImageView_->subviews().empty()) return;
  auto label = std::dynamic_pointer_cast<ui::Label>(tvConnectedImageView_->subviews().front());
  if (!label) return;
  const auto placard = tvConnectedImageView_->bounds();
  if (fullScreen) {
    label->setCenter({placard.width() / 2, placard.height() * 2 / 3});
  } else {
    // 55 points from the bottom with a 35-point label leaves 20 below it: a 169-high placard puts
    // it at y 114, as the portrait placement in sendViewToExternalScreenIfPossible does.
    label->setFrame({0, placard.height() - 55, placard.width(), kPlacardLabelHeight});
  }
}

void ZarnTVPullUpViewController::onOrientationChanged() {
  if (!isViewLoaded() || !isOpen()) return;
  const auto key = app().keyWindow();
  const auto root = key ? key->rootViewController() : nullptr;
  // Turns are handled only when this controller or its rotation helper is the key window's root.
  if (!root || (root != self() && root != rotationHelper_)) return;
  using D = ui::DeviceOrientation;
  using I = ui::InterfaceOrientation;
  const auto device = ui::Device::currentDevice().orientation();
  const auto bar = app().statusBarOrientation();
  // Landscape is entered only when the bar is not already on the side that matches the device;
  // face-up or face-down turns match neither branch and change nothing.
  const bool toLandscape = (device == D::LandscapeLeft && bar != I::LandscapeRight) ||
                           (device == D::LandscapeRight && bar != I::LandscapeLeft);
  if (toLandscape) {
    const auto presented = presentedViewController();
    // Another controller presented over the panel keeps the portrait layout.
    if (presented && presented != rotationHelper_) return;
    app().setStatusBarHidden(true, false);
    presentRotationHelperIfMissing();
    animateToFullScreen([weak = weakSelf()] {
      if (auto self = weak.lock()) self->zarnTVPlayer_->adjustNoConnectionMessage();
    });
    return;
  }
  if (device == D::Portrait && ui::isLandscape(bar)) {
    // A sheet over full screen (sharing, for one) keeps it.
    if (rotationHelper_ && rotationHelper_->presentedViewController()) return;
    animateToMiniPlayer([weak = weakSelf()] {
      if (auto self = weak.lock()) self->zarnTVPlayer_->adjustNoConnectionMessage();
    });
  }
}

void ZarnTVPullUpViewController::handlePinch(ui::PinchGestureRecognizer& pinch) {
  if (pinch.state() != ui::GestureRecognizer::State::Ended) return;
  const double velocity = pinch.velocity();
  const double width = movieContainerView_->frame().width();
  // Pinching in acts only at screen width or more and pinching out only at exactly the mini width,
  // so a pinch ending mid-animation does nothing.
  if (velocity < 0 && width >= ui::Screen::mainScreen()->bounds().width()) {
    toggleFullScreen();  // pinching in leaves full screen
  } else if (velocity > 0 && width == miniPlayerFrame_.width()) {
    toggleFullScreen();  // pinching out enters it
  }
}

// The external screen ------------------------------------------------------------------------------------

bool ZarnTVPullUpViewController::isPlayingOnTV() const { return ZARNTVOutManager::defaultManager().tvoutStarted(); }

bool ZarnTVPullUpViewController::sendViewToExternalScreenIfPossible(const std::shared_ptr<ui::View>& view) {
  auto& tvOut = ZARNTVOutManager::defaultManager();
  // Returns true only when the view was moved to the external window.
  if (!view || !tvOut.isTVOutAvailable()) return false;
  if (!tvOut.tvoutStarted()) {
    // Its start notification brings the panel back here.
    tvOut.startTVOut();
    // Nothing moves on this call; tvOutDidStart later repeats it once TV-out runs.
    return false;
  }
  const auto window = tvOut.tvoutWindow();
  if (!window) return false;
  view->removeFromSuperview();
  window->addSubview(view);
  view->setFrame(window->bounds());

  // Any earlier placard is removed so only one stays in the container.
  if (tvConnectedImageView_) tvConnectedImageView_->removeFromSuperview();
  tvConnectedImageView_ = ui::ImageView::withImageNamed("tvconnected.png");
  tvConnectedImageView_->setFrame(movieContainerView_->bounds());
  tvConnectedImageView_->setUserInteractionEnabled(true);
  tvConnectedImageView_->setOpaque(false);
  tvConnectedImageView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
  const auto placard = tvConnectedImageView_->bounds();
  const double margin =
      ui::isLandscape(app().statusBarOrientation()) ? kPlacardMarginLandscape : kPlacardMarginPortrait;
  auto label =
      ui::Label::create({0, placard.height() - kPlacardLabelHeight - margin, placard.width(), kPlacardLabelHeight});
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setText(ns::localizedString("tv_connected"));
  label->setTextColor(ui::Color::white(0.6, 1));
  label->setFont(ui::Font::systemFontOfSize(18));
  label->setAutoresizingMask(ui::AutoresizingFlexibleRightMargin | ui::AutoresizingFlexibleBottomMargin);
  tvConnectedImageView_->addSubview(label);
  movieContainerView_->addSubview(tvConnectedImageView_);
  // Sent behind the overlay so the controls stay usable over the placard.
  movieContainerView_->sendSubviewToBack(tvConnectedImageView_);
  return true;
}

void ZarnTVPullUpViewController::sendAccessoryViewsToExternalScreen(bool toExternal) {
  zarnTVPlayer_->setShowZarnTVLogo(toExternal);
  const auto banner = movieControlView_->metaDataBanner();
  if (banner) {
    banner->removeFromSuperview();
    if (toExternal) {
      // On TV the banner goes with the picture to the external screen; otherwise it returns to the
      // overlay.
      zarnTVPlayer_->movieContainerView()->addSubview(banner);
    } else {
      movieControlView_->addSubview(banner);
    }
  }
  movieControlView_->resizeMetadataBanner();
}

void ZarnTVPullUpViewController::tvOutDidStart() {
  const auto picture = zarnTVPlayer_->movieContainerView();
  // The banner and logo move only if the picture actually went to the external window.
  if (picture && sendViewToExternalScreenIfPossible(picture)) sendAccessoryViewsToExternalScreen(true);
}

void ZarnTVPullUpViewController::tvOutDidStop() {
  const auto picture = zarnTVPlayer_->movieContainerView();
  if (!picture) return;
  picture->removeFromSuperview();
  picture->setFrame(movieContainerView_->bounds());
  if (tvConnectedImageView_) {
    tvConnectedImageView_->removeFromSuperview();
    tvConnectedImageView_.reset();
  }
  movieContainerView_->addSubview(picture);
  // Put behind the overlay, which stays in the container in front of it.
  movieContainerView_->sendSubviewToBack(picture);
  sendAccessoryViewsToExternalScreen(false);
}

// Starting TV-out leads to tvOutDidStart, which moves the picture.
void ZarnTVPullUpViewController::tvDidConnect() { ZARNTVOutManager::defaultManager().startTVOut(); }
