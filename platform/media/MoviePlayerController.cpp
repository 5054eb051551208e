/*
 * Runs a movie player as a main-thread state machine. prepareToPlay either accepts an existing
 * local file at once, or fetches the URL; the fetch follows a master playlist's first variant one
 * hop and accepts a media playlist, recording its duration and an access-log entry.
 * changeLoadState and changePlaybackState post notifications only on a real change. The position
 * is computed, not decoded: position_ plus the monotonic time since playingSince_, capped at a
 * known duration. endTimer_ finishes playback when that duration is reached. cancelWork stops the
 * fetch and the timer, and failing or finishing posts the finish notification with a reason.
 */
#include "platform/media/MoviePlayerController.h"
#include "platform/foundation/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/foundation/URL.h"
#include "platform/media/StreamPlaylist.h"
#include "platform/ui/Device.h"

namespace media {

namespace {

// NaN marks an unknown duration or position; every test for it uses std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr ns::TimeInterval kFetchTimeout = 30.0;

// Uses the monotonic clock, so a change of the wall clock does not move the playback position.
double secondsSince(ns::MonoTime since) {
  return std::chrono::duration<double>(ns::Clock::current().monotonicNow() - since).count();
}

}  // namespace

// Duration and position start unknown until the content becomes playable.
MoviePlayerController::MoviePlayerController()
    : duration_(kNaN), position_(kNaN), view_(ui::View::create(ui::Screen::mainScreen()->bounds())) {
  view_->setBackgroundColor(ui::Color::blackColor());
}

MoviePlayerController::MoviePlayerController(std::string contentURL) : MoviePlayerController() {
  contentURL_ = std::move(contentURL);
}

MoviePlayerController::~MoviePlayerController() = default;

// The same URL keeps the current state. A new one cancels any fetch or end timer, stops playback
// and resets load state and times to unknown.
void MoviePlayerController::setContentURL(std::string url) {
  NS_ASSERT_MAIN_THREAD();
  if (url == contentURL_) return;
  cancelWork();
  playWhenReady_ = false;
  if (playbackState_ != MoviePlaybackState::Stopped) changePlaybackState(MoviePlaybackState::Stopped);
  contentURL_ = std::move(url);
  loadState_ = MovieLoadStateUnknown;
  duration_ = kNaN;
  position_ = kNaN;
}

void MoviePlayerController::prepareToPlay() {
  NS_ASSERT_MAIN_THREAD();
  ++calls_.prepareToPlay;
  // The call is counted even when it returns early. A second call while loading or once prepared
  // does nothing.
  if (contentURL_.empty() || loading_ || isPreparedToPlay()) return;
  const auto url = ns::URL::parse(contentURL_);
  // A URL that fails to parse is not treated as a file; its raw text is fetched by startLoad.
  if (url && url->scheme() == "file") {
    // A local movie: nothing to fetch and nothing decoded, so its length is not known.
    if (!ns::isRegularFile(url->decodedPath())) {
      ns::logf(ns::LogLevel::Warning, "Movie file not found: {}", contentURL_);
      fail();
      return;
    }
    sourceType_ = MovieSourceType::File;
    becomePlayable();
    return;
  }
  startLoad(contentURL_, std::nullopt);
}

// variantBitrate is empty for the first request and holds the declared bandwidth when following a
// variant. loadFinished uses it to refuse a second master hop.
void MoviePlayerController::startLoad(const std::string& url, std::optional<double> variantBitrate) {
  loading_ = true;
  ++calls_.loads;
  ns::URLRequest request{.method = "GET", .url = url};
  request.timeout = kFetchTimeout;
  // The player owns the fetch: stop() and destruction cancel it, and a cancelled fetch answers
  // with Cancelled without touching the player.
  fetch_ = ns::URLLoader::sendAsync(std::move(request), [this, url, variantBitrate](ns::URLResponse response) {
    if (response.error.code == ns::URLErrorCode::Cancelled) return;
    loadFinished(url, variantBitrate, std::move(response));
  });
}

void MoviePlayerController::loadFinished(const std::string& url, std::optional<double> variantBitrate,
                                         ns::URLResponse response) {
  // Holds the player alive while notification observers run, when a shared_ptr owns it.
  const auto keep = weak_from_this().lock();
  fetch_.detach();
  loading_ = false;
  // Any status outside 200 to 299, such as 404, fails the load.
  if (response.error || response.statusCode < 200 || response.statusCode >= 300) {
    ns::logf(ns::LogLevel::Warning, "Movie load failed ({}): {}", response.statusCode, url);
    fail();
    return;
  }
  const StreamPlaylist playlist = StreamPlaylist::parse(response.body);
  // The response's own URL, when it names one, is the base that relative variant URIs resolve
  // against.
  const std::string& finalURL = response.url.empty() ? url : response.url;
  switch (playlist.kind) {
    case StreamPlaylist::Kind::NotAPlaylist:
      ns::logf(ns::LogLevel::Warning, "Movie content is not a playlist: {}", url);
      fail();
      return;
    case StreamPlaylist::Kind::Master: {
      // One hop only: a variant that is a master playlist again is not content.
      if (variantBitrate) {
        ns::logf(ns::LogLevel::Warning, "Movie variant is a master playlist: {}", url);
        fail();
        return;
      }
      const auto base = ns::URL::parse(finalURL);
      // Only the first listed variant is tried; a relative URI resolves against finalURL.
      const auto variant = base ? ns::URL::parse(playlist.variants.front().uri, *base) : std::nullopt;
      if (!variant || !variant->isHttp()) {
        ns::logf(ns::LogLevel::Warning, "Movie variant unusable: {}", playlist.variants.front().uri);
        fail();
        return;
      }
      startLoad(variant->absoluteString(), playlist.variants.front().bandwidth);
      return;
    }
    case StreamPlaylist::Kind::Media: {
      sourceType_ = MovieSourceType::Streaming;
      // A playlist without an end marker has an unknown duration, so armEnd never schedules an
      // end.
      duration_ = playlist.ended ? playlist.totalDuration : kNaN;
      const auto parsed = ns::URL::parse(finalURL);
      // Nothing measures throughput, so the observed bitrate repeats the declared one; both are 0
      // when a media playlist was fetched directly.
      accessLog_.push_back({.URI = finalURL,
                            .serverAddress = parsed ? parsed->host() : std::string(),
                            .indicatedBitrate = variantBitrate.value_or(0),
                            .observedBitrate = variantBitrate.value_or(0),
                            .numberOfDroppedVideoFrames = 0});
      becomePlayable();
      return;
    }
  }
}

void MoviePlayerController::becomePlayable() {
  const auto keep = weak_from_this().lock();
  position_ = 0;
  changeLoadState(MovieLoadStatePlayable);
  if (loadState_ != MovieLoadStatePlayable) return;  // an observer stopped the player
  // Plays when autoplay is on, or when play() was called before the content was ready.
  if (shouldAutoplay_ || playWhenReady_) play();
}

// Posts the error finish only; load state and playback state are left as they are.
void MoviePlayerController::fail() {
  playWhenReady_ = false;
  postFinish(static_cast<int>(MovieFinishReason::PlaybackError));
}

void MoviePlayerController::play() {
  NS_ASSERT_MAIN_THREAD();
  ++calls_.play;
  // Not ready yet: the request is remembered and becomePlayable calls play() again once loading
  // succeeds.
  if (!isPreparedToPlay()) {
    playWhenReady_ = true;
    prepareToPlay();
    return;
  }
  changePlaybackState(MoviePlaybackState::Playing);
}

void MoviePlayerController::pause() {
  NS_ASSERT_MAIN_THREAD();
  ++calls_.pause;
  playWhenReady_ = false;
  if (playbackState_ == MoviePlaybackState::Playing) changePlaybackState(MoviePlaybackState::Paused);
}

void MoviePlayerController::stop() {
  ++calls_.stop;
  cancelWork();
  playWhenReady_ = false;
  if (playbackState_ != MoviePlaybackState::Stopped) changePlaybackState(MoviePlaybackState::Stopped);
  // The position returns to 0 only when prepared; otherwise it stays unknown.
  if (isPreparedToPlay()) position_ = 0;
}

void MoviePlayerController::cancelWork() {
  fetch_.cancel();
  // Assigning an empty handle after cancelling lets go of the old task.
  fetch_ = ns::URLTaskHandle();
  loading_ = false;
  endTimer_.invalidate();
}

// With position_ 10, playback started 4.5 seconds ago and duration 12, this gives min(14.5, 12) =
// 12.
double MoviePlayerController::currentPlaybackTime() const {
  if (std::isnan(position_)) return kNaN;
  double now = position_;
  if (playingSince_) now += secondsSince(*playingSince_);
  return std::isnan(duration_) ? now : std::min(now, duration_);
}

// NaN makes the position unknown and disarms the end timer. Other values clamp to the range 0 to
// duration: -3 gives 0, and 99 with duration 60 gives 60. Restarting playingSince_ makes elapsed
// time count from the new position before the end is rearmed.
void MoviePlayerController::setCurrentPlaybackTime(double seconds) {
  NS_ASSERT_MAIN_THREAD();
  if (std::isnan(seconds)) {
    position_ = kNaN;
    if (playingSince_) playingSince_ = ns::Clock::current().monotonicNow();
    endTimer_.invalidate();
    return;
  }
  seconds = std::max(0.0, seconds);
  if (!std::isnan(duration_)) seconds = std::min(seconds, duration_);
  position_ = seconds;
  if (playingSince_) playingSince_ = ns::Clock::current().monotonicNow();
  armEnd();
}

// Folds the elapsed play time into position_ and stops the clock, so time already played is not
// counted twice after a state change.
void MoviePlayerController::settlePosition() {
  if (!playingSince_) return;
  position_ = currentPlaybackTime();
  playingSince_.reset();
}

void MoviePlayerController::armEnd() {
  endTimer_.invalidate();
  if (!playingSince_ || std::isnan(duration_)) return;
  if (std::isnan(position_)) return;
  // With duration 60 and position 45 the timer fires after 15 seconds; a position past the end
  // fires at once.
  const double left = std::max(0.0, duration_ - position_);
  endTimer_ = ns::Timer::scheduledTimer(left, false, [this](ns::Timer&) {
    const auto keep = weak_from_this().lock();
    settlePosition();
    // After settling, the position is set exactly to the duration, so clock drift cannot leave it
    // short of the end.
    position_ = duration_;
    finishPlayback(MovieFinishReason::PlaybackEnded);
  });
}

void MoviePlayerController::changeLoadState(unsigned state) {
  if (state == loadState_) return;
  loadState_ = state;
  ns::NotificationCenter::defaultCenter().post(MPMoviePlayerLoadStateDidChangeNotification, this);
}

// Settles first, so the time played in the old state is kept. Only Playing restarts the clock, and
// armEnd disarms the timer in any other state.
void MoviePlayerController::changePlaybackState(MoviePlaybackState state) {
  if (state == playbackState_) return;
  settlePosition();
  playbackState_ = state;
  if (state == MoviePlaybackState::Playing) playingSince_ = ns::Clock::current().monotonicNow();
  armEnd();
  ns::NotificationCenter::defaultCenter().post(MPMoviePlayerPlaybackStateDidChangeNotification, this);
}

void MoviePlayerController::finishPlayback(MovieFinishReason reason) {
  finishPlaybackWithReason(static_cast<int>(reason));
}

void MoviePlayerController::finishPlaybackWithReason(int reason) {
  NS_ASSERT_MAIN_THREAD();
  const auto keep = weak_from_this().lock();
  // Cancels work and settles the position before stopping, then posts the finish with the caller's
  // reason.
  cancelWork();
  playWhenReady_ = false;
  settlePosition();
  if (playbackState_ != MoviePlaybackState::Stopped) changePlaybackState(MoviePlaybackState::Stopped);
  postFinish(reason);
}

void MoviePlayerController::postFinish(int reason) {
  ns::Value info = ns::Value::object();
  // The reason travels as an integer in the notification's user info, under the finish-reason key.
  info[std::string(MPMoviePlayerPlaybackDidFinishReasonUserInfoKey)] = reason;
  ns::NotificationCenter::defaultCenter().post(finishNotificationName(), this, info);
}

void MoviePlayerController::setLoadState(unsigned state) {
  NS_ASSERT_MAIN_THREAD();
  // Goes through changeLoadState, so setting the current state again posts nothing.
  changeLoadState(state);
}

void MoviePlayerController::setPlaybackState(MoviePlaybackState state) {
  NS_ASSERT_MAIN_THREAD();
  changePlaybackState(state);
}

void MoviePlayerController::setAirPlayVideoActive(bool active) {
  NS_ASSERT_MAIN_THREAD();
  // Posts only when the flag actually changes.
  if (active == airPlayVideoActive_) return;
  airPlayVideoActive_ = active;
  ns::NotificationCenter::defaultCenter().post(MPMoviePlayerIsAirPlayVideoActiveDidChangeNotification, this);
}

MoviePlayerViewController::MoviePlayerViewController(std::string contentURL)
    : moviePlayer_(std::make_shared<MoviePlayerController>()) {
  // An empty URL leaves the new player without content.
  if (!contentURL.empty()) moviePlayer_->setContentURL(std::move(contentURL));
}

void MoviePlayerViewController::loadView() { setView(moviePlayer_->view()); }

}  // namespace media

namespace media {

void presentMoviePlayerViewControllerAnimated(const std::shared_ptr<ui::ViewController>& presenter,
                                              std::shared_ptr<ui::ViewController> player) {
  NS_ASSERT_MAIN_THREAD();
  // Nothing happens when either controller is null.
  if (!presenter || !player) return;
  presenter->presentViewController(std::move(player), true);
}

void dismissMoviePlayerViewControllerAnimated(const std::shared_ptr<ui::ViewController>& presenter) {
  NS_ASSERT_MAIN_THREAD();
  // Dismisses only when the presenter has something presented.
  if (!presenter || !presenter->presentedViewController()) return;
  presenter->dismissViewControllerAnimated(true);
}

}  // namespace media
