#include "Classes/player/ZarnMoviePlayerController.h"

#include "Classes/core/Playlist.h"
#include "Classes/core/Video.h"
#include "Classes/shell/ZarnAlertView.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"

ZarnMoviePlayerController::ZarnMoviePlayerController() : NotBuiltYetViewController("ZarnMoviePlayerController") {}

void ZarnMoviePlayerController::playVideo(const std::shared_ptr<Video>& video, std::int64_t sessionType) {
  if (!video) {
    ns::log("***ZarnMoviePlayerController: playVideo called with no video; ignored");
    return;
  }
  video_ = video;
  sessionType_ = sessionType;
  zarn::logNotBuiltYet("ZarnMoviePlayerController", "playing a video");
}

void ZarnMoviePlayerController::playPlaylist(const std::shared_ptr<Playlist>& playlist, std::size_t startingIndex) {
  playlist_ = playlist;
  startingIndex_ = startingIndex;
  zarn::logNotBuiltYet("ZarnMoviePlayerController", "playing a playlist");
}

void ZarnMoviePlayerController::forceQuit() {
  ns::NotificationCenter::defaultCenter().post(zarn::kApplicationWillOpenURLNotification);
  if (presentingViewController()) dismissViewControllerAnimated(false);
}
