/*
 * Implements the playlist entity, with every field kept under `mutex_`. Records are parsed outside
 * the lock and their results stored under it. Video edits through `addVideo` and
 * `removeVideoAtIndex` update two things together: the live `videos_` list, and a lazily built
 * list of video records that `properties()` folds into one composed record. That composed record
 * is cached until the next edit. The shuffled play order is a separate copy of the video pointers,
 * and `getVideoAtPosition` falls back from it to the plain list.
 */
#include "Classes/model/Playlist.h"

#include <numeric>

#include "Classes/model/CollectionHelpers.h"
#include "Classes/model/EntityReadings.h"
#include "Classes/model/Video.h"
#include "platform/foundation/Encoding.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

using zarn::madeFromList;
using zarn::shuffle;
using zarn::urlForKey;

namespace {

constexpr const char* kDefaultOwner = "ZARN";

// The playlist's page on the service's web site.
std::optional<ns::URL> webPageUrl(const std::string& playlistId) {
  return ns::UrlBuilder(ns::Settings::string("webSiteBaseUrl")).path("/playlist").segment(playlistId).url();
}

// The sign check comes first, so the cast to unsigned never turns a negative index into a huge one
// that passes.
bool inside(std::int64_t index, std::size_t size) { return index >= 0 && static_cast<std::uint64_t>(index) < size; }

}  // namespace

// This goes through `initFromDictionary`, so it first gets `kTypeDefault` and then has it
// overwritten with `kTypeNew`. "videocount" 0 makes the count start at 0, not at the list size.
std::shared_ptr<Playlist> Playlist::newPlaylistWithTitle(const std::string& title) {
  auto playlist = initFromDictionary(ns::Value{
      {"id", ns::uuidString()}, {"title", title}, {"username", ns::localizedString("playlist_me")}, {"videocount", 0}});
  playlist->setPlaylistType(kTypeNew);
  return playlist;
}

std::shared_ptr<Playlist> Playlist::newPlaylist() {
  return newPlaylistWithTitle(ns::localizedString("playlist_my_title"));
}

// The fields are set directly, without a record, so nothing goes through `initWithDictionary` or
// `loadRecord`; the owner and web URL stay unset.
std::shared_ptr<Playlist> Playlist::playlistWithTitle(std::optional<std::string> title,
                                                      std::optional<std::string> description) {
  auto playlist = std::make_shared<Playlist>();
  std::lock_guard lock(playlist->mutex_);
  playlist->playlistType_ = kTypeShared;
  playlist->title_ = std::move(title);
  playlist->playlistDescription_ = std::move(description);
  playlist->playlistId_ = ns::uuidString();
  playlist->videos_ = Videos{};
  return playlist;
}

std::shared_ptr<Playlist> Playlist::initFromDictionary(const ns::Value& dictionary) {
  return initFromDictionary(dictionary, kTypeDefault);
}

// Returns null when the base initialisation rejects the record. Loading against `properties()`
// makes the videos read the kept record. The type is set after loading, because loading keeps
// whatever type was there.
std::shared_ptr<Playlist> Playlist::initFromDictionary(const ns::Value& dictionary, std::int64_t type) {
  auto playlist = std::make_shared<Playlist>();
  if (!playlist->initWithDictionary(dictionary)) return nullptr;
  playlist->loadRecord(dictionary, playlist->properties());
  playlist->setPlaylistType(type);
  return playlist;
}

// A null record makes the videos come from `dictionary` itself rather than from the kept record.
void Playlist::loadData(const ns::Value& dictionary) { loadRecord(dictionary, nullptr); }

void Playlist::loadRecord(const ns::Value& dictionary, const EntityRecord& record) {
  auto id = ns::stringForKey(dictionary, "playlist_id");
  if (!id) id = ns::stringForKey(dictionary, "id");
  auto image = deviceSizedImageUrl(dictionary);
  auto owner = ns::stringForKey(dictionary, "username");
  // An owner that is absent or empty becomes "ZARN".
  if (!owner || owner->empty()) owner = kDefaultOwner;
  Videos made = record ? madeFromList<Video>(record, "videos") : madeFromList<Video>(dictionary, "videos");
  // A present "videocount" wins even when it disagrees with the list; for example, "videocount" 50
  // with 10 listed videos gives 50.
  const std::int64_t count = ns::hasMember(dictionary, "videocount") ? ns::integerForKey(dictionary, "videocount")
                                                                     : static_cast<std::int64_t>(made.size());
  // `webURL_` is replaced only when an id is found, so reloading a record that has no id keeps the
  // old link.
  auto web = id ? webPageUrl(*id) : std::nullopt;

  // All parsing happens above, so the lock is held only for the assignments.
  std::lock_guard lock(mutex_);
  playlistId_ = std::move(id);
  setImageUrlLocked(std::move(image));
  title_ = ns::stringForKey(dictionary, "title");
  playlistDescription_ = ns::stringForKey(dictionary, "description");
  setOriginalImageUrlLocked(ns::stringForKey(dictionary, "image_url"));
  username_ = std::move(owner);
  if (web) webURL_ = std::move(web);
  videos_ = std::move(made);
  videoCount_ = count;
}

ns::Value Playlist::toDictionary() const {
  std::lock_guard lock(mutex_);
  ns::Value stored = ns::Value::object();
  if (playlistId_) stored["id"] = *playlistId_;
  if (title_) stored["title"] = *title_;
  if (playlistDescription_) stored["description"] = *playlistDescription_;
  if (auto image = originalImageUrlLocked()) stored["image_url"] = *image;
  if (username_) stored["username"] = *username_;
  stored["videocount"] = videoCountLocked();
  return stored;
}

// A negative stored count falls back to the list size; for example, -1 with 3 videos gives 3, and
// with no list it gives 0.
std::int64_t Playlist::videoCountLocked() const {
  if (videoCount_ >= 0) return videoCount_;
  return videos_ ? static_cast<std::int64_t>(videos_->size()) : 0;
}

std::int64_t Playlist::videoCount() const {
  std::lock_guard lock(mutex_);
  return videoCountLocked();
}

void Playlist::setVideoCount(std::int64_t count) {
  std::lock_guard lock(mutex_);
  videoCount_ = count;
}

std::optional<Playlist::Videos> Playlist::videos() const {
  std::lock_guard lock(mutex_);
  return videos_;
}

void Playlist::setVideos(std::optional<Videos> videos) {
  std::lock_guard lock(mutex_);
  // The count follows the new list, and no list gives 0.
  videoCount_ = videos ? static_cast<std::int64_t>(videos->size()) : 0;
  videos_ = std::move(videos);
}

std::optional<ns::URL> Playlist::shortURLIfKnown() const {
  std::lock_guard lock(mutex_);
  return shortURL_;
}

void Playlist::takeEntityUrls(const ns::Value& result) {
  auto url = urlForKey(result, "short_url");
  std::lock_guard lock(mutex_);
  shortURL_ = std::move(url);
}

// Copies the list first, so each video's ISRC is read without this playlist's lock. A video
// without one leaves an empty field, as in "A,,B".
std::string Playlist::vectorizedIsrcs() const {
  const auto list = videos();
  std::string joined;
  if (!list) return joined;
  for (std::size_t i = 0; i < list->size(); ++i) {
    if (i > 0) joined += ",";
    joined += (*list)[i]->isrc().value_or("");
  }
  return joined;
}

// Shuffles positions, then maps them to the same video objects. Later adds and removals do not
// touch this order.
void Playlist::createShuffledVideoOrder() {
  std::lock_guard lock(mutex_);
  if (!videos_) return;
  std::vector<std::size_t> positions(videos_->size());
  std::iota(positions.begin(), positions.end(), std::size_t{0});
  shuffle(positions);  // one fresh 32-bit draw per position, from ns::random32
  Videos order;
  order.reserve(positions.size());
  for (std::size_t p : positions) order.push_back((*videos_)[p]);
  shuffledVideos_ = std::move(order);
}

void Playlist::removeShuffledVideoOrder() {
  std::lock_guard lock(mutex_);
  shuffledVideos_.reset();
}

// After a shuffle of 3 videos and one added video, position 3 is past the shuffled order and comes
// from `videos_`.
std::shared_ptr<Video> Playlist::getVideoAtPosition(std::int64_t position) const {
  std::lock_guard lock(mutex_);
  if (shuffledVideos_ && inside(position, shuffledVideos_->size())) return (*shuffledVideos_)[position];
  if (videos_ && inside(position, videos_->size())) return (*videos_)[position];
  return nullptr;
}

EntityRecord Playlist::properties() const {
  std::lock_guard lock(mutex_);
  // With no edits, the kept record is returned as it is.
  const EntityRecord& base = properties_ ? properties_ : emptyRecord();
  if (!videoRecords_) return base;
  // The cached composition is reused until `editedVideoRecordsLocked` clears it.
  if (composed_) return composed_;
  ns::Value record = ns::Value::object();
  // Every key except "videos" is copied. "videos" and "videocount" are then rebuilt from the
  // edited records, so the count here is the record count, not `videoCount_`.
  for (const auto& [key, value] : base->items()) {
    if (key != "videos") record[key] = value;
  }
  ns::Value list = ns::Value::array();
  list.get_ref<ns::Value::array_t&>().reserve(videoRecords_->size());
  for (const auto& video : *videoRecords_) list.push_back(*video);
  record["videocount"] = videoRecords_->size();
  record["videos"] = std::move(list);
  // A null `listImage_` removes "image_url", a set one replaces it, and an unset one keeps the
  // kept record's value.
  if (listImage_ && listImage_->is_null()) {
    record.erase("image_url");
  } else if (listImage_) {
    record["image_url"] = *listImage_;
  }
  composed_ = std::make_shared<const ns::Value>(std::move(record));
  return composed_;
}

// The new record is built before the lock is taken. Edits and the cached composition are dropped,
// so the new record is read exactly as given.
void Playlist::setProperties(ns::Value properties) {
  auto record = std::make_shared<const ns::Value>(std::move(properties));
  std::lock_guard lock(mutex_);
  replaceRecordLocked(std::move(record));
  videoRecords_.reset();
  listImage_.reset();
  composed_.reset();
}

// On first use this seeds the records from the kept "videos" array. Each entry points into the
// kept record and shares its ownership, so nothing is copied. A missing or non-array "videos"
// seeds an empty list. The cache is cleared on every call because callers edit right after.
std::vector<EntityRecord>& Playlist::editedVideoRecordsLocked() {
  if (!videoRecords_) {
    videoRecords_.emplace();
    const EntityRecord& base = properties_ ? properties_ : emptyRecord();
    if (const ns::Value* list = ns::member(*base, "videos"); list && list->is_array()) {
      videoRecords_->reserve(list->size());
      for (const auto& entry : *list) videoRecords_->push_back(EntityRecord(base, &entry));
    }
  }
  composed_.reset();
  return *videoRecords_;
}

void Playlist::addVideo(const std::shared_ptr<Video>& video) {
  if (!video) {
    ns::log("***Playlist: Failed to addVideo. Video is nil!");
    return;
  }
  // The video's record and image are read before this playlist's lock is taken.
  const EntityRecord videoRecord = video->properties();
  const auto videoImage = video->imageUrl();
  std::int64_t newCount = 0;
  {
    std::lock_guard lock(mutex_);
    auto& records = editedVideoRecordsLocked();
    records.push_back(videoRecord);
    // An earlier edit's `listImage_` decides; without one, the kept record's "image_url" does.
    const bool hasImage =
        listImage_ ? !listImage_->is_null() : ns::hasMember(properties_ ? *properties_ : *emptyRecord(), "image_url");
    // The list image is taken from the first video, or from any video added while there is none. A
    // video without "image_url" leaves null, which drops the key when the record is composed.
    if (!hasImage || records.size() == 1) {
      const ns::Value* image = ns::member(*videoRecord, "image_url");
      listImage_ = image ? *image : ns::Value();
    }

    // This builds on the stored count, not the list size, so a "videocount" of 50 with 10 loaded
    // videos becomes 51.
    newCount = videoCountLocked() + 1;
    if (!videos_) videos_ = Videos{};
    videos_->push_back(video);
    videoCount_ = newCount;
    // The display image follows the same rule: it is taken when there is none or this is the first
    // video.
    if (!imageUrlLocked() || videos_->size() == 1) setImageUrlLocked(videoImage);
  }
  ns::logf("addVideo  -- videoCount = {}", newCount);
}

void Playlist::removeVideoAtIndex(std::int64_t index) {
  std::lock_guard lock(mutex_);
  // The record count is measured without seeding edits, so an out-of-range index neither copies
  // the records nor clears the cached composition.
  const std::size_t recordCount = [&]() -> std::size_t {
    if (videoRecords_) return videoRecords_->size();
    const ns::Value* list = properties_ ? ns::member(*properties_, "videos") : nullptr;
    return list && list->is_array() ? list->size() : 0;
  }();
  if (inside(index, recordCount)) {
    auto& records = editedVideoRecordsLocked();
    records.erase(records.begin() + index);
  }
  // Records and videos are checked and removed independently; the count drops by one from
  // `videoCountLocked`, for example 50 to 49.
  if (videos_ && inside(index, videos_->size())) {
    const std::int64_t before = videoCountLocked();
    videos_->erase(videos_->begin() + index);
    videoCount_ = before - 1;
  }
}

bool Playlist::isPendingSync() const {
  std::lock_guard lock(mutex_);
  return isPendingSync_;
}

void Playlist::setIsPendingSync(bool v) {
  std::lock_guard lock(mutex_);
  isPendingSync_ = v;
}

bool Playlist::isPendingCreate() const {
  std::lock_guard lock(mutex_);
  return isPendingCreate_;
}

void Playlist::setIsPendingCreate(bool v) {
  std::lock_guard lock(mutex_);
  isPendingCreate_ = v;
}

std::optional<std::string> Playlist::playlistId() const {
  std::lock_guard lock(mutex_);
  return playlistId_;
}

void Playlist::setPlaylistId(std::optional<std::string> v) {
  std::lock_guard lock(mutex_);
  playlistId_ = std::move(v);
}

std::optional<std::string> Playlist::title() const {
  std::lock_guard lock(mutex_);
  return title_;
}

void Playlist::setTitle(std::optional<std::string> v) {
  std::lock_guard lock(mutex_);
  title_ = std::move(v);
}

std::optional<std::string> Playlist::playlistDescription() const {
  std::lock_guard lock(mutex_);
  return playlistDescription_;
}

void Playlist::setPlaylistDescription(std::optional<std::string> v) {
  std::lock_guard lock(mutex_);
  playlistDescription_ = std::move(v);
}

std::optional<std::string> Playlist::username() const {
  std::lock_guard lock(mutex_);
  return username_;
}

void Playlist::setUsername(std::optional<std::string> v) {
  std::lock_guard lock(mutex_);
  username_ = std::move(v);
}

std::int64_t Playlist::playlistType() const {
  std::lock_guard lock(mutex_);
  return playlistType_;
}

void Playlist::setPlaylistType(std::int64_t v) {
  std::lock_guard lock(mutex_);
  playlistType_ = v;
}

std::optional<ns::URL> Playlist::webURL() const {
  std::lock_guard lock(mutex_);
  return webURL_;
}

void Playlist::setWebURL(std::optional<ns::URL> v) {
  std::lock_guard lock(mutex_);
  webURL_ = std::move(v);
}

std::optional<Playlist::Videos> Playlist::shuffledVideos() const {
  std::lock_guard lock(mutex_);
  return shuffledVideos_;
}

void Playlist::setShuffledVideos(std::optional<Videos> v) {
  std::lock_guard lock(mutex_);
  shuffledVideos_ = std::move(v);
}

std::optional<ns::WallTime> Playlist::lastModifiedTime() const {
  std::lock_guard lock(mutex_);
  return lastModifiedTime_;
}
