// HLS playlists as a stream's server sends them: any bytes read as a playlist give segments
// numbered on from the media sequence with lengths a stream can have, date ranges with an ID, and
// date-times and metadata items without undefined behaviour.

#include <cmath>

#include "platform/media/PlayerItem.h"
#include "platform/media/StreamPlaylist.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zarn::fuzz::preparePrivateHome();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using zarn::fuzz::require;
  const auto playlist = media::StreamPlaylist::parse(zarn::fuzz::text(data, size));
  for (std::size_t i = 0; i < playlist.segments.size(); ++i) {
    const auto& segment = playlist.segments[i];
    require(segment.sequence == playlist.mediaSequence + i, "segments are numbered on from the media sequence");
    require(segment.duration >= 0 && segment.duration <= 86400, "a segment lasts from 0 to a day");
    require(!segment.programDateTime || std::isfinite(*segment.programDateTime), "a segment's date is a date");
  }
  for (const auto& range : playlist.dateRanges) {
    require(!range.id.empty(), "a date range has an ID");
    require(std::isfinite(range.startDate), "a date range starts at a date");
    for (const auto& item : media::PlayerItem::metadataOfRange(range)) {
      require(item.key.rfind("X-", 0) == 0, "metadata comes from X- attributes");
      item.describeValue();
    }
  }
  media::StreamPlaylist::parseDateTime(zarn::fuzz::text(data, size));
  return 0;
}
