#pragma once
// The device's music library as far as the application reads it: the artists query, which gives
// one collection per artist with its number of songs and the artist name of its representative
// song. There is no library on this device, so the songs come from whoever sets them: a test, or
// the device shell from a file (`zarn --music-library FILE`).
//
// The file is UTF-8 text, one song a line: the artist, a tab, the title. A line without a tab is a
// song of that artist without a title; a line that starts with a tab is a song without an artist.
// Empty lines and lines starting with "#" are skipped; a trailing carriage return is dropped.
//
//   # artist<TAB>title
//   The Lanterns	Paper Boats
//   42 Rooms	Hallway
//   	A song nobody signed
//
// The query groups the songs by their exact artist name (names that differ in case are different
// collections), in the order each artist first appears among the songs. The songs without an
// artist make one collection of their own, with no artist name, where their first song stands.
// A test can make the query fail; it then throws MusicLibraryQueryError. Safe from any thread.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace media {

struct LibrarySong {
  std::optional<std::string> artist;
  std::string title;
};

// One artist's songs, as the artists query gives them.
struct ArtistCollection {
  std::int64_t count = 0;
  // The artist of the collection's representative song; none for the songs without an artist.
  std::optional<std::string> representativeArtist;
};

class MusicLibraryQueryError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class MusicLibrary {
public:
  static MusicLibrary& defaultLibrary();

  // The songs of a file in the format above; nothing when the file cannot be read.
  static std::optional<std::vector<LibrarySong>> songsFromFile(const std::filesystem::path& file);
  static std::vector<LibrarySong> songsFromText(std::string_view text);

  void setSongs(std::vector<LibrarySong> songs);
  // Replaces the songs with the file's; false (the songs unchanged) when it cannot be read.
  bool loadSongsFromFile(const std::filesystem::path& file);

  // One collection per artist. Throws MusicLibraryQueryError while queries are made to fail.
  std::vector<ArtistCollection> artistsQuery() const;

  // Every later query fails (true) or works again (false).
  void setQueriesFail(bool fail);

private:
  mutable std::mutex mutex_;
  std::vector<LibrarySong> songs_;
  bool queriesFail_ = false;
};

}  // namespace media
