#include "Classes/sharing/ShareLinkFetch.h"

#include <memory>
#include <optional>
#include <string>

#include "Classes/api/CatalogueRequests.h"
#include "Classes/api/ZarnApiWrapper.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Video.h"
#include "Classes/sharing/ShareActivities.h"
#include "platform/foundation/URL.h"

namespace zarn {

namespace {

// The item whose links a share reads, as the entity-links request names it; nothing when the
// item has what the share reads, or has no id to ask with.
struct LinkQuery {
  std::string type;
  std::string id;
};

std::optional<LinkQuery> videoQuery(const Video& video) {
  if (video.shortURLIfKnown() || !video.isrc()) return std::nullopt;
  return LinkQuery{"video", *video.isrc()};
}

std::optional<LinkQuery> missingLinks(const ShareSubject& subject, std::string_view activityType) {
  switch (subject.kind) {
    case ShareSubjectKind::Video:
      return subject.video ? videoQuery(*subject.video) : std::nullopt;
    case ShareSubjectKind::Playlist: {
      const auto& playlist = subject.playlist;
      if (!playlist || playlist->webURL() || playlist->shortURLIfKnown()) return std::nullopt;
      const auto id = playlist->playlistId();
      return id ? std::optional(LinkQuery{"playlist", *id}) : std::nullopt;
    }
    case ShareSubjectKind::TVChannel:
      // The channel's texts name its page; only Facebook's source, Twitter and Google+ carry the
      // video's own link.
      if (activityType.empty() || activityType == kActivityTypeMail || activityType == kActivityTypeMessages) {
        return std::nullopt;
      }
      return subject.video ? videoQuery(*subject.video) : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

bool shareNeedsLinks(const ShareSubject& subject, std::string_view activityType) {
  return missingLinks(subject, activityType).has_value();
}

void fetchShareLinks(const ShareSubject& subject, std::string_view activityType, std::function<void()> ready) {
  const auto asked = missingLinks(subject, activityType);
  if (!asked) return ready();
  // The request runs exactly one of its blocks; both hold the one callback.
  auto shared = std::make_shared<std::function<void()>>(std::move(ready));
  auto take = [subject](const ns::Value& reply) {
    const ns::Value* result = ns::member(reply, "result");
    if (!result || !result->is_object()) return;
    if (subject.kind == ShareSubjectKind::Playlist) {
      subject.playlist->takeEntityUrls(*result);
    } else {
      subject.video->takeEntityUrls(*result);
    }
  };
  ZarnApiWrapper::sharedInstance().fetchDataFrom(
      catalogue::entityUrlPath(asked->type, asked->id), std::nullopt, "GET", false, false, false,
      [take, shared](const ns::Value& reply) {
        take(reply);
        (*shared)();
      },
      [shared](const zarn::Error&) { (*shared)(); }, true);
}

}  // namespace zarn
