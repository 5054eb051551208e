/*
 * Builds store playlists from dictionaries and writes them back in a form that keeps their videos.
 * `copyOf` sends a playlist through that stored form and reads it back with its type and count.
 * `toDictionary` and `storedForm` share one writer, so saved records and copies have the same
 * shape.
 */
#include "Classes/playliststore/ZMPlaylist.h"

#include "Classes/model/Video.h"
#include "platform/foundation/Value.h"

// A failed initWithDictionary returns null before loadData runs; the type is set last, so the
// argument is the type that remains.
std::shared_ptr<ZMPlaylist> ZMPlaylist::initFromDictionary(const ns::Value& dictionary, std::int64_t type) {
  auto playlist = std::make_shared<ZMPlaylist>();
  if (!playlist->initWithDictionary(dictionary)) return nullptr;
  playlist->loadData(dictionary);
  playlist->setPlaylistType(type);
  return playlist;
}

std::shared_ptr<ZMPlaylist> ZMPlaylist::copyOf(const Playlist& playlist) {
  auto copy = initFromDictionary(storedForm(playlist), playlist.playlistType());
  if (!copy) return nullptr;
  // The count may exceed the videos held (a playlist whose videos were never fetched).
  copy->setVideoCount(playlist.videoCount());
  return copy;
}

ns::Value ZMPlaylist::toDictionary() const { return storedForm(*this); }

ns::Value ZMPlaylist::storedForm(const Playlist& playlist) {
  // The base version is called by its qualified name: the virtual call would reach
  // ZMPlaylist::toDictionary, which calls back into storedForm and would never end.
  ns::Value stored = playlist.Playlist::toDictionary();
  // "videos" is written only when the playlist holds a list, and null entries are skipped, so an
  // empty list writes an empty array while an absent one writes no key.
  if (auto list = playlist.videos()) {
    ns::Value records = ns::Value::array();
    for (const auto& video : *list) {
      if (video) records.push_back(video->toDictionary());
    }
    stored["videos"] = std::move(records);
  }
  return stored;
}
