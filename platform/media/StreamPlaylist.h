#pragma once
// What the movie player reads of an HLS playlist: a master playlist's variants (URI and declared
// bandwidth, in order), or a media playlist's segment durations and whether it ends.

#include <string>
#include <string_view>
#include <vector>

namespace media {

struct StreamPlaylist {
  enum class Kind { NotAPlaylist, Master, Media };
  struct Variant {
    std::string uri;  // as written, relative to the playlist
    double bandwidth = 0;
  };

  Kind kind = Kind::NotAPlaylist;
  std::vector<Variant> variants;
  double totalDuration = 0;  // seconds, the sum of the segments' durations (each from 0 to a day, else 0)
  bool ended = false;        // an end tag: on-demand content

  // A body that does not start with "#EXTM3U" is not a playlist; neither is a master playlist
  // without a variant URI.
  static StreamPlaylist parse(std::string_view body);
};

}  // namespace media
