#pragma once
// The TV channel's player, as far as its readings for the streaming measurement go. The player
// itself (stream, metadata, pre-roll, controls) is not built yet: these readings hold what tests
// and the coming player set, and the player's reports to the facade are made by its caller.

#include <cstdint>

#include "Classes/analytics/TVStreamReadings.h"

class ZarnTVPlayer final : public TVStreamReadings {
public:
  // The video on air's size: 100 by 100 while a video plays, -1 by -1 before.
  float videoWidth() const override { return videoWidth_; }
  float videoHeight() const override { return videoHeight_; }
  // The number of videos recognised since the stream last opened, and the number of the current
  // one within its show.
  std::int64_t clipNum() const override { return clipNum_; }
  std::int64_t programClipNum() const override { return programClipNum_; }
  // Always 0: the player keeps no position.
  std::int64_t currentPosition() const override { return 0; }

  void setVideoSize(float width, float height) {
    videoWidth_ = width;
    videoHeight_ = height;
  }
  void setClipNum(std::int64_t clipNum) { clipNum_ = clipNum; }
  void setProgramClipNum(std::int64_t programClipNum) { programClipNum_ = programClipNum; }

private:
  float videoWidth_ = -1.0F;
  float videoHeight_ = -1.0F;
  std::int64_t clipNum_ = 0;
  std::int64_t programClipNum_ = 0;
};
