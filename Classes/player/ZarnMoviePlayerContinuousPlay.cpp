// Continuous play: the recommendation session of a player started by video, artist or genre, the
// playlist order of a player started with a playlist, and the choice of what plays next.

#include <fmt/format.h>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/api/CatalogueRequests.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Video.h"
#include "Classes/player/PlayerSupport.h"
#include "Classes/player/ZarnMoviePlayerController.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/foundation/Value.h"
#include "platform/vendor/crash/CrashReporter.h"

using namespace zarn::player;

// Starts a video as the first entry of a recommendation session. The video goes into
// sessionVideos_ before it plays, so sessionPositionOfCurrentVideo can find it when playNextVideo
// runs. A null video only logs.
void ZarnMoviePlayerController::playVideo(const std::shared_ptr<Video>& video, std::int64_t sessionType) {
  NS_ASSERT_MAIN_THREAD();
  if (!video) {
    ns::log("***ZarnMoviePlayerController: Failed to playVideo:ofType:.  Video object is nil!");
    return;
  }
  breadcrumb("Begin playVideo:type:");
  sessionVideos_.push_back(video);
  playVideo(video);
  // The session is asked for after playback has begun, so the first video never waits for it.
  // Until sessionCreated stores an id, playNextVideo takes the playlist path.
  createSession(video, sessionType);
  breadcrumb("End playVideo:type:");
}

// By default this makes a Video session keyed by the ISRC, and Artist uses the main artist's
// URL-safe name. Genre is taken only when the video has a non-empty genre key; otherwise it falls
// back to a Video session keyed by the ISRC. videoSessionType_ records the kind chosen.
void ZarnMoviePlayerController::createSession(const std::shared_ptr<Video>& video, std::int64_t sessionType) {
  auto kind = catalogue::SessionKind::Video;
  std::string_view kindName = "Video";
  std::optional<std::string> key = video->isrc();
  videoSessionType_ = kSessionByVideo;
  if (sessionType == kSessionByArtist) {
    kind = catalogue::SessionKind::Artist;
    kindName = "Artist";
    key = video->mainArtistUrlSafename();
    videoSessionType_ = kSessionByArtist;
  } else if (sessionType == kSessionByGenre && video->genreKey() && !video->genreKey()->empty()) {
    kind = catalogue::SessionKind::Genre;
    kindName = "Genre";
    key = video->genreKey();
    videoSessionType_ = kSessionByGenre;
  }
  if (!key || key->empty()) {
    // A session named by nothing would ask for a path without its last segment.
    ns::logf("Video session not created: the video has no {} key.", kindName);
    return;
  }
  breadcrumb("Creating video session.");
  // Held in requests_ so that markClosed can cancel it. The completion is bound weakly, so a reply
  // after the player is freed reaches nothing.
  requests_.hold(catalogue::recommendationSession(kind, *key)
                     ->startAsyncWithCompletion(ns::bindWeak(self(), &ZarnMoviePlayerController::sessionCreated),
                                                [](const zarn::Error&) { ns::log("Video session creation failed."); }));
}

// Storing the id switches playNextVideo to the session path. The recommendation in the reply, if
// any, becomes the entry after the starting video.
void ZarnMoviePlayerController::sessionCreated(const ns::Value& result) {
  if (closed_) return;
  sessionId_ = catalogue::sessionIdOf(result);
  if (auto next = catalogue::recommendedVideoOf(result)) sessionVideos_.push_back(std::move(next));
}

// A null playlist is logged but not stopped: playNextVideo then finds no playlist and opens more
// info. startingIndex becomes currentVideoIndex_, which showPreloadView advances past each item it
// shows.
void ZarnMoviePlayerController::playPlaylist(const std::shared_ptr<Playlist>& playlist, std::int64_t startingIndex) {
  NS_ASSERT_MAIN_THREAD();
  breadcrumb("Begin playPlaylist:startingIndex:");
  if (!playlist) ns::log("***ZarnMoviePlayerController: Failed to play playlist. sourcePlaylist is nil!");
  playlist_ = playlist;
  currentVideoIndex_ = startingIndex;
  playNextVideo();
  if (playlist) AnalyticsManager::defaultManager().playlistPlaybackInitiated(playlist);
  breadcrumb("End playPlaylist:startingIndex:");
}

// Looks first by ISRC, so a recommended copy of the same video held in another object matches. It
// then looks by pointer, which also covers videos without an ISRC. The earliest match wins when an
// entry repeats.
std::optional<std::size_t> ZarnMoviePlayerController::sessionPositionOfCurrentVideo() const {
  if (video_ && video_->isrc()) {
    for (std::size_t i = 0; i < sessionVideos_.size(); ++i) {
      if (sessionVideos_[i] && sessionVideos_[i]->isrc() == video_->isrc()) return i;
    }
  }
  for (std::size_t i = 0; i < sessionVideos_.size(); ++i) {
    if (sessionVideos_[i] == video_) return i;
  }
  return std::nullopt;
}

void ZarnMoviePlayerController::playNextVideo() {
  if (closed_) return;
  breadcrumb("Begin playNextVideo");
  if (sessionId_ && !sessionVideos_.empty()) {
    const auto position = sessionPositionOfCurrentVideo();
    if (!position) {
      afterDelay(0.05, &ZarnMoviePlayerController::openMoreInfo);
    } else {
      const std::size_t last = sessionVideos_.size() - 1;
      // Steps one past the current entry and wraps to 0 after the last. With three entries,
      // position 0 gives 1 and position 2 gives 0.
      sessionVideoIndex_ = *position < last ? static_cast<std::int64_t>(*position + 1) : 0;
      const auto next = sessionVideos_[static_cast<std::size_t>(sessionVideoIndex_)];
      if (failedVideo_ && failedVideo_ == video_ && next && next->isrc() == video_->isrc()) {
        // The video that just failed would only fail again: the session has nothing else yet.
        afterDelay(0.05, &ZarnMoviePlayerController::openMoreInfo);
      } else {
        breadcrumb(fmt::format("Playing next session video at index {} out of {}", *position + 1, last));
        playVideo(next);
      }
    }
    // Asked on every session step, so the list grows one entry ahead of play. A close scheduled
    // above cancels it through markClosed if it is still pending.
    fetchNextRecommendation();
    breadcrumb("End playNextVideo");
    return;
  }

  const std::int64_t count = videoCountOf(playlist_);
  // currentVideoIndex_ already points past the item last shown, so reaching the count means the
  // whole playlist has played. With 5 items, index 5 ends here.
  if (!playlist_ || count == currentVideoIndex_) {
    breadcrumb("Playlist is either nil or has no more videos to play. Opening more info.");
    afterDelay(0.05, &ZarnMoviePlayerController::openMoreInfo);
  } else if (currentVideoIndex_ >= 0 && currentVideoIndex_ < count) {
    breadcrumb(
        fmt::format("Playing next video in playlist ({} out of {}).", currentVideoIndex_, playlist_->videoCount() - 1));
    const auto next = playlist_->getVideoAtPosition(currentVideoIndex_);
    playVideo(next);
    ns::logf("Playing playlist video #{}/{} ({})", currentVideoIndex_, count,
             next && next->title() ? *next->title() : "");
  } else {
    // A position outside the playlist, before its start or past its end.
    if (factoidView()) factoidView()->setHidden(true);
    afterDelay(0.05, &ZarnMoviePlayerController::openMoreInfo);
  }
  breadcrumb("End playNextVideo");
}

// Does nothing without a session. A failed fetch leaves only a breadcrumb and keeps the list as it
// was.
void ZarnMoviePlayerController::fetchNextRecommendation() {
  if (!sessionId_) return;
  breadcrumb("Fetching next recommended video from server...");
  requests_.hold(
      catalogue::nextRecommendation(*sessionId_)
          ->startAsyncWithCompletion(
              ns::bindWeak(self(), &ZarnMoviePlayerController::nextRecommendationArrived),
              [](const zarn::Error&) { breadcrumb("Failed to fetch next recommended video from server."); }));
}

void ZarnMoviePlayerController::nextRecommendationArrived(const ns::Value& result) {
  breadcrumb("Done fetching next recommended video from server.");
  if (closed_) return;
  if (auto next = catalogue::recommendedVideoOf(result)) sessionVideos_.push_back(std::move(next));
}
