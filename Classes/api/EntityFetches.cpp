// The lazy fetches of the catalogue entities, and the readings that fetch on first use: a video's
// renditions (and so its current stream) and its web and short links, a playlist's short link.
// The entities are read and kept below the request layer; the parts of them that ask the service
// live here, beside the wrapper they call.

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "Classes/api/CoreAnalytics.h"
#include "Classes/api/ZarnApiWrapper.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Rendition.h"
#include "Classes/model/Video.h"

void Video::fetchRenditions() {
  if (renditions() || !isrc_) return;
  const auto result = ZarnApiWrapper::sharedInstance().getRenditionInfoForVideo(*isrc_).value;
  // Without a result the renditions stay absent and the next use asks again.
  if (!result) {
    CoreAnalytics::current()->playbackError(*isrc_);
    return;
  }
  takeRenditionInfo(*result);
}

std::optional<ns::URL> Video::currentStreamURL() {
  fetchRenditions();
  const auto& made = renditions();
  const std::int64_t index = currentRenditionIndex();
  if (!made || index < 0 || index >= static_cast<std::int64_t>(made->size())) return std::nullopt;
  return (*made)[static_cast<std::size_t>(index)]->streamUrl();
}

std::optional<ns::URL> Video::webURL() {
  if (!webURLIfKnown()) parseURLs();
  return webURLIfKnown();
}

std::optional<ns::URL> Video::shortURL() {
  if (!shortURLIfKnown()) parseURLs();
  return shortURLIfKnown();
}

void Video::parseURLs() {
  if (!isrc_) return;
  // Without a result both links stay absent and the next read asks again.
  if (const auto result = ZarnApiWrapper::sharedInstance().getEntityUrl("video", *isrc_).value) takeEntityUrls(*result);
}

std::optional<ns::URL> Playlist::shortURL() {
  {
    std::lock_guard lock(mutex_);
    if (shortURL_) return shortURL_;
  }
  parseURLs();
  std::lock_guard lock(mutex_);
  return shortURL_;
}

void Playlist::parseURLs() {
  const auto id = playlistId();
  if (!id) return;
  // Without a result nothing changes and the next read asks again; the web page is not taken
  // from this reply.
  if (const auto result = ZarnApiWrapper::sharedInstance().getEntityUrl("playlist", *id).value) takeEntityUrls(*result);
}
