/*
 * Builds the player's reports. Static helpers describe a video for the video-quality client and
 * fill the stream debug panel from the player's access log. Instance methods run a repeating
 * beacon timer, a one-shot Facebook watch-post timer and the Last.fm scrobbler. Timer callbacks
 * are bound through a weak pointer, so a tick after destruction does nothing. beaconVideo_ and
 * facebookVideo_ hold a video only while their timer is armed.
 */
#include "Classes/player/ZarnMoviePlayerReports.h"

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/analytics/ConvivaHelper.h"
#include "Classes/analytics/StreamDebugView.h"
#include "Classes/model/Rendition.h"
#include "Classes/model/StringHelpers.h"
#include "Classes/model/Video.h"
#include "Classes/player/LastFMScrobbler.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Log.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/vendor/facebook/GraphRequest.h"
#include "platform/vendor/facebook/Session.h"

namespace {

// The session's Last.fm state that startScrobbling requires.
constexpr std::int64_t kLastFmSignedIn = 2;
constexpr std::string_view kFacebookScrobbleEvent = "facebook_music_scrobble";

// Gives "N/A" whenever zarn::hasChars rejects the text, including when it is absent.
std::string orNotAvailable(const std::optional<std::string>& text) { return zarn::hasChars(text) ? *text : "N/A"; }

}  // namespace

// The asset name is "isrc - artist - title". A video with ISRC "X", artist "a" and no url-safe
// title gives "X - a - N/A"; a missing ISRC leaves the name starting with " - ".
quality::ContentInfo ZarnMoviePlayerReports::createConvivaSession(const Video& video) {
  ConvivaHelper::ensureInit();
  const std::string isrc = video.isrc().value_or("");
  auto info = quality::ContentInfo::createInfoForLightSessionWithAssetName(
      isrc + " - " + orNotAvailable(video.mainArtistUrlSafename()) + " - " + orNotAvailable(video.urlSafeTitle()));
  info.cdnName = "OTHER";

  auto& tags = info.tags;
  // A video without a title is tagged with an empty one rather than none.
  tags["title"] = video.title().value_or("");
  // Pointers to the video's optional fields. A tag is set only when its field has text, so an
  // absent field leaves no key at all rather than an empty one.
  const std::pair<const char*, const std::optional<std::string>*> optionalTags[] = {
      {"urlSafeArtistName", &video.mainArtistUrlSafename()},
      {"urlSafeTitle", &video.urlSafeTitle()},
      {"genre", &video.genre()},
      {"director", &video.director()},
      {"recordLabel", &video.recordLabel()},
      {"featuredArtists", &video.featuredArtist()},
      {"mainArtists", &video.mainArtist()},
  };
  for (const auto& [key, value] : optionalTags) {
    if (zarn::hasChars(*value)) tags[key] = **value;
  }
  tags["platform"] = AnalyticsManager::devicePlatformString();
  tags["isPremiere"] = video.isPremiere() ? "true" : "false";
  tags["isrc"] = isrc;
  const ZMSession& session = ZMSession::sharedInstance();
  // Registration uses "YES"/"NO", while isPremiere uses "true"/"false".
  tags["isRegistered"] = session.isLoggedIntoZARN() ? "YES" : "NO";

  info.isLive = video.isLiveStream();
  info.viewerId = session.zarnID();
  info.playerName = "ZARN iPhone " + ns::Bundle::mainBundle().shortVersionString();
  ns::logf("Created the measurement session for {}", info.assetName);
  return info;
}

// Without renditions the list is empty. A live video with several renditions gives at most one
// URL: with index 3 and two renditions, the first one's. Null renditions and renditions without a
// URL are skipped, so the list can be shorter than the renditions.
std::vector<std::string> ZarnMoviePlayerReports::generateURLArray(const Video& video, std::int64_t currentVideoIndex) {
  std::vector<std::string> urls;
  if (!video.renditions()) return urls;
  const auto& renditions = *video.renditions();
  if (video.isLive() && video.hasMultipleRendition()) {
    if (renditions.empty()) return urls;
    const bool inRange = currentVideoIndex >= 0 && currentVideoIndex < static_cast<std::int64_t>(renditions.size());
    const auto& chosen = renditions[inRange ? static_cast<std::size_t>(currentVideoIndex) : 0];
    if (auto url = chosen ? chosen->url() : std::nullopt) urls.push_back(url->absoluteString());
    return urls;
  }
  for (const auto& rendition : renditions) {
    if (auto url = rendition ? rendition->url() : std::nullopt) urls.push_back(url->absoluteString());
  }
  return urls;
}

// Only the newest access-log event is read, and stream URLs that fail to parse are left out of the
// renditions shown.
void ZarnMoviePlayerReports::updateStreamDebugInfo(StreamDebugView& panel, const media::MoviePlayerController& player,
                                                   const Video& video, std::int64_t currentVideoIndex) {
  const auto& log = player.accessLog();
  if (log.empty()) return;
  const auto& event = log.back();
  panel.updateIndicatedBitrate(event.indicatedBitrate);
  panel.updateObservedBitrate(event.observedBitrate);
  panel.updateNumberOfDroppedFrames(static_cast<int>(event.numberOfDroppedVideoFrames));
  panel.updateServerAddress(event.serverAddress);
  std::vector<ns::URL> renditions;
  for (const auto& text : generateURLArray(video, currentVideoIndex)) {
    if (auto url = ns::URL::parse(text)) renditions.push_back(*url);
  }
  // The played URI came from the player's own load; one that does not parse leaves the line as it is.
  if (const auto played = ns::URL::parse(event.URI)) panel.updateRenditions(renditions, *played);
}

// elapsedTime_ is not reset here; a fresh count needs setElapsedTime(0) first.
void ZarnMoviePlayerReports::startBeacon(std::shared_ptr<Video> video) {
  beaconVideo_ = std::move(video);
  std::weak_ptr<ZarnMoviePlayerReports> weak = weak_from_this();
  durationTimer_ = ns::Timer::scheduledTimer(kBeaconInterval, true,
                                             ns::bindWeak(weak, &ZarnMoviePlayerReports::recordDurationToBeaconing));
}

void ZarnMoviePlayerReports::recordDurationToBeaconing() {
  // The duration is checked before adding. With 35 s and a start at 0, the ticks report 10, 20, 30
  // and 40; the next tick sees 40 ≥ 35 and stops.
  if (!beaconVideo_ || elapsedTime_ >= beaconVideo_->duration()) {
    stopBeacon();
    return;
  }
  // The step is a fixed 10, not kBeaconInterval, so the two must change together.
  elapsedTime_ += 10;
  AnalyticsManager::defaultManager().beaconPlaybackDuration(beaconVideo_, static_cast<int>(elapsedTime_));
}

void ZarnMoviePlayerReports::stopBeacon() {
  durationTimer_.invalidate();
  beaconVideo_.reset();
}

void ZarnMoviePlayerReports::startFacebookScrobbleTimer(std::shared_ptr<Video> video) {
  const ZMSession& session = ZMSession::sharedInstance();
  // The connection, social sharing and the "publish_actions" permission are all required; if any
  // is missing, no timer is armed.
  if (!session.isConnectedToFacebook() || !session.isFacebookSocialEnabled()) return;
  const auto& granted = facebook::Session::activeSession().permissions();
  if (std::find(granted.begin(), granted.end(), "publish_actions") == granted.end()) return;
  ns::log("Facebook Scrobble - Starting timer.");
  facebookVideo_ = std::move(video);
  std::weak_ptr<ZarnMoviePlayerReports> weak = weak_from_this();
  facebookScrobbleTimer_ = ns::Timer::scheduledTimer(
      kFacebookWatchDelay, false, ns::bindWeak(weak, &ZarnMoviePlayerReports::onFacebookScrobbleTimerComplete));
}

void ZarnMoviePlayerReports::onFacebookScrobbleTimerComplete() {
  // The video is moved out, so a second run of this method finds none and posts nothing.
  facebookScrobbleTimer_.invalidate();
  auto video = std::move(facebookVideo_);
  auto webURL = video ? video->webURL() : std::nullopt;
  if (!webURL) {
    // Facebook needs the page of the video; without one there is nothing to post.
    ns::log(ns::LogLevel::Warning, "Facebook Scrobble - The video has no web page; nothing is posted.");
    return;
  }
  facebook::GraphRequest request(facebook::Session::activeSession().accessToken(), "me/video.watches",
                                 {{"video", webURL->absoluteString()}}, "POST");
  ns::log("Facebook Scrobble: Making music.listens scrobble call.");
  auto& analytics = AnalyticsManager::defaultManager();
  // A timed event starts here and is ended by the completion with "success" or "error", or by
  // cancelFacebookPost with "cancelled".
  analytics.logEvent(std::string(kFacebookScrobbleEvent), true);
  std::weak_ptr<ZarnMoviePlayerReports> weak = weak_from_this();
  facebookRequest_ = request.start([weak](const ns::Value&, const std::optional<facebook::Error>& error) {
    // Clearing the handle makes isFacebookPostInFlight false once the call has answered.
    if (auto self = weak.lock()) self->facebookRequest_ = {};
    auto& analytics = AnalyticsManager::defaultManager();
    if (error) {
      ns::logf(ns::LogLevel::Warning, "Facebook Scrobble -  Scrobble call failed: {}.  Description: {}",
               error->localizedDescription, error->localizedDescription);
      analytics.endTimedEvent(std::string(kFacebookScrobbleEvent), "result", "error");
      return;
    }
    ns::log("Facebook Scrobble - Success!");
    analytics.endTimedEvent(std::string(kFacebookScrobbleEvent), "result", "success");
  });
}

void ZarnMoviePlayerReports::cancelFacebookScrobble() {
  facebookScrobbleTimer_.invalidate();
  facebookVideo_.reset();
}

void ZarnMoviePlayerReports::cancelFacebookPost() {
  if (!facebookRequest_) return;
  facebookRequest_ = {};  // its completion never runs now
  ns::log("Facebook Scrobble - Scrobble call cancelled.");
  AnalyticsManager::defaultManager().endTimedEvent(std::string(kFacebookScrobbleEvent), "result", "cancelled");
}

// The user must be signed in to Last.fm and have scrobbling enabled. One scrobbler is kept and
// pointed at each new video.
void ZarnMoviePlayerReports::startScrobbling(const std::shared_ptr<Video>& video) {
  const ZMSession& session = ZMSession::sharedInstance();
  if (session.lastFmState() != kLastFmSignedIn || !session.isLastFmScrobblingEnabled()) return;
  if (!lastFMScrobbler_) {
    lastFMScrobbler_ = LastFMScrobbler::initWithVideo(video);
  } else {
    lastFMScrobbler_->setVideo(video);
  }
  lastFMScrobbler_->startScrobbling();
}

void ZarnMoviePlayerReports::endScrobbling(double endTime) {
  if (lastFMScrobbler_) lastFMScrobbler_->endScrobblingWithEndTime(endTime);
}
