#include "Classes/model/Video.h"

#include "Classes/model/CollectionHelpers.h"
#include "Classes/model/DeviceTraits.h"
#include "Classes/model/EntityReadings.h"
#include "Classes/model/Genre.h"
#include "Classes/model/ImageSizing.h"
#include "Classes/model/Rendition.h"
#include "Classes/model/StringExtras.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Redact.h"

using zarn::DeviceTraits;
using zarn::formattedNumberFormat;
using zarn::madeFromList;
using zarn::sizedImageUrl;
using zarn::urlForKey;

namespace {

constexpr std::int64_t kDefaultDuration = 210;

// Each dictionary entry of `list` when it is an array; nothing otherwise.
template <class Visit>
void forEachDictionary(const ns::Value& list, Visit visit) {
  if (!list.is_array()) return;
  for (const auto& entry : list) {
    if (entry.is_object()) visit(entry);
  }
}

}  // namespace

std::shared_ptr<Video> Video::initFromDictionary(const ns::Value& dictionary) {
  auto video = std::make_shared<Video>();
  if (!video->initWithDictionary(dictionary)) return nullptr;
  return video;
}

bool Video::initWithDictionary(const ns::Value& dictionary) {
  if (!dictionary.is_object()) {
    ns::logf(ns::LogLevel::Debug, "dictionary is {}", ns::redact::json(dictionary));
    return false;
  }
  if (!EntityBase::initWithDictionary(dictionary)) return false;

  streamingType_ = "default";
  isrc_ = ns::stringForKey(dictionary, "isrc");
  title_ = ns::stringForKey(dictionary, "title");
  urlSafeTitle_ = ns::stringForKey(dictionary, "url_safe_title");
  duration_ = ns::integerForKey(dictionary, "duration_in_seconds");
  if (duration_ < 1) duration_ = kDefaultDuration;
  viewcount_ = ns::integerForKey(dictionary, "viewcount");

  const ns::Value* mainArtists = ns::member(dictionary, "artists_main");
  const ns::Value* featuredArtists = ns::member(dictionary, "artists_featured");
  mainArtist_ = ns::stringForKey(dictionary, "main_artist_name");
  if (!mainArtist_) mainArtist_ = getArtistsString(mainArtists ? *mainArtists : ns::Value());
  featuredArtist_ = getArtistsString(featuredArtists ? *featuredArtists : ns::Value());
  artist_ = mainArtist_;
  if (mainArtist_ && !featuredArtist_->empty()) *artist_ += " ft. " + *featuredArtist_;

  if (mainArtists && mainArtists->is_array() && !mainArtists->empty()) {
    // An unreadable first entry leaves both absent; the video is still made.
    const ns::Value& first = mainArtists->front();
    mainArtistId_ = ns::stringForKey(first, "id");
    mainArtistUrlSafename_ = ns::stringForKey(first, "url_safename");
  }

  isPremiere_ = ns::boolForKey(dictionary, "premiere");
  isExplicit_ = ns::boolForKey(dictionary, "explicit");

  // A detail record has "footage_type" (whatever its value); list records carry no credits and
  // their buy links are not parsed.
  if (ns::hasMember(dictionary, "footage_type")) extendVideoWithDictionary(dictionary);
  return true;
}

void Video::readCreditFields() {
  forEachDictionary(credits_, [this](const ns::Value& entry) {
    const auto key = ns::stringForKey(entry, "Key");
    if (!key) return;
    const auto value = ns::stringForKey(entry, "Value");
    if (*key == "Genre") {
      genre_ = value;
      genreKey_ = value ? std::optional(Genre::safename(*value)) : std::nullopt;
    } else if (*key == "Director") {
      director_ = value;
    } else if (*key == "Composer") {
      composer_ = value;
    } else if (*key == "Record Label") {
      recordLabel_ = value;
    }
  });
}

std::string Video::getArtistsString(const ns::Value& artists) {
  std::vector<std::string> names;
  if (artists.is_array()) {
    for (const auto& entry : artists) {
      if (entry.is_object()) names.push_back(ns::stringForKey(entry, "name").value_or(""));
    }
  }
  if (names.empty()) return {};
  if (names.size() == 1) return names[0];
  if (names.size() == 2) return names[0] + " and " + names[1];
  std::string joined;
  for (std::size_t i = 0; i + 1 < names.size(); ++i) joined += names[i] + ", ";
  return joined + "and " + names.back();
}

std::string Video::getArtistsUrlSafeString(const ns::Value& artists) {
  std::string joined;
  bool first = true;
  forEachDictionary(artists, [&](const ns::Value& entry) {
    if (!first) joined += "-";
    first = false;
    joined += ns::stringForKey(entry, "url_safename").value_or("");
  });
  return joined;
}

void Video::parseBuyLinks(const ns::Value& buyLinks) {
  if (!buyLinks.is_array()) return;
  for (const auto& entry : buyLinks) {
    auto url = ns::stringForKey(entry, "url");
    if (!url) continue;
    const auto vendor = ns::stringForKey(entry, "vendor").value_or("");
    auto link = ns::URL::parse(*url);
    if (vendor == "itunes") {
      links().itunesBuy = std::move(link);
    } else if (vendor == "amazon") {
      links().amazonzBuy = std::move(link);
    } else if (vendor == "songkick") {
      links().songkickBuy = std::move(link);
    } else if (vendor == "bravado") {
      links().bravadoBuy = std::move(link);
    }
  }
}

void Video::extendVideoWithDictionary(const ns::Value& dictionary) {
  isExtended_ = true;
  const ns::Value* credit = ns::member(dictionary, "credit");
  credits_ = credit ? *credit : ns::Value();
  readCreditFields();
  if (const ns::Value* buyLinks = ns::member(dictionary, "buylinks")) parseBuyLinks(*buyLinks);
}

ns::Value Video::toDictionary() const {
  ns::Value stored = ns::Value::object();
  if (isrc_) stored["isrc"] = *isrc_;
  if (title_) stored["title"] = *title_;
  if (auto image = originalImageUrl()) stored["image_url"] = *image;
  if (artist_) stored["main_artist_name"] = *artist_;
  stored["viewcount"] = viewcount_;
  return stored;
}

void Video::takeRenditionInfo(const ns::Value& result) {
  if (ns::hasMember(result, "is_live")) isLive_ = ns::boolForKey(result, "is_live");
  if (auto type = ns::stringForKey(result, "streaming_type")) {
    streamingType_ = *type;
    if (*type == "multiplecameras") {
      hasMultipleCameraAngles_ = true;
      hasMultipleRendition_ = true;
    } else if (*type == "multiplestages") {
      hasMultipleRendition_ = true;
    }
  }
  Renditions made = madeFromList<Rendition>(result, "renditions");
  // With none made the next call asks again.
  if (!made.empty()) renditions_ = std::move(made);
}

bool Video::hasMultipleAngleRenditions() const {
  return hasMultipleRendition_ && renditions_ && renditions_->size() > 1;
}

Video::Links& Video::links() {
  if (!links_) links_ = std::make_unique<Links>();
  return *links_;
}

const Video::Links& Video::linksOrNone() const {
  static const Links* none = new Links;
  return links_ ? *links_ : *none;
}

void Video::takeEntityUrls(const ns::Value& result) {
  links().web = urlForKey(result, "web_url");
  links().shortLink = urlForKey(result, "short_url");
}

ns::Value Video::parsedCredits() {
  if (parsedCredits_) return *parsedCredits_;
  auto row = [](const ns::Value* title, const ns::Value* description) {
    ns::Value r = ns::Value::object();
    if (title && !title->is_null()) r["Title"] = *title;
    if (description && !description->is_null()) r["Description"] = *description;
    return r;
  };
  ns::Value rows = ns::Value::array();
  const ns::Value primary = artist_ ? ns::Value(*artist_) : ns::Value();
  const ns::Value primaryTitle = "Primary Artists";
  rows.push_back(row(&primaryTitle, &primary));
  if (featuredArtist_ && !featuredArtist_->empty()) {
    const ns::Value featuredTitle = "Featured Artists";
    const ns::Value featured = *featuredArtist_;
    rows.push_back(row(&featuredTitle, &featured));
  }
  forEachDictionary(credits_, [&](const ns::Value& entry) {
    rows.push_back(row(ns::member(entry, "Key"), ns::member(entry, "Value")));
  });
  parsedCredits_ = rows;
  return rows;
}

std::optional<ns::URL> Video::itunesBuyLink() const {
  const EntityRecord record = properties();
  const ns::Value& kept = *record;
  const ns::Value* buyLinks = ns::member(kept, "buylinks");
  if (!buyLinks || !buyLinks->is_array()) return std::nullopt;
  for (const auto& entry : *buyLinks) {
    if (ns::stringForKey(entry, "vendor") != "itunes") continue;
    if (auto url = ns::stringForKey(entry, "url")) return ns::URL::parse(*url);
  }
  return std::nullopt;
}

std::optional<std::string> Video::moreInfoImageUrl() {
  if (DeviceTraits::isTabletIdiom()) return sizedImageUrl(keptImageUrl(), 205, 135, 90);
  const bool doubled = DeviceTraits::doublesImageSizes();
  auto sized =
      sizedImageUrl(originalImageUrl(), doubled ? 366 : 183, doubled ? 210 : 105, DeviceTraits::imageQuality());
  setImageUrl(sized);
  return sized;
}

std::optional<std::string> Video::infoViewImageURL() const { return sizedImageUrl(keptImageUrl(), 147, 87, 90); }

std::string Video::formattedViewcount() const {
  if (viewcount_ == 0) return {};
  return formattedNumberFormat(std::to_string(viewcount_)) + " " +
         ns::localizedString(viewcount_ == 1 ? "video_view" : "video_views");
}

double Video::latitude() const { return ns::doubleForKey(*properties(), "latitude"); }

double Video::longitude() const { return ns::doubleForKey(*properties(), "longitude"); }
