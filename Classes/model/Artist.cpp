/*
 * Builds an Artist from a catalogue record and writes it back in its stored form. After the base
 * reading, initFromDictionary makes one pass over the record's members. It sorts each key by its
 * length and then its text, and fills the matching field. After the pass it formats the view count
 * and sizes the image URL by the device traits. toDictionary keeps only part of what was read.
 */
#include "Classes/model/Artist.h"

#include <string_view>

#include "Classes/model/CollectionHelpers.h"
#include "Classes/model/DeviceTraits.h"
#include "Classes/model/EntityReadings.h"
#include "Classes/model/ImageSizing.h"
#include "Classes/model/StringExtras.h"

using zarn::DeviceTraits;
using zarn::formattedNumberFormat;
using zarn::keyIs;
using zarn::sizedImageUrl;

namespace {

// Absent text and empty text both count as missing in the stored form.
bool isNonEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

std::shared_ptr<Artist> Artist::initFromDictionary(const ns::Value& dictionary) {
  auto artist = std::make_shared<Artist>();
  // A record that the base reading turns down gives null, not a partly filled artist.
  if (!artist->initWithDictionary(dictionary)) return nullptr;
  return artist;
}

namespace {

// The members an artist reads.
enum class ArtistKey {
  Other,
  Id,
  Name,
  UrlSafeName,
  Viewcount,
  VideoCount,
  FavoriteCount,
  TwitterAccount,
  SongkickId,
  OnTour,
  HomepageUrl,
  ExternalUrls,
  BuyLinks,
  ImageUrl
};

// For example "image_url" has 9 letters, so only "viewcount" and "image_url" are compared with it.
// A key of a length that is not listed is Other with no comparison at all.
ArtistKey artistKeyOf(std::string_view key) {
  // By length first: one or two comparisons of text decide.
  switch (key.size()) {
    case 2:
      return keyIs(key, "id") ? ArtistKey::Id : ArtistKey::Other;
    case 4:
      return keyIs(key, "name") ? ArtistKey::Name : ArtistKey::Other;
    case 7:
      return keyIs(key, "on_tour") ? ArtistKey::OnTour : ArtistKey::Other;
    case 8:
      return keyIs(key, "buylinks") ? ArtistKey::BuyLinks : ArtistKey::Other;
    case 9:
      return keyIs(key, "viewcount")   ? ArtistKey::Viewcount
             : keyIs(key, "image_url") ? ArtistKey::ImageUrl
                                       : ArtistKey::Other;
    case 11:
      return keyIs(key, "video_count")   ? ArtistKey::VideoCount
             : keyIs(key, "songkick_id") ? ArtistKey::SongkickId
                                         : ArtistKey::Other;
    case 12:
      return keyIs(key, "url_safename")   ? ArtistKey::UrlSafeName
             : keyIs(key, "homepage_url") ? ArtistKey::HomepageUrl
                                          : ArtistKey::Other;
    case 13:
      return keyIs(key, "favoritecount")   ? ArtistKey::FavoriteCount
             : keyIs(key, "external_urls") ? ArtistKey::ExternalUrls
                                           : ArtistKey::Other;
    case 15:
      return keyIs(key, "twitter_account") ? ArtistKey::TwitterAccount : ArtistKey::Other;
    default:
      return ArtistKey::Other;
  }
}

// The "url" of the first "itunes" entry of a buy-link list.
std::optional<std::string> iTunesUrlOf(const ns::Value& buyLinks) {
  if (!buyLinks.is_array()) return std::nullopt;
  for (const auto& entry : buyLinks) {
    // The first entry whose vendor is "itunes" ends the search, even when that entry has no "url"
    // text.
    if (ns::stringForKey(entry, "vendor") == "itunes") return ns::stringForKey(entry, "url");
  }
  return std::nullopt;
}

}  // namespace

bool Artist::initWithDictionary(const ns::Value& dictionary) {
  if (!EntityBase::initWithDictionary(dictionary)) return false;
  // One pass over the members; a null member reads as an absent one.
  std::optional<std::string> image;
  for (const auto& [key, value] : dictionary.get_ref<const ns::Value::object_t&>()) {
    switch (artistKeyOf(key)) {
      case ArtistKey::Id:
        // Only text or a number is kept, as it was, so toDictionary writes back the same kind. Any
        // other kind leaves the id null.
        if (value.is_string() || value.is_number()) artistId_ = value;
        break;
      case ArtistKey::Name:
        name_ = ns::textValue(value);
        break;
      case ArtistKey::UrlSafeName:
        urlSafeName_ = ns::textValue(value);
        break;
      case ArtistKey::Viewcount:
        viewCount_ = ns::integerValue(value);
        break;
      case ArtistKey::VideoCount:
        videoCount_ = ns::integerValue(value);
        break;
      case ArtistKey::FavoriteCount:
        favoriteCount_ = ns::integerValue(value);
        break;
      case ArtistKey::TwitterAccount:
        twitterAccount_ = ns::textValue(value);
        break;
      case ArtistKey::SongkickId:
        songkickId_ = ns::textValue(value);
        break;
      case ArtistKey::OnTour:
        isOnTour_ = ns::boolValue(value);
        break;
      case ArtistKey::HomepageUrl:
        homepageUrl_ = ns::textValue(value);
        break;
      case ArtistKey::ExternalUrls:
        fanPageUrl_ = ns::stringForKey(value, "Facebook");
        break;
      case ArtistKey::BuyLinks:
        iTunesUrl_ = iTunesUrlOf(value);
        break;
      case ArtistKey::ImageUrl:
        // Kept in a local and not in a field: only the sized URL made below is stored on the
        // artist.
        image = ns::textValue(value);
        break;
      case ArtistKey::Other:
        break;
    }
  }
  // Uses the count as read, or 0 when the record had none. For example 1234567 becomes
  // "1,234,567".
  formattedViewcount_ = formattedNumberFormat(std::to_string(viewCount_));

  // One look at the profile gives both the doubling and the quality, so the two cannot disagree.
  const DeviceTraits::ImageTraits device = DeviceTraits::imageTraits();
  const int scale = device.doublesSizes ? 2 : 1;
  // Example: a double-density phone asks for 640x400 at quality 70, and a single-density phone
  // with a named model asks for 320x200 at 80.
  largeImageUrl_ = sizedImageUrl(image, 320 * scale, 200 * scale, device.quality);
  return true;
}

std::optional<std::string> Artist::artistId() const {
  // With no id kept, this gives nothing. A numeric id comes back as its text.
  if (artistId_.is_null()) return std::nullopt;
  return ns::stringValue(artistId_);
}

// An absent id stores null, so toDictionary then leaves out "id".
void Artist::setArtistId(std::optional<std::string> v) { artistId_ = v ? ns::Value(*v) : ns::Value(); }

ns::Value Artist::toDictionary() const {
  ns::Value stored = ns::Value::object();
  if (!artistId_.is_null()) stored["id"] = artistId_;
  stored["viewcount"] = viewCount_;
  stored["video_count"] = videoCount_;
  stored["favoritecount"] = favoriteCount_;
  stored["on_tour"] = isOnTour_;
  if (isNonEmpty(name_)) stored["name"] = *name_;
  // Drops everything from the first "?" on, so "a.jpg?w=320" is stored as "a.jpg". An address
  // without "?" is kept whole, because find gives npos and substr then takes the rest.
  if (auto image = imageUrl(); isNonEmpty(image)) stored["image_url"] = image->substr(0, image->find('?'));
  if (isNonEmpty(twitterAccount_)) stored["twitter_account"] = *twitterAccount_;
  if (isNonEmpty(songkickId_)) stored["songkick_id"] = *songkickId_;
  return stored;
}
