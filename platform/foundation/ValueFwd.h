#pragma once
// The name of the dynamic value type, for headers that only pass values by reference or pointer
// (platform/foundation/Value.h has the whole type and its readings).

#include <nlohmann/json_fwd.hpp>

namespace ns {

template <class Key, class T, class Less, class IgnoredAllocator>
class ValueMembers;

// Objects keep their members in one flat array sorted by key (ValueMembers.h).
using Value = nlohmann::basic_json<ValueMembers>;

}  // namespace ns
