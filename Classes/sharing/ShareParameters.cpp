/*
 * Turns a ShareSubject and an activity type into share texts, links and per-service parameter
 * objects. Localized texts come from formatChecked, which falls back to the key itself when the
 * placeholders do not match. Links come from the item's known short or web link, falling back to
 * configured settings. shareParameters checks that the item for the subject's kind is present and
 * then dispatches to one builder per service. Every builder reads only what the item already
 * holds.
 */
#include "Classes/sharing/ShareParameters.h"

#include <optional>
#include <vector>

#include "Classes/model/FormatText.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/StringExtras.h"
#include "Classes/model/TextUnits.h"
#include "Classes/model/Video.h"
#include "Classes/sharing/ShareActivities.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Device.h"

namespace zarn {

namespace {

// The device idiom picks the app name and device name passed into the download action's text.
bool onTablet() { return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad; }
std::string appName() { return onTablet() ? "ZARN HD" : "ZARN"; }
std::string deviceName() { return onTablet() ? "iPad" : "iPhone"; }
std::string model() { return ui::Device::currentDevice().model(); }

// L(key) formatted with the arguments; the key itself when the text's placeholders do not match.
std::string localizedFormatOrKey(std::string_view key, const std::vector<FormatArgument>& arguments) {
  // When the localized text's placeholders do not match the arguments, formatChecked yields
  // nothing and the raw key is shown instead.
  return formatChecked(ns::localizedString(key), arguments).value_or(std::string(key));
}

std::string escapedTitle(const std::optional<std::string>& title) {
  // A missing title becomes an empty string before escaping.
  return stringWithEscapedApostrophe(title.value_or(""));
}
std::string escapedTitle(const ShareSubject& subject) {
  // The playlist kind reads the playlist, and Video and TVChannel read the video. The pointer for
  // the kind must be set, because it is dereferenced without a check.
  if (subject.kind == ShareSubjectKind::Playlist) return escapedTitle(subject.playlist->title());
  return escapedTitle(subject.video->title());
}

// The main artist without backslashes; none when the video has no main artist at all.
std::optional<std::string> shareArtist(const Video& video) {
  // Only a missing main artist gives nothing. An empty artist string still counts as present and
  // produces an empty value.
  if (!video.mainArtist()) return std::nullopt;
  std::string artist = stringWithEscapedApostrophe(*video.mainArtist());
  std::erase(artist, '\\');
  return artist;
}

std::string songLine(const Video& video) {
  const std::string title = escapedTitle(video.title());
  const auto artist = shareArtist(video);
  // Without an artist the line is just the escaped title; otherwise "fb_song_by_artist" is
  // formatted with (title, artist).
  if (!artist) return title;
  return localizedFormatOrKey("fb_song_by_artist", {title, *artist});
}

// L("zarn_tv_share_copy") with (title, artist) of the video on air.
std::string tvShareCopy(const Video& video) {
  // Unlike songLine, a missing artist here is formatted as an empty string rather than dropped.
  return localizedFormatOrKey("zarn_tv_share_copy", {escapedTitle(video.title()), shareArtist(video).value_or("")});
}

std::string watchingPlaylist(const Playlist& playlist, std::string title) {
  return localizedFormatOrKey("tw_watching_playlist", {std::move(title), model()});
}

// The actions are a one-element array serialized to JSON text, because the Facebook parameters
// carry it as a string value.
std::string actionsText() {
  ns::Value action{{"name", localizedFormatOrKey("fb_download_for_iphone", {appName(), deviceName()})},
                   {"link", platformsPageURL()}};
  return ns::writeJSON(ns::Value::array({std::move(action)}));
}

std::optional<std::string> absolute(const std::optional<ns::URL>& url) {
  if (!url) return std::nullopt;
  return url->absoluteString();
}

// An object built entry by entry; the first missing value ends it.
class OrderedUntilMissing {
public:
  // Once any value is missing, every later add is ignored even when its value exists. For example,
  // a missing "picture" leaves only "name" and "link".
  OrderedUntilMissing& add(const char* key, std::optional<std::string> value) {
    if (ended_ || !value) {
      ended_ = true;
      return *this;
    }
    object_[key] = std::move(*value);
    return *this;
  }
  // The object is moved out, so take is meant to be called once, after the last add.
  ns::Value take() { return std::move(object_); }

private:
  ns::Value object_ = ns::Value::object();
  bool ended_ = false;
};

ns::Value facebookParameters(const ShareSubject& subject) {
  OrderedUntilMissing p;
  const std::string title = escapedTitle(subject);
  switch (subject.kind) {
    // For a video, "source" prefers the short link, then the web link. If both are missing, the
    // object ends there and "actions" is never added.
    case ShareSubjectKind::Video: {
      Video& video = *subject.video;
      p.add("name", songLine(video))
          .add("link", sharingURLStringForVideo(video))
          .add("picture", video.moreInfoImageUrl())
          .add("description",
               localizedFormatOrKey("fb_watch_song_by_artist", {title, shareArtist(video).value_or(""), model()}))
          .add("source",
               absolute(video.shortURLIfKnown()) ? absolute(video.shortURLIfKnown()) : absolute(video.webURLIfKnown()))
          .add("actions", actionsText());
      break;
    }
    case ShareSubjectKind::Playlist: {
      Playlist& playlist = *subject.playlist;
      // One link fills both "link" and "source", and it is never missing because the host name is
      // the last fallback.
      const std::string link = sharingURLStringForPlaylist(playlist);
      p.add("name", title)
          .add("link", link)
          .add("picture", playlist.imageUrl())
          .add("description", localizedFormatOrKey("fb_watch_playlist_msg", {title, appName(), model()}))
          .add("source", link)
          .add("actions", actionsText());
      break;
    }
    // For the TV channel, "link" is the configured TV page and "source" is the on-air video's own
    // sharing link.
    case ShareSubjectKind::TVChannel: {
      Video& video = *subject.video;
      p.add("name", songLine(video))
          .add("link", tvPageURL())
          .add("picture", video.moreInfoImageUrl())
          .add("description", tvShareCopy(video))
          .add("source", sharingURLStringForVideo(video))
          .add("actions", actionsText());
      break;
    }
  }
  return p.take();
}

// {"url": link, "message": text}, or nothing when no link can be made of `link`.
ns::Value linkAndMessage(const std::string& link, const std::string& message) {
  // An unparsable link gives an empty object rather than null, so the caller still receives an
  // object.
  const auto url = ns::URL::parse(link);
  if (!url) return ns::Value::object();
  return ns::Value{{"url", url->absoluteString()}, {"message", message}};
}

ns::Value twitterParameters(const ShareSubject& subject) {
  if (subject.kind == ShareSubjectKind::Playlist) {
    Playlist& playlist = *subject.playlist;
    return linkAndMessage(sharingURLStringForPlaylist(playlist),
                          watchingPlaylist(playlist, playlist.title().value_or("")));
  }
  Video& video = *subject.video;
  // The title is cut to 40 characters when it has 44 or more, and the artist to 13 when it has 17
  // or more. This artist is artist(), not the mainArtist() used by the other senders.
  const std::string shortTitle = shortenedForTweet(video.title().value_or(""), 40, 44);
  const std::string shortArtist = shortenedForTweet(video.artist().value_or(""), 13, 17);
  if (subject.kind == ShareSubjectKind::Video) {
    return linkAndMessage(sharingURLStringForVideo(video),
                          localizedFormatOrKey("tw_watching_video", {shortTitle, shortArtist, model()}));
  }
  // A TV tweet links to the TV page, not to the on-air video.
  return linkAndMessage(tvPageURL(), localizedFormatOrKey("zarn_tv_share_copy", {shortTitle, shortArtist}));
}

ns::Value mailParameters(const ShareSubject& subject) {
  std::string subjectLine;
  std::string body;
  switch (subject.kind) {
    case ShareSubjectKind::Video:
      subjectLine = songLine(*subject.video);
      // The body repeats the subject line, then puts the link on its own line.
      body = subjectLine + "\n" + sharingURLStringForVideo(*subject.video);
      break;
    case ShareSubjectKind::Playlist:
      subjectLine = watchingPlaylist(*subject.playlist, escapedTitle(subject));
      body = subjectLine + "\n" + sharingURLStringForPlaylist(*subject.playlist);
      break;
    case ShareSubjectKind::TVChannel:
      subjectLine = songLine(*subject.video);
      // A TV body is the channel copy and the TV page joined by a space; its subject still names
      // the song.
      body = tvShareCopy(*subject.video) + " " + tvPageURL();
      break;
  }
  return ns::Value{{"subject", subjectLine}, {"body", body}};
}

ns::Value messagesParameters(const ShareSubject& subject) {
  switch (subject.kind) {
    case ShareSubjectKind::Video:
      return ns::Value{{"message", songLine(*subject.video) + "\n" + sharingURLStringForVideo(*subject.video)}};
    case ShareSubjectKind::Playlist:
      return ns::Value{{"message", watchingPlaylist(*subject.playlist, escapedTitle(subject)) + "\n" +
                                       sharingURLStringForPlaylist(*subject.playlist)}};
    case ShareSubjectKind::TVChannel:
      return ns::Value{{"message", tvShareCopy(*subject.video) + " " + tvPageURL()}};
  }
  return nullptr;
}

// Google+ receives the item's sharing link. A TV share with an empty or unparsable link gives
// null, while the other kinds give an empty object.
ns::Value googlePlusParameters(const ShareSubject& subject) {
  const std::string link = subject.kind == ShareSubjectKind::Playlist ? sharingURLStringForPlaylist(*subject.playlist)
                                                                      : sharingURLStringForVideo(*subject.video);
  const auto url = ns::URL::parse(link);
  if (subject.kind == ShareSubjectKind::TVChannel && (link.empty() || !url)) return nullptr;
  if (!url) return ns::Value::object();
  return ns::Value{{"url", url->absoluteString()}};
}

}  // namespace

// Each call reads the setting afresh; nothing is cached here.
std::string platformsPageURL() { return ns::Settings::string("sharePlatformsPageUrl"); }
std::string tvPageURL() { return ns::Settings::string("shareTVPageUrl"); }
std::string webHostName() { return ns::Settings::string("shareWebHostName"); }

// For a video the short link wins over the web link; the playlist order below is the reverse.
std::string sharingURLStringForVideo(const Video& video) {
  if (const auto link = video.shortURLIfKnown()) return link->absoluteString();
  if (const auto link = video.webURLIfKnown()) return link->absoluteString();
  return webHostName();
}

std::string sharingURLStringForPlaylist(const Playlist& playlist) {
  if (const auto link = playlist.webURL()) return link->absoluteString();
  if (const auto link = playlist.shortURLIfKnown()) return link->absoluteString();
  return webHostName();
}

// The share sheet's text reuses the Facebook description strings; the TV channel uses its own
// copy.
std::string shareSheetText(const ShareSubject& subject) {
  switch (subject.kind) {
    case ShareSubjectKind::Video:
      return localizedFormatOrKey("fb_watch_song_by_artist",
                                  {escapedTitle(subject), shareArtist(*subject.video).value_or(""), model()});
    case ShareSubjectKind::Playlist:
      return localizedFormatOrKey("fb_watch_playlist_msg", {escapedTitle(subject), appName(), model()});
    case ShareSubjectKind::TVChannel:
      return tvShareCopy(*subject.video);
  }
  return {};
}

std::string shareSheetLink(const ShareSubject& subject) {
  switch (subject.kind) {
    case ShareSubjectKind::Video:
      return sharingURLStringForVideo(*subject.video);
    case ShareSubjectKind::Playlist:
      return sharingURLStringForPlaylist(*subject.playlist);
    case ShareSubjectKind::TVChannel:
      // For the TV channel the sheet shares the TV page, not the video on air.
      return tvPageURL();
  }
  return {};
}

ns::Value shareParameters(const ShareSubject& subject, std::string_view activityType) {
  // The TV channel needs its video. A missing item gives null before any builder dereferences it.
  const bool hasItem =
      subject.kind == ShareSubjectKind::Playlist ? subject.playlist != nullptr : subject.video != nullptr;
  if (!hasItem) return nullptr;
  if (activityType == kActivityTypeFacebook) return facebookParameters(subject);
  if (activityType == kActivityTypeTwitter) return twitterParameters(subject);
  if (activityType == kActivityTypeMail) return mailParameters(subject);
  if (activityType == kActivityTypeMessages) return messagesParameters(subject);
  if (activityType == kActivityTypeGooglePlus) return googlePlusParameters(subject);
  return nullptr;
}

// Actions and attachment are serialized to JSON text. The home page serves both as the image's
// href and as the description, and the caption is empty.
ns::Value invitationParameters(const std::string& facebookID) {
  const ns::Value actions = ns::Value::array({ns::Value{{"name", ns::localizedString("fb_zarn_fan_page")},
                                                        {"link", ns::Settings::string("inviteFanPageUrl")}}});
  const std::string homePage = ns::Settings::string("inviteHomePageUrl");
  const ns::Value media = ns::Value::array(
      {ns::Value{{"type", "image"}, {"src", ns::Settings::string("invitePromoImageUrl")}, {"href", homePage}}});
  const ns::Value attachment{{"media", media},
                             {"name", ns::localizedString("fb_invite_msg")},
                             {"caption", ""},
                             {"href", ns::Settings::string("inviteShortLinkUrl")},
                             {"description", homePage}};
  return ns::Value{
      {"actions", ns::writeJSON(actions)}, {"attachment", ns::writeJSON(attachment)}, {"target_id", facebookID}};
}

// Lengths are counted in UTF-16 units. With keep 40 and limit 44, a 43-unit text is returned
// unchanged, while a 44-unit text becomes its first 40 units plus "...".
std::string shortenedForTweet(std::string_view text, std::size_t keep, std::size_t limit) {
  if (utf16Length(text) < limit) return std::string(text);
  return std::string(utf16Prefix(text, keep)) + "...";
}

}  // namespace zarn
