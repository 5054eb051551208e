// The full synchronisation: pairs the device's playlists with the service's, stores what only the
// service has, creates what only the device has, and replaces the service's videos of a pair whose
// videos differ. The device's version of a pair always wins.
#include <algorithm>
#include <cctype>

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

// Whether the device made the id: the platform's UUID form every playlist made on the device gets,
// which no service id has. Such a record takes the id of the service's copy once there is one. An
// id a service gave stays the record's id, even in another user's list (playlists pass to whoever
// signs in next): every account's copy is paired with it, by its id or through its description.
bool isDeviceMadeId(std::string_view id) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? id[i] != '-' : !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
  }
  return true;
}

// The device's playlist named as the service's copy `serviceId` knows it: that id, and the device's
// id as its description, which pairs the two however later requests name them.
std::shared_ptr<ZMPlaylist> namedAsServiceCopy(const ZMPlaylist& device, const std::string& serviceId) {
  auto named = ZMPlaylist::copyOf(device);
  named->setPlaylistId(serviceId);
  named->setPlaylistDescription(device.playlistId());
  return named;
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

void ZMPlaylistManager::adoptServiceId(const ZMPlaylist& named, const ZMPlaylist& device, const Sent& loaded) {
  if (applyReply(named, device, loaded) != ReplyApplied::Gone) return;
  // Removed on the device during the run, by a request naming the device's id, which the service
  // does not know: the service's copy goes too, or the next run would bring it back.
  playlistrequests::remove(named.playlistId().value_or(""))
      ->startSyncWithCompletion([](const ns::Value&) {}, [](const zarn::Error&) {});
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
  // Replies stored later never undo an edit made after the run read the file.
  const Sent loaded = currentEdit();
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
  // The device's playlists as their service copies know them (Update names the service's own id).
  Playlists updateList;
  // Device records to store under the service's id, each with its named form.
  std::vector<std::pair<std::shared_ptr<ZMPlaylist>, std::shared_ptr<ZMPlaylist>>> adoptList;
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
      // A pair made through the description: requests name the service's own playlist and keep
      // the description the pairing rests on.
      auto named = d;
      if (s->playlistId() != d->playlistId()) {
        named = namedAsServiceCopy(*d, s->playlistId().value_or(""));
        if (isDeviceMadeId(d->playlistId().value_or(""))) adoptList.emplace_back(d, named);
      }
      if (auto videos = fetchVideos(
              *s,
              "***ZMPlaylistManager: Failed to sync all playlists with remote server. The videos value is not an "
              "NSArray.")) {
        s->setVideos(std::move(*videos));
        if (!sameIsrcs(*d, *s)) updateList.push_back(named);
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
    std::string made;
    playlistrequests::create(d->title().value_or(""), d->playlistId().value_or(""), getCommaSeparatedIsrcs(*d))
        ->startSyncWithCompletion([&](const ns::Value& result) { made = ns::stringForKey(result, "id").value_or(""); },
                                  ignoreError);
    // Its later edits name the service's copy: a record the device made takes its id.
    if (!made.empty() && isDeviceMadeId(d->playlistId().value_or("")))
      adoptList.emplace_back(d, namedAsServiceCopy(*d, made));
  }
  for (const auto& named : updateList) {
    if (userChanged()) return;
    playlistrequests::update(*named, getCommaSeparatedIsrcs(*named), false)
        ->startSyncWithCompletion(ignore, ignoreError);
  }
  for (const auto& [d, named] : adoptList) {
    if (userChanged()) return;
    adoptServiceId(*named, *d, loaded);
  }
  if (!fetchList.empty() || !createList.empty() || !updateList.empty() || !adoptList.empty()) {
    ns::dispatchMainSync([this] { reload(); });
  }
  setLoadingState(kLoaded);
  if (completion) completion(true, std::nullopt, nullptr);
}
