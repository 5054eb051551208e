/*
 * Turns one news record into a NewsDataItem, reading each text member as a string or leaving it
 * empty.
 */
#include "Classes/browse/NewsDataItem.h"


namespace {

std::string text(const ns::Value& dictionary, std::string_view key) {
  return ns::stringForKey(dictionary, key).value_or("");
}

}  // namespace

std::shared_ptr<NewsDataItem> NewsDataItem::initWithDictionary(const ns::Value& dictionary) {
  auto item = std::make_shared<NewsDataItem>();
  // Anything other than an object yields an empty, non-featured item rather than null.
  if (!dictionary.is_object()) return item;
  item->title = text(dictionary, "title");
  item->author = text(dictionary, "author");
  item->date = text(dictionary, "date");
  item->artist_id_ = text(dictionary, "artist_id");
  item->share_link_ = text(dictionary, "share_link");
  item->article = text(dictionary, "article");
  // Only a string member is parsed; otherwise the address stays unset.
  if (const auto address = ns::stringForKey(dictionary, "artist_image_url")) {
    item->artist_image_url = ns::URL::parse(*address);
  }
  const ns::Value* featured = ns::member(dictionary, "featured");
  // A boolean number: true, or any number but 0.
  item->featured = featured && (featured->is_boolean() ? featured->get<bool>()
                                                      : featured->is_number() && featured->get<double>() != 0);
  return item;
}

std::shared_ptr<NewsDataItem> NewsDataItem::initWithArtistID(std::string artistID, std::string shareLink,
                                                             const ns::Value& dictionary) {
  // The dictionary still fills artist_id_ and share_link_. The given values go to the separate
  // artist_ID and share_Link fields, so artist_id() keeps the dictionary's value.
  auto item = initWithDictionary(dictionary);
  item->artist_ID = std::move(artistID);
  item->share_Link = std::move(shareLink);
  return item;
}
