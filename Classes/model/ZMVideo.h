#pragma once
// The video the player (next video of continuous play), the post-video screen and the playlist
// store make from web-API video records: a Video with nothing of its own.

#include <memory>

#include "Classes/model/Video.h"

class ZMVideo : public Video {
public:
  static std::shared_ptr<ZMVideo> initFromDictionary(const ns::Value& dictionary);
};
