/*
 * Builds a season by reading the title, slug, three image and redirect URLs, and the episode list
 * from a dictionary at construction.
 */
#include "Classes/model/Season.h"

#include "Classes/model/CollectionHelpers.h"
#include "Classes/model/EntityReadings.h"
#include "Classes/model/Episode.h"

using zarn::madeFromList;
using zarn::urlForKey;

// Episodes are made from the "episodes" list at creation.
std::shared_ptr<Season> Season::initFromDictionary(const ns::Value& dictionary) {
  auto season = std::make_shared<Season>();
  season->title_ = ns::stringForKey(dictionary, "title");
  season->slug_ = ns::stringForKey(dictionary, "slug");
  season->headerImgUrl_ = urlForKey(dictionary, "header_image_url");
  season->mobileImgUrl_ = urlForKey(dictionary, "mobile_image_url");
  season->redirectUrl_ = urlForKey(dictionary, "redirect_url");
  season->episodes_ = madeFromList<Episode>(dictionary, "episodes");
  return season;
}
