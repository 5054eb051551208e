#include "platform/media/MoviePlayerController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/ui/Device.h"

namespace media {

MoviePlayerController::MoviePlayerController() : view_(ui::View::create(ui::Screen::mainScreen()->bounds())) {
  view_->setBackgroundColor(ui::Color::blackColor());
}

void MoviePlayerController::setContentURL(std::string url) {
  NS_ASSERT_MAIN_THREAD();
  if (url == contentURL_) return;
  contentURL_ = std::move(url);
  prepared_ = false;
  state_ = MoviePlaybackState::Stopped;
}

void MoviePlayerController::prepareToPlay() { prepared_ = !contentURL_.empty(); }

void MoviePlayerController::play() {
  NS_ASSERT_MAIN_THREAD();
  if (!prepared_) prepareToPlay();
  if (prepared_) state_ = MoviePlaybackState::Playing;
}

void MoviePlayerController::pause() {
  NS_ASSERT_MAIN_THREAD();
  if (state_ == MoviePlaybackState::Playing) state_ = MoviePlaybackState::Paused;
}

void MoviePlayerController::stop() { state_ = MoviePlaybackState::Stopped; }

void MoviePlayerController::finishPlayback(MovieFinishReason reason) {
  NS_ASSERT_MAIN_THREAD();
  state_ = MoviePlaybackState::Stopped;
  ns::Value info = ns::Value::object();
  info[std::string(MPMoviePlayerPlaybackDidFinishReasonUserInfoKey)] = static_cast<int>(reason);
  ns::NotificationCenter::defaultCenter().post(MPMoviePlayerPlaybackDidFinishNotification, this, info);
}

MoviePlayerViewController::MoviePlayerViewController(std::string contentURL)
    : moviePlayer_(std::make_shared<MoviePlayerController>()) {
  if (!contentURL.empty()) moviePlayer_->setContentURL(std::move(contentURL));
}

void MoviePlayerViewController::loadView() { setView(moviePlayer_->view()); }

}  // namespace media
