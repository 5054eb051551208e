/*
 * Reads a dynamic value as text, a flag or a number, and reads an object's member the same way.
 * The value readings are textValue, boolValue, integerValue and doubleValue. Each ForKey function
 * finds the member with member(), then applies the matching value reading. An absent member, or a
 * value that is not an object, gives nothing, false or 0.
 */
#include "platform/foundation/Value.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "platform/foundation/Numbers.h"

namespace ns {

namespace {

// Casting to unsigned char keeps std::isspace defined for bytes above 127. Only the front is
// trimmed; trailing text is left for the callers' parsers to stop at.
std::string_view trimLeadingSpace(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  return s;
}

// Unsigned is tested before signed because is_number_integer() holds for both. A whole double
// below 1e15 in size prints without a fraction: 3.0 gives "3", while 2.5 gives "2.5". The bound
// also keeps the cast to int64 in range.
std::string numberText(const Value& v) {
  if (v.is_number_unsigned()) return std::to_string(v.get<std::uint64_t>());
  if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
  double d = v.get<double>();
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
    return fmt::format("{}", static_cast<std::int64_t>(d));
  return fmt::format("{}", d);
}

}  // namespace

std::optional<std::string> textValue(const Value& v) {
  // Copied whole, so that the copy takes no more room than its text.
  if (v.is_string()) return std::string(v.get_ref<const std::string&>());
  if (v.is_boolean()) return v.get<bool>() ? "1" : "0";
  if (v.is_number()) return numberText(v);
  return std::nullopt;
}

std::string stringValue(const Value& v) { return textValue(v).value_or(std::string()); }

// Leading space, one sign and leading zeros are dropped before the first character decides. "
// -007" gives true through '7', "000" and "" give false, "yes" gives true, and "0.5" gives false
// because '.' is left.
bool boolValue(const Value& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  if (v.is_string()) {
    auto s = trimLeadingSpace(v.get_ref<const std::string&>());
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
    while (!s.empty() && s.front() == '0') s.remove_prefix(1);
    if (s.empty()) return false;
    char c = s.front();
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
  }
  return false;
}

// An unsigned value above 2^63-1 saturates to the int64 maximum instead of wrapping. A NaN or
// infinite double reads as 0.
std::int64_t integerValue(const Value& v) {
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  // Unsigned first: is_number_integer() is true for unsigned numbers too, and one above 2^63-1
  // would read back negative.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
               ? std::numeric_limits<std::int64_t>::max()
               : static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    return std::isfinite(d) ? saturatedInteger<std::int64_t>(d) : 0;
  }
  if (v.is_string()) {
    // Copied into a std::string because strtoll needs a NUL-terminated buffer. "12abc" reads 12,
    // "abc" reads 0, and strtoll clamps text beyond the int64 range.
    std::string s(trimLeadingSpace(v.get_ref<const std::string&>()));
    return std::strtoll(s.c_str(), nullptr, 10);
  }
  return 0;
}

double doubleValue(const Value& v) {
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) {
    std::string s(trimLeadingSpace(v.get_ref<const std::string&>()));
    // strtod takes the longest numeric prefix: "1.5e3x" reads 1500. It also accepts "inf" and
    // "nan".
    return std::strtod(s.c_str(), nullptr);
  }
  return 0;
}

const Value* member(const Value& object, std::string_view key) {
  // A value that is not an object has no members, so arrays, text and null all give nullptr here.
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

bool hasMember(const Value& object, std::string_view key) { return member(object, key) != nullptr; }

std::optional<std::string> stringForKey(const Value& object, std::string_view key) {
  const Value* m = member(object, key);
  return m ? textValue(*m) : std::nullopt;
}

std::optional<std::string> stringForKey(const Value* object, std::string_view key) {
  return object ? stringForKey(*object, key) : std::nullopt;
}

// An absent member reads false without going through boolValue.
bool boolForKey(const Value& object, std::string_view key) {
  const Value* m = member(object, key);
  return m && boolValue(*m);
}

std::int64_t integerForKey(const Value& object, std::string_view key) {
  const Value* m = member(object, key);
  return m ? integerValue(*m) : 0;
}

double doubleForKey(const Value& object, std::string_view key) {
  const Value* m = member(object, key);
  return m ? doubleValue(*m) : 0;
}

}  // namespace ns
