/*
 * Reads a genre's key and display name from a genre-list item, and builds the URL-safe form of a
 * genre name.
 */
#include "Classes/model/Genre.h"

#include "Classes/model/CollectionHelpers.h"

namespace {

std::string replacingAll(std::string text, std::string_view from, std::string_view to) {
  // The next search starts after the inserted text, so a replacement is never searched again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

std::shared_ptr<Genre> Genre::initFromDictionary(const ns::Value& dictionary) {
  // No dictionary check is made, so a genre is always returned, with any absent member left
  // absent.
  auto genre = std::make_shared<Genre>();
  genre->key_ = ns::stringForKey(dictionary, "Key");
  genre->name_ = ns::stringForKey(dictionary, "Value");
  return genre;
}

std::string Genre::safename(std::string_view name) {
  // This runs first so that "R & B" becomes "R-B". If the "&" were removed first, the spaces would
  // give "R--B".
  std::string safe = replacingAll(std::string(name), " & ", "-");
  safe = replacingAll(std::move(safe), "'", "");
  safe = replacingAll(std::move(safe), "&", "");
  safe = replacingAll(std::move(safe), "/", "");
  return replacingAll(std::move(safe), " ", "-");
}
