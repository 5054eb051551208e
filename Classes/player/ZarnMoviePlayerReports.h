#pragma once
// What the on-demand player reports while content plays, besides its calls to the analytics facade:
// the 10 s progress beacon, the Facebook watch activity 15 s after a content player was made, the
// Last.fm scrobbler, and the description of a video for the video-quality analytics client.
//
// The beacon counts wall-clock time while the content is loaded, paused or not, until it reaches
// the video's duration: a 35 s video reports 10, 20, 30 and 40. Every report is fire-and-forget.
// The player owns one of these for its whole life. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLLoader.h"
#include "platform/vendor/quality/ContentInfo.h"

class LastFMScrobbler;
class StreamDebugView;
class Video;

namespace media {
class MoviePlayerController;
}

class ZarnMoviePlayerReports : public std::enable_shared_from_this<ZarnMoviePlayerReports> {
public:
  static constexpr double kBeaconInterval = 10.0;
  static constexpr double kFacebookWatchDelay = 15.0;

  // The video-quality client's description of an on-demand video (the client is initialised first).
  static quality::ContentInfo createConvivaSession(const Video& video);
  // The stream URLs of a video: only the chosen camera's (the first when `currentVideoIndex` is out
  // of range) for a live video of several renditions, otherwise every rendition's that has one.
  static std::vector<std::string> generateURLArray(const Video& video, std::int64_t currentVideoIndex);

  // The stream diagnostics panel from the newest event of `player`'s access log (nothing without
  // one): bitrates, dropped frames, server, and the URL played among the video's stream URLs.
  static void updateStreamDebugInfo(StreamDebugView& panel, const media::MoviePlayerController& player,
                                    const Video& video, std::int64_t currentVideoIndex);

  // The beacon, from the moment the content can play; a running beacon starts again.
  void startBeacon(std::shared_ptr<Video> video);
  void recordDurationToBeaconing();
  void stopBeacon();
  bool isBeaconing() const { return durationTimer_.isValid(); }
  std::int64_t elapsedTime() const { return elapsedTime_; }
  void setElapsedTime(std::int64_t seconds) { elapsedTime_ = seconds; }

  // Arms the watch post when the user is connected to Facebook, shares socially and granted
  // "publish_actions"; otherwise nothing.
  void startFacebookScrobbleTimer(std::shared_ptr<Video> video);
  void onFacebookScrobbleTimerComplete();
  // The content ended or the player closed: no post from now on.
  void cancelFacebookScrobble();
  bool isFacebookScrobbleArmed() const { return facebookScrobbleTimer_.isValid(); }
  // The player closed: a post still in flight is cancelled and its timed event ends ("cancelled").
  void cancelFacebookPost();
  bool isFacebookPostInFlight() const { return static_cast<bool>(facebookRequest_); }

  // The content can play: scrobbling follows `video` when the user signed in to Last.fm and turned
  // scrobbling on.
  void startScrobbling(const std::shared_ptr<Video>& video);
  // The content ended or the player was quit at `endTime` seconds (no scrobbler: nothing).
  void endScrobbling(double endTime);
  std::shared_ptr<LastFMScrobbler> lastFMScrobbler() const { return lastFMScrobbler_; }

private:
  ns::TimerHandle durationTimer_;
  std::shared_ptr<Video> beaconVideo_;
  std::int64_t elapsedTime_ = 0;
  ns::TimerHandle facebookScrobbleTimer_;
  std::shared_ptr<Video> facebookVideo_;
  ns::URLTaskHandle facebookRequest_;
  std::shared_ptr<LastFMScrobbler> lastFMScrobbler_;
};
