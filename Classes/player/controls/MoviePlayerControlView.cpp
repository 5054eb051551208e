/*
 * Builds and drives the playback overlay. The factories store the video or playlist and call
 * build(), which starts the one-second refresh and adds the hidden buffering panel. The bars,
 * buttons, picker, backdrop and badge are added at the first layoutSubviews. Each refresh tick
 * calls elapsedTimeChanged, which pushes the player's duration, position and loaded range to the
 * scrub view and runs updateBufferView; playback-state notifications run playStateDidChange.
 * Timers, observers and button actions all hold the overlay weakly through shared_from_this, so
 * the overlay must be owned by a shared_ptr before any of them is set up.
 */
#include "Classes/player/controls/MoviePlayerControlView.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/TimeHelpers.h"
#include "Classes/model/Video.h"
#include "Classes/output/AirPlayDetector.h"
#include "Classes/output/MoviePlayerExtras.h"
#include "Classes/output/ZARNTVOutManager.h"
#include "Classes/shell/PremiereLabel.h"
#include "Classes/shell/StyledButtons.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/media/VolumeView.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Touch.h"
#include "platform/vendor/crash/CrashReporter.h"

namespace {

constexpr double kButtonWidth = 60;
constexpr double kTimeLabelWidth = 54;
constexpr double kRouteContainerWidth = 40;
constexpr double kPickerHeight = 150;
// Seconds the explicit tag stays fully shown before it starts fading.
constexpr double kExplicitTagShown = 6.0;
constexpr double kExplicitTagFade = 0.5;
// A playing movie whose position moved less than this many seconds between two refresh ticks
// counts as stalled.
constexpr double kStallThreshold = 0.05;
// No stall is reported until the previous tick's position is past this many seconds.
constexpr double kStallGracePeriod = 3;
// A seek landing less than this many seconds before the duration ends the video instead of
// seeking.
constexpr double kSeekNearEnd = 1;

bool isSeeking(media::MoviePlaybackState state) {
  return state == media::MoviePlaybackState::SeekingForward || state == media::MoviePlaybackState::SeekingBackward;
}

// How far the movie can play from what it has loaded. The headless movie player loads the whole
// stream description at once: everything up to the duration once it is playable (up to the position
// for live content), nothing before.
double playableDurationOf(const media::MoviePlayerController& player) {
  // NaN means nothing is loaded yet; updateBufferView then does not judge a stall.
  if (!player.isPreparedToPlay()) return std::nan("");
  return std::isnan(player.duration()) ? player.currentPlaybackTime() : player.duration();
}

void setNetworkActivity(bool on) { ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(on); }

// Translucent black strip (80% alpha) used for both control bars.
std::shared_ptr<ui::View> bar(ui::Rect frame, unsigned autoresizing) {
  auto view = ui::View::create(frame);
  view->setBackgroundColor(ui::Color::blackColor().withAlpha(0.8));
  view->setOpaque(false);
  view->setAutoresizingMask(autoresizing);
  return view;
}

// The clear background lets the bar behind the label show through.
std::shared_ptr<ui::Label> centredLabel(ui::Rect frame, const ui::Font& font, const ui::Color& color,
                                        const std::string& text) {
  auto label = ui::Label::create(frame);
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setBackgroundColor(ui::Color::clearColor());
  label->setText(text);
  return label;
}

}  // namespace

std::shared_ptr<MoviePlayerControlView> MoviePlayerControlView::createWithVideo(ui::Rect frame,
                                                                                const std::shared_ptr<Video>& video,
                                                                                int renditionIndex) {
  // build() runs only after make_shared because it calls shared_from_this, which the constructor
  // cannot use.
  auto overlay = std::make_shared<MoviePlayerControlView>(frame);
  overlay->currentVideo_ = video;
  overlay->currentVideoIndex_ = renditionIndex;
  overlay->build();
  return overlay;
}

std::shared_ptr<MoviePlayerControlView> MoviePlayerControlView::createWithPlaylist(
    ui::Rect frame, const std::shared_ptr<Playlist>& playlist, int index) {
  auto overlay = std::make_shared<MoviePlayerControlView>(frame);
  overlay->currentPlaylist_ = playlist;
  overlay->currentVideoIndex_ = index;
  // The overlay keeps the video as weakly as the player keeps it: the playlist holds it.
  overlay->currentVideo_ = playlist ? playlist->getVideoAtPosition(index) : nullptr;
  overlay->build();
  return overlay;
}

// All six autoresizing flags make the overlay follow its superview's size in every direction; a
// clear, non-opaque background keeps the movie visible underneath.
MoviePlayerControlView::MoviePlayerControlView(ui::Rect frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clearColor());
  setOpaque(false);
  setClipsToBounds(false);
  setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight |
                      ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                      ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
}

MoviePlayerControlView::~MoviePlayerControlView() {
  // The refresh timer and the picker's own timer are stopped explicitly here.
  killTimer();
  if (streamPickerScrollView_) streamPickerScrollView_->killTimer();
}

void MoviePlayerControlView::build() {
  // Scheduled before any control exists; until the first layout adds the scrub view,
  // elapsedTimeChanged returns at once, so early ticks do nothing.
  scheduleRefresh();

  // Both buttons exist for every overlay so the accessors never return null; addBottomBar frames
  // and adds them only for a playlist.
  rewindButton_ = ui::Button::create();
  forwardButton_ = ui::Button::create();

  const ui::Rect b = bounds();
  // A 120×80 panel centred in the overlay, with the spinner at y 32 and the text at y 64 inside
  // it.
  bufferingIndicatorView_ = ui::View::create(ui::Rect(0, 0, 120, 80));
  bufferingIndicatorView_->setCenter({b.midX(), b.midY()});
  bufferingIndicatorView_->setBackgroundColor(ui::Color::blackColor().withAlpha(0.75));
  bufferingIndicatorView_->layer().cornerRadius = 6;
  bufferingIndicatorView_->setHidden(true);
  bufferingLabel_ =
      centredLabel(ui::Rect(0, 0, 120, 20), ui::Font::boldSystemFontOfSize(12), ui::Color::whiteColor(), "");
  bufferingLabel_->setCenter({60, 64});
  bufferingIndicatorView_->addSubview(bufferingLabel_);
  bufferingIndicator_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorStyle::WhiteLarge);
  bufferingIndicator_->setCenter({60, 32});
  bufferingIndicatorView_->addSubview(bufferingIndicator_);
  addSubview(bufferingIndicatorView_);
  bufferStartTime_ = 0;
}

void MoviePlayerControlView::setMoviePlayer(const std::shared_ptr<media::MoviePlayerController>& player) {
  moviePlayer_ = player;
  // Dropping both tokens first ends any subscription to a previous player; a null player leaves
  // the overlay listening to nothing.
  playbackStateObserver_.reset();
  finishObserver_.reset();
  if (!player) return;
  // Only this overlay's own movie player counts: other players (an ad, the TV channel) post the
  // same names.
  std::weak_ptr<MoviePlayerControlView> weakSelf = std::static_pointer_cast<MoviePlayerControlView>(shared_from_this());
  auto& center = ns::NotificationCenter::defaultCenter();
  playbackStateObserver_ =
      center.addObserver(media::MPMoviePlayerPlaybackStateDidChangeNotification,
                         ns::bindWeak(weakSelf, &MoviePlayerControlView::playStateDidChange), player.get());
  finishObserver_ =
      center.addObserver(player->finishNotificationName(),
                         ns::bindWeak(weakSelf, &MoviePlayerControlView::playbackDidFinish), player.get());
}

void MoviePlayerControlView::scheduleRefresh() {
  std::weak_ptr<MoviePlayerControlView> weakSelf = std::static_pointer_cast<MoviePlayerControlView>(shared_from_this());
  // Repeats every kRefreshInterval. After killTimer, playStateDidChange calls this again on the
  // next Playing state, because it checks isValid first.
  durationTimer_ = ns::Timer::scheduledTimer(kRefreshInterval, true,
                                             ns::bindWeak(weakSelf, &MoviePlayerControlView::elapsedTimeChanged));
}

void MoviePlayerControlView::killTimer() { durationTimer_.invalidate(); }

bool MoviePlayerControlView::isAirPlayActive() const {
  auto player = moviePlayer();
  return player && zarn::isAirPlayActive(*player);
}

bool MoviePlayerControlView::isLive() const {
  auto video = currentVideo();
  // Reads the video's live flag, which addControls may have just set from the player's duration.
  return video && video->isLiveStream();
}

// Building ----------------------------------------------------------------------------------------

void MoviePlayerControlView::layoutSubviews() {
  // isControlAdded_ is set inside addControls, so the controls are built at the first layout only,
  // with the bounds of that moment.
  if (isControlAdded_) return;
  addControls();
  // With TV out the controls start visible and stay visible, because an unforced fadeOutForcing
  // does nothing while TV out is available.
  if (ZARNTVOutManager::defaultManager().isTVOutAvailable()) {
    fadeIn();
    return;
  }
  ui::Application::sharedApplication().setStatusBarHidden(true, false);
  // Otherwise the bars and the picker start transparent, and the first single tap shows them.
  topControlBar_->setAlpha(0);
  bottomControlBar_->setAlpha(0);
  if (streamPickerScrollView_) streamPickerScrollView_->setAlpha(0);
  isControlVisible_ = false;
}

void MoviePlayerControlView::addControls() {
  const double w = bounds().width();
  const double h = bounds().height();
  auto video = currentVideo();
  auto player = moviePlayer();
  // A video not yet flagged live gets flagged when there is no player or the duration is NaN. For
  // example, a NaN duration gives live and 120 s gives not live. The flag is written back into the
  // video itself.
  if (video && !video->isLiveStream()) video->setIsLiveStream(!player || std::isnan(player->duration()));
  isControlAdded_ = true;

  if (video && video->isExplicit()) addExplicitTag(h);
  // The bottom bar must come before the picker: addStreamPicker hides the scrub view's tick label
  // and inserts the picker below bottomControlBar_.
  addBottomBar(w, h);
  addTopBar(w);
  addTVBackdrop();
  addStreamPicker();
  addBadge();
}

void MoviePlayerControlView::addExplicitTag(double height) {
  const std::string text = ns::localizedString("video_explicit");
  // The text is measured in the 20-pt font but drawn in 19 pt, with 4 pt of extra width and 2 of
  // height, so it fits inside the border. The tag sits 15 pt from the left and 20 pt above the
  // bottom edge.
  const ui::Size size = ui::sizeWithFont(text, ui::Font::fontWithName("Helvetica-Bold", 20));
  explicitLabel_ = centredLabel(ui::Rect(15, height - size.height - 20, size.width + 4, size.height + 2),
                                ui::Font::fontWithName("Helvetica-Bold", 19), ui::Color::white(0.5, 0.9), text);
  explicitLabel_->layer().borderColor = ui::Color::white(0.5, 0.9);
  explicitLabel_->layer().borderWidth = 1;
  explicitLabel_->layer().cornerRadius = 2;
  addSubview(explicitLabel_);
  std::weak_ptr<ui::Label> weakTag = explicitLabel_;
  // One-shot timer: after 6.0 s it fades the tag to alpha 0 over 0.5 s and then removes it. The
  // weak capture skips the fade if the label is already gone.
  explicitTagTimer_ = ns::Timer::scheduledTimer(kExplicitTagShown, false, [weakTag](ns::Timer&) {
    auto tag = weakTag.lock();
    if (!tag) return;
    ui::View::animateWithDuration(
        kExplicitTagFade, [&] { tag->setAlpha(0); }, ns::bindWeak(weakTag, &ui::Label::removeFromSuperview));
  });
}

void MoviePlayerControlView::addBottomBar(double w, double h) {
  std::weak_ptr<MoviePlayerControlView> weakSelf = std::static_pointer_cast<MoviePlayerControlView>(shared_from_this());
  // The bar is pinned to the overlay's bottom edge: its width follows the overlay and its top
  // margin absorbs height changes.
  bottomControlBar_ = bar(ui::Rect(0, h - kBottomBarHeight, w, kBottomBarHeight),
                          ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
  addSubview(bottomControlBar_);

  auto playPause = ui::Button::create(ui::Rect(0, 0, kButtonWidth, kBottomBarHeight));
  playPause->setTag(kPlayPauseButtonTag);
  // The button starts with the pause image; playStateDidChange swaps the image and the
  // accessibility label as the state changes.
  playPause->setImage(ui::Image::imageNamed("playercontrol_pause.png"));
  playPause->setAccessibilityLabel(ns::localizedString("TV_Pause_Label"));
  playPause->addTarget(this, ns::bindWeak(weakSelf, &MoviePlayerControlView::togglePlayPause),
                       ui::ControlEventTouchUpInside);
  bottomControlBar_->addSubview(playPause);

  // Play/pause takes x 0–60. With a playlist, previous sits at 60, next at 120, and the scrub bar
  // starts at 180; without one it starts at 60.
  double scrubX = kButtonWidth;
  if (currentPlaylist_.lock()) {
    rewindButton_->setFrame(ui::Rect(kButtonWidth, 0, kButtonWidth, kBottomBarHeight));
    rewindButton_->setImage(ui::Image::imageNamed("playercontrol_rewind.png"));
    rewindButton_->setAccessibilityLabel(ns::localizedString("Player_Previous_Label"));
    rewindButton_->addTarget(
        this,
        [weakSelf](ui::Control& sender) {
          auto self = weakSelf.lock();
          // Either the overlay or the delegate may already be gone; the tap is then ignored.
          if (auto delegate = self ? self->delegate_.lock() : nullptr) delegate->playPreviousVideoWithSender(&sender);
        },
        ui::ControlEventTouchUpInside);
    bottomControlBar_->addSubview(rewindButton_);
    forwardButton_->setFrame(ui::Rect(2 * kButtonWidth, 0, kButtonWidth, kBottomBarHeight));
    forwardButton_->setImage(ui::Image::imageNamed("playercontrol_forward.png"));
    forwardButton_->setAccessibilityLabel(ns::localizedString("Player_Next_Label"));
    forwardButton_->addTarget(
        this,
        [weakSelf](ui::Control& sender) {
          auto self = weakSelf.lock();
          if (auto delegate = self ? self->delegate_.lock() : nullptr) delegate->playNextVideoWithSender(&sender);
        },
        ui::ControlEventTouchUpInside);
    bottomControlBar_->addSubview(forwardButton_);
    scrubX = 3 * kButtonWidth;
  }

  auto player = moviePlayer();
  // Turns off the player's own controls so that only this overlay's controls show.
  if (player) player->setControlStyle(media::MovieControlStyle::None);

  auto timeLabel = centredLabel(ui::Rect(w - kTimeLabelWidth, 0, kTimeLabelWidth, kBottomBarHeight),
                                ui::Font::systemFontOfSize(12), ui::Color::whiteColor(), "");
  timeLabel->setTag(kTimeLabelTag);
  timeLabel->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
  // A live video shows the live text here permanently and gets no scrub bar, so elapsedTimeChanged
  // returns early for it.
  if (isLive()) timeLabel->setText(ns::localizedString("live_label"));
  bottomControlBar_->addSubview(timeLabel);
  elapsedTimeChanged();

  if (!isLive()) {
    // The scrub bar fills the space between the buttons and the time label. For example, width 480
    // with a playlist gives 480 − 54 − 180 = 246 pt.
    scrubView_ = ScrubView::create(ui::Rect(scrubX, 0, w - kTimeLabelWidth - scrubX, kBottomBarHeight), weakSelf,
                                   player ? player->duration() : std::nan(""));
    scrubView_->setDelegate(std::static_pointer_cast<MoviePlayerControlView>(shared_from_this()));
    scrubView_->setAutoresizingMask(ui::AutoresizingFlexibleRightMargin);
    bottomControlBar_->addSubview(scrubView_);
  }
}

std::shared_ptr<ui::Button> MoviePlayerControlView::addTopButton(const char* titleKey, const char* image,
                                                                 std::function<void()> tap) {
  // The button's position is set later by placeTopButtons once all five exist; only its size
  // matters here.
  auto button = zarn::buttonWithClearBackgroundWithText(
      ns::localizedString(titleKey), ui::Image::imageNamed(image), ui::Font::fontWithName("ProximaNovaA-Semibold", 14),
      ui::Color::grayColor(), ui::Color::whiteColor(), 5, 40, kTopBarHeight, 120, kTopBarHeight);
  button->addTarget(
      this, [tap = std::move(tap)](ui::Control&) { tap(); }, ui::ControlEventTouchUpInside);
  topControlBar_->addSubview(button);
  return button;
}

void MoviePlayerControlView::addTopBar(double w) {
  std::weak_ptr<MoviePlayerControlView> weakSelf = std::static_pointer_cast<MoviePlayerControlView>(shared_from_this());
  topControlBar_ =
      bar(ui::Rect(0, 0, w, kTopBarHeight), ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleBottomMargin);
  topControlBar_->setUserInteractionEnabled(true);
  addSubview(topControlBar_);

  // A 40-pt slot at the right end of the top bar holds the wireless route button; it stays hidden
  // while the bar is being built.
  airplayContainer_ = ui::View::create(ui::Rect(w - kRouteContainerWidth, 0, kRouteContainerWidth, kTopBarHeight));
  airplayContainer_->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
  airplayContainer_->setHidden(true);
  topControlBar_->addSubview(airplayContainer_);
  volumeView_ = media::VolumeView::create(airplayContainer_->bounds());
  volumeView_->setShowsRouteButton(true);
  volumeView_->setShowsVolumeSlider(false);
  // Each button inside the volume view also gets airplayButtonPushed, which only logs analytics;
  // the route button's own action is kept.
  for (const auto& sub : volumeView_->subviews()) {
    if (auto button = std::dynamic_pointer_cast<ui::Button>(sub)) {
      button->addTarget(this, ns::bindWeak(weakSelf, &MoviePlayerControlView::airplayButtonPushed),
                        ui::ControlEventTouchUpInside);
    }
  }
  volumeView_->sizeToFit();
  volumeView_->setCenter({kRouteContainerWidth / 2, kTopBarHeight / 2});
  airplayContainer_->addSubview(volumeView_);
  // Decided once: a route that appears later does not bring the button.
  airplayContainer_->setHidden(ZARNTVOutManager::defaultManager().isTVOutAvailable() ||
                               !AirPlayDetector::defaultDetector().isAirPlayAvailable());

  // Wraps a call so the button holds the overlay weakly and does nothing once the overlay is gone.
  auto withDelegate = [weakSelf](auto call) {
    return [weakSelf, call] {
      auto self = weakSelf.lock();
      if (!self) return;
      call(*self);
    };
  };
  buyButton_ =
      addTopButton("video_player_button_buy", "player_btn_buy.png", withDelegate([](MoviePlayerControlView& s) {
                     if (auto d = s.delegate_.lock()) d->buyButtonPressed();
                   }));
  infoButton_ =
      addTopButton("video_player_button_info", "player_btn_info.png", withDelegate([](MoviePlayerControlView& s) {
                     // Info, add and share hide the controls before telling the delegate; buy does
                     // not.
                     s.fadeOut();
                     if (auto d = s.delegate_.lock()) d->infoButtonPressed();
                   }));
  addButton_ =
      addTopButton("video_player_button_add", "player_btn_add.png", withDelegate([](MoviePlayerControlView& s) {
                     s.fadeOut();
                     if (auto d = s.delegate_.lock()) d->addToPlaylistPressed();
                   }));
  shareButton_ = addTopButton("video_player_button_share", "zarntv_share_button_iPhone.png",
                              withDelegate([](MoviePlayerControlView& s) {
                                s.fadeOut();
                                if (auto d = s.delegate_.lock()) d->shareButtonPressed();
                              }));
  doneButton_ = addTopButton("video_player_button_done", "zarntv_exit_button_iPhone.png",
                             withDelegate([](MoviePlayerControlView& s) { s.stopPlayerPressed(); }));

  auto delegate = delegate_.lock();
  // The delegate must already be set when the first layout runs; without it the buy button stays
  // disabled at half alpha.
  const bool buyable = delegate && delegate->videoHasBuyLink();
  buyButton_->setEnabled(buyable);
  buyButton_->setAlpha(buyable ? 1.0 : 0.5);
  auto video = currentVideo();
  if (video && video->isLive()) {
    // Hidden buttons are still placed by placeTopButtons, so share keeps the same spot whether or
    // not the video is live.
    for (const auto& hidden : {addButton_, infoButton_, buyButton_}) hidden->setHidden(true);
  }
  placeTopButtons(w);
}

void MoviePlayerControlView::placeTopButtons(double w) {
  const double y = kTopBarHeight / 2;
  // Buttons are laid out right to left. Done's right edge sits 20 pt from the bar's end, or 60 pt
  // when the route button shows. For example, w 480 and a done width of 60 give a centre of 430,
  // or 390 with the route button.
  double centreX = w - 20 - std::ceil(doneButton_->bounds().width() / 2);
  if (!airplayContainer_->isHidden()) centreX -= kRouteContainerWidth;
  doneButton_->setCenter({centreX, y});
  double leftEdge = doneButton_->frame().x();
  for (const auto& button : {shareButton_, addButton_, infoButton_, buyButton_}) {
    // Each button is centred 25 pt left of the previous button's left edge, rounded up to a whole
    // point. With done's left edge at 360 and a share width of 60, share is centred at 305.
    button->setCenter({std::ceil(leftEdge - 25 - button->bounds().width() / 2), y});
    leftEdge = button->frame().x();
  }
}

void MoviePlayerControlView::addTVBackdrop() {
  // TV out is started once, by whichever overlay is built first while a screen is available.
  if (ZARNTVOutManager::defaultManager().isTVOutAvailable() && !ZARNTVOutManager::defaultManager().tvoutStarted()) {
    ZARNTVOutManager::defaultManager().startTVOut();
  }
  // Made in every overlay (hidden unless the movie plays on an external screen), so that the player
  // can show it when a screen is connected later.
  moviePlayingInTVBackground_ = ui::ImageView::withImageNamed("tvconnected.png");
  // The backdrop is sized to the overlay's frame, and its two captions sit 125 and 100 pt above
  // its bottom edge.
  moviePlayingInTVBackground_->setFrame(frame());
  const ui::Rect b = moviePlayingInTVBackground_->bounds();
  moviePlayingInTVBackground_->addSubview(centredLabel(ui::Rect(0, b.height() - 125, b.width(), 25),
                                                       ui::Font::systemFontOfSize(16), ui::Color::white(0.6),
                                                       ns::localizedString("tv_connected")));
  moviePlayingInTVBackground_->addSubview(centredLabel(ui::Rect(0, b.height() - 100, b.width(), 20),
                                                       ui::Font::systemFontOfSize(13), ui::Color::white(0.4),
                                                       ns::localizedString("play_on_tv")));
  moviePlayingInTVBackground_->setHidden(!ZARNTVOutManager::defaultManager().isTVOutAvailable());
  // Index 0 puts the backdrop behind the bars and the buffering panel.
  insertSubview(moviePlayingInTVBackground_, 0);
}

void MoviePlayerControlView::addStreamPicker() {
  auto playlist = currentPlaylist_.lock();
  auto video = currentVideo();
  // The picker appears only for a playlist or for a video with several camera-angle renditions.
  if (!playlist && !(video && video->hasMultipleAngleRenditions())) return;
  StreamPickerScrollView::Videos items;
  if (playlist) {
    // Shuffled order is preferred over the playlist's stored order. A single video becomes a
    // one-item list, and currentVideoIndex_ then holds its rendition index.
    if (auto shuffled = playlist->shuffledVideos()) {
      items = *shuffled;
    } else if (auto videos = playlist->videos()) {
      items = *videos;
    }
  } else {
    items = {video};
  }
  if (scrubView_) scrubView_->tickLabel()->setHidden(true);
  streamPickerScrollView_ = StreamPickerScrollView::create(
      ui::Rect(0, bounds().height() - kPickerHeight - kBottomBarHeight, bounds().width(), kPickerHeight), items,
      currentVideoIndex_);
  // The delegate is passed on only if it also implements the picker's delegate interface;
  // otherwise the picker gets null.
  streamPickerScrollView_->setDelegate(std::dynamic_pointer_cast<StreamPickerScrollViewDelegate>(delegate_.lock()));
  insertSubviewBelow(streamPickerScrollView_, bottomControlBar_);
}

void MoviePlayerControlView::addBadge() {
  auto player = moviePlayer();
  auto video = currentVideo();
  // No badge while AirPlay is active; premiere takes precedence over live, and other videos get
  // none.
  if (!player || !video || isAirPlayActive()) return;
  if (video->isPremiere()) {
    premiereLabel_ =
        zarn::PremiereLabel::create(ui::Rect(0, 40, 180, 38), ns::localizedString("premiere_label"), player->view());
  } else if (video->isLiveStream()) {
    premiereLabel_ =
        zarn::PremiereLabel::create(ui::Rect(0, 40, 120, 38), ns::localizedString("live_label"), player->view());
  } else {
    return;
  }
  // The badge goes on the player's view, not on the overlay.
  player->view()->addSubview(premiereLabel_);
  premiereLabel_->animateLabel();
}

// Visibility --------------------------------------------------------------------------------------

void MoviePlayerControlView::fadeIn() {
  // Every show restarts the 6.0 s hide count. The null checks matter because playStateDidChange
  // can call this before the first layout has built the bars.
  startFadeOut();
  isControlVisible_ = true;
  ui::View::animateWithDuration(kFadeDuration, [&] {
    if (topControlBar_) topControlBar_->setAlpha(1);
    if (bottomControlBar_) bottomControlBar_->setAlpha(1);
    if (streamPickerScrollView_) streamPickerScrollView_->setAlpha(1);
  });
}

void MoviePlayerControlView::fadeOutForcing(bool force) {
  // While TV out is available, only a forced request hides the controls.
  if (!force && ZARNTVOutManager::defaultManager().isTVOutAvailable()) return;
  isControlVisible_ = false;
  ui::View::animateWithDuration(kFadeDuration, [&] {
    if (topControlBar_) topControlBar_->setAlpha(0);
    if (bottomControlBar_) bottomControlBar_->setAlpha(0);
    if (streamPickerScrollView_) streamPickerScrollView_->setAlpha(0);
  });
}

void MoviePlayerControlView::fadeOut() {
  // The hide timer also ends here, so during AirPlay the controls stay up.
  if (isAirPlayActive()) return;
  fadeOutForcing(false);
}

void MoviePlayerControlView::startFadeOut() {
  std::weak_ptr<MoviePlayerControlView> weakSelf = std::static_pointer_cast<MoviePlayerControlView>(shared_from_this());
  fadeOutTimer_ =
      ns::Timer::scheduledTimer(kHideAfter, false, ns::bindWeak(weakSelf, &MoviePlayerControlView::fadeOut));
}

void MoviePlayerControlView::stopFadeOut() { fadeOutTimer_.invalidate(); }

std::shared_ptr<ui::View> MoviePlayerControlView::hitTest(ui::Point point) {
  auto hit = ui::View::hitTest(point);
  // A finger landing on one of the controls keeps them on show; a look at the screen does not.
  if (hit && hit.get() != this && ui::hitTestIsForATouch()) startFadeOut();
  return hit;
}

void MoviePlayerControlView::touchesEnded(const ui::Touch& touch) {
  // One tap toggles visibility, judged by the top bar's alpha. Two taps switch between aspect fit
  // and fill unless AirPlay is active. Any other tap count just shows the controls.
  if (touch.tapCount == 1) {
    if (topControlBar_ && topControlBar_->alpha() != 0) {
      fadeOut();
    } else {
      fadeIn();
    }
  } else if (touch.tapCount == 2) {
    auto player = moviePlayer();
    if (player && !isAirPlayActive()) {
      // Any mode other than AspectFit goes to AspectFit, and AspectFit goes to AspectFill,
      // animated over 0.2 s.
      const auto mode = player->scalingMode() == media::MovieScalingMode::AspectFit
                            ? media::MovieScalingMode::AspectFill
                            : media::MovieScalingMode::AspectFit;
      ui::View::animateWithDuration(0.2, 0, ui::AnimationOptionCurveEaseOut, [&] { player->setScalingMode(mode); });
    }
  } else {
    fadeIn();
  }
  // Runs after every branch; after a hide it only schedules a hide that repeats it.
  startFadeOut();
}

void MoviePlayerControlView::willMoveToSuperview(ui::View* newSuperview) {
  // Only removal (a null superview) tears down the hide timer, the observers and the refresh, so
  // no callback reaches a detached overlay.
  if (newSuperview) return;
  stopFadeOut();
  playbackStateObserver_.reset();
  finishObserver_.reset();
  killTimer();
}

// Playback ----------------------------------------------------------------------------------------

void MoviePlayerControlView::elapsedTimeChanged() {
  auto player = moviePlayer();
  if (isLive() || !player || !scrubView_) return;
  // The duration is pushed on every tick because a stream may learn it only after playback starts.
  scrubView_->setTotalTime(player->duration());
  scrubView_->setCurrentTime(player->currentPlaybackTime());
  if (isAirPlayActive()) {
    // Under AirPlay the buffer bar is cleared and the buffering panel is not updated.
    scrubView_->setBufferBar(0, 0);
  } else {
    // The bar runs from bufferStartTime_ (the seek point, see updateBufferView) to the playable
    // duration, which is NaN before the player is prepared.
    scrubView_->setBufferBar(bufferStartTime_, playableDurationOf(*player));
    updateBufferView();
  }
}

void MoviePlayerControlView::updateTimeLabel(double) {
  // The label is found by its tag because no member keeps it.
  auto label = std::dynamic_pointer_cast<ui::Label>(viewWithTag(kTimeLabelTag));
  auto player = moviePlayer();
  if (!label || !player) return;
  label->setText(zarn::formattedTimeFromInterval(player->duration()));
}

void MoviePlayerControlView::playStateDidChange() {
  auto player = moviePlayer();
  if (!player) return;
  auto playPause = std::dynamic_pointer_cast<ui::Button>(viewWithTag(kPlayPauseButtonTag));
  const auto state = player->playbackState();
  // Paused, interrupted or seeking: the controls are shown, then the hide set by fadeIn is
  // cancelled, so they stay up until play resumes. Reversing the two calls would leave a pending
  // hide.
  if (state == media::MoviePlaybackState::Paused || state == media::MoviePlaybackState::Interrupted ||
      isSeeking(state)) {
    fadeIn();
    if (playPause) {
      playPause->setImage(ui::Image::imageNamed("playercontrol_play.png"));
      playPause->setAccessibilityLabel(ns::localizedString("TV_Play_Label"));
    }
    stopFadeOut();
  } else if (state == media::MoviePlaybackState::Playing) {
    setNetworkActivity(false);
    bufferingIndicatorView_->setHidden(true);
    bufferingIndicator_->stopAnimating();
    if (playPause) {
      playPause->setImage(ui::Image::imageNamed("playercontrol_pause.png"));
      playPause->setAccessibilityLabel(ns::localizedString("TV_Pause_Label"));
    }
    // Restarts the refresh that pauseTimer or playbackDidFinish stopped.
    if (!durationTimer_.isValid()) scheduleRefresh();
  }
  // Stopped changes no icon and reaches only this step.
  if (!isAirPlayActive()) updateBufferView();
}

void MoviePlayerControlView::showBuffering(const char* textKey) {
  // Turns on the system network-activity indicator, and also shows the panel with its text and
  // spinner.
  setNetworkActivity(true);
  bufferingLabel_->setText(ns::localizedString(textKey));
  bufferingIndicatorView_->setHidden(false);
  bufferingIndicator_->startAnimating();
}

void MoviePlayerControlView::updateBufferView() {
  auto player = moviePlayer();
  if (!player) return;
  const auto state = player->playbackState();
  const double position = player->currentPlaybackTime();
  switch (state) {
    case media::MoviePlaybackState::SeekingForward:
    case media::MoviePlaybackState::SeekingBackward:
      // The −1 marks the buffer start for re-reading: the first Playing tick afterwards records
      // the position there. For example, after a seek to 95 s the bar starts at 95.
      bufferStartTime_ = -1.0;
      showBuffering("process_Seeking");
      break;
    case media::MoviePlaybackState::Interrupted:
      showBuffering("process_Buffering");
      previousPlaybackState_ = state;
      // Interrupted, Stopped and Paused return early without storing the position, so the next
      // Playing tick is compared with the last position seen while playing.
      return;
    case media::MoviePlaybackState::Stopped:
    case media::MoviePlaybackState::Paused:
      previousPlaybackState_ = state;
      return;
    case media::MoviePlaybackState::Playing: {
      // Stalled means: loaded data is known, the position moved less than 0.05 s since the last
      // tick, that tick was past 3 s, and the state was not Paused. Ticks at 10.00 then 10.02 give
      // buffering; 10.0 then 11.0 do not. The first tick after a pause is not judged.
      const bool stalled = !std::isnan(playableDurationOf(*player)) && position - previousTickTime_ < kStallThreshold &&
                           previousTickTime_ > kStallGracePeriod &&
                           previousPlaybackState_ != media::MoviePlaybackState::Paused;
      if (stalled) {
        showBuffering("process_Buffering");
      } else if (!isSeeking(previousPlaybackState_)) {
        setNetworkActivity(false);
        bufferingIndicatorView_->setHidden(true);
        bufferingIndicator_->stopAnimating();
      }
      if (bufferStartTime_ == -1.0) bufferStartTime_ = position;
      break;
    }
  }
  previousTickTime_ = position;
  previousPlaybackState_ = state;
}

void MoviePlayerControlView::togglePlayPause() {
  auto player = moviePlayer();
  if (!player) return;
  auto delegate = delegate_.lock();
  // Any state other than Playing, including Stopped and seeking, counts as "play".
  if (player->playbackState() != media::MoviePlaybackState::Playing) {
    // The breadcrumb records this function's name and line for crash reports.
    crash::Reporter::shared().leaveBreadcrumb(fmt::format("{} {} play", __func__, __LINE__));
    player->play();
    // The delegate hears of the change only after the player has acted.
    if (delegate) delegate->resumeVideoAfterPause();
  } else {
    player->pause();
    if (delegate) delegate->pauseVideo();
  }
}

void MoviePlayerControlView::stopPlayerPressed() {
  if (auto delegate = delegate_.lock()) delegate->stopPlayer();
}

// Logs analytics only; choosing the route is left to the volume view's button.
void MoviePlayerControlView::airplayButtonPushed() { AnalyticsManager::defaultManager().logWatchAirplay(); }

void MoviePlayerControlView::playbackDidFinish() {
  // Stops the refresh and puts the scrub thumb back to 0; the refresh restarts on the next Playing
  // state.
  killTimer();
  if (scrubView_) scrubView_->setCurrentTime(0);
}

// Scrubbing ---------------------------------------------------------------------------------------

void MoviePlayerControlView::pauseTimer() {
  // Scrubbing begins: the refresh stops, so ticks no longer call setCurrentTime under the user's
  // finger, the hide is cancelled and the buffer bar is cleared.
  killTimer();
  stopFadeOut();
  if (scrubView_) scrubView_->setBufferBar(0, 0);
}

void MoviePlayerControlView::displayThumbnail(double) {
  // isControlCollapsed is static, so it reflects the picker's shared state; a picker that is not
  // collapsed is toggled while the user scrubs.
  if (currentPlaylist_.lock() && streamPickerScrollView_ && !StreamPickerScrollView::isControlCollapsed()) {
    streamPickerScrollView_->toggleView();
  }
}

void MoviePlayerControlView::setNewPlaybackTime(double seconds) {
  auto player = moviePlayer();
  if (!player) return;
  // Duration 300 and a seek to 299.5 leave 0.5 < 1, so the next playlist item plays, or the player
  // stops for a single video; 298 seeks. Without a delegate nothing happens, and a NaN duration
  // always seeks.
  if (player->duration() - seconds < kSeekNearEnd) {
    if (auto delegate = delegate_.lock()) {
      if (currentPlaylist_.lock()) {
        delegate->playNextVideoWithSender(nullptr);
      } else {
        delegate->stopPlayer();
      }
    }
    return;
  }
  player->setCurrentPlaybackTime(seconds);
  // The position is pushed to the scrub view at once instead of waiting for the next tick.
  elapsedTimeChanged();
  resumeTimer();
}

void MoviePlayerControlView::resumeTimer() {
  // Restarts the refresh if the player is playing and refreshes the icon and the buffering panel.
  playStateDidChange();
  // With the status bar hidden (as layoutSubviews leaves it without TV out) the controls hide at
  // once; otherwise a hide is scheduled.
  if (ui::Application::sharedApplication().isStatusBarHidden()) {
    fadeOut();
  } else {
    startFadeOut();
  }
}
