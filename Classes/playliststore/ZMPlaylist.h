#pragma once
// The user's own playlist as the playlist store keeps it: a Playlist whose stored form also holds
// its videos.

#include <cstdint>
#include <memory>

#include "Classes/model/Playlist.h"

class ZMPlaylist : public Playlist {
public:
  // A record read back from its stored (or the service's) dictionary; null when `dictionary` is
  // no dictionary.
  static std::shared_ptr<ZMPlaylist> initFromDictionary(const ns::Value& dictionary, std::int64_t type = kTypeDefault);
  // An independent copy, for edits that must not touch the loaded record others read.
  static std::shared_ptr<ZMPlaylist> copyOf(const Playlist& playlist);

  // The stored form: Playlist's members plus "videos", each written by Video::toDictionary.
  ns::Value toDictionary() const override;
  // The same stored form of any playlist.
  static ns::Value storedForm(const Playlist& playlist);
};
