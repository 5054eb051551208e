#pragma once
// The local-first playlist store. Not built yet: it holds no playlists (its creation says so in the
// log).

#include <memory>
#include <vector>

class Playlist;

class ZMPlaylistManager {
public:
  ZMPlaylistManager();
  // The one store, made on first use and kept for the process.
  static ZMPlaylistManager& defaultManager();
  // The loaded playlists, in the store's order: none yet.
  std::vector<std::shared_ptr<Playlist>> mPlaylists() const { return {}; }
};
