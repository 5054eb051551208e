#pragma once
// The screen shown after a video ends. Not built yet: this stand-in says so on screen and in the
// log, and keeps the video and session type it was made for.

#include <memory>

#include "Classes/shell/NotBuiltYet.h"

class Video;

class PostVideoViewController : public zarn::NotBuiltYetViewController {
public:
  PostVideoViewController(std::shared_ptr<Video> video, int playbackType);
  static std::shared_ptr<PostVideoViewController> create(std::shared_ptr<Video> video, int playbackType) {
    return std::make_shared<PostVideoViewController>(std::move(video), playbackType);
  }
  const std::shared_ptr<Video>& video() const { return video_; }
  int playbackType() const { return playbackType_; }

private:
  std::shared_ptr<Video> video_;
  int playbackType_;
};
