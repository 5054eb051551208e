/*
 * Turns a JSON dictionary into an entity that keeps the dictionary's non-null members as one
 * shared, read-only record, and derives the entity's image URLs from that record's "image_url". A
 * record is not copied when a SharedRecordScope on the same thread already holds that exact value.
 * The scopes form a per-thread stack, linked through `outer_`. The sized and original image URLs
 * are worked out from the record on each read, using the device traits taken at init time. Once an
 * owner sets either URL, or the record is replaced, both are stored in `imageUrls_` and no longer
 * follow the record. Public accessors take `mutex_` and call the matching *Locked method.
 */
#include "Classes/model/EntityBase.h"

#include <algorithm>

#include "Classes/model/CollectionHelpers.h"
#include "Classes/model/DeviceTraits.h"
#include "Classes/model/ImageSizing.h"
#include "platform/foundation/Log.h"

using zarn::DeviceTraits;
using zarn::sizedImageUrl;
using zarn::widthSizedImageUrl;

namespace {

// Doubles a size on a double-density screen or a tablet model.
int deviceSize(int points) { return DeviceTraits::doublesImageSizes() ? points * 2 : points; }

// The list image of "image_url": unchanged on the tablet idiom, else 122x70 (doubled likewise).
std::optional<std::string> listImageUrl(std::optional<std::string> base, bool unsized, bool doubled, int quality) {
  // On the tablet idiom the list image is the record's URL itself, with no size query.
  if (unsized) return base;
  const int scale = doubled ? 2 : 1;
  // A doubled device gives 244x140, otherwise 122x70. An absent or empty base gives no URL.
  return sizedImageUrl(base, 122 * scale, 70 * scale, quality);
}

// The top of this thread's stack of scopes. Each scope pushes itself when it is made and pops
// itself when it is destroyed, so scopes must end in the reverse order they were made. Being
// thread_local, a scope is never seen by entities built on other threads.
thread_local const EntityBase::SharedRecordScope* innermostScope = nullptr;

}  // namespace

std::shared_ptr<EntityBase> EntityBase::initFromDictionary(const ns::Value& dictionary) {
  auto entity = std::make_shared<EntityBase>();
  if (!entity->initWithDictionary(dictionary)) return nullptr;
  return entity;
}

bool EntityBase::initWithDictionary(const ns::Value& dictionary) {
  if (!dictionary.is_object()) {
    ns::log("Dictionary is not dic");
    return false;
  }
  // The record is built and the device traits are read before locking, so the lock covers only the
  // assignments.
  EntityRecord kept = keptRecord(dictionary);
  const DeviceTraits::ImageTraits device = DeviceTraits::imageTraits();
  std::lock_guard lock(mutex_);
  properties_ = std::move(kept);
  // Clearing stored URLs makes both URLs follow the new record again. The sizing is captured now,
  // so a later change in device traits does not alter this entity's list image.
  imageUrls_.reset();
  recordImageSizing_ = {.fromRecord = true,
                        .unsized = device.tabletIdiom,
                        .doubled = device.doublesSizes,
                        .quality = static_cast<std::uint8_t>(device.quality)};
  return true;
}

std::optional<std::string> EntityBase::deviceSizedImageUrl(const ns::Value& record) {
  const DeviceTraits::ImageTraits device = DeviceTraits::imageTraits();
  // Unlike imageUrlLocked, this reads the device traits as they are at the time of the call.
  return listImageUrl(ns::stringForKey(record, "image_url"), device.tabletIdiom, device.doublesSizes, device.quality);
}

EntityBase::SharedRecordScope::SharedRecordScope(EntityRecord record)
    : record_(std::move(record)), outer_(innermostScope) {
  innermostScope = this;
}

EntityBase::SharedRecordScope::~SharedRecordScope() { innermostScope = outer_; }

// The search runs from the innermost scope outward and compares addresses, not contents. A value
// that is the scope's record returns that record. A value that is a direct member or entry of it
// gets an aliasing pointer: the pointer keeps the whole record alive but points at the member. For
// example, a scope over a reply object lets entitiesOf find the list held in its "result" member.
// Values nested deeper than one level are not found.
EntityRecord EntityBase::sharedRecordOf(const ns::Value& value) {
  for (const SharedRecordScope* scope = innermostScope; scope; scope = scope->outer_) {
    const ns::Value& record = *scope->record_;
    if (&record == &value) return scope->record_;
    if (!record.is_structured()) continue;
    for (const ns::Value& member : record) {
      if (&member == &value) return EntityRecord(scope->record_, &value);
    }
  }
  return nullptr;
}

const EntityRecord& EntityBase::emptyRecord() {
  // Never destroyed: entities may outlive static destruction on worker threads.
  static const EntityRecord* empty = new EntityRecord(std::make_shared<const ns::Value>(ns::Value::object()));
  return *empty;
}

EntityRecord EntityBase::keptRecord(const ns::Value& dictionary) {
  // The caller must already have checked that `dictionary` is an object.
  const auto& members = dictionary.get_ref<const ns::Value::object_t&>();
  const auto hasNull = [&] {
    return std::any_of(members.begin(), members.end(), [](const auto& member) { return member.second.is_null(); });
  };
  // The null check runs only when the scope offers this exact value. For a scope over a list
  // entry, `record_.get()` is the entry's own address, so entries without nulls are shared. An
  // entry with any null member is copied with those members dropped.
  if (innermostScope && innermostScope->record_.get() == &dictionary && !hasNull()) return innermostScope->record_;
  ns::Value kept = ns::Value::object();
  for (const auto& [key, value] : dictionary.items()) {
    if (!value.is_null()) kept[key] = value;
  }
  return std::make_shared<const ns::Value>(std::move(kept));
}

EntityRecord EntityBase::properties() const {
  std::lock_guard lock(mutex_);
  // An entity that was never initialised has no record of its own and reads the shared empty
  // dictionary.
  return properties_ ? properties_ : emptyRecord();
}

void EntityBase::setProperties(ns::Value properties) {
  // The record is allocated before the lock is taken.
  auto record = std::make_shared<const ns::Value>(std::move(properties));
  std::lock_guard lock(mutex_);
  replaceRecordLocked(std::move(record));
}

void EntityBase::replaceRecordLocked(EntityRecord record) {
  // For entities made from a record, the URLs derived from the outgoing record are stored first.
  // Without this, imageUrl and originalImageUrl would start reading the new record. Entities not
  // made from a record store nothing, so their URLs stay absent.
  if (recordImageSizing_.fromRecord) setImageUrlsLocked();  // what the old record gave stays
  properties_ = std::move(record);
}

EntityBase::ImageUrls& EntityBase::setImageUrlsLocked() {
  // The stored pair is created once, from whatever the URLs read at that moment. Later calls
  // return the same pair.
  if (!imageUrls_) imageUrls_ = std::make_unique<ImageUrls>(ImageUrls{imageUrlLocked(), originalImageUrlLocked()});
  return *imageUrls_;
}

std::optional<std::string> EntityBase::imageUrlLocked() const {
  if (imageUrls_) return imageUrls_->sized;
  if (!recordImageSizing_.fromRecord) return std::nullopt;
  const RecordImageSizing& sizing = recordImageSizing_;
  // Order of answers: a stored URL first; then absent when the entity was not made from a record;
  // otherwise the record's "image_url", sized as captured at init.
  return listImageUrl(originalImageUrlLocked(), sizing.unsized, sizing.doubled, sizing.quality);
}

void EntityBase::setImageUrlLocked(std::optional<std::string> url) {
  if (!imageUrls_) {
    // Setting the sized URL first also fixes the original URL at its current value from the
    // record.
    imageUrls_ = std::make_unique<ImageUrls>(ImageUrls{std::move(url), originalImageUrlLocked()});
    return;
  }
  imageUrls_->sized = std::move(url);
}

std::optional<std::string> EntityBase::originalImageUrlLocked() const {
  if (imageUrls_) return imageUrls_->original;
  if (!recordImageSizing_.fromRecord) return std::nullopt;
  // `fromRecord` is only set by initWithDictionary, which has also set `properties_`, so the
  // dereference has a record.
  return ns::stringForKey(*properties_, "image_url");
}

void EntityBase::setOriginalImageUrlLocked(std::optional<std::string> url) {
  // Storing the original also fixes the sized URL at its current derived value, so the sized URL
  // does not follow the new original.
  setImageUrlsLocked().original = std::move(url);
}

std::optional<std::string> EntityBase::imageUrl() const {
  std::lock_guard lock(mutex_);
  return imageUrlLocked();
}

void EntityBase::setImageUrl(std::optional<std::string> url) {
  std::lock_guard lock(mutex_);
  setImageUrlLocked(std::move(url));
}

std::optional<std::string> EntityBase::originalImageUrl() const {
  std::lock_guard lock(mutex_);
  return originalImageUrlLocked();
}

void EntityBase::setOriginalImageUrl(std::optional<std::string> url) {
  std::lock_guard lock(mutex_);
  setOriginalImageUrlLocked(std::move(url));
}

// properties() holds the lock only while it copies the pointer. The record it points to is never
// changed afterwards, so it is read here without the lock.
std::optional<std::string> EntityBase::keptImageUrl() const { return ns::stringForKey(*properties(), "image_url"); }

std::optional<std::string> EntityBase::imageUrlWithSize(int width, int height) const {
  // This sizes imageUrl, which an owner may have replaced, not the record's "image_url".
  return imageUrlWithSize(imageUrl(), width, height);
}

std::optional<std::string> EntityBase::imageUrlWithSize(const std::optional<std::string>& url, int width, int height) {
  // On a doubling device, 100x50 becomes 200x100, with the device's quality.
  return sizedImageUrl(url, deviceSize(width), deviceSize(height), DeviceTraits::imageQuality());
}

std::optional<std::string> EntityBase::imageUrlWithSize(const std::optional<std::string>& url, int width) {
  return widthSizedImageUrl(url, deviceSize(width), DeviceTraits::imageQuality());
}

std::optional<std::string> EntityBase::thumbURL() const {
  const bool doubled = DeviceTraits::isDoubleDensityScreen();
  // These sizes follow only the screen density, not the tablet model. They always start from the
  // record's "image_url", ignoring any URL an owner set.
  return sizedImageUrl(keptImageUrl(), doubled ? 244 : 122, doubled ? 140 : 70, 90);
}

std::optional<std::string> EntityBase::smallerThumbURL() const {
  const bool doubled = DeviceTraits::isDoubleDensityScreen();
  return sizedImageUrl(keptImageUrl(), doubled ? 136 : 68, doubled ? 76 : 38, 90);
}

// This size is never doubled.
std::optional<std::string> EntityBase::chartImageURL() const { return sizedImageUrl(keptImageUrl(), 125, 70, 90); }
