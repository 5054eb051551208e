/*
 * Runs one Last.fm exchange per playback. startScrobbling clears the key and pending call, then
 * either asks for a mobile session or drops it. loginCallback stores the key and announces the
 * video through updateNowPlaying. endScrobblingWithEndTime either scrobbles or drops the session.
 * Every request goes through perform, which routes its reply to a member step. sessionCall_ tracks
 * the session or now-playing call so it can be cancelled. scrobbleCall_ marks the current run's
 * scrobble, so an older scrobble's reply cannot end a newer session.
 */
#include "Classes/player/LastFMScrobbler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/model/Video.h"
#include "Classes/session/ZMLastFMSession.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Redact.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/foundation/UserDefaults.h"

namespace {

constexpr std::string_view kMobileSessionMethod = "auth.getMobileSession";
constexpr std::string_view kNowPlayingMethod = "track.updateNowPlaying";
constexpr std::string_view kScrobbleMethod = "track.scrobble";

// Videos shorter than this many seconds never open a session.
constexpr std::int64_t kShortestScrobbledDuration = 31;
// The cap on the threshold: a 600 s video scrobbles after 240 s.
constexpr std::int64_t kLongestScrobbleThreshold = 240;

bool isScrobblingEnabled() { return ns::UserDefaults::standard().boolForKey(kLastFMScrobblingEnabledKey); }

// Last.fm is sent "and" for every "&" of a title or an artist.
std::string withoutAmpersands(const std::optional<std::string>& text) {
  std::string written;
  for (char c : text.value_or("")) {
    if (c == '&') {
      written += "and";
    } else {
      written += c;
    }
  }
  return written;
}

// The reply as a JSON object; nothing when no reply came or it is not one.
std::optional<ns::Value> replyObject(const lastfm::CallReply& reply) {
  if (reply.error) {
    ns::logf("***LastFMScrobbler: no reply from Last.fm: {}", reply.error.description);
    return std::nullopt;
  }
  auto parsed = ns::readJSON(reply.data);
  if (!parsed || !parsed.value.is_object()) return std::nullopt;
  return std::move(parsed.value);
}

std::string secondsSince1970Now() {
  const auto now = ns::Clock::current().now();
  // Whole seconds, truncated, of the clock's time since its epoch, sent as the scrobble's
  // timestamp.
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count());
}

}  // namespace

std::shared_ptr<LastFMScrobbler> LastFMScrobbler::initWithVideo(std::shared_ptr<Video> video) {
  return std::make_shared<LastFMScrobbler>(std::move(video));
}

LastFMScrobbler::LastFMScrobbler(std::shared_ptr<Video> video, lastfm::Configuration configuration)
    : video_(std::move(video)), client_(std::make_unique<lastfm::WebServiceClient>(std::move(configuration))) {}

LastFMScrobbler::~LastFMScrobbler() = default;

std::int64_t LastFMScrobbler::scrobbleThreshold(std::int64_t duration) {
  // Floors the half for negative durations too. For 61 it gives 30; for -3 it gives -((1+3)/2) =
  // -2, which is floor(-1.5).
  const std::int64_t half = duration >= 0 ? duration / 2 : -((1 - duration) / 2);  // rounded down
  return std::min(half, kLongestScrobbleThreshold);
}

void LastFMScrobbler::startScrobbling() {
  NS_ASSERT_MAIN_THREAD();
  // The key is cleared and the old session call cancelled before any new request, so a late reply
  // from an earlier start sets nothing. The old scrobble is only forgotten, not cancelled, so it
  // still reports.
  sessionID_ = ns::Secret();
  abandonSessionCall();
  scrobbleCall_.reset();
  if (isScrobblingEnabled() && video_ && video_->duration() >= kShortestScrobbledDuration) {
    requestSession();
  } else {
    // killSession also drops the video, so a later end without setVideo only drops again.
    killSession();
  }
}

void LastFMScrobbler::endScrobblingWithEndTime(double endTime) {
  NS_ASSERT_MAIN_THREAD();
  // The video no longer plays: a session or now-playing reply still to come would announce it.
  abandonSessionCall();
  // A NaN endTime fails the comparison, so the session is dropped. For example, a 300 s video
  // needs an endTime of at least 150.
  if (isScrobblingEnabled() && video_ && endTime >= static_cast<double>(scrobbleThreshold(video_->duration()))) {
    scrobble();
  } else {
    killSession();
  }
}

void LastFMScrobbler::requestSession() {
  const std::string username = ns::UserDefaults::standard().stringForKey(kLastFMUsernameKey).value_or("");
  const ns::Secret password = ZMLastFMSession::storedPassword(username);
  lastfm::Parameters parameters{{"username", username},
                                {"authToken", lastfm::WebServiceClient::authToken(username, password.reveal())},
                                {"api_key", lastfm::apiKeyFromSettings()}};
  sessionCall_ = perform(kMobileSessionMethod, std::move(parameters), &LastFMScrobbler::loginCallback);
}

void LastFMScrobbler::loginCallback(lastfm::CallId, const lastfm::CallReply& reply) {
  // This call has answered, so it is cleared before anything else; a later abandon must not cancel
  // it.
  sessionCall_.reset();
  const auto object = replyObject(reply);
  if (!object) return;
  if (object->contains("session")) {
    const ns::Value& session = (*object)["session"];
    // A key that is missing or not text is stored as empty, and updateNowPlaying then sends
    // nothing.
    sessionID_ = ns::Secret(session.is_object() ? ns::textValue(session.value("key", ns::Value())).value_or("") : "");
    updateNowPlaying();
  } else if (object->contains("error")) {
    killSession();
  }
}

void LastFMScrobbler::updateNowPlaying() {
  // Nothing is sent without a key (no session yet, or one dropped) or after killSession cleared
  // the video.
  if (sessionID_.empty() || !video_) return;
  lastfm::Parameters parameters{{"track", withoutAmpersands(video_->title())},
                                {"artist", withoutAmpersands(video_->mainArtist())},
                                {"duration", std::to_string(video_->duration())},
                                {"api_key", lastfm::apiKeyFromSettings()},
                                {"sk", sessionID_.reveal()}};
  // Kept in sessionCall_ so that an end arriving before the reply cancels the announcement.
  sessionCall_ = perform(kNowPlayingMethod, std::move(parameters), &LastFMScrobbler::updateNowPlayingCallback);
}

void LastFMScrobbler::updateNowPlayingCallback(lastfm::CallId, const lastfm::CallReply& reply) {
  sessionCall_.reset();
  const auto object = replyObject(reply);
  // Only a reply that has an error member and no nowplaying member drops the session. Any other
  // reply is ignored.
  if (!object || object->contains("nowplaying") || !object->contains("error")) return;
  ns::logf(ns::LogLevel::Debug, "LastFMScrobblingStatePlayingNow error: {}", ns::redact::json(*object));
  killSession();
}

void LastFMScrobbler::scrobble() {
  // The true argument begins a timed event. It begins before the key check, so every qualifying
  // end begins it, whether or not anything is sent.
  AnalyticsManager::defaultManager().logEvent(std::string(kLastFmScrobbleEvent), true);
  if (sessionID_.empty() || !video_) return;
  lastfm::Parameters parameters{{"track[0]", withoutAmpersands(video_->title())},
                                {"timestamp[0]", secondsSince1970Now()},
                                {"artist[0]", withoutAmpersands(video_->mainArtist())},
                                {"duration[0]", std::to_string(video_->duration())},
                                {"api_key", lastfm::apiKeyFromSettings()},
                                {"sk", sessionID_.reveal()}};
  scrobbleCall_ = perform(kScrobbleMethod, std::move(parameters), &LastFMScrobbler::scrobbleCallback);
}

void LastFMScrobbler::scrobbleCallback(lastfm::CallId call, const lastfm::CallReply& reply) {
  // A reply to an earlier run's scrobble still logs its result, but it leaves the current run's
  // call and session alone.
  const bool currentRun = call == scrobbleCall_;
  if (currentRun) scrobbleCall_.reset();
  if (const auto object = replyObject(reply)) {
    AnalyticsManager& analytics = AnalyticsManager::defaultManager();
    if (object->contains("scrobbles")) {
      analytics.endTimedEvent(std::string(kLastFmScrobbleEvent), "Result", "Success");
      ns::logf(ns::LogLevel::Debug, "LastFMScrobblingStateSubmission success: {}",
               ns::redact::json((*object)["scrobbles"]));
    } else if (object->contains("error")) {
      analytics.endTimedEvent(std::string(kLastFmScrobbleEvent), "Result", "Error");
      ns::logf(ns::LogLevel::Debug, "LastFMScrobblingStateSubmission error: {}", ns::redact::json(*object));
      analytics.logEvent(std::string(kLastFmScrobbleFailedEvent));
    }
  }
  // Only the current run's reply drops the session, which also clears the video. A repeated end
  // then only drops again.
  if (currentRun) killSession();
}

void LastFMScrobbler::killSession() {
  abandonSessionCall();
  video_.reset();
  sessionID_ = ns::Secret();
}

// Each reply goes to the given member step, for example &LastFMScrobbler::loginCallback for the
// session request. The returned id is what cancel and the run check compare.
lastfm::CallId LastFMScrobbler::perform(std::string_view method, lastfm::Parameters parameters, Step step) {
  // The client is ours and never calls back once it is gone, so `this` outlives every call.
  return client_->performMethod(
      method, std::move(parameters), true, "POST",
      [this, step](lastfm::CallId call, const lastfm::CallReply& reply) { (this->*step)(call, reply); });
}

void LastFMScrobbler::abandonSessionCall() {
  // Cancels only the tracked session or now-playing call; the scrobble call is never cancelled
  // here.
  if (sessionCall_) client_->cancel(*sessionCall_);
  sessionCall_.reset();
}
