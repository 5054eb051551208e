#pragma once
// Reports the video being watched to the user's Last.fm account. The scrobbling itself is not
// built yet: each operation logs that scrobbling is not available and sends nothing. The player
// already drives it as it will be driven: made for its first video, told each later video, started
// when content can play and ended with the position reached.

#include <memory>

class Video;

class LastFMScrobbler {
public:
  // Not available yet: keeps the video and logs.
  static std::shared_ptr<LastFMScrobbler> initWithVideo(std::shared_ptr<Video> video);
  explicit LastFMScrobbler(std::shared_ptr<Video> video);

  std::shared_ptr<Video> video() const { return video_; }
  // Not available yet: keeps the video and logs.
  void setVideo(std::shared_ptr<Video> video);

  // Not available yet: logged, nothing sent.
  void startScrobbling();
  // `endTime`: seconds of the video played. Not available yet: logged, nothing sent.
  void endScrobblingWithEndTime(double endTime);

private:
  std::shared_ptr<Video> video_;
};
