// The playlist file after a full synchronisation of 200 playlists of 50 videos: one write of it
// (serialised and written atomically), the store's read-modify-write of one playlist in it, and the
// disk's share (the same bytes written atomically, serialised beforehand) as the reference.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Classes/playliststore/ZMPlaylist.h"
#include "Classes/playliststore/ZMPlaylistManager.h"
#include "bench/ScratchHome.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

namespace {

constexpr int kPlaylists = 200;
constexpr int kVideosPerPlaylist = 50;

// A video of the service's playlist reply.
ns::Value serviceVideo(int playlist, int video) {
  const std::string n = std::to_string(playlist * kVideosPerPlaylist + video);
  return {{"isrc", "USUV7" + std::string(7 - n.size(), '0') + n},
          {"title", "A Song Title Number " + n},
          {"image_url", "http://images.zarn.example/video/" + n + "/image.jpg"},
          {"duration_in_seconds", 245},
          {"viewcount", 123456},
          {"artists_main", ns::Value::array({{{"id", 7}, {"name", "The Main Artist"}}})}};
}

// What the synchronisation stores for the service's playlist: its record read back and written out.
ns::Value storedPlaylist(int playlist) {
  const std::string n = std::to_string(playlist);
  ns::Value videos = ns::Value::array();
  for (int v = 0; v < kVideosPerPlaylist; ++v) videos.push_back(serviceVideo(playlist, v));
  const ns::Value record{{"id", "sp-" + n},
                         {"title", "Playlist " + n},
                         {"description", "0F0E1D2C-3B4A-5968-7766-" + std::string(12 - n.size(), '0') + n},
                         {"image_url", "http://images.zarn.example/video/" + n + "/image.jpg"},
                         {"username", "fan"},
                         {"videocount", kVideosPerPlaylist},
                         {"videos", videos}};
  return ZMPlaylist::initFromDictionary(record)->toDictionary();
}

const ns::Value& syncedFile() {
  static const ns::Value file = [] {
    ns::Value list = ns::Value::array();
    for (int p = 0; p < kPlaylists; ++p) list.push_back(storedPlaylist(p));
    return ns::Value{{ZMPlaylistManager::localPlaylistsDictionaryKey(), list}};
  }();
  return file;
}

// A private application home for the store, removed at the end of each benchmark.
class ScratchHome : public bench::ScratchHome {
public:
  ScratchHome() : bench::ScratchHome("zarn-bench-playlists") {
    if (ready()) std::filesystem::create_directories(ns::documentsDirectory());
  }
};

void PlaylistFileBytesWrite200x50(benchmark::State& state) {
  ScratchHome home;
  const auto bytes = ns::propertyListXML(syncedFile());
  if (!home.ready() || !bytes) return state.SkipWithError("no scratch home or no file text");
  const std::string path = ZMPlaylistManager::playlistsFilePath();
  for (auto _ : state) {
    if (!ns::writeFileAtomically(path, *bytes)) state.SkipWithError("the write failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes->size()));
  state.counters["file_bytes"] = static_cast<double>(bytes->size());
}
BENCHMARK(PlaylistFileBytesWrite200x50)->Unit(benchmark::kMillisecond);

void PlaylistFileWrite200x50(benchmark::State& state) {
  ScratchHome home;
  if (!home.ready()) return state.SkipWithError("no scratch home");
  const std::string path = ZMPlaylistManager::playlistsFilePath();
  for (auto _ : state) {
    const auto bytes = ns::propertyListXML(syncedFile());
    if (!bytes || !ns::writeFileAtomically(path, *bytes)) state.SkipWithError("the write failed");
  }
}
BENCHMARK(PlaylistFileWrite200x50)->Unit(benchmark::kMillisecond);

// What each playlist saved by a synchronisation costs: read, parse, replace one record, write.
void PlaylistStoreSaveInto200x50(benchmark::State& state) {
  ScratchHome home;
  const auto bytes = ns::propertyListXML(syncedFile());
  if (!home.ready() || !bytes || !ns::writeFileAtomically(ZMPlaylistManager::playlistsFilePath(), *bytes))
    return state.SkipWithError("no scratch home or no file");
  ZMPlaylistManager store;
  const auto playlist = ZMPlaylist::initFromDictionary(storedPlaylist(kPlaylists / 2));
  for (auto _ : state) {
    if (!store.savePlaylistLocally(playlist)) state.SkipWithError("the save failed");
  }
}
BENCHMARK(PlaylistStoreSaveInto200x50)->Unit(benchmark::kMillisecond);

// Reading the file back as the store does (read, parse, playlists and their videos built) beside
// pugixml's parse of the same bytes in memory.
void PlaylistFilePugixmlParse200x50(benchmark::State& state) {
  const auto bytes = ns::propertyListXML(syncedFile());
  if (!bytes) return state.SkipWithError("no file text");
  for (auto _ : state) {
    pugi::xml_document document;
    if (!document.load_buffer(bytes->data(), bytes->size())) state.SkipWithError("pugixml did not read it");
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes->size()));
}
BENCHMARK(PlaylistFilePugixmlParse200x50)->Unit(benchmark::kMillisecond);

void PlaylistFileRead200x50(benchmark::State& state) {
  ScratchHome home;
  const auto bytes = ns::propertyListXML(syncedFile());
  if (!home.ready() || !bytes || !ns::writeFileAtomically(ZMPlaylistManager::playlistsFilePath(), *bytes))
    return state.SkipWithError("no scratch home or no file");
  ZMPlaylistManager store;
  for (auto _ : state) {
    const auto playlists = store.loadAllPlaylistsFromLocalDisk();
    if (playlists.size() != kPlaylists ||
        playlists.front()->videos().value_or(Playlist::Videos{}).size() != kVideosPerPlaylist)
      state.SkipWithError("playlists missing");
    benchmark::DoNotOptimize(playlists);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes->size()));
}
BENCHMARK(PlaylistFileRead200x50)->Unit(benchmark::kMillisecond);

}  // namespace
