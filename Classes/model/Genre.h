#pragma once
// One genre of the catalogue: the key the web API takes as a filter and the name shown.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

class Genre {
public:
  // "Key" and "Value" of a genre-list item, each read as text.
  static std::shared_ptr<Genre> initFromDictionary(const ns::Value& dictionary);

  // The URL-safe form of a genre name: " & " becomes "-", then "'", "&" and "/" are removed, then
  // each space becomes "-". Letter case is kept.
  static std::string safename(std::string_view name);

  const std::optional<std::string>& key() const { return key_; }
  void setKey(std::optional<std::string> v) { key_ = std::move(v); }
  const std::optional<std::string>& name() const { return name_; }
  void setName(std::optional<std::string> v) { name_ = std::move(v); }

private:
  std::optional<std::string> name_;
  std::optional<std::string> key_;
};
