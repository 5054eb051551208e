/*
 * Builds and runs the touch overlay over the TV picture. It holds a header with a logo and four
 * text buttons, a corner full-screen button, a now-playing banner, and a bottom bar with play,
 * pause, mini-screen and route buttons. The view must come from create, because build and later
 * calls hand out weak and shared references to it. layoutSubviews then lays out the header, adds
 * the tap recognizer and places the bar's buttons. Taps on the picture toggle the controls, and a
 * one-shot hide timer fades them after a delay; taps on buttons stop that timer and go to the
 * weakly held delegate. willAnimateToOrientation switches between full screen in landscape and the
 * small player. The shared schedule strip is moved into a dimming view beneath the header while it
 * is shown.
 */
#include "Classes/tv/ZarnTVControlView.h"

#include <cmath>
#include <string>

#include "Classes/model/FormatText.h"
#include "Classes/model/SystemVersion.h"
#include "Classes/model/Video.h"
#include "Classes/output/AirPlayDetector.h"
#include "Classes/output/ZARNTVOutManager.h"
#include "Classes/shell/StyledButtons.h"
#include "Classes/tv/ZarnTVScheduleHeader.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/media/VolumeView.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"

namespace {

// Points between an image button's image and the bottom and right edges of its container.
constexpr double kCornerMargin = 15;
constexpr double kButtonPadding = 20;
constexpr double kPlayButtonX = 20;
constexpr double kRouteHolderWidth = 40;
constexpr double kExitRightMargin = 10;
constexpr double kHeaderButtonGap = 5;
constexpr double kHeaderAlpha = 0.9;
constexpr double kBottomBarAlpha = 0.7;
constexpr double kDimmingAlpha = 0.8;
// The schedule strip sits this many points above the middle of the dimming view.
constexpr double kStripLift = 15;
constexpr double kBannerMargin = 5;
// The banner's width in full screen, as a share of the main screen's bounds height. For example, a
// height of 568 gives 0.65 × 568 = 369.2 points.
constexpr double kFullScreenBannerWidthShare = 0.65;
constexpr double kFullScreenBannerHeight = 80;
constexpr double kMiniBannerWidth = 240;
constexpr double kMiniBannerHeight = 100;
constexpr double kHeaderFontSize = 14;
constexpr const char* kHeaderFontName = "ProximaNovaA-Semibold";
constexpr const char* kScheduleImageLit = "zarntv_schedule_button.png";
constexpr const char* kScheduleImageGray = "zarntv_schedule_button_gray.png";

bool isPad() { return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad; }

// A custom button showing `imageName`, the image's size plus padding, its image 15 points in from
// the bottom of a `container` sized area and from its right (or at `left` when given).
std::shared_ptr<ui::Button> imageButton(const char* imageName, ui::Size container,
                                        std::optional<double> left = std::nullopt) {
  // Example: an image of 30 × 30 in a 480 × 320 container gives x = 480 − 30 − 15 = 435 and y =
  // 320 − 30 − 15 = 275, with a frame of 50 × 50 because of the 20 points of padding.
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  auto image = ui::Image::imageNamed(imageName);
  button->setImage(image);
  const ui::Size size = ui::sizeForControl(image);
  button->setFrame(ui::Rect(left.value_or(container.width - size.width - kCornerMargin),
                            container.height - size.height - kCornerMargin, size.width + kButtonPadding,
                            size.height + kButtonPadding));
  return button;
}

// Whether the touch the recognizer follows lies inside `view`'s bounds, shown or not.
bool touchInside(ui::GestureRecognizer& recognizer, const std::shared_ptr<ui::View>& view) {
  // The touch is measured in the view's own coordinates, so a control that is hidden or
  // transparent still claims its area.
  return view && view->bounds().contains(recognizer.locationInView(view.get()));
}

// Both an absent text and an empty string count as no visible text.
bool hasVisibleText(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

// build runs only after make_shared, because it hands out weak references to this view, and the
// show and hide animations take shared ones.
std::shared_ptr<ZarnTVControlView> ZarnTVControlView::create(ui::Rect frame) {
  auto overlay = std::make_shared<ZarnTVControlView>(frame);
  overlay->build();
  return overlay;
}

ZarnTVControlView::ZarnTVControlView(ui::Rect frame) : ui::View(frame) {
  // A clear, non-opaque background lets the picture show through everywhere the controls are not.
  setBackgroundColor(ui::Color::clearColor());
  setOpaque(false);
  if (isPad()) setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
}

ZarnTVControlView::~ZarnTVControlView() = default;

void ZarnTVControlView::build() {
  NS_ASSERT_MAIN_THREAD();
  const ui::Size size = bounds().size;

  header_ = ui::View::create(ui::Rect(0, 0, size.width, kHeaderHeight));
  header_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
  // A phone before 6.0 shows the header opaque.
  if (!isPad() && !zarn::systemIsAtLeast6()) {
    header_->setBackgroundColor(ui::Color::blackColor());
    header_->setOpaque(true);
  } else {
    header_->setBackgroundColor(ui::Color::blackColor().withAlpha(kHeaderAlpha));
    header_->setOpaque(false);
  }
  // The header's visibility follows enableControlHeader_ from the start; setEnableControlHeader
  // keeps both in step afterwards.
  header_->setHidden(!enableControlHeader_);
  addSubview(header_);

  fullScreenButton_ = imageButton("zarntv_full_screen_button.png", size);
  fullScreenButton_->setAccessibilityLabel(ns::localizedString("TV_FullScreen_Label"));
  fullScreenButton_->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleTopMargin);
  onTouchUpInside(*fullScreenButton_, &ZarnTVControlView::onFullScreenButtonTapped);
  // The corner button starts transparent and fades in, so it appears with the picture rather than
  // at once.
  fullScreenButton_->setAlpha(0);
  addSubview(fullScreenButton_);
  auto corner = fullScreenButton_;
  ui::View::animateWithDuration(kFullScreenButtonFadeIn, [corner] { corner->setAlpha(1); });

  // The banner starts with an empty frame; resizeMetadataBanner gives it a size and a place when a
  // video first brings a title.
  metaDataBanner_ = ZarnTVMetaDataBanner::create(ui::Rect());
  metaDataBanner_->setAlpha(0);
  addSubview(metaDataBanner_);

  // The first automatic hide uses its own delay, kFirstHideDelay, and is armed before any tap.
  armHideTimer(kFirstHideDelay);

  // The bottom bar is as tall as the header and pinned to the bottom. It stays transparent until
  // showHeader runs in full screen.
  bottomBar_ = ui::View::create(ui::Rect(0, size.height - kHeaderHeight, size.width, kHeaderHeight));
  bottomBar_->setBackgroundColor(ui::Color::blackColor().withAlpha(kBottomBarAlpha));
  bottomBar_->setOpaque(false);
  bottomBar_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
  bottomBar_->setAlpha(0);
  addSubview(bottomBar_);
  const ui::Size barSize = bottomBar_->bounds().size;

  miniScreenButton_ = imageButton("zarntv_miniscreen_button.png", barSize);
  miniScreenButton_->setAccessibilityLabel(ns::localizedString("TV_ExitFullScreen_Label"));
  // The mini-screen button shares the full-screen action: the delegate decides which way to
  // switch.
  onTouchUpInside(*miniScreenButton_, &ZarnTVControlView::onFullScreenButtonTapped);
  bottomBar_->addSubview(miniScreenButton_);

  // The play button is placed 20 points from the bar's left and then centred vertically in the
  // bar. It starts hidden, so pause shows first.
  playButton_ = imageButton("playercontrol_play.png", barSize, kPlayButtonX);
  playButton_->setAccessibilityLabel(ns::localizedString("TV_Play_Label"));
  onTouchUpInside(*playButton_, &ZarnTVControlView::onPlayButtonTapped);
  playButton_->setHidden(true);
  playButton_->setCenter({playButton_->center().x, barSize.height / 2});
  bottomBar_->addSubview(playButton_);

  pauseButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  pauseButton_->setImage(ui::Image::imageNamed("playercontrol_pause.png"));
  pauseButton_->setAccessibilityLabel(ns::localizedString("TV_Pause_Label"));
  // Pause takes play's frame, so that the two buttons swap in one place.
  pauseButton_->setFrame(playButton_->frame());
  onTouchUpInside(*pauseButton_, &ZarnTVControlView::onPauseButtonTapped);
  bottomBar_->addSubview(pauseButton_);

  // The overlay becomes the shared strip's scroll delegate, so dragging the strip holds back the
  // hide timer.
  ZarnTVScheduleHeader::sharedHeader()->setScrollViewDelegate(ns::weakFrom(this));
}

void ZarnTVControlView::onTouchUpInside(ui::Button& button, void (ZarnTVControlView::*action)()) {
  // Each control holds the overlay only weakly, so a button kept alive elsewhere cannot keep the
  // overlay alive.
  button.addTarget(this, ns::bindWeak(ns::weakFrom(this), action), ui::ControlEventTouchUpInside);
}

std::shared_ptr<ui::Button> ZarnTVControlView::headerButton(int tag) const {
  // Returns null when no view carries the tag, or when the view that does is not a button.
  return std::dynamic_pointer_cast<ui::Button>(header_->viewWithTag(tag));
}

// ---- Layout ----

void ZarnTVControlView::layoutSubviews() {
  // layoutHeader runs first, because it creates the route holder through
  // showAirPlayButtonIfAvailable, and the lines below read that holder.
  NS_ASSERT_MAIN_THREAD();
  layoutHeader();

  // The tap recognizer is made on the first layout only; later layouts reuse it.
  if (!tapGestureRecognizer_) {
    tapGestureRecognizer_ = std::make_shared<ui::TapGestureRecognizer>();
    tapGestureRecognizer_->addTarget(this,
                                     ns::bindWeak(ns::weakFrom(this), &ZarnTVControlView::onTapGestureRecognized));
    tapGestureRecognizer_->setNumberOfTapsRequired(1);
    tapGestureRecognizer_->setDelegate(ns::weakFrom(this));
    tapGestureRecognizer_->setCancelsTouchesInView(true);
    addGestureRecognizer(tapGestureRecognizer_);
  }

  // The mini-screen button sits against the bar's right edge, or left of the route holder while
  // that shows. Example: a bar 480 wide, a visible holder 40 wide and a button 50 wide give a
  // centre x of 480 − 40 − 25 = 415.
  const ui::Size bar = bottomBar_->bounds().size;
  const double buttonWidth = miniScreenButton_->bounds().width();
  const double right = airplayButtonPlaceHolderView_->isHidden()
                           ? bar.width
                           : bar.width - airplayButtonPlaceHolderView_->bounds().width();
  miniScreenButton_->setCenter({right - buttonWidth / 2, bar.height / 2});

  // Puts the bottom bar back when something has taken it out of the overlay.
  if (!bottomBar_->superview()) addSubview(bottomBar_);
}

void ZarnTVControlView::layoutHeader() {
  const double headerHeight = header_->bounds().height();
  auto logo = header_->viewWithTag(kLogoTag);
  // The logo is found by its tag, so it is created once; later layouts only centre it again.
  if (!logo) {
    logo = ui::ImageView::withImageNamed("zarntv_logo_blue_iPhone.png");
    logo->setTag(kLogoTag);
    header_->addSubview(logo);
  }
  logo->setCenter({logo->bounds().width() / 2, headerHeight / 2});

  showAirPlayButtonIfAvailable();

  // One row per header button: its tag, title key, image, and the gap, minimum width and maximum
  // width given to the button factory, plus the handler its taps reach.
  struct HeaderButton {
    int tag;
    const char* titleKey;
    const char* image;
    double gap;
    double minWidth;
    double maxWidth;
    void (ZarnTVControlView::*action)(ui::Button&);
  };
  // Right to left, as they are placed.
  static constexpr HeaderButton kButtons[] = {
      {kExitButtonTag, "zarn_tv_exit_button_title", "zarntv_exit_button_iPhone.png", 4, 45, 120,
       &ZarnTVControlView::onExitButtonTapped},
      {kShareButtonTag, "zarn_tv_share_button_title", "zarntv_share_button_iPhone.png", 3, 70, 120,
       &ZarnTVControlView::onShareButtonTapped},
      {kWatchLaterButtonTag, "zarn_tv_watch_later_button_title", "zarntv_watch_later_iPhone.png", 5, 60, 140,
       &ZarnTVControlView::onWatchLaterButtonTapped},
      {kScheduleButtonTag, "zarn_tv_schedule_button_title", kScheduleImageGray, 4, 60, 120,
       &ZarnTVControlView::onScheduleButtonTapped},
  };
  auto weak = ns::weakFrom(this);
  // Buttons are placed right to left from 10 points inside the right edge. Example: a header 480
  // wide and an exit button 60 wide give a centre of 470 − 30 = 440 and a left edge of 410. A
  // share button 80 wide then gets ceil(410 − 5 − 40) = 365.
  double leftEdge = header_->bounds().width() - kExitRightMargin;
  bool first = true;
  for (const HeaderButton& entry : kButtons) {
    auto button = headerButton(entry.tag);
    // Each button is made only when no view carries its tag yet, so repeated layouts move the
    // buttons without duplicating them.
    if (!button) {
      button = zarn::buttonWithClearBackgroundWithText(
          ns::localizedString(entry.titleKey), ui::Image::imageNamed(entry.image),
          ui::Font::fontWithName(kHeaderFontName, kHeaderFontSize), ui::Color::grayColor(), ui::Color::whiteColor(),
          entry.gap, entry.minWidth, headerHeight, entry.maxWidth, headerHeight);
      button->setTag(entry.tag);
      button->addTarget(
          this,
          [weak, action = entry.action](ui::Control& sender) {
            auto self = weak.lock();
            auto* tapped = dynamic_cast<ui::Button*>(&sender);
            if (self && tapped) ((*self).*action)(*tapped);
          },
          ui::ControlEventTouchUpInside);
      header_->addSubview(button);
    }
    const double width = button->bounds().width();
    const double centreX =
        first ? leftEdge - std::ceil(width / 2) : std::ceil((leftEdge - kHeaderButtonGap) - width / 2);
    button->setCenter({centreX, headerHeight / 2});
    leftEdge = button->frame().minX();
    first = false;
  }
  // The schedule title colour is set from the strip's state on every layout.
  headerButton(kScheduleButtonTag)
      ->setTitleColor(isScheduleBarShowing() ? ui::Color::whiteColor() : ui::Color::grayColor());
}

void ZarnTVControlView::showAirPlayButtonIfAvailable() {
  // The holder is created once, 40 points wide, at the header's right end inside the bottom bar.
  // It holds a volume view that shows only the route button.
  if (!airplayButtonPlaceHolderView_) {
    airplayButtonPlaceHolderView_ = ui::View::create(
        ui::Rect(header_->frame().width() - kRouteHolderWidth, 0, kRouteHolderWidth, bottomBar_->bounds().height()));
    airplayButtonPlaceHolderView_->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
    airplayButtonPlaceHolderView_->setHidden(true);
    bottomBar_->addSubview(airplayButtonPlaceHolderView_);
    volumeView_ = media::VolumeView::create(airplayButtonPlaceHolderView_->bounds());
    volumeView_->setShowsRouteButton(true);
    volumeView_->setShowsVolumeSlider(false);
    volumeView_->sizeToFit();
    const ui::Rect holder = airplayButtonPlaceHolderView_->bounds();
    volumeView_->setCenter({holder.midX(), holder.midY()});
    airplayButtonPlaceHolderView_->addSubview(volumeView_);
  }
  // The route button hides while output to the TV is running or while no AirPlay route is
  // available.
  const bool hide = isPlayingOnTV() || !AirPlayDetector::defaultDetector().isAirPlayAvailable();
  if (airplayButtonPlaceHolderView_->isHidden() != hide) airplayButtonPlaceHolderView_->setHidden(hide);
}

bool ZarnTVControlView::isPlayingOnTV() const { return ZARNTVOutManager::defaultManager().tvoutStarted(); }

// ---- Modes ----

void ZarnTVControlView::setEnableControlHeader(bool enable) {
  NS_ASSERT_MAIN_THREAD();
  // A repeated value does nothing. Otherwise the header and the shared schedule header are hidden
  // or shown together.
  if (enable == enableControlHeader_) return;
  enableControlHeader_ = enable;
  header_->setHidden(!enable);
  ZarnTVScheduleHeader::sharedHeader()->setHidden(!enable);
}

void ZarnTVControlView::willAnimateToOrientation(ui::InterfaceOrientation orientation) {
  // Both timers stop first, so neither fires during the rotation. Afterwards only the hide timer
  // is armed again.
  NS_ASSERT_MAIN_THREAD();
  cancelHideTimer();
  bannerHideTimer_.invalidate();
  if (ui::isLandscape(orientation)) {
    // enableControlHeader_ is set directly here, without setEnableControlHeader; in landscape,
    // showHeader's animation unhides the header itself.
    isFullScreen_ = true;
    enableControlHeader_ = true;
    showHeader();
  } else {
    isFullScreen_ = false;
    enableControlHeader_ = false;
    hideHeaderButShowFullScreenButtonAndMetadataTag();
  }
  armHideTimer(kHideDelay);
  // The banner is resized only while output to the TV has not started.
  if (!isPlayingOnTV()) resizeMetadataBanner();
}

// ---- Showing and hiding ----

void ZarnTVControlView::showHeader() {
  // In full screen the bottom bar replaces the corner button; in the small player only the corner
  // button shows. The banner shows only when its first line has text, and the header only while it
  // is enabled. The will-show block runs just after the animation has been started.
  NS_ASSERT_MAIN_THREAD();
  auto self = std::static_pointer_cast<ZarnTVControlView>(shared_from_this());
  ui::View::animateWithDuration(kShowDuration, [self] {
    if (self->isFullScreen_) {
      self->bottomBar_->setAlpha(1);
      self->fullScreenButton_->setAlpha(0);
    } else {
      self->fullScreenButton_->setAlpha(1);
    }
    if (hasVisibleText(self->metaDataBanner_->line1())) self->metaDataBanner_->setAlpha(1);
    if (self->enableControlHeader_) {
      self->header_->setAlpha(1);
      self->header_->setHidden(false);
    }
  });
  if (headerWillShowBlock_) headerWillShowBlock_();
}

void ZarnTVControlView::hideHeader() {
  // The schedule strip closes along with the header, so it is never left open over a hidden
  // header.
  NS_ASSERT_MAIN_THREAD();
  hideScheduleBar();
  auto self = std::static_pointer_cast<ZarnTVControlView>(shared_from_this());
  ui::View::animateWithDuration(kHideDuration, [self] {
    self->header_->setAlpha(0);
    self->bottomBar_->setAlpha(0);
    self->fullScreenButton_->setAlpha(0);
    self->metaDataBanner_->setAlpha(0);
  });
  if (headerWillHideBlock_) headerWillHideBlock_();
}

void ZarnTVControlView::hideHeaderButShowFullScreenButtonAndMetadataTag() {
  // Fades the header and the bar, but keeps the corner button outside full screen and keeps a
  // banner that has text.
  NS_ASSERT_MAIN_THREAD();
  hideScheduleBar();
  auto self = std::static_pointer_cast<ZarnTVControlView>(shared_from_this());
  ui::View::animateWithDuration(kHideDuration, [self] {
    self->header_->setAlpha(0);
    self->bottomBar_->setAlpha(0);
    self->fullScreenButton_->setAlpha(self->isFullScreen_ ? 0 : 1);
    if (hasVisibleText(self->metaDataBanner_->line1())) self->metaDataBanner_->setAlpha(1);
  });
  if (headerWillHideBlock_) headerWillHideBlock_();
}

void ZarnTVControlView::armHideTimer(double seconds) {
  // Replacing the handle cancels the pending hide: a later reveal is never cut short by it.
  hideTimer_ =
      ns::Timer::scheduledTimer(seconds, false, ns::bindWeak(ns::weakFrom(this), &ZarnTVControlView::hideHeader));
}

void ZarnTVControlView::cancelHideTimer() { hideTimer_.invalidate(); }

// ---- Now-playing banner ----

void ZarnTVControlView::updateAndShowMetadataBanner(const std::shared_ptr<Video>& video) {
  NS_ASSERT_MAIN_THREAD();
  // A null video leaves the banner as it was.
  if (!video) return;
  metaDataBanner_->setLine1(video->artist());
  metaDataBanner_->setLine2(video->title());
  const auto& director = video->director();
  // A director equal to the literal text "(null)" is treated like no director, and the third line
  // is cleared.
  if (director && *director != "(null)") {
    metaDataBanner_->setLine3(zarn::localizedFormat("zarn_tv_metadata_directed_by", {*director}));
  } else {
    metaDataBanner_->setLine3(std::nullopt);
  }
  metaDataBanner_->setIsExplicit(video->isExplicit());
  // A video without a title hides the banner, even though its lines have been updated above.
  if (!hasVisibleText(video->title())) {
    metaDataBanner_->setAlpha(0);
    return;
  }
  // A shown banner is sized for the current mode and fades on its own timer, independently of the
  // header's timer.
  metaDataBanner_->setAlpha(1);
  resizeMetadataBanner();
  armBannerHide();
}

void ZarnTVControlView::armBannerHide() {
  bannerHideTimer_ = ns::Timer::scheduledTimer(
      kBannerHideDelay, false, ns::bindWeak(ns::weakFrom(this), &ZarnTVControlView::hideMetadataBanner));
}

void ZarnTVControlView::hideMetadataBanner() {
  // Only the banner fades here; the header and the buttons keep their state.
  NS_ASSERT_MAIN_THREAD();
  auto banner = metaDataBanner_;
  ui::View::animateWithDuration(kBannerFadeDuration, [banner] { banner->setAlpha(0); });
}

void ZarnTVControlView::resizeMetadataBanner() {
  NS_ASSERT_MAIN_THREAD();
  // The banner is wide in landscape, or while the picture goes to the TV.
  const bool wide = ui::isLandscape(ui::Application::sharedApplication().statusBarOrientation()) || isPlayingOnTV();
  auto container = metaDataBanner_->superview();
  // With no superview the height counts as 0, which places the banner above the top edge.
  const double superHeight = container ? container->frame().height() : 0;
  if (wide) {
    const double width = kFullScreenBannerWidthShare * ui::Screen::mainScreen()->bounds().height();
    metaDataBanner_->setBounds(ui::Rect(0, 0, width, kFullScreenBannerHeight));
    metaDataBanner_->transformToDefaultSizeWhenZarnTVIsFullScreenOniPhoneAnimated(true);
  } else {
    metaDataBanner_->setBounds(ui::Rect(0, 0, kMiniBannerWidth, kMiniBannerHeight));
    metaDataBanner_->transformToDefaultSizeiPhoneAnimated(true);
  }
  const ui::Size own = metaDataBanner_->bounds().size;
  // In full screen the banner keeps clear of the bottom bar.
  const double lift = wide ? kHeaderHeight : 0;
  // The banner sits 5 points from the left and bottom. Example: the small banner (240 × 100) in a
  // 180-point-high view lands at y = 180 − 100 − 5 = 75.
  metaDataBanner_->setFrame(
      ui::Rect(kBannerMargin, superHeight - own.height - kBannerMargin - lift, own.width, own.height));
}

// ---- Schedule strip ----

bool ZarnTVControlView::isScheduleBarShowing() const {
  // The strip counts as showing while it sits in a container whose alpha is above 0.
  auto holder = ZarnTVScheduleHeader::sharedHeader()->superview();
  return holder && holder->alpha() > 0;
}

void ZarnTVControlView::setScheduleButtonLit(bool lit) {
  // Before layoutHeader has made the schedule button there is nothing to light, and the call does
  // nothing.
  auto button = headerButton(kScheduleButtonTag);
  if (!button) return;
  button->setTitleColor(lit ? ui::Color::whiteColor() : ui::Color::grayColor());
  zarn::replaceForegroundImage(*button, ui::Image::imageNamed(lit ? kScheduleImageLit : kScheduleImageGray));
}

void ZarnTVControlView::showScheduleBar() {
  NS_ASSERT_MAIN_THREAD();
  // A second call while the strip shows does nothing, so no second dimming view is stacked.
  if (isScheduleBarShowing()) return;
  setScheduleButtonLit(true);
  auto strip = ZarnTVScheduleHeader::sharedHeader();
  strip->setShowHorizontalScrollBar(false);
  // The strip is detached from wherever it last sat before it moves into the new dimming view.
  strip->removeFromSuperview();

  auto dimming = ui::View::create(bounds());
  dimming->setBackgroundColor(ui::Color::blackColor().withAlpha(kDimmingAlpha));
  dimming->setOpaque(false);
  dimming->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
  strip->setBackgroundColor(ui::Color::clearColor());
  strip->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
  const ui::Size dim = dimming->bounds().size;
  strip->setFrame(ui::Rect(0, 0, dim.width, strip->frame().height()));
  strip->setCenter({dim.width / 2, dim.height / 2 - kStripLift});
  dimming->addSubview(strip);
  dimming->setAlpha(0);
  // The dimming goes below the header, so the header's buttons stay above it and can still be
  // tapped.
  insertSubviewBelow(dimming, header_);
  // The banner stays visible under the dimming. While it shows on the external screen it is left
  // there: pulling it into the overlay would take it off the television.
  if (metaDataBanner_->superviewPointer() == this) insertSubviewBelow(metaDataBanner_, dimming);
  ui::View::animateWithDuration(kScheduleFadeDuration, [dimming, strip] {
    dimming->setAlpha(1);
    strip->setAlpha(1);
  });
}

void ZarnTVControlView::hideScheduleBar() {
  NS_ASSERT_MAIN_THREAD();
  auto strip = ZarnTVScheduleHeader::sharedHeader();
  auto dimming = strip->superview();
  // Without a container the strip is already closed, and the button is left as it is.
  if (!dimming) return;
  setScheduleButtonLit(false);
  std::weak_ptr<ui::View> weakDimming = dimming;
  ui::View::animateWithDuration(
      kScheduleFadeDuration, [dimming] { dimming->setAlpha(0); },
      [weakDimming, strip](bool) {
        // The dimming view is held weakly by the completion. If it was removed before the fade
        // ended, nothing more happens.
        auto faded = weakDimming.lock();
        if (!faded) return;
        // The strip may have moved to a newer dimming view meanwhile: only the faded one lets it go.
        if (strip->superview() == faded) strip->removeFromSuperview();
        faded->removeFromSuperview();
      });
}

// ---- Buttons ----

void ZarnTVControlView::onScheduleButtonTapped(ui::Button&) {
  // Opening the strip rearms the hide timer, which then hides the strip together with the header.
  cancelHideTimer();
  if (isScheduleBarShowing()) {
    // Closing leaves the header up until the next tap on the picture.
    hideScheduleBar();
    return;
  }
  showScheduleBar();
  armHideTimer(kHideDelay);
}

void ZarnTVControlView::onWatchLaterButtonTapped(ui::Button&) {
  // Each header button stops the hide timer, so the controls stay up while the delegate acts.
  cancelHideTimer();
  if (auto delegate = delegate_.lock()) delegate->onWatchLaterButtonTapped();
}

void ZarnTVControlView::onShareButtonTapped(ui::Button& sender) {
  cancelHideTimer();
  // The tablet shares the channel as the phone does: the delegate opens the share interface (there
  // the share menu, in a popover pointing at the button).
  if (auto delegate = delegate_.lock()) delegate->onShareButtonTapped(sender);
}

void ZarnTVControlView::onExitButtonTapped(ui::Button&) {
  cancelHideTimer();
  if (auto delegate = delegate_.lock()) delegate->onExitButtonTapped();
}

void ZarnTVControlView::onFullScreenButtonTapped() {
  cancelHideTimer();
  if (auto delegate = delegate_.lock()) delegate->onFullScreenButtonTapped();
}

void ZarnTVControlView::onPlayButtonTapped() {
  // The buttons swap before the delegate hears about the tap, so the bar shows the new state at
  // once.
  playButton_->setHidden(true);
  pauseButton_->setHidden(false);
  if (auto delegate = delegate_.lock()) delegate->onPlayButtonTapped();
}

void ZarnTVControlView::onPauseButtonTapped() {
  playButton_->setHidden(false);
  pauseButton_->setHidden(true);
  if (auto delegate = delegate_.lock()) delegate->onPauseButtonTapped();
}

// ---- Taps on the picture ----

std::vector<std::shared_ptr<ui::View>> ZarnTVControlView::viewsThatAreNoPicture() const {
  // Lists the areas that are not the picture: the header buttons that exist, the corner button,
  // the route holder while it shows, and the whole bottom bar.
  std::vector<std::shared_ptr<ui::View>> views;
  for (int tag : {kScheduleButtonTag, kShareButtonTag, kExitButtonTag, kWatchLaterButtonTag}) {
    if (auto button = headerButton(tag)) views.push_back(button);
  }
  views.push_back(fullScreenButton_);
  if (airplayButtonPlaceHolderView_ && !airplayButtonPlaceHolderView_->isHidden()) {
    views.push_back(airplayButtonPlaceHolderView_);
  }
  views.push_back(bottomBar_);
  return views;
}

bool ZarnTVControlView::shouldReceiveTouch(ui::GestureRecognizer&, ui::View& touchedView) {
  // A touch that lands on one of those views or inside them is not given to the recognizer, so the
  // control keeps it.
  for (const auto& view : viewsThatAreNoPicture()) {
    if (touchedView.isDescendantOfView(view.get())) return false;
  }
  return true;
}

bool ZarnTVControlView::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
  // Where the touch is, is known once the recognizer is about to begin: a touch on the place of a
  // control counts as no tap on the picture even while that control is transparent or hidden (the
  // header's buttons in the small player, the bottom band).
  for (const auto& view : viewsThatAreNoPicture()) {
    if (touchInside(recognizer, view)) return false;
  }
  return true;
}

void ZarnTVControlView::onTapGestureRecognized(ui::GestureRecognizer& recognizer) {
  // Only a completed tap counts.
  if (recognizer.state() != ui::GestureRecognizer::State::Ended) return;
  cancelHideTimer();
  bannerHideTimer_.invalidate();
  // The controls count as hidden only when the header, the banner and the corner button are all
  // transparent. Example: in the small player with the banner visible, a tap hides everything
  // instead.
  if (header_->alpha() == 0 && metaDataBanner_->alpha() == 0 && fullScreenButton_->alpha() == 0) {
    showHeader();
    armHideTimer(kHideDelay);
  } else {
    hideHeader();
  }
}

// While the strip is being dragged the controls stay up; the timer is armed afresh when the drag
// ends.
void ZarnTVControlView::scrollViewWillBeginDragging(ui::ScrollView&) { cancelHideTimer(); }

void ZarnTVControlView::scrollViewDidEndDragging(ui::ScrollView&, bool) { armHideTimer(kHideDelay); }

// ---- Leaving ----

void ZarnTVControlView::willMoveToSuperview(ui::View* newSuperview) {
  // Only removal from the superview matters; moving into a superview needs no cleanup.
  if (newSuperview) return;
  cancelHideTimer();
  // The strip goes at once, and with it its dimming view: left behind, that would darken the
  // picture when the overlay comes back.
  auto strip = ZarnTVScheduleHeader::sharedHeader();
  auto dimming = strip->superview();
  strip->removeFromSuperview();
  // The dimming view is removed and the button unlit only when that dimming view belongs to this
  // overlay.
  if (dimming && dimming->superviewPointer() == this) {
    dimming->removeFromSuperview();
    setScheduleButtonLit(false);
  }
}
