#pragma once
// Dynamic values: parsed JSON, dictionaries, user-defaults objects and notification payloads.
// The typed readings below are the one place where a member is read as text, flag or number;
// an absent or null member reads as the platform's zero value ("", false, 0).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/foundation/ValueFwd.h"
#include "platform/foundation/ValueMembers.h"

namespace ns {

// How deep arrays and objects read from outside may nest (JSON and property lists). Copying,
// comparing and writing a Value recurse once per level, so nothing deeper is ever built.
inline constexpr std::size_t kMaximumNestingDepth = 256;

// Readings of a value itself.
// The one rule for reading a value as text: text as is; a number as its decimal text, true and
// false being the numbers 1 and 0; nothing for null, an array, a dictionary or data.
std::optional<std::string> textValue(const Value& v);
std::string stringValue(const Value& v);    // textValue, or "" when there is none
bool boolValue(const Value& v);             // true, a non-zero number, or text starting Y/y/T/t/1-9
std::int64_t integerValue(const Value& v);  // a number truncated; text's leading integer; else 0
double doubleValue(const Value& v);         // a number; text's leading number; else 0

// Readings of a member of an object; a value that is not an object has no members.
// nullptr when absent. The pointer is valid until the object next changes: any insert into it may
// move its members (ValueMembers.h).
const Value* member(const Value& object, std::string_view key);
bool hasMember(const Value& object, std::string_view key);
// textValue of the member; nothing when it is absent (or the object is a null pointer).
std::optional<std::string> stringForKey(const Value& object, std::string_view key);
std::optional<std::string> stringForKey(const Value* object, std::string_view key);
bool boolForKey(const Value& object, std::string_view key);
std::int64_t integerForKey(const Value& object, std::string_view key);
double doubleForKey(const Value& object, std::string_view key);

}  // namespace ns
