/*
 * The forms of the collection tests for JSON values, and the random source that the shuffle
 * template draws from.
 */
#include "Classes/model/CollectionHelpers.h"

#include "platform/foundation/Random.h"

namespace zarn {

bool hasItems(const ns::Value& value) { return value.is_array() && !value.empty(); }

bool indexIsInRange(const ns::Value& value, std::int64_t index) {
  // The sign test comes first, so the unsigned cast never sees a negative index.
  return value.is_array() && index >= 0 && static_cast<std::uint64_t>(index) < value.size();
}

bool hasKey(const ns::Value& dictionary, std::string_view key) { return ns::hasMember(dictionary, key); }

bool hasKey(const ns::Value* dictionary, std::string_view key) { return dictionary && hasKey(*dictionary, key); }

std::uint32_t randomUInt32() { return ns::random32(); }

}  // namespace zarn
