#pragma once
// Readings the entities share beyond the dictionary helpers: a member's text as a URL, and the
// objects made from the dictionary entries of a list (entitiesOf), the one reading of every list
// of records the service sends.

#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Classes/model/CollectionHelpers.h"
#include "Classes/model/EntityBase.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace zarn {

// Whether a member's key is `name`, a literal: the lengths first, then the text, compared in line.
template <std::size_t N>
bool keyIs(std::string_view key, const char (&name)[N]) {
  return key.size() == N - 1 && std::memcmp(key.data(), name, N - 1) == 0;
}

// The text of the member as a URL; absent when the text is absent or is no URL.
inline std::optional<ns::URL> urlForKey(const ns::Value& record, std::string_view key) {
  auto text = ns::stringForKey(record, key);
  return text ? ns::URL::parse(*text) : std::nullopt;
}

// entitiesOf over a shared list: each object made keeps its entry of `list` rather than a copy.
template <class T, class Element = T>
std::vector<std::shared_ptr<Element>> entitiesOfShared(const EntityRecord& list) {
  std::vector<std::shared_ptr<Element>> made;
  if (!list->is_array()) return made;
  made.reserve(list->size());
  for (const auto& entry : *list) {
    if (!entry.is_object()) continue;
    EntityBase::SharedRecordScope scope(EntityRecord(list, &entry));
    if (auto entity = T::initFromDictionary(entry)) made.push_back(std::move(entity));
  }
  return made;
}

// `T::initFromDictionary` of each dictionary entry of `list`, in order, keeping those made, held
// as `Element` (T itself or a base of it). A `list` that is not an array gives none; entries that
// are not dictionaries, or make nothing, are skipped. A list within a shared record (a reply's
// result, which ZMRequest shares with its completion) is read without copying its entries.
template <class T, class Element = T>
std::vector<std::shared_ptr<Element>> entitiesOf(const ns::Value& list) {
  if (EntityRecord shared = EntityBase::sharedRecordOf(list)) return entitiesOfShared<T, Element>(shared);
  std::vector<std::shared_ptr<Element>> made;
  if (!list.is_array()) return made;
  made.reserve(list.size());
  for (const auto& entry : list) {
    if (!entry.is_object()) continue;
    if (auto entity = T::initFromDictionary(entry)) made.push_back(std::move(entity));
  }
  return made;
}

// entitiesOf the member `key` of `record`; an absent member gives none.
template <class T>
std::vector<std::shared_ptr<T>> madeFromList(const ns::Value& record, std::string_view key) {
  const ns::Value* list = ns::member(record, key);
  return list ? entitiesOf<T>(*list) : std::vector<std::shared_ptr<T>>{};
}

// The same over a shared record: each object made keeps its entry of `record` rather than a copy.
template <class T>
std::vector<std::shared_ptr<T>> madeFromList(const EntityRecord& record, std::string_view key) {
  const ns::Value* list = ns::member(*record, key);
  return list ? entitiesOfShared<T>(EntityRecord(record, list)) : std::vector<std::shared_ptr<T>>{};
}

}  // namespace zarn
