/*
 * Keeps the user's playlists in one property-list file in the documents directory, with one list
 * for the signed-out device and one per user under "user_playlists_<id>". One mutex guards the
 * loaded list, the edit generations and every read-modify-write of the file; the methods named
 * *Locked expect it held. Each load first moves records out of the user-defaults keys, then reads
 * the file, sorts the local list by title and appends the signed-in user's list. Sign-in and
 * sign-out move a list between keys before reloading. Generations taken at each local edit let
 * applyReply keep edits newer than a service reply.
 */
#include "Classes/playliststore/ZMPlaylistManager.h"

#include <algorithm>

#include "Classes/model/EntityReadings.h"
#include "Classes/model/Video.h"
#include "Classes/model/ZMVideo.h"
#include "Classes/session/ZMUser.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/TextCase.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// User-defaults keys read at each load: one holds an array of playlist dictionaries, the other an
// array of keys, each naming one playlist dictionary.
constexpr std::string_view kLegacyPlaylistsKey = "my-playlists";
constexpr std::string_view kLegacyPlaylistKeysKey = "my-playlists-keys";

bool sameNonEmpty(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  // Both values present, the first non-empty and the two equal, so "" against "" never matches.
  return a && b && !a->empty() && *a == *b;
}

// A stored record and a playlist are the same playlist when their ids match, or one's id is the
// other's description: a playlist made on the device carries its local id as its description on
// the service. Absent or empty values never match.
bool isSamePlaylist(const Playlist& stored, const Playlist& playlist) {
  // A stored record with id "L1" matches a service playlist with id "S9" and description "L1"
  // through the second clause; two equal descriptions alone never match.
  return sameNonEmpty(stored.playlistId(), playlist.playlistId()) ||
         sameNonEmpty(stored.playlistId(), playlist.playlistDescription()) ||
         sameNonEmpty(stored.playlistDescription(), playlist.playlistId());
}

// A missing or non-array member gives a new empty array, so callers can append to the result and
// write it back.
ns::Value arrayOrEmpty(const ns::Value& dictionary, const std::string& key) {
  const ns::Value* list = ns::member(dictionary, key);
  return list && list->is_array() ? *list : ns::Value::array();
}

// The records built from the dictionaries of a stored list; other entries are skipped.
ZMPlaylistManager::Playlists recordsOf(const ns::Value& list) { return zarn::entitiesOf<ZMPlaylist>(list); }

}  // namespace

ZMPlaylistManager::ZMPlaylistManager() {
  // What a write killed midway left behind goes before anything reads or writes the file.
  ns::removeInterruptedWrites(playlistsFilePath());
  // Posts only if the state held another value; the reload below then moves it to loading and
  // loaded.
  setLoadingState(kLoadingInitial);
  auto& center = ns::NotificationCenter::defaultCenter();
  logInObserver_ =
      center.addObserver(kZMUserDidLogInToZarnNotification, [this](const ns::Notification&) { userDidLogIn(); });
  logOutObserver_ =
      center.addObserver(kZMUserDidLogOutToZarnNotification, [this](const ns::Notification&) { userDidLogOut(); });
  // The first call to defaultManager therefore reads the file and runs the user-defaults moves on
  // the calling thread.
  reload();
}

ZMPlaylistManager::~ZMPlaylistManager() = default;

ZMPlaylistManager& ZMPlaylistManager::defaultManager() {
  static ns::SingletonHolder<ZMPlaylistManager> holder;
  return holder.get();
}

// The vector is copied under the lock so callers can walk it without holding the mutex; its
// playlists are shared pointers to the store's own objects.
ZMPlaylistManager::Playlists ZMPlaylistManager::mPlaylists() const {
  std::lock_guard lock(mutex_);
  return loaded_;
}

// exchange reads and sets the state in one atomic step, so a change is posted once, with the new
// state, on whichever thread made it.
void ZMPlaylistManager::setLoadingState(int state) {
  if (loadingState_.exchange(state) == state) return;
  ns::NotificationCenter::defaultCenter().post(kPlaylistsLoadingStateChangedNotification, nullptr, state);
}

void ZMPlaylistManager::reload() { reload(true); }

void ZMPlaylistManager::reloadWithoutNotification() { reload(false); }

// Loading is posted before the lock is taken and loaded after it is released; `notify` false drops
// only the updated notification, not the state changes.
void ZMPlaylistManager::reload(bool notify) {
  setLoadingState(kLoading);
  {
    std::lock_guard lock(mutex_);
    loaded_ = loadLocked();
  }
  setLoadingState(kLoaded);
  if (notify) ns::NotificationCenter::defaultCenter().post(kPlaylistsHasBeenUpdatedNotification);
}

// Reads the disk without replacing the loaded list or posting a state.
ZMPlaylistManager::Playlists ZMPlaylistManager::loadAllPlaylistsFromLocalDisk() {
  std::lock_guard lock(mutex_);
  return loadLocked();
}

ZMPlaylistManager::Playlists ZMPlaylistManager::loadLocked() {
  // Runs at every load and before the file is read, so records moved out of user defaults already
  // appear in this read.
  moveLegacyPlaylistsLocked();
  moveLegacyKeyedPlaylistsLocked();
  // The file's lists are read in place: each playlist keeps its entry of the one parsed file, and
  // its videos theirs, rather than copies.
  const EntityRecord file = std::make_shared<const ns::Value>(std::move(readFileLocked().dictionary));
  const EntityBase::SharedRecordScope scope(file);
  const auto listOf = [&file](const std::string& key) -> const ns::Value& {
    // Allocated once and never freed, so the reference the lambda returns stays valid after the
    // call.
    static const ns::Value* const none = new ns::Value(ns::Value::array());
    const ns::Value* list = ns::member(*file, key);
    return list && list->is_array() ? *list : *none;
  };
  Playlists playlists = recordsOf(listOf(localPlaylistsDictionaryKey()));
  // Only the local list is sorted: by lowercased title, stable so equal titles keep file order,
  // with a missing title sorting as "". For example "beta", "Alpha" becomes "Alpha", "beta".
  sortPlaylists(playlists);
  if (ZMUser::currentUser().isLoggedIntoZARN()) {
    if (auto userKey = userPlaylistsDictionaryKey()) {
      // The user's list is appended after the local one, in file order, and only while a user is
      // signed in.
      for (auto& playlist : recordsOf(listOf(*userKey))) playlists.push_back(playlist);
    }
  }
  return playlists;
}

void ZMPlaylistManager::sortPlaylists(Playlists& playlists) {
  std::stable_sort(playlists.begin(), playlists.end(), [](const auto& a, const auto& b) {
    return ns::lowercased(a->title().value_or("")) < ns::lowercased(b->title().value_or(""));
  });
}

std::string ZMPlaylistManager::playlistsFilePath() {
  return (ns::documentsDirectory() / "user_playlists.plist").string();
}

std::optional<std::string> ZMPlaylistManager::userPlaylistsDictionaryKey() {
  auto& user = ZMUser::currentUser();
  // When nobody is signed in, the last signed-in user's id still names a list; that is how
  // userDidLogOut finds the list it moves. An id "42" gives "user_playlists_42".
  std::optional<std::string> id = user.isLoggedIntoZARN() ? user.zarnID() : user.lastLoggedInUserID();
  if (!id || id->empty()) return std::nullopt;
  return "user_playlists_" + *id;
}

std::optional<std::string> ZMPlaylistManager::activeKey() {
  // Signed in without a usable id gives no key, and every save, delete and reply then stops.
  if (ZMUser::currentUser().isLoggedIntoZARN()) return userPlaylistsDictionaryKey();
  return localPlaylistsDictionaryKey();
}

// Three outcomes: a parsed dictionary is Read; no file, or a damaged file moved aside, returns the
// default contents with an empty dictionary; a damaged file that cannot be moved is Unreadable.
ZMPlaylistManager::FileContents ZMPlaylistManager::readFileLocked() {
  FileContents contents;
  const std::string path = playlistsFilePath();
  const auto bytes = ns::readFile(path);
  if (!bytes) return contents;
  std::string reason;
  auto parsed = ns::parsePropertyList(*bytes, &reason);
  if (parsed && parsed->is_object()) {
    contents.state = FileState::Read;
    contents.dictionary = std::move(*parsed);
    return contents;
  }
  // A file that parses to something other than a dictionary is handled as damaged.
  if (parsed) reason = "not a dictionary";
  // The damaged file is kept, renamed, for whoever can mend it; the playlists start again from
  // none, and the next save writes a new file instead of failing for good.
  if (auto aside = ns::moveDamagedFileAside(path)) {
    ns::logf(ns::LogLevel::Error,
             "***ZMPlaylistManager: {} is damaged ({}); moved it to {} and started with no playlists", path, reason,
             aside->filename().string());
    return contents;
  }
  ns::logf(ns::LogLevel::Error, "***ZMPlaylistManager: {} is damaged ({}) and cannot be moved aside; nothing is saved",
           path, reason);
  // Unreadable makes the save, delete, reply and move paths return before writing, so the damaged
  // file is never overwritten.
  contents.state = FileState::Unreadable;
  return contents;
}

// The dictionary is turned into XML first; if that fails, the warning is logged and nothing
// touches the file.
bool ZMPlaylistManager::writeFileLocked(const ns::Value& dictionary) {
  std::string error;
  const auto xml = ns::propertyListXML(dictionary, &error);
  if (!xml) {
    ns::log(ns::LogLevel::Warning, "***ZMPlaylistManager: The playlists cannot be written: " + error);
    return false;
  }
  return ns::writeFileAtomically(playlistsFilePath(), *xml);
}

bool ZMPlaylistManager::savePlaylistLocally(const std::shared_ptr<Playlist>& playlist) {
  if (!playlist) return false;
  std::lock_guard lock(mutex_);
  return saveLocked(*playlist);
}

// Reads the whole file on every save; the first stored entry that isSamePlaylist matches is
// replaced, otherwise the record is appended. Entries that are not dictionaries are kept as they
// are.
bool ZMPlaylistManager::saveLocked(const Playlist& playlist) {
  const auto key = activeKey();
  if (!key) return false;
  const ns::Value stored = ZMPlaylist::storedForm(playlist);
  FileContents file = readFileLocked();
  if (file.state == FileState::Unreadable) return false;
  // With no file, a new one is written that holds only this playlist under the active key.
  if (file.state == FileState::Missing) return writeFileLocked(ns::Value{{*key, ns::Value::array({stored})}});

  ns::Value list = arrayOrEmpty(file.dictionary, *key);
  bool replaced = false;
  for (auto& entry : list) {
    auto record = entry.is_object() ? ZMPlaylist::initFromDictionary(entry) : nullptr;
    if (record && isSamePlaylist(*record, playlist)) {
      entry = stored;
      replaced = true;
      break;
    }
  }
  if (!replaced) list.push_back(stored);
  file.dictionary[*key] = std::move(list);
  return writeFileLocked(file.dictionary);
}

// Returns a fresh record read from the file, not the loaded list's object; the first match wins.
std::shared_ptr<ZMPlaylist> ZMPlaylistManager::storedRecordOf(const Playlist& playlist) {
  std::lock_guard lock(mutex_);
  const auto key = activeKey();
  if (!key) return nullptr;
  const FileContents file = readFileLocked();
  for (const auto& entry : arrayOrEmpty(file.dictionary, *key)) {
    auto record = entry.is_object() ? ZMPlaylist::initFromDictionary(entry) : nullptr;
    if (record && isSamePlaylist(*record, playlist)) return record;
  }
  return nullptr;
}

bool ZMPlaylistManager::deletePlaylistLocally(const std::shared_ptr<Playlist>& playlist) {
  // Needs an id present, an active key and a file that was read; a missing file or no match
  // returns false.
  if (!playlist || !playlist->playlistId()) return false;
  std::lock_guard lock(mutex_);
  const auto key = activeKey();
  if (!key) return false;
  FileContents file = readFileLocked();
  if (file.state != FileState::Read) return false;

  ns::Value list = arrayOrEmpty(file.dictionary, *key);
  for (const auto& entry : list) {
    auto record = entry.is_object() ? ZMPlaylist::initFromDictionary(entry) : nullptr;
    if (!record || !isSamePlaylist(*record, *playlist)) continue;
    const ns::Value match = entry;
    ns::Value kept = ns::Value::array();
    for (const auto& other : list) {
      // Compared by value: every entry identical to the first match is removed, while other
      // entries that match the playlist stay.
      if (other != match) kept.push_back(other);
    }
    file.dictionary[*key] = std::move(kept);
    return writeFileLocked(file.dictionary);
  }
  return false;
}

namespace {

// The names a playlist is known by: its id and, for a record the service made from a local one,
// its description (the local id).
std::vector<std::string> namesOf(const Playlist& playlist) {
  // Absent or empty names are skipped; id "S9" with description "L1" gives both names.
  std::vector<std::string> names;
  for (const auto& name : {playlist.playlistId(), playlist.playlistDescription()})
    if (name && !name->empty()) names.push_back(*name);
  return names;
}

}  // namespace

ZMPlaylistManager::Generation ZMPlaylistManager::noteLocalEdit(const Playlist& playlist) {
  std::lock_guard lock(mutex_);
  // Each call takes one new generation and maps every name of the playlist to it, so a later
  // lookup by either id finds the edit.
  const Generation generation = ++lastGeneration_;
  for (const auto& name : namesOf(playlist)) latestEdit_[name] = generation;
  return generation;
}

ZMPlaylistManager::Sent ZMPlaylistManager::currentEdit() const {
  std::lock_guard lock(mutex_);
  // Captured when a request leaves: the latest generation and the list it belongs to, which
  // applyReply checks against.
  return Sent{lastGeneration_, activeKey().value_or("")};
}

bool ZMPlaylistManager::editedSinceLocked(const Playlist& playlist, Generation generation) const {
  for (const auto& name : namesOf(playlist)) {
    const auto edit = latestEdit_.find(name);
    // Strictly greater: an edit with the generation sent is the one the request carries. With Sent
    // 5, a later edit at 6 counts.
    if (edit != latestEdit_.end() && edit->second > generation) return true;
  }
  return false;
}

// Outcomes: Stored when the served record replaces the entry; IdOnly when a newer local edit keeps
// its videos; NotStored when the list changed, the file was not read or the write failed; Gone
// when no entry matches.
ZMPlaylistManager::ReplyApplied ZMPlaylistManager::applyReply(const ZMPlaylist& served, const Playlist& edited,
                                                              const Sent& sent) {
  std::lock_guard lock(mutex_);
  const Generation generation = sent.generation;
  const auto key = activeKey();
  // Another user signed in (or out) since the request left: the reply belongs to another list.
  if (!key || *key != sent.listKey) return ReplyApplied::NotStored;
  FileContents file = readFileLocked();
  if (file.state != FileState::Read) return ReplyApplied::NotStored;
  ns::Value list = arrayOrEmpty(file.dictionary, *key);
  for (auto& entry : list) {
    auto stored = entry.is_object() ? ZMPlaylist::initFromDictionary(entry) : nullptr;
    // Both the served and the edited playlist are tried, since the stored entry may carry the
    // local id or already the service's.
    if (!stored || !(isSamePlaylist(*stored, served) || isSamePlaylist(*stored, edited))) continue;
    ReplyApplied applied = ReplyApplied::Stored;
    // Both records are checked because an edit after the request may be noted under names the
    // stored entry does not yet carry.
    if (editedSinceLocked(*stored, generation) || editedSinceLocked(edited, generation)) {
      // The device changed the playlist after this request left: its videos are newer than the
      // reply's. Only the service's id is taken, keeping the local id as the description that
      // pairs the two.
      if (stored->playlistId() == served.playlistId()) return ReplyApplied::IdOnly;
      if (!stored->playlistDescription() || stored->playlistDescription()->empty())
        stored->setPlaylistDescription(stored->playlistId());
      stored->setPlaylistId(served.playlistId());
      entry = ZMPlaylist::storedForm(*stored);
      applied = ReplyApplied::IdOnly;
    } else {
      entry = ZMPlaylist::storedForm(served);
    }
    file.dictionary[*key] = std::move(list);
    // A failed write turns either outcome into NotStored.
    return writeFileLocked(file.dictionary) ? applied : ReplyApplied::NotStored;
  }
  return ReplyApplied::Gone;
}

std::string ZMPlaylistManager::getCommaSeparatedIsrcs(const Playlist& playlist) {
  std::string joined;
  // Null videos are skipped, but a missing ISRC still adds an empty item: "A", none, "B" gives
  // "A,,B"; no videos gives "".
  for (const auto& video : playlist.videos().value_or(Playlist::Videos{})) {
    if (!video) continue;
    if (!joined.empty()) joined += ",";
    joined += video->isrc().value_or("");
  }
  return joined;
}

// Each dictionary is saved under the active key; unsaved entries stay and are tried again at every
// load, and the defaults are rewritten only when something moved.
void ZMPlaylistManager::moveLegacyPlaylistsLocked() {
  auto& defaults = ns::UserDefaults::standard();
  const ns::Value stored = defaults.arrayForKey(kLegacyPlaylistsKey);
  if (!stored.is_array()) return;
  ns::Value remaining = ns::Value::array();
  bool anySaved = false;
  for (const auto& entry : stored) {
    auto playlist = entry.is_object() ? ZMPlaylist::initFromDictionary(entry) : nullptr;
    if (playlist && saveLocked(*playlist)) {
      anySaved = true;
    } else {
      remaining.push_back(entry);
    }
  }
  if (anySaved) defaults.setObject(remaining, kLegacyPlaylistsKey);
}

void ZMPlaylistManager::moveLegacyKeyedPlaylistsLocked() {
  auto& defaults = ns::UserDefaults::standard();
  const ns::Value keys = defaults.arrayForKey(kLegacyPlaylistKeysKey);
  // An empty or absent key list returns before any write, so loads after the move cost one read.
  if (!keys.is_array() || keys.empty()) return;
  ns::Value remaining = ns::Value::array();
  std::vector<std::string> videoKeys;
  for (const auto& key : keys) {
    const ns::Value record = key.is_string() ? defaults.dictionaryForKey(key.get<std::string>()) : ns::Value();
    auto playlist =
        record.is_object() && !record.empty() ? ZMPlaylist::initFromDictionary(record, Playlist::kTypeNew) : nullptr;
    if (!playlist) {
      remaining.push_back(key);
      continue;
    }
    // The videos key comes from the playlist's id, not from the key that named the record.
    const std::string videosKey = playlist->playlistId().value_or("") + "-videos";
    playlist->setVideos(zarn::entitiesOf<ZMVideo, Video>(defaults.arrayForKey(videosKey)));
    if (saveLocked(*playlist)) {
      videoKeys.push_back(videosKey);
    } else {
      remaining.push_back(key);
    }
  }
  defaults.setObject(remaining, kLegacyPlaylistKeysKey);
  // The video entries are removed only for records whose save succeeded.
  for (const auto& videosKey : videoKeys) defaults.removeObjectForKey(videosKey);
  defaults.synchronize();
}

void ZMPlaylistManager::moveList(const std::string& from, const std::string& to) {
  std::lock_guard lock(mutex_);
  FileContents file = readFileLocked();
  // Nothing happens when the source key is absent; the moved entries are appended after the
  // target's own, with no matching against them.
  if (file.state != FileState::Read || !ns::hasMember(file.dictionary, from)) return;
  ns::Value list = arrayOrEmpty(file.dictionary, to);
  for (const auto& entry : arrayOrEmpty(file.dictionary, from)) list.push_back(entry);
  file.dictionary[to] = std::move(list);
  file.dictionary.erase(from);
  // One atomic write: the moved entries are never under both keys, nor lost between two writes.
  writeFileLocked(file.dictionary);
}

void ZMPlaylistManager::userDidLogIn() {
  // The local list is moved into the user's before the reload, so the loaded list includes it.
  if (auto userKey = userPlaylistsDictionaryKey()) moveList(localPlaylistsDictionaryKey(), *userKey);
  reload();
  syncAllPlaylists();
}

void ZMPlaylistManager::userDidLogOut() {
  // The session has dropped the user id: the key is the last signed-in user's.
  if (auto userKey = userPlaylistsDictionaryKey()) moveList(*userKey, localPlaylistsDictionaryKey());
  // Reloads after the move so the loaded list is the one now under the local key.
  reload();
}

void ZMPlaylistManager::appDidBecomeActive() { syncAllPlaylists(); }
