#include "Classes/model/Artist.h"

#include "Classes/model/CollectionHelpers.h"
#include "Classes/model/DeviceTraits.h"
#include "Classes/model/ImageSizing.h"
#include "Classes/model/StringExtras.h"

using zarn::DeviceTraits;
using zarn::formattedNumberFormat;
using zarn::sizedImageUrl;

namespace {

bool isNonEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

std::shared_ptr<Artist> Artist::initFromDictionary(const ns::Value& dictionary) {
  auto artist = std::make_shared<Artist>();
  if (!artist->initWithDictionary(dictionary)) return nullptr;
  return artist;
}

bool Artist::initWithDictionary(const ns::Value& dictionary) {
  if (!EntityBase::initWithDictionary(dictionary)) return false;
  const EntityRecord record = properties();
  const ns::Value& kept = *record;

  urlSafeName_ = ns::stringForKey(dictionary, "url_safename");
  const ns::Value* id = ns::member(kept, "id");
  artistId_ = id && (id->is_string() || id->is_number()) ? *id : ns::Value();
  name_ = ns::stringForKey(kept, "name");
  viewCount_ = ns::integerForKey(kept, "viewcount");
  videoCount_ = ns::integerForKey(kept, "video_count");
  favoriteCount_ = ns::integerForKey(kept, "favoritecount");
  formattedViewcount_ = formattedNumberFormat(std::to_string(viewCount_));
  twitterAccount_ = ns::stringForKey(kept, "twitter_account");
  songkickId_ = ns::stringForKey(kept, "songkick_id");
  isOnTour_ = ns::boolForKey(dictionary, "on_tour");
  homepageUrl_ = ns::stringForKey(kept, "homepage_url");
  const ns::Value* external = ns::member(kept, "external_urls");
  fanPageUrl_ = external ? ns::stringForKey(*external, "Facebook") : std::nullopt;

  if (const ns::Value* buyLinks = ns::member(kept, "buylinks"); buyLinks && buyLinks->is_array()) {
    for (const auto& entry : *buyLinks) {
      if (ns::stringForKey(entry, "vendor") == "itunes") {
        iTunesUrl_ = ns::stringForKey(entry, "url");
        break;
      }
    }
  }

  const bool doubled = DeviceTraits::doublesImageSizes();
  largeImageUrl_ = sizedImageUrl(ns::stringForKey(dictionary, "image_url"), doubled ? 640 : 320, doubled ? 400 : 200,
                                 DeviceTraits::imageQuality());
  return true;
}

std::optional<std::string> Artist::artistId() const {
  if (artistId_.is_null()) return std::nullopt;
  return ns::stringValue(artistId_);
}

void Artist::setArtistId(std::optional<std::string> v) { artistId_ = v ? ns::Value(*v) : ns::Value(); }

ns::Value Artist::toDictionary() const {
  ns::Value stored = ns::Value::object();
  if (!artistId_.is_null()) stored["id"] = artistId_;
  stored["viewcount"] = viewCount_;
  stored["video_count"] = videoCount_;
  stored["favoritecount"] = favoriteCount_;
  stored["on_tour"] = isOnTour_;
  if (isNonEmpty(name_)) stored["name"] = *name_;
  if (auto image = imageUrl(); isNonEmpty(image)) stored["image_url"] = image->substr(0, image->find('?'));
  if (isNonEmpty(twitterAccount_)) stored["twitter_account"] = *twitterAccount_;
  if (isNonEmpty(songkickId_)) stored["songkick_id"] = *songkickId_;
  return stored;
}
