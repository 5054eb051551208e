// The full synchronisation: pairs the device's playlists with the service's, stores what only the
// service has, creates what only the device has, and replaces the service's videos of a pair whose
// videos differ. The device's version of a pair always wins.
#include <algorithm>

#include "Classes/api/ZMRequest.h"
#include "Classes/model/EntityReadings.h"
#include "Classes/model/Video.h"
#include "Classes/playliststore/PlaylistRequests.h"
#include "Classes/playliststore/ZMPlaylistManager.h"
#include "Classes/session/ZMUser.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"

namespace {

using Playlists = ZMPlaylistManager::Playlists;

bool pairs(const ZMPlaylist& server, const ZMPlaylist& device) {
  const auto deviceId = device.playlistId();
  if (!deviceId || deviceId->empty()) return false;
  return server.playlistId() == deviceId || server.playlistDescription() == deviceId;
}

bool contains(const Playlists& list, const std::shared_ptr<ZMPlaylist>& playlist) {
  return std::find(list.begin(), list.end(), playlist) != list.end();
}

bool sameIsrcs(const Playlist& a, const Playlist& b) {
  const auto left = a.videos().value_or(Playlist::Videos{});
  const auto right = b.videos().value_or(Playlist::Videos{});
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    const auto l = left[i] ? left[i]->isrc() : std::nullopt;
    const auto r = right[i] ? right[i]->isrc() : std::nullopt;
    if (l != r) return false;
  }
  return true;
}

constexpr std::string_view kNotDictionary =
    "***ZMPlaylistManager: Failed to sync all playlists with remote server. The playlist result is not an "
    "NSDictionary.";

}  // namespace

void ZMPlaylistManager::syncAllPlaylists() {
  {
    std::lock_guard lock(backgroundMutex_);
    if (backgroundRunning_) {
      // A run already in progress may have read the file before the change that asks for this
      // one: one more run after it sees it.
      followUpRequested_ = true;
      return;
    }
    backgroundRunning_ = true;
  }
  ns::dispatchGlobal([self = shared_from_this()] { self->runBackgroundSyncs(); });
}

void ZMPlaylistManager::runBackgroundSyncs() {
  for (;;) {
    syncAllPlaylistsWithRemoteServerCompletion(nullptr);
    std::lock_guard lock(backgroundMutex_);
    if (!followUpRequested_) {
      backgroundRunning_ = false;
      return;
    }
    followUpRequested_ = false;
  }
}

bool ZMPlaylistManager::isBackgroundSyncRunning() {
  std::lock_guard lock(backgroundMutex_);
  return backgroundRunning_;
}

bool ZMPlaylistManager::isActiveList(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return activeKey() == key;
}

bool ZMPlaylistManager::saveToList(const Playlist& playlist, const std::string& key) {
  std::lock_guard lock(mutex_);
  return activeKey() == key && saveLocked(playlist);
}

void ZMPlaylistManager::syncAllPlaylistsWithRemoteServerCompletion(Completion completion) {
  std::lock_guard run(runMutex_);
  setLoadingState(kLoading);
  if (!ZMUser::currentUser().isLoggedIntoZARN()) return;
  const auto userKey = userPlaylistsDictionaryKey();
  if (!userKey) return;

  // The run belongs to the user it started for. Once another user, or nobody, is signed in, it
  // stops: nothing more is sent with the new session, nothing is written into the new list.
  bool stopped = false;
  auto userChanged = [&] {
    if (!stopped && !isActiveList(*userKey)) {
      stopped = true;
      ns::log("***ZMPlaylistManager: The signed-in user changed during the synchronisation; it stops.");
      if (completion) completion(false, std::nullopt, nullptr);
    }
    return stopped;
  };

  // A creation answered before the list is asked for is in the list.
  forgetAnsweredCreations();
  // The playlists are made while the reply is at hand: they keep their entries of it, not copies.
  bool listed = false;
  Playlists server;
  std::optional<zarn::Error> listError;
  playlistrequests::list()->startSyncWithCompletion(
      [&](const ns::Value& result) {
        listed = result.is_array();
        server = zarn::entitiesOf<ZMPlaylist>(result);
      },
      [&](const zarn::Error& error) { listError = error; });
  if (userChanged()) return;
  if (listError) {
    setLoadingState(kLoadingFailed);
    if (completion) completion(false, listError, nullptr);
    return;
  }
  if (!listed) {
    ns::log(
        "***ZMPlaylistManager: Failed to sync all playlists with remote server. Result from userplaylists request is "
        "not an NSArray.");
    if (completion) completion(false, std::nullopt, nullptr);
    setLoadingState(kLoadingFailed);
    return;
  }

  sortPlaylists(server);
  const Playlists device = loadAllPlaylistsFromLocalDisk();
  if (userChanged()) return;

  // The service's videos of `playlist`; none when the request failed, the reply is malformed or
  // the user changed meanwhile.
  auto fetchVideos = [&](const ZMPlaylist& playlist, std::string_view notArrayLog) -> std::optional<Playlist::Videos> {
    if (userChanged()) return std::nullopt;
    ns::Value result;
    bool answered = false;
    playlistrequests::fetch(playlist.playlistId().value_or(""))
        ->startSyncWithCompletion(
            [&](const ns::Value& value) {
              result = value;
              answered = true;
            },
            [](const zarn::Error&) {});
    if (!answered || userChanged()) return std::nullopt;
    auto videos = playlistrequests::videosOf(result, kNotDictionary, notArrayLog);
    if (!videos) setLoadingState(kLoadingFailed);
    return videos;
  };

  Playlists fetchList;
  Playlists createList;
  std::vector<std::pair<std::shared_ptr<ZMPlaylist>, std::string>> updateList;  // device record, service id
  if (device.empty()) fetchList = server;
  for (const auto& d : device) {
    if (server.empty()) {
      createList.push_back(d);
      continue;
    }
    bool paired = false;
    for (const auto& s : server) {
      if (contains(fetchList, s)) continue;
      const bool anyPairs =
          std::any_of(device.begin(), device.end(), [&](const auto& other) { return pairs(*s, *other); });
      if (!anyPairs) {
        fetchList.push_back(s);
        continue;
      }
      if (!pairs(*s, *d)) continue;
      paired = true;
      if (auto videos = fetchVideos(
              *s,
              "***ZMPlaylistManager: Failed to sync all playlists with remote server. The videos value is not an "
              "NSArray.")) {
        s->setVideos(std::move(*videos));
        // The update names the service's own playlist, which a pair made through the
        // description does not share its id with.
        if (!sameIsrcs(*d, *s)) updateList.emplace_back(d, s->playlistId().value_or(""));
      }
      break;
    }
    if (!paired) createList.push_back(d);
  }
  if (stopped) return;

  for (const auto& s : fetchList) {
    if (auto videos = fetchVideos(
            *s,
            "***ZMPlaylistManager: Failed to sync all playlists with remote server. The playlist result is not an "
            "NSArray.")) {
      s->setVideos(std::move(*videos));
      saveToList(*s, *userKey);
    }
    if (stopped) return;
  }
  auto ignore = [](const ns::Value&) {};
  auto ignoreError = [](const zarn::Error&) {};
  for (const auto& d : createList) {
    if (userChanged()) return;
    // The service holds, or is making, what an edit created: its reply pairs the two.
    if (isCreatedByAnEdit(*d)) continue;
    playlistrequests::create(d->title().value_or(""), d->playlistId().value_or(""), getCommaSeparatedIsrcs(*d))
        ->startSyncWithCompletion(ignore, ignoreError);
  }
  for (const auto& [d, serviceId] : updateList) {
    if (userChanged()) return;
    playlistrequests::update(*d, getCommaSeparatedIsrcs(*d), false, serviceId)
        ->startSyncWithCompletion(ignore, ignoreError);
  }
  if (!fetchList.empty() || !createList.empty() || !updateList.empty()) {
    ns::dispatchMainSync([this] { reload(); });
  }
  setLoadingState(kLoaded);
  if (completion) completion(true, std::nullopt, nullptr);
}
