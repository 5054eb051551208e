#pragma once
// One event of a player item's access log: what was played from where, at which bit rates.

#include <string>

namespace media {

struct AccessLogEvent {
  std::string URI;              // the media playlist played
  std::string serverAddress;    // its host
  double indicatedBitrate = 0;  // bits per second the playlist declared for it
  double observedBitrate = 0;   // bits per second its segments came at
  int numberOfDroppedVideoFrames = 0;
  int numberOfSegmentsDownloaded = 0;
};

}  // namespace media
