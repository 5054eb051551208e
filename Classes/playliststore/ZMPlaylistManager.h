#pragma once
// The one store of the user's own playlists, local first.
//
// The playlists live in Documents/user_playlists.plist, an XML property list whose
// "local_playlists" array is the signed-out list and whose "user_playlists_<user id>" arrays are
// the lists of the users who signed in on this device. Each entry is a playlist's stored form
// (ZMPlaylist::toDictionary). The store loads the file into `mPlaylists` (the signed-out list
// sorted by title, then the signed-in user's list in file order), moves the signed-out list into
// the user's at sign-in and back at sign-out, brings over the older user-defaults playlists, and
// posts kPlaylistsHasBeenUpdatedNotification after each reload.
//
// Editing operations change the file first, reload and call the local completion at once; while
// a user is signed in they then send the matching request, whose reply reaches the remote
// completion on the main thread. Replies can come late and out of order: a reply only ever
// replaces the stored record of its playlist in the list it was sent for, never brings back a
// playlist removed meanwhile, and brings only the service's id when the playlist was edited on the
// device after the request left. A full synchronisation (syncAllPlaylists) reconciles the device
// and the service on a background thread, the device's version winning; it gives a playlist the
// device made the id of its service copy, and takes over an edit the service refused.
//
// Threads: one mutex guards every read-modify-write of the file and the loaded list; mPlaylists()
// hands out a snapshot, so screens read on main while a synchronisation writes on its own thread.
// The loaded records are shared: an edit works on a copy (ZMPlaylist::copyOf) saved through the
// store. One synchronisation runs at a time; a start during a run asks for one more run after it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/api/ZarnError.h"
#include "Classes/playliststore/ZMPlaylist.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"

class Video;

inline constexpr std::string_view kPlaylistsHasBeenUpdatedNotification = "kPlaylistsHasBeenUpdatedNotification";
// userInfo: the new loading state (a number).
inline constexpr std::string_view kPlaylistsLoadingStateChangedNotification =
    "kPlaylistsLoadingStateChangedNotification";

class ZMPlaylistManager : public std::enable_shared_from_this<ZMPlaylistManager> {
public:
  using Playlists = std::vector<std::shared_ptr<ZMPlaylist>>;
  // (success, error or none, playlist or none).
  using Completion =
      std::function<void(bool success, const std::optional<zarn::Error>& error, std::shared_ptr<ZMPlaylist>)>;

  enum LoadingState { kLoadingFailed = 0, kLoadingInitial = 1, kLoading = 2, kLoaded = 3 };

  ZMPlaylistManager();
  ~ZMPlaylistManager();
  // The one store, made on first use and kept for the process.
  static ZMPlaylistManager& defaultManager();

  // The loaded playlists, as of the last reload. The records are shared with other readers:
  // never change one in place, edit a copy.
  Playlists mPlaylists() const;
  int loadingState() const { return loadingState_.load(); }

  void reload();
  void reloadWithoutNotification();
  // Runs the two moves from the older user-defaults formats, then reads the file.
  Playlists loadAllPlaylistsFromLocalDisk();
  // Ascending by lower-cased title.
  static void sortPlaylists(Playlists& playlists);

  // Inserts the playlist, or replaces the stored record that is the same playlist, in the active
  // list. False when the write fails, or when a damaged file could not be moved aside.
  bool savePlaylistLocally(const std::shared_ptr<Playlist>& playlist);
  // Removes the same playlist (and entries equal to it) from the active list; false when absent.
  bool deletePlaylistLocally(const std::shared_ptr<Playlist>& playlist);
  static std::string getCommaSeparatedIsrcs(const Playlist& playlist);

  static std::string playlistsFilePath();
  static std::string localPlaylistsDictionaryKey() { return "local_playlists"; }
  // "user_playlists_<id>" with the signed-in user's id, else the last one who signed in during
  // this run; none when neither is known.
  static std::optional<std::string> userPlaylistsDictionaryKey();

  // Application-listener callbacks (the launch registers the store through an adapter): becoming
  // active starts a full synchronisation.
  void appDidBecomeActive();
  void appWillResign() {}

  // Editing operations (local first, then the service while signed in).
  void createNewPlaylistWithName(const std::string& title, const std::shared_ptr<Video>& video,
                                 Completion localCompletion, Completion remoteCompletion);
  void createNewPlaylistWithPlaylist(const std::shared_ptr<Playlist>& playlist, Completion localCompletion,
                                     Completion remoteCompletion);
  // Appends the video, on a copy, after the videos stored now for the playlist (the given record's
  // when it is not stored); the completions receive that copy.
  void addVideo(const std::shared_ptr<Video>& video, const std::shared_ptr<Playlist>& playlist,
                Completion localCompletion, Completion remoteCompletion);
  void updatePlaylist(const std::shared_ptr<Playlist>& playlist, Completion localCompletion,
                      Completion remoteCompletion);
  void removePlaylist(const std::shared_ptr<Playlist>& playlist, Completion localCompletion,
                      Completion remoteCompletion);
  // Refreshes the videos of a copy of the playlist from the service, signed in or not.
  void syncPlaylistWithRemoteServer(const std::shared_ptr<Playlist>& playlist, Completion completion);

  // Starts a full synchronisation on a background thread and returns.
  void syncAllPlaylists();
  // The full synchronisation itself, blocking the calling thread until every request ended. It
  // works for the user signed in when it starts, and stops, writing nothing more, when that
  // changes.
  void syncAllPlaylistsWithRemoteServerCompletion(Completion completion);
  // Whether a background synchronisation (or its follow-up) is still running.
  bool isBackgroundSyncRunning();

private:
  enum class FileState { Missing, Unreadable, Read };
  struct FileContents {
    FileState state = FileState::Missing;
    ns::Value dictionary = ns::Value::object();
  };

  void setLoadingState(int state);
  void reload(bool notify);
  Playlists loadLocked();
  bool saveLocked(const Playlist& playlist);
  // A new record read from the stored entry that is the same playlist in the active list; null
  // when there is none.
  std::shared_ptr<ZMPlaylist> storedRecordOf(const Playlist& playlist);
  // A file that cannot be read as a dictionary is moved aside and reads as missing; only when it
  // cannot be moved does it read as unreadable, and then nothing overwrites it.
  FileContents readFileLocked();
  bool writeFileLocked(const ns::Value& dictionary);
  static std::optional<std::string> activeKey();
  void moveLegacyPlaylistsLocked();
  void moveLegacyKeyedPlaylistsLocked();
  // Appends the list under `from` to the list under `to`, then removes `from`.
  void moveList(const std::string& from, const std::string& to);
  void userDidLogIn();
  void userDidLogOut();
  // Local edits are numbered in order. A request carries the number of the edit it answers, so
  // that its reply never undoes an edit made after it was sent.
  using Generation = std::uint64_t;
  enum class ReplyApplied { Stored, IdOnly, NotStored, Gone };
  // What a request sent for an edit remembers: the edit's number and the list it was made in.
  struct Sent {
    Generation generation = 0;
    std::string listKey;
  };

  // The common local step of an edit: numbers it, saves and reloads; whether the save succeeded.
  bool saveAndReload(const std::shared_ptr<ZMPlaylist>& playlist, const Completion& localCompletion, Sent& sent);
  Generation noteLocalEdit(const Playlist& playlist);
  // The edit number and list of now, for a request that answers no edit of its own.
  Sent currentEdit() const;
  bool editedSinceLocked(const Playlist& playlist, Generation generation) const;
  // Stores what the service answered for `edited`, sent at `generation`, over the stored record of
  // that playlist. An answer older than the latest local edit of the playlist brings only the
  // service's id; an answer for a playlist no longer stored (removed meanwhile) is dropped.
  // Nothing is stored when another user's list is active now.
  ReplyApplied applyReply(const ZMPlaylist& served, const Playlist& edited, const Sent& sent);
  // The reply of a create: the service's record replaces the local one it was made from.
  void adoptServiceRecord(const ns::Value& result, const std::shared_ptr<ZMPlaylist>& created, const Sent& sent,
                          const Completion& remoteCompletion, std::string_view failureLog);
  // Saves a new playlist on the device and, for a signed-in user, sends its creation.
  void saveAndSendCreation(const std::shared_ptr<ZMPlaylist>& created, Completion localCompletion,
                           Completion remoteCompletion, std::string_view failureLog);
  // Sends the creation of `created`, already saved on the device; its reply pairs the two.
  // `failureLog` is a literal: the reply's handler keeps it.
  void sendCreation(const std::shared_ptr<ZMPlaylist>& created, const Sent& sent, Completion remoteCompletion,
                    std::string_view failureLog);
  // What a synchronisation knows of the creations edits send, so that it never makes a playlist a
  // second time: one under way is left to its reply; one answered since the run listed the
  // service's playlists is missing from that list but exists. `serviceId` is none for a creation
  // that failed, which the next run makes.
  void creationSent(const std::string& localId);
  void creationEnded(const std::string& localId, const std::optional<std::string>& serviceId);
  void forgetAnsweredCreations();
  bool isCreatedByAnEdit(const Playlist& playlist);
  void runBackgroundSyncs();
  // Stores, for a run that read the file at `loaded`, the device record `device` under the id of
  // its service copy (`named`: that id, and the device's id as its description).
  void adoptServiceId(const ZMPlaylist& named, const ZMPlaylist& device, const Sent& loaded);
  // A refused edit named a playlist the service does not know by that id (one made on the device
  // whose creation never answered, or another user's): a synchronisation takes the edit over,
  // creating or pairing the playlist and sending the device's version.
  void takeOverRefusedEdit();
  // Whether `key` names the list of whoever is signed in now.
  bool isActiveList(const std::string& key) const;
  // Saves into the list named `key` only while it is the active one.
  bool saveToList(const Playlist& playlist, const std::string& key);

  mutable std::mutex mutex_;  // the file's read-modify-write, loaded_ and the edit numbers
  Playlists loaded_;
  Generation lastGeneration_ = 0;
  // The number of the latest local edit of each playlist, under its id and its description.
  std::map<std::string, Generation, std::less<>> latestEdit_;
  std::atomic<int> loadingState_{-1};  // none until the constructor sets the initial state
  ns::ObserverToken logInObserver_;
  ns::ObserverToken logOutObserver_;

  std::mutex creationsMutex_;
  std::set<std::string, std::less<>> creationsUnderWay_;  // by the device's id
  // The device's and the service's ids of the creations answered since the running
  // synchronisation sent its list request.
  std::set<std::string, std::less<>> creationsAnswered_;

  std::mutex runMutex_;  // one full synchronisation at a time
  std::mutex backgroundMutex_;
  bool backgroundRunning_ = false;
  bool followUpRequested_ = false;
};
