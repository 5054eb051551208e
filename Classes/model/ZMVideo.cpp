/*
 * Makes a ZMVideo from a record; null when Video's reading fails.
 */
#include "Classes/model/ZMVideo.h"

std::shared_ptr<ZMVideo> ZMVideo::initFromDictionary(const ns::Value& dictionary) {
  auto video = std::make_shared<ZMVideo>();
  if (!video->initWithDictionary(dictionary)) return nullptr;
  return video;
}
