#pragma once
// Property lists as ns::Value, for user defaults, Info.plist and the files the application keeps
// in the property-list format. Read and written by our own code (PropertyListReading.h): a file is
// outside input, and a damaged or hostile one (nested too deeply, a key holding U+0000, offsets
// pointing anywhere) gives an error or loses the damaged values, never the process.
//
// How each property-list type lives inside a Value:
//   dictionary <-> object, array <-> array, string, integer (64-bit), real, boolean <-> the same
//   data       <-> a binary value (Value::binary); the bytes round-trip exactly
//   date       <-> an object with the single member "$date": whole seconds since
//                  1970-01-01 00:00:00 UTC. Whole seconds, because that is all the XML form keeps;
//                  dateValue() drops the fraction, so what is read back equals what was stored.
//                  The representable range is 1932-12-13 to 2069-01-19 (32-bit seconds from 2001).
//                  dateFromValue() gives no date outside it; a read property list drops such a
//                  damaged date, so that it never stops the file from being written again.
//   string     <-> string; a read string (or key) holding a NUL character (which XML cannot
//                  carry) or bytes that are not UTF-8 is dropped likewise, with its member.
// A property list has no null and no unsigned integers above 2^63-1: such values cannot be written.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/TimeTypes.h"
#include "platform/foundation/Value.h"

namespace ns {

inline constexpr std::string_view kDateMember = "$date";

Value dateValue(WallTime date);
bool isDateValue(const Value& v);
std::optional<WallTime> dateFromValue(const Value& v);  // nullopt unless a date value

Value dataValue(std::string_view bytes);
std::optional<std::string> dataFromValue(const Value& v);  // nullopt unless a binary value

// Reads an XML (or binary) property list. nullopt, with the reason in `error`, when it cannot be
// read, when it nests deeper than kMaximumNestingDepth, or when its objects would expand to more
// values than it has bytes.
std::optional<Value> parsePropertyList(std::string_view bytes, std::string* error = nullptr);

// Whether `value` can be written as a property list; when not, false with the writer's reason in
// `error`. Walks the value without writing it.
bool hasPropertyListForm(const Value& value, std::string* error = nullptr);

// Writes `value` as an XML property list. nullopt, with the reason in `error`, when the value holds
// something a property list cannot (null, a date out of range, an unsigned integer above 2^63-1).
std::optional<std::string> propertyListXML(const Value& value, std::string* error = nullptr);

}  // namespace ns
