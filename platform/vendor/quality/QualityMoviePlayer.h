#pragma once
// The video-quality analytics client's movie player: made from a list of stream URLs and the
// description of the video, it measures one session while it plays. It is a movie player like any
// other (platform/media) and posts its end under its own notification name, with the reason under
// the platform's reason key.
//
// This stand-in measures nothing: it plays the first http or https URL of its list (it chooses
// among them itself; other schemes are never played) and keeps whether its session is open.
// cleanup() ends the session; it may be called any number of times. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "platform/media/MoviePlayerController.h"
#include "platform/vendor/quality/ContentInfo.h"

namespace quality {

inline constexpr std::string_view kMoviePlayerPlaybackDidFinishNotification =
    "QualityMoviePlayerPlaybackDidFinishNotification";

class MoviePlayer : public media::MoviePlayerController {
public:
  MoviePlayer(std::vector<std::string> contentURLs, ContentInfo contentInfo);

  const std::vector<std::string>& contentURLs() const { return contentURLs_; }
  const ContentInfo& contentInfo() const { return contentInfo_; }

  // Ends the measurement session.
  void cleanup();
  bool isSessionOpen() const { return sessionOpen_; }
  int cleanups() const { return cleanups_; }

  std::string_view finishNotificationName() const override { return kMoviePlayerPlaybackDidFinishNotification; }

  // The URL the player plays out of `urls` ("" when none may be played).
  static std::string chooseURL(const std::vector<std::string>& urls);

private:
  std::vector<std::string> contentURLs_;
  ContentInfo contentInfo_;
  bool sessionOpen_ = true;
  int cleanups_ = 0;
};

}  // namespace quality
