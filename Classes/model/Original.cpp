/*
 * Builds a show from a record. It copies text fields, and picks the header image from the first
 * member present in a fixed order. Its episodes are the record's "episodes" followed by every
 * season's episodes, in season order.
 */
#include "Classes/model/Original.h"

#include "Classes/model/CollectionHelpers.h"
#include "Classes/model/EntityReadings.h"
#include "Classes/model/Episode.h"
#include "Classes/model/Season.h"

using zarn::madeFromList;

namespace {

// The text of the first of `keys` that the record has as text.
std::optional<std::string> firstText(const ns::Value& record, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    // Unlike Episode's image choice, an empty text counts as found here.
    if (auto text = ns::stringForKey(record, key)) return text;
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<Original> Original::initFromDictionary(const ns::Value& dictionary) {
  auto show = std::make_shared<Original>();
  if (!show->initWithDictionary(dictionary)) return nullptr;
  return show;
}

bool Original::initWithDictionary(const ns::Value& dictionary) {
  if (!EntityBase::initWithDictionary(dictionary)) return false;
  id_ = ns::integerForKey(dictionary, "id");
  name_ = firstText(dictionary, {"name", "title"});
  description_ = ns::stringForKey(dictionary, "description");
  headerImageUrl_ = firstText(dictionary, {"full_image_url", "header_image_url", "mobile_image_url", "image_url"});
  thumbnailImageUrl_ = ns::stringForKey(dictionary, "thumbnail_image_url");
  // Read through entitiesOf, entries are shared rather than copied when a scope on this thread
  // offers the list or its parent record.
  episodes_ = madeFromList<Episode>(dictionary, "episodes");
  seasons_ = madeFromList<Season>(dictionary, "seasons");
  for (const auto& season : seasons_) {
    // Season episodes are appended after the show's own episodes. The same objects are shared with
    // the seasons, not copied.
    episodes_.insert(episodes_.end(), season->episodes().begin(), season->episodes().end());
  }
  // When the record has no "image_url" as text, the original URL comes from "mobile_image_url"
  // instead. This also fixes the sized URL at its current value, which is absent in that case.
  if (!originalImageUrl()) setOriginalImageUrl(ns::stringForKey(dictionary, "mobile_image_url"));
  return true;
}
