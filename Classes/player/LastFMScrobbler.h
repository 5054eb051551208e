#pragma once
// Reports the video being watched to the user's Last.fm account. When content can play it opens a
// mobile session of its own with the stored Last.fm user name and keychain password and announces
// the video as now playing; when playback ends after enough was watched it scrobbles the video; in
// every other case it drops the session. The player owns one per player: made for its first video,
// told each later video (`setVideo`), started when content can play and ended with the position
// reached.
//
// Rules:
// - A session is asked for only while "lastFMScrobblingEnabled" is on and the video lasts at least
//   31 s; a new start forgets any key held and abandons the earlier session's calls in flight.
// - The end scrobbles when the switch is still on and at least min(duration / 2, 240) whole seconds
//   were played; otherwise (a NaN position included) the session is dropped. Without a video (a
//   dropped scrobbler) an end only drops again. A session or now-playing reply still to come at the
//   end is abandoned: nothing is announced for a video that stopped.
// - A scrobble always begins the timed event "lastFm_scrobble"; only with a session key is it sent
//   (its timestamp read from the clock then), and only its reply ends the event ("Result":
//   "Success", or "Error" with "LastFM_ScrobbleFailed"), whereupon the session is dropped.
// - Titles and artists go out with every "&" written "and"; the client form-encodes each value.
// - Replies are UTF-8 JSON. An error reply drops the session; a reply without the member looked
//   for, one that is not JSON, or no reply at all changes nothing before the scrobble.
// - Dropping the session forgets the video and the key.
//
// Main thread only (the client calls back on the main queue; a scrobbler that goes away takes its
// calls with it).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Secret.h"
#include "platform/vendor/lastfm/WebServiceClient.h"

class Video;

inline constexpr std::string_view kLastFmScrobbleEvent = "lastFm_scrobble";
inline constexpr std::string_view kLastFmScrobbleFailedEvent = "LastFM_ScrobbleFailed";

class LastFMScrobbler {
public:
  static std::shared_ptr<LastFMScrobbler> initWithVideo(std::shared_ptr<Video> video);
  explicit LastFMScrobbler(std::shared_ptr<Video> video,
                           lastfm::Configuration configuration = lastfm::Configuration::fromSettings());
  ~LastFMScrobbler();
  LastFMScrobbler(const LastFMScrobbler&) = delete;
  LastFMScrobbler& operator=(const LastFMScrobbler&) = delete;

  std::shared_ptr<Video> video() const { return video_; }
  void setVideo(std::shared_ptr<Video> video) { video_ = std::move(video); }
  // The key of the mobile session held; empty when there is none.
  const ns::Secret& sessionID() const { return sessionID_; }

  void startScrobbling();
  // `endTime`: seconds of the video played.
  void endScrobblingWithEndTime(double endTime);

  // The steps, each answered by the call after it.
  void requestSession();
  void loginCallback(lastfm::CallId call, const lastfm::CallReply& reply);
  void updateNowPlaying();
  void updateNowPlayingCallback(lastfm::CallId call, const lastfm::CallReply& reply);
  void scrobble();
  void scrobbleCallback(lastfm::CallId call, const lastfm::CallReply& reply);
  void killSession();

  // Seconds that must be played for a video of `duration` seconds to be scrobbled.
  static std::int64_t scrobbleThreshold(std::int64_t duration);

private:
  using Step = void (LastFMScrobbler::*)(lastfm::CallId, const lastfm::CallReply&);
  lastfm::CallId perform(std::string_view method, lastfm::Parameters parameters, Step step);
  // Abandons the session request or the now-playing call in flight, whose replies no longer apply.
  void abandonSessionCall();

  std::shared_ptr<Video> video_;
  ns::Secret sessionID_;
  std::unique_ptr<lastfm::WebServiceClient> client_;
  // The session request or now-playing call in flight.
  std::optional<lastfm::CallId> sessionCall_;
  // The scrobble of the current run; an earlier run's scrobble still reports, but no longer ends
  // the session of a later start.
  std::optional<lastfm::CallId> scrobbleCall_;
};
