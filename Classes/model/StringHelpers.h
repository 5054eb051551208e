#pragma once
// Tests and slicing of text used all over the application. Positions are UTF-16 units
// (TextUnits.h). Text that may be absent is a std::optional<std::string> or a JSON value pointer:
// absent tests false and yields nothing.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace zarn {

// hasChars: a text of one character or more. A JSON value has chars only when it is such a text.
bool hasChars(std::string_view text);
template <std::same_as<std::string> S>
bool hasChars(const std::optional<S>& text) {
  return text && !text->empty();
}
bool hasChars(const ns::Value* value);

// charsOr: the text when it has chars, otherwise the fallback; charsOrEmpty falls back to "".
std::string charsOr(std::string_view text, std::string_view fallback);
template <std::same_as<std::string> S>
std::string charsOr(const std::optional<S>& text, std::string_view fallback) {
  return hasChars(text) ? *text : std::string(fallback);
}
std::string charsOr(const ns::Value* value, std::string_view fallback);

std::string charsOrEmpty(std::string_view text);
template <std::same_as<std::string> S>
std::string charsOrEmpty(const std::optional<S>& text) {
  return charsOr(text, "");
}
std::string charsOrEmpty(const ns::Value* value);

// The platform's string-search options that matter for a yes/no search. Comparison is always
// code unit by code unit, so Literal changes nothing.
enum class SearchOptions : unsigned {
  None = 0,
  CaseInsensitive = 1,
  Literal = 2,
  Backwards = 4,  // with Anchored: the text must end with the search text
  Anchored = 8,   // the search text must start the text
};
constexpr SearchOptions operator|(SearchOptions a, SearchOptions b) {
  return static_cast<SearchOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// True when `search` occurs in `text`, ignoring letter case. An empty search text never occurs.
bool containsString(std::string_view text, std::string_view search);
bool containsString(std::string_view text, std::string_view search, SearchOptions options);

// The text with every leading copy of `prefix` removed, one after another.
std::string startWithout(std::string_view text, std::string_view prefix);

// UTF-16 position of the first occurrence of `search`, or -1 when it does not occur.
std::int64_t indexOf(std::string_view text, std::string_view search, bool ignoreCase = false);
// The part before / after the first occurrence of `search`; nothing when it does not occur.
std::optional<std::string> before(std::string_view text, std::string_view search, bool ignoreCase = false);
std::optional<std::string> after(std::string_view text, std::string_view search, bool ignoreCase = false);

// The MD5 digest of the text's UTF-8 bytes up to the first zero byte, as 32 lower-case
// hexadecimal digits. Stopping at a zero byte keeps the digests that are already stored.
std::string MD5Hash(std::string_view text);

}  // namespace zarn
