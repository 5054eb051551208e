#pragma once
// The base of the catalogue entities made from the web API's JSON records. It keeps every usable
// member of the record (`properties`) so that readers can consult members no subclass copied, and
// derives the list image URL sized for the device.
//
// Conventions of every entity: `initFromDictionary` gives no object when the argument is not a
// dictionary; an absent text stays absent (never ""); entities are compared by their keys, not
// copied. The accessors of the base take the entity's lock, so an entity filled on one thread may
// be read on another.
//
// The record is shared and never changed once kept: `properties()` hands out the same parsed
// value to every reader, and an edit replaces the whole record, so a reader's record stays as it
// was. Entities made from the entries of a shared list (madeFromList over an EntityRecord) point
// into that list rather than copying their entry: a 40-video list is parsed once, not copied 40
// times. For the same reason the image URLs are not copied out of the record: until an owner sets
// one (or the record is replaced) they are read from it when asked, the list image sized as the
// device was when the entity was made.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

// A parsed record shared by its readers; never null, never changed.
using EntityRecord = std::shared_ptr<const ns::Value>;

class EntityBase {
public:
  EntityBase() = default;
  virtual ~EntityBase() = default;
  EntityBase(const EntityBase&) = delete;
  EntityBase& operator=(const EntityBase&) = delete;

  static std::shared_ptr<EntityBase> initFromDictionary(const ns::Value& dictionary);

  // Every member of the source record whose value is present and not the JSON null.
  virtual EntityRecord properties() const;
  virtual void setProperties(ns::Value properties);

  // While one lives on a thread, an entity made there from exactly the value `record` points to
  // keeps `record` itself (when it has no null members) instead of a copy. Scopes nest.
  class SharedRecordScope {
  public:
    explicit SharedRecordScope(EntityRecord record);
    ~SharedRecordScope();
    SharedRecordScope(const SharedRecordScope&) = delete;
    SharedRecordScope& operator=(const SharedRecordScope&) = delete;

  private:
    EntityRecord record_;
    const SharedRecordScope* outer_;
    friend class EntityBase;
  };
  // The shared record `value` is, or is a member or entry of, within a scope living on this
  // thread (the list a reply's "result" holds, say); null when there is none.
  static EntityRecord sharedRecordOf(const ns::Value& value);

  // The image URL sized for the device; subclasses and owners may replace it.
  std::optional<std::string> imageUrl() const;
  void setImageUrl(std::optional<std::string> url);
  // The record's "image_url", unsized.
  std::optional<std::string> originalImageUrl() const;
  void setOriginalImageUrl(std::optional<std::string> url);

  // This entity's `imageUrl` with width and height doubled on a double-density screen or a
  // tablet model, and the device's quality.
  std::optional<std::string> imageUrlWithSize(int width, int height) const;
  // The given URL sized the same way.
  static std::optional<std::string> imageUrlWithSize(const std::optional<std::string>& url, int width, int height);
  // The given URL with a width only (doubled likewise) and the device's quality.
  static std::optional<std::string> imageUrlWithSize(const std::optional<std::string>& url, int width);

  // Fixed sizes of the kept "image_url" at quality 90; the first two follow the screen scale only.
  std::optional<std::string> thumbURL() const;
  std::optional<std::string> smallerThumbURL() const;
  std::optional<std::string> chartImageURL() const;

protected:
  // Keeps the record's members and derives the image URLs; false when `dictionary` is no
  // dictionary. Each subclass runs its parent's first and stops when it fails.
  bool initWithDictionary(const ns::Value& dictionary);

  // The list image of a record: "image_url" unchanged on the tablet idiom, else sized 244x140 on a
  // double-density screen or tablet model (122x70 otherwise) with the device's quality.
  static std::optional<std::string> deviceSizedImageUrl(const ns::Value& record);

  // The image URLs and the record, for subclasses that hold the lock already.
  std::optional<std::string> imageUrlLocked() const;
  void setImageUrlLocked(std::optional<std::string> url);
  std::optional<std::string> originalImageUrlLocked() const;
  void setOriginalImageUrlLocked(std::optional<std::string> url);
  // Replaces the record; the image URLs read from the old one stay what they were.
  void replaceRecordLocked(EntityRecord record);
  // The kept "image_url" as text.
  std::optional<std::string> keptImageUrl() const;
  // The members of `dictionary` that are not null, as a record: the shared one when a
  // SharedRecordScope offers exactly this value and it has no nulls, else a copy.
  static EntityRecord keptRecord(const ns::Value& dictionary);
  // The record of an entity that has none: an empty dictionary.
  static const EntityRecord& emptyRecord();

  // One lock per entity for the fields that may be filled on one thread and read on another.
  mutable std::mutex mutex_;
  EntityRecord properties_;  // never null

private:
  // The image URLs as set, once an owner set one or the record was replaced.
  struct ImageUrls {
    std::optional<std::string> sized;
    std::optional<std::string> original;
  };
  ImageUrls& setImageUrlsLocked();

  // How the record's list image is sized: as the device was when the entity was made.
  struct RecordImageSizing {
    bool fromRecord = false;  // made from a record: its "image_url" gives both URLs until set
    bool unsized = false;
    bool doubled = false;
    std::uint8_t quality = 0;
  };

  std::unique_ptr<ImageUrls> imageUrls_;
  RecordImageSizing recordImageSizing_;
};
