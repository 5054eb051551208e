#pragma once
// One news article: its texts, the artist it is about, its picture's address and, once downloaded,
// the picture itself.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace ui {
class Image;
}

class NewsDataItem {
public:
  // Filled key by key from the dictionary's members of the same names ("title", "author", "date",
  // "artist_id", "share_link", "artist_image_url", "article", "featured"); a missing or null member
  // leaves its field empty.
  static std::shared_ptr<NewsDataItem> initWithDictionary(const ns::Value& dictionary);
  // An article made by the program, with the artist's identifier and share link given directly.
  static std::shared_ptr<NewsDataItem> initWithArtistID(std::string artistID, std::string shareLink,
                                                        const ns::Value& dictionary);

  std::string title;
  std::string author;
  std::string date;  // "yyyy-MM-dd HH:mm:ss"
  std::string artist_ID;
  std::string share_Link;
  std::optional<ns::URL> artist_image_url;
  // Empty until downloaded, and again after the pictures are flushed.
  std::shared_ptr<ui::Image> artist_image;
  std::string article;
  bool featured = false;

  const std::string& artist_id() const { return artist_id_; }
  const std::string& share_link() const { return share_link_; }
  bool isFeatured() const { return featured; }

private:
  std::string artist_id_;
  std::string share_link_;
};
