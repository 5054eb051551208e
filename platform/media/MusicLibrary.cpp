/*
 * Parses tab-separated song text into LibrarySong records and groups the stored songs into one
 * collection per artist. setSongs, setQueriesFail and artistsQuery take the same mutex, so a query
 * sees one whole song list, either the old or the new. The parsing functions are static and share
 * no state.
 */
#include "platform/media/MusicLibrary.h"

#include <unordered_map>

#include "platform/foundation/Files.h"
#include "platform/foundation/Singleton.h"

namespace media {

MusicLibrary& MusicLibrary::defaultLibrary() {
  static ns::SingletonHolder<MusicLibrary> holder;
  return holder.get();
}

std::vector<LibrarySong> MusicLibrary::songsFromText(std::string_view text) {
  std::vector<LibrarySong> songs;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // With no newline left, the rest is the last line and text becomes empty; "a\n" also leaves
    // text empty, so no empty final song is made.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;

    const std::size_t tab = line.find('\t');
    const std::string_view artist = line.substr(0, tab);
    LibrarySong song;
    if (!artist.empty()) song.artist = std::string(artist);
    // Without a tab the whole line is the artist and the title stays empty; "\tHallway" leaves the
    // artist unset with title "Hallway".
    if (tab != std::string_view::npos) song.title = std::string(line.substr(tab + 1));
    songs.push_back(std::move(song));
  }
  return songs;
}

std::optional<std::vector<LibrarySong>> MusicLibrary::songsFromFile(const std::filesystem::path& file) {
  const std::optional<std::string> text = ns::readFile(file);
  if (!text) return std::nullopt;
  return songsFromText(*text);
}

void MusicLibrary::setSongs(std::vector<LibrarySong> songs) {
  std::lock_guard lock(mutex_);
  songs_ = std::move(songs);
}

bool MusicLibrary::loadSongsFromFile(const std::filesystem::path& file) {
  std::optional<std::vector<LibrarySong>> songs = songsFromFile(file);
  if (!songs) return false;
  setSongs(std::move(*songs));
  return true;
}

void MusicLibrary::setQueriesFail(bool fail) {
  std::lock_guard lock(mutex_);
  queriesFail_ = fail;
}

std::vector<ArtistCollection> MusicLibrary::artistsQuery() const {
  std::lock_guard lock(mutex_);
  if (queriesFail_) throw MusicLibraryQueryError("The music library cannot be read.");

  std::vector<ArtistCollection> collections;
  std::unordered_map<std::string, std::size_t> byArtist;
  std::optional<std::size_t> withoutArtist;
  for (const LibrarySong& song : songs_) {
    std::size_t index = collections.size();
    if (song.artist) {
      // try_emplace keeps an artist's first index: songs by A, B, A give indices 0, 1, 0 and
      // counts 2, 1.
      index = byArtist.try_emplace(*song.artist, collections.size()).first->second;
    } else {
      if (!withoutArtist) withoutArtist = collections.size();
      index = *withoutArtist;
    }
    if (index == collections.size()) collections.push_back({.count = 0, .representativeArtist = song.artist});
    ++collections[index].count;
  }
  return collections;
}

}  // namespace media
