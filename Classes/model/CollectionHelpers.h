#pragma once
// Tolerant tests and readings of arrays and dictionaries, and the in-place shuffle. Arrays are any
// standard container or a JSON array; an absent one (a null pointer) has no items and no keys.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/Value.h"

namespace zarn {

// hasItems: at least one element. A JSON value has items only when it is a non-empty array.
template <class Container>
bool hasItems(const Container& items) {
  return !items.empty();
}
bool hasItems(const ns::Value& value);
template <class Container>
bool hasItems(const Container* items) {
  return items && hasItems(*items);
}

// indexIsInRange: 0 <= index < count.
template <class Container>
bool indexIsInRange(const Container& items, std::int64_t index) {
  return index >= 0 && static_cast<std::uint64_t>(index) < items.size();
}
bool indexIsInRange(const ns::Value& value, std::int64_t index);
template <class Container>
bool indexIsInRange(const Container* items, std::int64_t index) {
  return items && indexIsInRange(*items, index);
}

// hasKey: the dictionary holds the key; a JSON null counts as a value.
bool hasKey(const ns::Value& dictionary, std::string_view key);
bool hasKey(const ns::Value* dictionary, std::string_view key);

// A member read as text is ns::stringForKey (platform/foundation/Value.h): one rule for the tree.

// A fresh unsigned 32-bit random number from the platform's source (ns::random32), which tests
// can replace.
std::uint32_t randomUInt32();

// Exchanges, for each position i, the element at i with the one at i + (r mod (count - i)),
// r being a fresh random number: every order is possible and every element stays exactly once.
template <class Container>
void shuffle(Container& items) {
  const std::size_t count = items.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t j = i + randomUInt32() % (count - i);
    using std::swap;
    swap(items[i], items[j]);
  }
}

}  // namespace zarn
