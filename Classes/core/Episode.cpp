/*
 * Reads an episode from a service dictionary after the base entity fields, choosing the image
 * address and the playlist id through ordered fallbacks.
 */
#include "Classes/core/Episode.h"

#include "Classes/core/CollectionHelpers.h"

using zarn::stringForKey;

std::shared_ptr<Episode> Episode::initFromDictionary(const ns::Value& dictionary) {
  auto episode = std::make_shared<Episode>();
  // A dictionary the base class rejects gives null rather than a partly filled episode.
  if (!episode->initWithDictionary(dictionary)) return nullptr;
  return episode;
}

bool Episode::initWithDictionary(const ns::Value& dictionary) {
  if (!EntityBase::initWithDictionary(dictionary)) return false;
  id_ = stringForKey(dictionary, "episode_id");
  title_ = stringForKey(dictionary, "title");
  videoCount_ = ns::integerForKey(dictionary, "video_count");

  // An empty "thumbnail_image_url" stays as the (empty) image URL.
  auto image = stringForKey(dictionary, "mobile_image_url");
  // Example: mobile "" with thumbnail "t" gives "t"; mobile, thumbnail and image absent except
  // image "i" gives "i".
  if (!image || image->empty()) image = stringForKey(dictionary, "thumbnail_image_url");
  if (!image) image = stringForKey(dictionary, "image_url");
  setImageUrl(std::move(image));

  playlistId_ = stringForKey(dictionary, "playlist_id");
  // An empty or missing "playlist_id" falls back to "playlist", which may itself be absent.
  if (!playlistId_ || playlistId_->empty()) playlistId_ = stringForKey(dictionary, "playlist");
  isrc_ = stringForKey(dictionary, "isrc");
  return true;
}
