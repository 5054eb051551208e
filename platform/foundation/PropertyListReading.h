#pragma once
// The two readers under parsePropertyList (PropertyList.h), and what they share. Our own code reads
// property lists, because a file is outside input: a damaged or hostile one gives an error, never
// a crash. Both readers refuse nesting deeper than kMaximumNestingDepth before they descend.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace ns::plist {

bool readBinary(std::string_view bytes, Value& out, std::string* error);  // "bplist00"
bool readXML(std::string_view text, Value& out, std::string* error);

// A value read from a damaged file that no property list could hold again: a date whose seconds no
// date can hold, or text that is not UTF-8 or holds a NUL character (which XML cannot carry). It
// reads as absent, so that it never stops the file from being written again; so does a member
// whose key is such text.
bool isDamaged(const Value& v);
bool isDamagedKey(std::string_view key);

// The date value of seconds from 2001-01-01 00:00:00 UTC (as both forms count them), whole
// seconds; a damaged one (isDamaged) when they are out of range or not a number.
Value dateFromSeconds2001(double seconds);

bool fail(std::string* error, std::string message);
// Appends the UTF-8 form of a code point (below U+110000, not a surrogate).
void appendUTF8(std::string& text, std::uint32_t code);

}  // namespace ns::plist
