#pragma once
// What each service receives when a video, a playlist or the TV channel (with the video on air) is
// shared: the share links, the texts, and the parameters handed to a sender, as plain functions of
// the item and the activity type.
//
// Parameters are a JSON object whose keys depend on the service:
//   Facebook  "name", "link", "picture", "description", "source", "actions" (JSON text), built in
//             that order and ended by the first value that is missing (a video without an image
//             sends only "name" and "link");
//   Twitter   "url" (an absolute link) and "message"; nothing at all when the link cannot be made;
//   Mail      "subject" and "body";
//   Messages  "message";
//   Google+   "url"; a TV share whose video has no usable link has no parameters (null).
// They read the links the video or playlist has, never asking the service: a share fetches the
// missing ones first, off the main thread (ShareLinkFetch.h).
//
// The configured addresses are settings: "sharePlatformsPageUrl", "shareTVPageUrl",
// "shareWebHostName", and for the invitation "inviteFanPageUrl", "inviteHomePageUrl",
// "inviteShortLinkUrl" and "invitePromoImageUrl".

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

class Playlist;
class Video;

namespace zarn {

enum class ShareSubjectKind { Video, Playlist, TVChannel };

// A video, a playlist, or the TV channel with the video on air (in `video`).
struct ShareSubject {
  ShareSubjectKind kind = ShareSubjectKind::Video;
  std::shared_ptr<Video> video;
  std::shared_ptr<Playlist> playlist;

  static ShareSubject ofVideo(std::shared_ptr<Video> video) { return {ShareSubjectKind::Video, std::move(video), {}}; }
  static ShareSubject ofPlaylist(std::shared_ptr<Playlist> playlist) {
    return {ShareSubjectKind::Playlist, {}, std::move(playlist)};
  }
  static ShareSubject ofTVChannel(std::shared_ptr<Video> videoOnAir) {
    return {ShareSubjectKind::TVChannel, std::move(videoOnAir), {}};
  }
};

// The configured addresses.
std::string platformsPageURL();
std::string tvPageURL();
std::string webHostName();

// The short link first, then the web page, else the bare host name.
std::string sharingURLStringForVideo(const Video& video);
// The web page first, then the short link, else the bare host name.
std::string sharingURLStringForPlaylist(const Playlist& playlist);

// The text the system share sheet shows next to the link, and that link.
std::string shareSheetText(const ShareSubject& subject);
std::string shareSheetLink(const ShareSubject& subject);

// The parameters of `activityType` for the subject; null for a type outside the five and for a TV
// share to Google+ without a usable link. A missing video or playlist gives null too.
ns::Value shareParameters(const ShareSubject& subject, std::string_view activityType);

// The invitation posted on a friend's wall: "actions", "attachment" (JSON texts) and "target_id".
ns::Value invitationParameters(const std::string& facebookID);

// Text cut to `keep` characters (as the platform counts them, never splitting one) and "..."
// when it has `limit` characters or more.
std::string shortenedForTweet(std::string_view text, std::size_t keep, std::size_t limit);

}  // namespace zarn
