/*
 * Reads a video from a service record and serves its display texts, credits, buy links and
 * rendition data. initWithDictionary reads the list members in one pass through readListFields.
 * Only when a "footage_type" member was seen does it go on to extendVideoWithDictionary for
 * credits and buy links. Data that only detail views need lives in a Details block, which
 * details() creates on first write and detailsOrNone() reads without creating. takeRenditionInfo
 * and takeEntityUrls later fill that block from further service results.
 */
#include "Classes/model/Video.h"

#include <algorithm>
#include <string_view>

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
using zarn::keyIs;
using zarn::madeFromList;
using zarn::sizedImageUrl;
using zarn::urlForKey;

namespace {

// readListFields uses this when the record's duration is missing or below one second.
constexpr std::int64_t kDefaultDuration = 210;

// Each dictionary entry of `list` when it is an array; nothing otherwise.
template <class Visit>
void forEachDictionary(const ns::Value& list, Visit visit) {
  if (!list.is_array()) return;
  for (const auto& entry : list) {
    if (entry.is_object()) visit(entry);
  }
}

// Appends the text reading of `value`; nothing when it is absent or has none.
void appendText(std::string& text, const ns::Value* value) {
  if (!value) return;
  if (value->is_string()) {
    text += value->get_ref<const std::string&>();
  } else if (auto reading = ns::textValue(*value)) {
    text += *reading;
  }
}

// The member itself (never a copy), or null when it is absent.
const ns::Value& orNull(const ns::Value* member) {
  // One shared null value serves every call, so the returned reference stays valid after the call
  // returns.
  static const ns::Value* const null = new ns::Value();
  return member ? *member : *null;
}

// An empty text whose room is `length` exactly (reserve may take twice the room it had).
std::string emptyWithRoomFor(std::size_t length) {
  // Constructing with length characters allocates that room; clear then empties the text and keeps
  // the capacity.
  std::string text(length, '\0');
  text.clear();
  return text;
}

// The length of what appendText appends.
std::size_t textLength(const ns::Value* value) {
  // Must follow appendText case by case, or getArtistsString would reserve the wrong room.
  if (!value) return 0;
  if (value->is_string()) return value->get_ref<const std::string&>().size();
  const auto reading = ns::textValue(*value);
  return reading ? reading->size() : 0;
}

}  // namespace

std::shared_ptr<Video> Video::initFromDictionary(const ns::Value& dictionary) {
  auto video = std::make_shared<Video>();
  if (!video->initWithDictionary(dictionary)) return nullptr;
  return video;
}

bool Video::initWithDictionary(const ns::Value& dictionary) {
  // Non-object records are logged through the redacting helper and refused before the base class
  // reads them.
  if (!dictionary.is_object()) {
    ns::logf(ns::LogLevel::Debug, "dictionary is {}", ns::redact::json(dictionary));
    return false;
  }
  if (!EntityBase::initWithDictionary(dictionary)) return false;
  // Sets isExtended_ when a "footage_type" member is present, which the next step checks.
  readListFields(dictionary);
  // A detail record has "footage_type" (whatever its value); list records carry no credits and
  // their buy links are not parsed.
  if (isExtended_) extendVideoWithDictionary(dictionary);
  return true;
}

namespace {

// The members a video reads from every record.
enum class ListKey {
  Other,
  Isrc,
  Title,
  UrlSafeTitle,
  Duration,
  Viewcount,
  MainArtistName,
  MainArtists,
  FeaturedArtists,
  Premiere,
  Explicit,
  FootageType
};

ListKey listKeyOf(std::string_view key) {
  // By length first: one comparison of text decides.
  switch (key.size()) {
    case 4:
      return keyIs(key, "isrc") ? ListKey::Isrc : ListKey::Other;
    case 5:
      return keyIs(key, "title") ? ListKey::Title : ListKey::Other;
    case 8:
      return keyIs(key, "premiere") ? ListKey::Premiere : keyIs(key, "explicit") ? ListKey::Explicit : ListKey::Other;
    case 9:
      return keyIs(key, "viewcount") ? ListKey::Viewcount : ListKey::Other;
    case 12:
      return keyIs(key, "artists_main")   ? ListKey::MainArtists
             : keyIs(key, "footage_type") ? ListKey::FootageType
                                          : ListKey::Other;
    case 14:
      return keyIs(key, "url_safe_title") ? ListKey::UrlSafeTitle : ListKey::Other;
    case 16:
      return keyIs(key, "main_artist_name")   ? ListKey::MainArtistName
             : keyIs(key, "artists_featured") ? ListKey::FeaturedArtists
                                              : ListKey::Other;
    case 19:
      return keyIs(key, "duration_in_seconds") ? ListKey::Duration : ListKey::Other;
    default:
      return ListKey::Other;
  }
}

}  // namespace

void Video::readListFields(const ns::Value& dictionary) {
  const ns::Value* mainArtists = nullptr;
  const ns::Value* featuredArtists = nullptr;
  const ns::Value* mainArtistName = nullptr;
  // One pass over the members. The artist members are only remembered here, because the artist
  // texts are built after the loop whatever order the members come in.
  for (const auto& [key, value] : dictionary.get_ref<const ns::Value::object_t&>()) {
    switch (listKeyOf(key)) {
      case ListKey::Isrc:
        isrc_ = ns::textValue(value);
        break;
      case ListKey::Title:
        title_ = ns::textValue(value);
        break;
      case ListKey::UrlSafeTitle:
        urlSafeTitle_ = ns::textValue(value);
        break;
      case ListKey::Duration:
        duration_ = ns::integerValue(value);
        break;
      case ListKey::Viewcount:
        viewcount_ = ns::integerValue(value);
        break;
      case ListKey::MainArtistName:
        mainArtistName = &value;
        break;
      case ListKey::MainArtists:
        mainArtists = &value;
        break;
      case ListKey::FeaturedArtists:
        featuredArtists = &value;
        break;
      case ListKey::Premiere:
        isPremiere_ = ns::boolValue(value);
        break;
      case ListKey::Explicit:
        isExplicit_ = ns::boolValue(value);
        break;
      case ListKey::FootageType:
        isExtended_ = true;
        break;
      case ListKey::Other:
        break;
    }
  }
  // A duration below one, such as 0 or -5, becomes 210 seconds.
  if (duration_ < 1) duration_ = kDefaultDuration;

  if (mainArtistName) mainArtist_ = ns::textValue(*mainArtistName);
  // main_artist_name is used when it reads as text. Otherwise the names in "artists_main" are
  // joined, and an absent list gives "".
  if (!mainArtist_) mainArtist_ = getArtistsString(orNull(mainArtists));
  featuredArtist_ = getArtistsString(orNull(featuredArtists));
  // featuredArtist_ is always set here. With featured names the line becomes "main ft. featured",
  // for example "A ft. B and C", and the room is both lengths plus five for " ft. ".
  if (featuredArtist_->empty()) {
    artist_ = mainArtist_;
  } else {
    artist_ = emptyWithRoomFor(mainArtist_->size() + 5 + featuredArtist_->size());
    artist_->append(*mainArtist_).append(" ft. ").append(*featuredArtist_);
  }

  if (mainArtists && mainArtists->is_array() && !mainArtists->empty()) {
    // An unreadable first entry leaves both absent; the video is still made.
    const ns::Value& first = mainArtists->front();
    mainArtistId_ = ns::stringForKey(first, "id");
    mainArtistUrlSafename_ = ns::stringForKey(first, "url_safename");
  }
}

void Video::readCreditFields() {
  Details& d = details();
  forEachDictionary(d.credits, [&d](const ns::Value& entry) {
    // Entries without a text "Key" are skipped. A missing "Value" clears the matching field (for
    // Genre, genreKey too), and a later entry with the same key replaces an earlier one.
    const auto key = ns::stringForKey(entry, "Key");
    if (!key) return;
    const auto value = ns::stringForKey(entry, "Value");
    if (*key == "Genre") {
      d.genre = value;
      d.genreKey = value ? std::optional(Genre::safename(*value)) : std::nullopt;
    } else if (*key == "Director") {
      d.director = value;
    } else if (*key == "Composer") {
      d.composer = value;
    } else if (*key == "Record Label") {
      d.recordLabel = value;
    }
  });
}

std::string Video::getArtistsString(const ns::Value& artists) {
  // "A", "A and B", "A, B, and C": the room is counted first, so that the text takes no more.
  std::size_t count = 0;
  std::size_t length = 0;
  forEachDictionary(artists, [&](const ns::Value& entry) {
    ++count;
    length += textLength(ns::member(entry, "name"));
  });
  // Separator room: two names take " and " (5). Three or more names, say n, take n - 2 copies of
  // ", " plus one ", and ", which is 2n + 2; three names take 8.
  if (count == 2) length += 5;
  if (count > 2) length += 2 * count + 2;
  std::string joined = emptyWithRoomFor(length);
  std::size_t at = 0;
  forEachDictionary(artists, [&](const ns::Value& entry) {
    // A separator goes before every name but the first; for three names the parts are "A", ", B",
    // ", and C".
    if (at > 0) joined += count == 2 ? " and " : at + 1 == count ? ", and " : ", ";
    appendText(joined, ns::member(entry, "name"));
    ++at;
  });
  return joined;
}

std::string Video::getArtistsUrlSafeString(const ns::Value& artists) {
  std::string joined;
  bool first = true;
  forEachDictionary(artists, [&](const ns::Value& entry) {
    // Every dictionary entry adds a part, so an entry without "url_safename" still adds its dash,
    // as in "a--c".
    if (!first) joined += "-";
    first = false;
    joined += ns::stringForKey(entry, "url_safename").value_or("");
  });
  return joined;
}

void Video::parseBuyLinks(const ns::Value& buyLinks) {
  if (!buyLinks.is_array()) return;
  for (const auto& entry : buyLinks) {
    // Entries without a url are skipped. A missing vendor reads as "" and matches none, and a
    // later link for the same vendor replaces an earlier one.
    auto url = ns::stringForKey(entry, "url");
    if (!url) continue;
    const auto vendor = ns::stringForKey(entry, "vendor").value_or("");
    auto link = ns::URL::parse(*url);
    if (vendor == "itunes") {
      details().itunesBuy = std::move(link);
    } else if (vendor == "amazon") {
      details().amazonzBuy = std::move(link);
    } else if (vendor == "songkick") {
      details().songkickBuy = std::move(link);
    } else if (vendor == "bravado") {
      details().bravadoBuy = std::move(link);
    }
  }
}

void Video::extendVideoWithDictionary(const ns::Value& dictionary) {
  isExtended_ = true;
  const ns::Value* credit = ns::member(dictionary, "credit");
  // A record without "credit" resets the credits to a null value, so credits from an earlier call
  // do not remain.
  details().credits = credit ? *credit : ns::Value();
  readCreditFields();
  if (const ns::Value* buyLinks = ns::member(dictionary, "buylinks")) parseBuyLinks(*buyLinks);
}

ns::Value Video::toDictionary() const {
  ns::Value stored = ns::Value::object();
  if (isrc_) stored["isrc"] = *isrc_;
  if (title_) stored["title"] = *title_;
  // artist_ is stored as main_artist_name, so the stored value holds the combined "ft." line when
  // there are featured artists.
  if (auto image = originalImageUrl()) stored["image_url"] = *image;
  if (artist_) stored["main_artist_name"] = *artist_;
  stored["viewcount"] = viewcount_;
  return stored;
}

void Video::takeRenditionInfo(const ns::Value& result) {
  // is_live changes only when the result has that member; otherwise the earlier value is kept.
  if (ns::hasMember(result, "is_live")) isLive_ = ns::boolForKey(result, "is_live");
  if (auto type = ns::stringForKey(result, "streaming_type")) {
    details().streamingType = *type;
    // Multiple cameras set both flags, and multiple stages set only hasMultipleRendition_. Other
    // types leave both flags as they were.
    if (*type == "multiplecameras") {
      hasMultipleCameraAngles_ = true;
      hasMultipleRendition_ = true;
    } else if (*type == "multiplestages") {
      hasMultipleRendition_ = true;
    }
  }
  Renditions made = madeFromList<Rendition>(result, "renditions");
  // With none made the next call asks again.
  if (!made.empty()) details().renditions = std::move(made);
}

bool Video::hasMultipleAngleRenditions() const {
  const auto& made = renditions();
  // Needs the multiple-rendition flag and more than one kept rendition.
  return hasMultipleRendition_ && made && made->size() > 1;
}

Video::Details& Video::details() {
  // The block is created on first use, so code that only reads should go through detailsOrNone.
  if (!details_) details_ = std::make_unique<Details>();
  return *details_;
}

const Video::Details& Video::detailsOrNone() const {
  // A shared empty block stands in for videos without details, so reading never creates one.
  static const Details* none = new Details;
  return details_ ? *details_ : *none;
}

void Video::takeEntityUrls(const ns::Value& result) {
  details().web = urlForKey(result, "web_url");
  details().shortLink = urlForKey(result, "short_url");
}

ns::Value Video::parsedCredits() {
  // The rows are built once and cached in details. The check goes through detailsOrNone, so no
  // block is created until rows are stored.
  if (const auto& built = detailsOrNone().parsedCredits) return *built;
  auto row = [](const ns::Value* title, const ns::Value* description) {
    ns::Value r = ns::Value::object();
    // Null or absent members are left out, so a row can lack its Title or its Description.
    if (title && !title->is_null()) r["Title"] = *title;
    if (description && !description->is_null()) r["Description"] = *description;
    return r;
  };
  ns::Value rows = ns::Value::array();
  const ns::Value primary = artist_ ? ns::Value(*artist_) : ns::Value();
  const ns::Value primaryTitle = "Primary Artists";
  // The primary row always comes first; its Description is left out when artist_ is absent.
  rows.push_back(row(&primaryTitle, &primary));
  if (featuredArtist_ && !featuredArtist_->empty()) {
    const ns::Value featuredTitle = "Featured Artists";
    const ns::Value featured = *featuredArtist_;
    rows.push_back(row(&featuredTitle, &featured));
  }
  // Credit rows follow in record order, one per dictionary entry, including entries without Key or
  // Value.
  forEachDictionary(credits(), [&](const ns::Value& entry) {
    rows.push_back(row(ns::member(entry, "Key"), ns::member(entry, "Value")));
  });
  details().parsedCredits = rows;
  return rows;
}

std::optional<ns::URL> Video::itunesBuyLink() const {
  const EntityRecord record = properties();
  const ns::Value& kept = *record;
  // Reads the buy links from the kept record rather than details().itunesBuy, and takes the first
  // itunes entry that has a url.
  const ns::Value* buyLinks = ns::member(kept, "buylinks");
  if (!buyLinks || !buyLinks->is_array()) return std::nullopt;
  for (const auto& entry : *buyLinks) {
    if (ns::stringForKey(entry, "vendor") != "itunes") continue;
    if (auto url = ns::stringForKey(entry, "url")) return ns::URL::parse(*url);
  }
  return std::nullopt;
}

std::optional<std::string> Video::moreInfoImageUrl() {
  // The tablet size is returned without being stored. The phone size is also stored through
  // setImageUrl, so later reads of the image url see it.
  if (DeviceTraits::isTabletIdiom()) return sizedImageUrl(keptImageUrl(), 205, 135, 90);
  const bool doubled = DeviceTraits::doublesImageSizes();
  auto sized =
      sizedImageUrl(originalImageUrl(), doubled ? 366 : 183, doubled ? 210 : 105, DeviceTraits::imageQuality());
  setImageUrl(sized);
  return sized;
}

std::optional<std::string> Video::infoViewImageURL() const { return sizedImageUrl(keptImageUrl(), 147, 87, 90); }

std::string Video::formattedViewcount() const {
  // No views gives an empty text. A count of 1 takes "video_view", and any other count takes
  // "video_views".
  if (viewcount_ == 0) return {};
  return formattedNumberFormat(std::to_string(viewcount_)) + " " +
         ns::localizedString(viewcount_ == 1 ? "video_view" : "video_views");
}

// Read from the kept record on every call rather than stored in a field.
double Video::latitude() const { return ns::doubleForKey(*properties(), "latitude"); }

double Video::longitude() const { return ns::doubleForKey(*properties(), "longitude"); }
