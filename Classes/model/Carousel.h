#pragma once
// One entry of the home screen's featured carousel: a wide picture with a two-part caption, the
// link a tap opens and the catalogue entity it features (a Video, an Artist or a Playlist).
//
// `imageUrl` is the record's plain "image_url" on every device; `originalImageUrl` is the wide
// picture ("image_wide_url") the tile images are made from. Sizes double, and the picture quality
// is 90, on the devices whose screens or models call for it: see Carousel.cpp.

#include <memory>
#include <optional>
#include <string>

#include "Classes/model/EntityBase.h"
#include "platform/foundation/URL.h"

class Carousel : public EntityBase {
public:
  // An entry, or null when the argument is no dictionary.
  static std::shared_ptr<Carousel> initFromDictionary(const ns::Value& dictionary);

  // The wide picture at this size (the tile asks 640 x 360 at scale 2, else 320 x 180); nothing
  // without a wide picture.
  std::optional<ns::URL> imageUrlWithWidth(int width, int height) const;
  // The wide picture at this width, doubled where sizes double.
  std::optional<std::string> imageUrlWithWidth(int width) const;
  // Full-screen backgrounds from the plain picture, at quality 90.
  std::optional<std::string> imageUrlPortrait() const;
  std::optional<std::string> imageUrlLandscape() const;

  // The primary text split at ": " (else at " - "): the first part, or nothing when it does not
  // split.
  std::optional<std::string> header() const;
  // The last part of the primary text, or the whole text when it does not split.
  std::optional<std::string> artist() const;

  // Fields.
  // The featured entity, or null: a Video, an Artist or a Playlist (type 3) by the record's "__type".
  const std::shared_ptr<EntityBase>& entity() const { return entity_; }
  void setEntity(std::shared_ptr<EntityBase> v) { entity_ = std::move(v); }
  const std::optional<std::string>& primaryText() const { return primaryText_; }
  void setPrimaryText(std::optional<std::string> v) { primaryText_ = std::move(v); }
  const std::optional<std::string>& secondaryText() const { return secondaryText_; }
  void setSecondaryText(std::optional<std::string> v) { secondaryText_ = std::move(v); }
  const std::optional<ns::URL>& actionUrl() const { return actionUrl_; }
  void setActionUrl(std::optional<ns::URL> v) { actionUrl_ = std::move(v); }

private:
  std::shared_ptr<EntityBase> entity_;
  std::optional<std::string> primaryText_;
  std::optional<std::string> secondaryText_;
  std::optional<ns::URL> actionUrl_;
};
