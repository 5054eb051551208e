// Replies as the service's request reads them (strict reader, then lenient), turned into every
// catalogue entity: any record, of any shape, gives an entity or none, never a crash.

#include <memory>

#include "Classes/api/ZMRequest.h"
#include "Classes/model/Artist.h"
#include "Classes/model/Episode.h"
#include "Classes/model/Genre.h"
#include "Classes/model/Original.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Rendition.h"
#include "Classes/model/Season.h"
#include "Classes/model/TourEvent.h"
#include "Classes/model/Video.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Records are looked for down to this depth: replies keep their records a few levels down.
constexpr int kRecordDepth = 4;

void readVideo(const ns::Value& record) {
  auto video = Video::initFromDictionary(record);
  if (!video) return;
  video->toDictionary();
  video->parsedCredits();
  video->itunesBuyLink();
  video->formattedViewcount();
  video->infoViewImageURL();
  video->thumbURL();
  video->takeRenditionInfo(record);
  video->takeEntityUrls(record);
  video->extendVideoWithDictionary(record);
  video->hasMultipleAngleRenditions();
  Video::getArtistsString(record);
  Video::getArtistsUrlSafeString(record);
}

void readRecord(const ns::Value& record) {
  readVideo(record);
  Artist::initFromDictionary(record);
  Episode::initFromDictionary(record);
  Genre::initFromDictionary(record);
  Original::initFromDictionary(record);
  Playlist::initFromDictionary(record);
  Playlist::initFromDictionary(record, Playlist::kTypeShared);
  Rendition::initFromDictionary(record);
  Season::initFromDictionary(record);
  TourEvent::initFromDictionary(record);
  if (auto base = EntityBase::initFromDictionary(record)) base->chartImageURL();
}

void readAll(const ns::Value& value, int depth) {
  readRecord(value);
  if (depth == kRecordDepth || !value.is_structured()) return;
  for (const ns::Value& item : value) readAll(item, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zarn::fuzz::preparePrivateHome();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (auto value = ZMRequest::objectFromJSONData(zarn::fuzz::text(data, size))) readAll(*value, 0);
  return 0;
}
