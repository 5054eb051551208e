/*
 * Sets up the intro movie screen. After the base view loads, it registers for playback-finished
 * notifications, points the player at the bundled clip and prepares it without controls. play()
 * starts the clip, and each finish runs the completion block if one is set.
 */
#include "Classes/shell/StartupMovieViewController.h"

#include "platform/foundation/Bundle.h"

namespace zarn {

void StartupMovieViewController::viewDidLoad() {
  media::MoviePlayerViewController::viewDidLoad();
  // Any player's end counts, as the screen observes the notification from every sender.
  playbackFinishedObserver_ = ns::NotificationCenter::defaultCenter().addObserver(
      media::MPMoviePlayerPlaybackDidFinishNotification, [this](const ns::Notification& n) { onPlaybackFinished(n); });
  const auto clip = ns::Bundle::pathForResource("Zarn_ID_Wave", "mov");
  // When the clip is not in the bundle, the player gets an empty URL.
  moviePlayer()->setContentURL(clip ? "file://" + clip->string() : std::string());
  moviePlayer()->prepareToPlay();
  moviePlayer()->setControlStyle(media::MovieControlStyle::None);
}

void StartupMovieViewController::play() { moviePlayer()->play(); }

void StartupMovieViewController::onPlaybackFinished(const ns::Notification&) {
  // An unset block is skipped, so a finish with no block does nothing.
  if (movieCompletionBlock_) movieCompletionBlock_();
}

}  // namespace zarn
