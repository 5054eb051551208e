/*
 * Builds map videos from records and copies the record's coordinates into the settable fields.
 */
#include "Classes/interface/GeoVideo.h"

std::shared_ptr<GeoVideo> GeoVideo::initFromDictionary(const ns::Value& dictionary) {
  auto video = std::make_shared<GeoVideo>();
  if (!video->initWithDictionary(dictionary)) return nullptr;
  // The qualified calls read Video's own values, because the overrides would return these
  // still-zero fields.
  video->latitude_ = video->Video::latitude();
  video->longitude_ = video->Video::longitude();
  return video;
}
