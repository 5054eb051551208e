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
  EntityRecord kept = keptRecord(dictionary);
  std::lock_guard lock(mutex_);
  properties_ = std::move(kept);
  imageUrl_ = deviceSizedImageUrl(dictionary);
  originalImageUrl_ = ns::stringForKey(dictionary, "image_url");
  return true;
}

std::optional<std::string> EntityBase::deviceSizedImageUrl(const ns::Value& record) {
  auto base = ns::stringForKey(record, "image_url");
  if (DeviceTraits::isTabletIdiom()) return base;
  return sizedImageUrl(base, deviceSize(122), deviceSize(70), DeviceTraits::imageQuality());
}

EntityBase::SharedRecordScope::SharedRecordScope(EntityRecord record)
    : record_(std::move(record)), outer_(innermostScope) {
  innermostScope = this;
}

EntityBase::SharedRecordScope::~SharedRecordScope() { innermostScope = outer_; }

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
  const bool hasNull =
      std::any_of(dictionary.begin(), dictionary.end(), [](const ns::Value& value) { return value.is_null(); });
  if (!hasNull && innermostScope && innermostScope->record_.get() == &dictionary) return innermostScope->record_;
  ns::Value kept = ns::Value::object();
  for (const auto& [key, value] : dictionary.items()) {
    if (!value.is_null()) kept[key] = value;
  }
  return std::make_shared<const ns::Value>(std::move(kept));
}

EntityRecord EntityBase::properties() const {
  std::lock_guard lock(mutex_);
  return properties_ ? properties_ : emptyRecord();
}

void EntityBase::setProperties(ns::Value properties) {
  auto record = std::make_shared<const ns::Value>(std::move(properties));
  std::lock_guard lock(mutex_);
  properties_ = std::move(record);
}

std::optional<std::string> EntityBase::imageUrl() const {
  std::lock_guard lock(mutex_);
  return imageUrl_;
}

void EntityBase::setImageUrl(std::optional<std::string> url) {
  std::lock_guard lock(mutex_);
  imageUrl_ = std::move(url);
}

std::optional<std::string> EntityBase::originalImageUrl() const {
  std::lock_guard lock(mutex_);
  return originalImageUrl_;
}

void EntityBase::setOriginalImageUrl(std::optional<std::string> url) {
  std::lock_guard lock(mutex_);
  originalImageUrl_ = std::move(url);
}

std::optional<std::string> EntityBase::keptImageUrl() const { return ns::stringForKey(*properties(), "image_url"); }

std::optional<std::string> EntityBase::imageUrlWithSize(int width, int height) const {
  return imageUrlWithSize(imageUrl(), width, height);
}

std::optional<std::string> EntityBase::imageUrlWithSize(const std::optional<std::string>& url, int width, int height) {
  return sizedImageUrl(url, deviceSize(width), deviceSize(height), DeviceTraits::imageQuality());
}

std::optional<std::string> EntityBase::imageUrlWithSize(const std::optional<std::string>& url, int width) {
  return widthSizedImageUrl(url, deviceSize(width), DeviceTraits::imageQuality());
}

std::optional<std::string> EntityBase::thumbURL() const {
  const bool doubled = DeviceTraits::isDoubleDensityScreen();
  return sizedImageUrl(keptImageUrl(), doubled ? 244 : 122, doubled ? 140 : 70, 90);
}

std::optional<std::string> EntityBase::smallerThumbURL() const {
  const bool doubled = DeviceTraits::isDoubleDensityScreen();
  return sizedImageUrl(keptImageUrl(), doubled ? 136 : 68, doubled ? 76 : 38, 90);
}

std::optional<std::string> EntityBase::chartImageURL() const { return sizedImageUrl(keptImageUrl(), 125, 70, 90); }
