#pragma once
// The full-screen player as the application's link road and playlist screens use it. Playing
// itself is not built yet: this stand-in is presented like the real player, records what it was
// asked to play, and quits as the real one does.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/shell/NotBuiltYet.h"

class Video;
class Playlist;

class ZarnMoviePlayerController : public zarn::NotBuiltYetViewController {
public:
  // Playback session types for continuous play.
  static constexpr std::int64_t kSessionByVideo = 100;
  static constexpr std::int64_t kSessionByArtist = 101;
  static constexpr std::int64_t kSessionByGenre = 102;

  ZarnMoviePlayerController();
  static std::shared_ptr<ZarnMoviePlayerController> create() { return std::make_shared<ZarnMoviePlayerController>(); }

  // A nil video is logged and ignored.
  void playVideo(const std::shared_ptr<Video>& video, std::int64_t sessionType);
  void playPlaylist(const std::shared_ptr<Playlist>& playlist, std::size_t startingIndex);
  // Tears the player down at once, posts "kApplicationWillOpenURLNotification" (open alerts and
  // sheets close) and dismisses the player without the post-video screen.
  void forceQuit();

  // Set for a replay from the post-video screen: the video does not lead to that screen again.
  bool isReplay() const { return isReplay_; }
  void setIsReplay(bool isReplay) { isReplay_ = isReplay; }

  // What it was asked to play.
  std::shared_ptr<Video> video() const { return video_; }
  std::optional<std::int64_t> sessionType() const { return sessionType_; }
  std::shared_ptr<Playlist> playlist() const { return playlist_; }
  std::optional<std::size_t> startingIndex() const { return startingIndex_; }

private:
  std::shared_ptr<Video> video_;
  std::optional<std::int64_t> sessionType_;
  std::shared_ptr<Playlist> playlist_;
  std::optional<std::size_t> startingIndex_;
  bool isReplay_ = false;
};
