/*
 * Builds an episode on top of the base entity. It copies the id, title, video count, playlist and
 * ISRC, and picks the image from a chain of record members.
 */
#include "Classes/model/Episode.h"

#include "Classes/model/CollectionHelpers.h"

std::shared_ptr<Episode> Episode::initFromDictionary(const ns::Value& dictionary) {
  auto episode = std::make_shared<Episode>();
  if (!episode->initWithDictionary(dictionary)) return nullptr;
  return episode;
}

bool Episode::initWithDictionary(const ns::Value& dictionary) {
  // A non-dictionary argument fails in the base, and then no episode is made.
  if (!EntityBase::initWithDictionary(dictionary)) return false;
  id_ = ns::stringForKey(dictionary, "episode_id");
  title_ = ns::stringForKey(dictionary, "title");
  videoCount_ = ns::integerForKey(dictionary, "video_count");

  // An empty "thumbnail_image_url" stays as the (empty) image URL.
  auto image = ns::stringForKey(dictionary, "mobile_image_url");
  // An empty "mobile_image_url" counts as missing, so the next member is tried.
  if (!image || image->empty()) image = ns::stringForKey(dictionary, "thumbnail_image_url");
  if (!image) image = ns::stringForKey(dictionary, "image_url");
  // Setting the image here also fixes originalImageUrl at the record's "image_url". The URL is
  // stored as found, without a size query.
  setImageUrl(std::move(image));

  playlistId_ = ns::stringForKey(dictionary, "playlist_id");
  // An empty "playlist_id" falls back to "playlist".
  if (!playlistId_ || playlistId_->empty()) playlistId_ = ns::stringForKey(dictionary, "playlist");
  isrc_ = ns::stringForKey(dictionary, "isrc");
  return true;
}
