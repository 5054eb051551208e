/*
 * Builds a carousel entry from a home-screen record, and derives its picture URLs and the parts of
 * its caption. initFromDictionary fills in the texts, pictures and link, then makes the featured
 * entity from the "__type" of the record's "entity". The image methods choose sizes and qualities
 * from the device traits at the moment of each call. header and artist split the primary text
 * again on every call.
 */
#include "Classes/model/Carousel.h"

#include <vector>

#include "Classes/model/Artist.h"
#include "Classes/model/CollectionHelpers.h"
#include "Classes/model/DeviceTraits.h"
#include "Classes/model/EntityReadings.h"
#include "Classes/model/ImageSizing.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Video.h"
#include "platform/system/DeviceProfile.h"

using zarn::DeviceTraits;

namespace {

// The playlist type given to every playlist that a carousel features.
constexpr std::int64_t kCarouselPlaylistType = 3;

// A profile with an empty model name is sized like a tablet.
bool modelIsTabletOrUnknown() { return DeviceTraits::isTabletModel() || sys::currentDeviceProfile().model.empty(); }

// Sizes double on a double-density screen, a tablet model, or a device that names no model.
int doubled(int points) {
  // Example: 320 becomes 640 on a double-density phone, but stays 320 on a single-density phone
  // whose model is named.
  return DeviceTraits::isDoubleDensityScreen() || modelIsTabletOrUnknown() ? points * 2 : points;
}

// 90 on a tablet model or a device that names no model, 70 on another double-density screen, else 80.
int tileQuality() {
  // Unlike DeviceTraits::imageQuality, a profile that names no model also gets 90 here.
  if (modelIsTabletOrUnknown()) return 90;
  return DeviceTraits::isDoubleDensityScreen() ? 70 : 80;
}

constexpr int kBackgroundQuality = 90;

std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  // Separators are found from left to right and never overlap. "A: B: C" gives "A", "B" and "C"; a
  // text with no separator gives the whole text as its one part.
  for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
    parts.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  parts.push_back(text.substr(from));
  return parts;
}

// The caption's parts: split at ": ", else at " - "; one part when neither splits it.
std::vector<std::string> captionParts(const std::string& text) {
  auto parts = split(text, ": ");
  // A text that holds ": " is never split at " - ". So "Live: X - Y" gives "Live" and "X - Y".
  if (parts.size() < 2) parts = split(text, " - ");
  return parts;
}

std::shared_ptr<EntityBase> entityOfType(const ns::Value& record) {
  const auto type = ns::stringForKey(record, "__type");
  if (!type) return nullptr;
  // Only the part before the first ":" names the kind, so "video:clip" and "video" both make a
  // Video. An unknown kind or a missing "__type" gives no entity.
  const std::string kind = type->substr(0, type->find(':'));
  if (kind == "video") return Video::initFromDictionary(record);
  if (kind == "artist") return Artist::initFromDictionary(record);
  if (kind == "playlist") return Playlist::initFromDictionary(record, kCarouselPlaylistType);
  return nullptr;
}

}  // namespace

std::shared_ptr<Carousel> Carousel::initFromDictionary(const ns::Value& dictionary) {
  auto entry = std::make_shared<Carousel>();
  // The fields are filled in only after the base reading accepts the record.
  if (!entry->initWithDictionary(dictionary)) return nullptr;
  entry->primaryText_ = ns::stringForKey(dictionary, "primary_text");
  entry->secondaryText_ = ns::stringForKey(dictionary, "secondary_text");
  entry->setImageUrl(ns::stringForKey(dictionary, "image_url"));
  entry->setOriginalImageUrl(ns::stringForKey(dictionary, "image_wide_url"));
  entry->actionUrl_ = zarn::urlForKey(dictionary, "action_url");
  // A missing "entity", or one that is not a dictionary, leaves the entity null.
  if (const ns::Value* featured = ns::member(dictionary, "entity"); featured && featured->is_object()) {
    entry->entity_ = entityOfType(*featured);
  }
  return entry;
}

std::optional<ns::URL> Carousel::imageUrlWithWidth(int width, int height) const {
  const auto url = zarn::sizedImageUrl(originalImageUrl(), width, height, tileQuality());
  // A sized URL that does not parse also gives nothing.
  return url ? ns::URL::parse(*url) : std::nullopt;
}

std::optional<std::string> Carousel::imageUrlWithWidth(int width) const {
  return zarn::widthSizedImageUrl(originalImageUrl(), doubled(width), tileQuality());
}

std::optional<std::string> Carousel::imageUrlPortrait() const {
  const auto plain = ns::stringForKey(*properties(), "image_url");
  if (DeviceTraits::isTabletIdiom()) return zarn::sizedImageUrl(plain, doubled(768), doubled(960), kBackgroundQuality);
  // A screen 568 points tall gets a fixed 640x1008 picture, which is never doubled.
  if (sys::currentDeviceProfile().screenSize.height == 568) {
    return zarn::sizedImageUrl(plain, 640, 1008, kBackgroundQuality);
  }
  return zarn::sizedImageUrl(plain, doubled(320), doubled(416), kBackgroundQuality);
}

std::optional<std::string> Carousel::imageUrlLandscape() const {
  // The same size on every idiom, doubled where sizes double: 2048x1408 on a double-density
  // screen.
  return zarn::sizedImageUrl(ns::stringForKey(*properties(), "image_url"), doubled(1024), doubled(704),
                             kBackgroundQuality);
}

std::optional<std::string> Carousel::header() const {
  if (!primaryText_) return std::nullopt;
  const auto parts = captionParts(*primaryText_);
  if (parts.size() < 2) return std::nullopt;
  // "Feature: Name" gives "Feature". With three parts the middle part is in neither header nor
  // artist.
  return parts.front();
}

std::optional<std::string> Carousel::artist() const {
  if (!primaryText_) return std::nullopt;
  // "Feature: Name" gives "Name", and an unsplit "Name" gives "Name".
  return captionParts(*primaryText_).back();
}
