// The lazy fetches of the catalogue entities: a video's renditions and its web and short links, a
// playlist's short link. The entities are read and kept below the request layer; the parts of
// them that ask the service live here, beside the wrapper they call.

#include "Classes/api/CoreAnalytics.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Video.h"
#include "Classes/api/ZarnApiWrapper.h"

void Video::fetchRenditions() {
  if (renditions_ || !isrc_) return;
  const auto result = ZarnApiWrapper::sharedInstance().getRenditionInfoForVideo(*isrc_).value;
  // Without a result the renditions stay absent and the next use asks again.
  if (!result) {
    CoreAnalytics::current()->playbackError(*isrc_);
    return;
  }
  takeRenditionInfo(*result);
}

void Video::parseURLs() {
  if (!isrc_) return;
  // Without a result both links stay absent and the next read asks again.
  if (const auto result = ZarnApiWrapper::sharedInstance().getEntityUrl("video", *isrc_).value) takeEntityUrls(*result);
}

void Playlist::parseURLs() {
  const auto id = playlistId();
  if (!id) return;
  // Without a result nothing changes and the next read asks again; the web page is not taken
  // from this reply.
  if (const auto result = ZarnApiWrapper::sharedInstance().getEntityUrl("playlist", *id).value) takeEntityUrls(*result);
}
