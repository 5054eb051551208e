#pragma once
// An ordered list of videos with a title, description, owner and image: the service's programmed
// playlists, friends' playlists, and the user's own (kept by the playlist store as ZMPlaylist).
// The player plays it in order or in a shuffled order the playlist keeps.
//
// The playlist store fills playlists on its synchronisation thread while screens read them on
// the main thread, so every field is read and written under the entity's lock; the getters hand
// out copies.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/model/EntityBase.h"
#include "platform/foundation/TimeTypes.h"
#include "platform/foundation/URL.h"

class Video;

class Playlist : public EntityBase {
public:
  using Videos = std::vector<std::shared_ptr<Video>>;

  // Types as the system sets them: 0 from the service's records and the store, 2 new playlists
  // of the older local store, 3 friends', carousel and link playlists.
  static constexpr std::int64_t kTypeDefault = 0;
  static constexpr std::int64_t kTypeNew = 2;
  static constexpr std::int64_t kTypeShared = 3;

  // A new type-2 playlist with a new UUID as id, the owner "playlist_me" and no videos.
  static std::shared_ptr<Playlist> newPlaylistWithTitle(const std::string& title);
  // `newPlaylistWithTitle` with the localised "playlist_my_title".
  static std::shared_ptr<Playlist> newPlaylist();
  // A new type-3 playlist with a new UUID as id and an empty video list.
  static std::shared_ptr<Playlist> playlistWithTitle(std::optional<std::string> title,
                                                     std::optional<std::string> description);

  // The kept record, with the videos added and removed since reflected in "videos",
  // "videocount" and "image_url". Edits make a new record; it is put together once, on read.
  EntityRecord properties() const override;
  void setProperties(ns::Value properties) override;

  static std::shared_ptr<Playlist> initFromDictionary(const ns::Value& dictionary);
  static std::shared_ptr<Playlist> initFromDictionary(const ns::Value& dictionary, std::int64_t type);
  // Fills the fields from a record; may be sent again to reload. Keeps the type, the pending
  // flags and the shuffled order.
  void loadData(const ns::Value& dictionary);

  // The stored form: "id", "title", "description", "image_url" (unsized), "username", and
  // "videocount" always.
  virtual ns::Value toDictionary() const;

  // The stored count when it is 0 or more, else the number of videos.
  std::int64_t videoCount() const;
  void setVideoCount(std::int64_t count);
  std::optional<Videos> videos() const;
  // Replaces the videos and sets the count to their number.
  void setVideos(std::optional<Videos> videos);

  // The short share link, fetched on first use.
  // Both ask the service, so they are defined with the request layer (EntityFetches.cpp).
  std::optional<ns::URL> shortURL();
  // The short link as far as the playlist has it, never asking the service.
  std::optional<ns::URL> shortURLIfKnown() const;
  void parseURLs();
  // Takes the result of the entity-links request: "short_url".
  void takeEntityUrls(const ns::Value& result);
  // The ISRCs of the videos in order, joined by ",".
  std::string vectorizedIsrcs() const;

  // A new random play order of the current videos (nothing when there are no videos).
  void createShuffledVideoOrder();
  void removeShuffledVideoOrder();
  // The video at a play position: from the shuffled order when it has that position, else from
  // the videos; null outside both.
  std::shared_ptr<Video> getVideoAtPosition(std::int64_t position) const;

  void addVideo(const std::shared_ptr<Video>& video);
  void removeVideoAtIndex(std::int64_t index);

  bool isPendingSync() const;
  void setIsPendingSync(bool v);
  bool isPendingCreate() const;
  void setIsPendingCreate(bool v);
  // The service's id, or a UUID for a playlist made on the device.
  std::optional<std::string> playlistId() const;
  void setPlaylistId(std::optional<std::string> v);
  std::optional<std::string> title() const;
  void setTitle(std::optional<std::string> v);
  std::optional<std::string> playlistDescription() const;
  void setPlaylistDescription(std::optional<std::string> v);
  // The owner; "ZARN" when the record names none.
  std::optional<std::string> username() const;
  void setUsername(std::optional<std::string> v);
  std::int64_t playlistType() const;
  void setPlaylistType(std::int64_t v);
  // The playlist's page on the service's web site.
  std::optional<ns::URL> webURL() const;
  void setWebURL(std::optional<ns::URL> v);
  std::optional<Videos> shuffledVideos() const;
  void setShuffledVideos(std::optional<Videos> v);
  // Nothing sets it.
  std::optional<ns::WallTime> lastModifiedTime() const;

private:
  std::int64_t videoCountLocked() const;
  // loadData over `record` when it is the kept form of `dictionary`: the videos then share it.
  void loadRecord(const ns::Value& dictionary, const EntityRecord& record);
  // The video records as edited, from the kept "videos" on first edit (entries shared, not copied).
  std::vector<EntityRecord>& editedVideoRecordsLocked();

  // Edits of the record's video list, applied when the record is next read.
  std::optional<std::vector<EntityRecord>> videoRecords_;
  std::optional<ns::Value> listImage_;  // the "image_url" the edits left; null: none
  mutable EntityRecord composed_;       // the record with the edits, once read

  std::optional<ns::URL> shortURL_;
  bool isPendingSync_ = false;
  bool isPendingCreate_ = false;
  std::optional<std::string> playlistId_;
  std::optional<std::string> title_;
  std::optional<std::string> playlistDescription_;
  std::optional<std::string> username_;
  std::int64_t videoCount_ = 0;
  std::int64_t playlistType_ = kTypeDefault;
  std::optional<Videos> videos_;
  std::optional<ns::URL> webURL_;
  std::optional<Videos> shuffledVideos_;
  std::optional<ns::WallTime> lastModifiedTime_;
};
