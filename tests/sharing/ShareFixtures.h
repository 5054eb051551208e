/*
 * Builds Video and Playlist models for the sharing tests from fixture structs, leaving out of the
 * model any optional field that is empty, so a test drops just what it is about. A video's title,
 * main artist and image go through the dictionary Video reads. Its display artist is set
 * afterwards, and its links go in through takeEntityUrls. A playlist takes its web page as a URL
 * and its short link through takeEntityUrls.
 */
#pragma once
// Small videos and playlists to share, with their links set so that nothing is fetched.

#include <memory>
#include <optional>
#include <string>

#include "Classes/model/Playlist.h"
#include "Classes/model/Video.h"
#include "platform/foundation/Value.h"

namespace zarn::test {

inline constexpr const char* kVideoShortLink = "https://zrn.co/v/halo";
inline constexpr const char* kVideoWebPage = "https://www.zarn.com/watch/halo";
inline constexpr const char* kPlaylistShortLink = "https://zrn.co/p/mix";
inline constexpr const char* kPlaylistWebPage = "https://www.zarn.com/playlist/mix";

struct VideoFixture {
  std::optional<std::string> title = "Halo";
  std::optional<std::string> mainArtist = "Beyonce";
  std::optional<std::string> featured;
  std::optional<std::string> image = "https://img.zarn.com/video/halo.jpg";
  std::optional<std::string> shortLink = kVideoShortLink;
  std::optional<std::string> webPage = kVideoWebPage;
};

// No ISRC: the links are only those given, never fetched.
inline std::shared_ptr<Video> makeVideo(const VideoFixture& f = {}) {
  ns::Value record = ns::Value::object();
  if (f.title) record["title"] = *f.title;
  if (f.mainArtist) record["main_artist_name"] = *f.mainArtist;
  if (f.image) record["image_url"] = *f.image;
  auto video = Video::initFromDictionary(record);
  video->setMainArtist(f.mainArtist);
  // With a featured artist the display artist reads, for example, "Beyonce ft. Jay"; without a
  // main artist it stays empty even when a featured one is set.
  video->setArtist(f.mainArtist && f.featured ? *f.mainArtist + " ft. " + *f.featured : f.mainArtist);
  ns::Value links = ns::Value::object();
  if (f.shortLink) links["short_url"] = *f.shortLink;
  if (f.webPage) links["web_url"] = *f.webPage;
  video->takeEntityUrls(links);
  return video;
}

struct PlaylistFixture {
  std::optional<std::string> title = "Summer Mix";
  std::optional<std::string> image = "https://img.zarn.com/playlist/mix.jpg";
  std::optional<std::string> shortLink = kPlaylistShortLink;
  std::optional<std::string> webPage = kPlaylistWebPage;
  // A count above zero adds that many videos titled "Song 1", "Song 2" and so on, each with a
  // numbered image and the default artist and links.
  int videos = 0;
};

// No id: the short link is only the one given, never fetched.
inline std::shared_ptr<Playlist> makePlaylist(const PlaylistFixture& f = {}) {
  auto playlist = Playlist::playlistWithTitle(f.title, std::nullopt);
  // The id is cleared after creation, so the playlist is left without one.
  playlist->setPlaylistId(std::nullopt);
  playlist->setImageUrl(f.image);
  if (f.webPage) playlist->setWebURL(ns::URL::parse(*f.webPage));
  if (f.shortLink) playlist->takeEntityUrls(ns::Value{{"short_url", *f.shortLink}});
  if (f.videos > 0) {
    Playlist::Videos videos;
    for (int i = 0; i < f.videos; ++i) {
      VideoFixture v;
      v.title = "Song " + std::to_string(i + 1);
      v.image = "https://img.zarn.com/video/" + std::to_string(i + 1) + ".jpg";
      videos.push_back(makeVideo(v));
    }
    playlist->setVideos(videos);
  }
  return playlist;
}

}  // namespace zarn::test
