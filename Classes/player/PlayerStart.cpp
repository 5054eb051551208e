/*
 * Checks the playback and the presenter, then sets the application chrome and creates and presents
 * a fresh player. Only after the presentation has taken the player does it pick the entry point: a
 * playlist first, then a video with a session type, then a plain video.
 */
#include "Classes/player/PlayerStart.h"

#include "Classes/model/Playlist.h"
#include "Classes/player/ZarnMoviePlayerController.h"
#include "platform/foundation/Log.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/Application.h"

namespace zarn {

std::shared_ptr<ZarnMoviePlayerController> startPlayer(const VideoPlayback& playback,
                                                       const std::shared_ptr<ui::ViewController>& presenter) {
  if (!playback.video && !playback.playlist) {
    ns::log(ns::LogLevel::Warning, "***PlayerStart: nothing to play; no player was started");
    return nullptr;
  }
  if (!presenter) {
    ns::log(ns::LogLevel::Warning, "***PlayerStart: no screen to present the player from; no player was started");
    return nullptr;
  }
  auto& application = ui::Application::sharedApplication();
  if (playback.video && !playback.playlist) application.setNetworkActivityIndicatorVisible(true);
  // Shuffling happens before the player exists, so playPlaylist sees the shuffled order;
  // startIndex is passed unchanged.
  if (playback.playlist && playback.shuffled) playback.playlist->createShuffledVideoOrder();

  auto player = ZarnMoviePlayerController::create();
  player->setIsReplay(playback.isReplay);
  player->view()->setBackgroundColor(ui::Color::blackColor());
  application.setStatusBarHidden(true, false);
  media::presentMoviePlayerViewControllerAnimated(presenter, player);
  if (!player->presentingViewController()) {
    // The refusal is logged by the presentation; a player nobody sees must not play.
    return nullptr;
  }

  // When both a video and a playlist are given, the playlist wins and the video is not played.
  if (playback.playlist) {
    player->playPlaylist(playback.playlist, playback.startIndex);
  } else if (playback.sessionType) {
    player->playVideo(playback.video, *playback.sessionType);
  } else {
    player->playVideo(playback.video);
  }
  return player;
}

}  // namespace zarn
