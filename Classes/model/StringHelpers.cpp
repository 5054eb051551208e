/*
 * Implements the text tests, searches and slices declared beside it. Every search goes through
 * find, which decodes both texts into characters with their byte offsets, optionally folding case,
 * and matches on characters rather than bytes. It returns the match as a byte range in the
 * original text. indexOf turns the start of that range into a UTF-16 position, while before and
 * after cut the text at its two ends. The JSON value overloads read a text only when the value is
 * a string.
 */
#include "Classes/model/StringHelpers.h"

#include <algorithm>
#include <vector>

#include "Classes/model/TextUnits.h"
#include "platform/foundation/Encoding.h"
#include "platform/foundation/TextCase.h"

namespace zarn {

namespace {

// A text as characters (folded to one case when asked), each with its byte offset in the text.
struct Characters {
  std::vector<char32_t> values;
  std::vector<std::size_t> offsets;  // one more than values: the end of the text
};

// Decodes one character at a time with decodeUtf8At. Bytes that are not valid UTF-8 decode above
// 0x10FFFF and are left unfolded, so they still match only the same byte. The final push records
// the end offset, so a match ending at the last character still has an end offset.
Characters characters(std::string_view text, bool fold) {
  Characters result;
  std::size_t offset = 0;
  while (offset < text.size()) {
    auto c = decodeUtf8At(text, offset);
    char32_t value = c.codePoint;
    if (fold && value <= 0x10FFFF) value = ns::foldCase(value);
    result.values.push_back(value);
    result.offsets.push_back(offset);
    offset += c.size;
  }
  result.offsets.push_back(offset);
  return result;
}

struct ByteRange {
  std::size_t begin;
  std::size_t end;
};

std::optional<ByteRange> find(std::string_view text, std::string_view search, SearchOptions options) {
  auto has = [&](SearchOptions o) { return (static_cast<unsigned>(options) & static_cast<unsigned>(o)) != 0; };
  // An empty search is reported as absent rather than as found at position zero.
  if (search.empty()) return std::nullopt;
  const bool fold = has(SearchOptions::CaseInsensitive);
  const auto haystack = characters(text, fold);
  const auto needle = characters(search, fold);
  const auto& h = haystack.values;
  const auto& n = needle.values;
  if (n.size() > h.size()) return std::nullopt;

  auto matchesAt = [&](std::size_t i) { return std::equal(n.begin(), n.end(), h.begin() + i); };
  std::optional<std::size_t> at;
  if (has(SearchOptions::Anchored)) {
    // With Anchored there is one candidate: the start, or with Backwards the last n.size()
    // characters. The size check above keeps h.size() - n.size() from wrapping.
    const std::size_t i = has(SearchOptions::Backwards) ? h.size() - n.size() : 0;
    if (matchesAt(i)) at = i;
  } else if (has(SearchOptions::Backwards)) {
    auto it = std::find_end(h.begin(), h.end(), n.begin(), n.end());
    if (it != h.end()) at = static_cast<std::size_t>(it - h.begin());
  } else {
    auto it = std::search(h.begin(), h.end(), n.begin(), n.end());
    if (it != h.end()) at = static_cast<std::size_t>(it - h.begin());
  }
  if (!at) return std::nullopt;
  // Character indexes map back to bytes. In "éb" searching "b", at is 1 and offsets are {0, 2, 3},
  // so the range is bytes 2 to 3.
  return ByteRange{haystack.offsets[*at], haystack.offsets[*at + n.size()]};
}

SearchOptions caseOption(bool ignoreCase) {
  return ignoreCase ? SearchOptions::CaseInsensitive : SearchOptions::Literal;
}

const std::string* textOf(const ns::Value* value) {
  return value && value->is_string() ? &value->get_ref<const std::string&>() : nullptr;
}

}  // namespace

bool hasChars(std::string_view text) { return !text.empty(); }

bool hasChars(const ns::Value* value) {
  const auto* text = textOf(value);
  return text && !text->empty();
}

std::string charsOr(std::string_view text, std::string_view fallback) {
  return std::string(hasChars(text) ? text : fallback);
}

std::string charsOr(const ns::Value* value, std::string_view fallback) {
  return hasChars(value) ? *textOf(value) : std::string(fallback);
}

std::string charsOrEmpty(std::string_view text) { return std::string(text); }

std::string charsOrEmpty(const ns::Value* value) { return charsOr(value, ""); }

bool containsString(std::string_view text, std::string_view search) {
  return containsString(text, search, SearchOptions::CaseInsensitive);
}

bool containsString(std::string_view text, std::string_view search, SearchOptions options) {
  return find(text, search, options).has_value();
}

std::string startWithout(std::string_view text, std::string_view prefix) {
  // An empty prefix always matches and removes nothing, so without this return the loop would
  // never end.
  if (prefix.empty()) return std::string(text);
  while (text.starts_with(prefix)) text.remove_prefix(prefix.size());
  return std::string(text);
}

std::int64_t indexOf(std::string_view text, std::string_view search, bool ignoreCase) {
  const auto range = find(text, search, caseOption(ignoreCase));
  if (!range) return -1;
  // The byte start becomes the UTF-16 length of the text before it: "éb" with "b" starts at byte 2
  // but index 1.
  return static_cast<std::int64_t>(utf16Length(text.substr(0, range->begin)));
}

std::optional<std::string> before(std::string_view text, std::string_view search, bool ignoreCase) {
  const auto range = find(text, search, caseOption(ignoreCase));
  if (!range) return std::nullopt;
  return std::string(text.substr(0, range->begin));
}

std::optional<std::string> after(std::string_view text, std::string_view search, bool ignoreCase) {
  const auto range = find(text, search, caseOption(ignoreCase));
  if (!range) return std::nullopt;
  return std::string(text.substr(range->end));
}

// find gives npos when there is no zero byte, and substr then keeps the whole text.
std::string MD5Hash(std::string_view text) { return ns::md5Hex(text.substr(0, text.find('\0'))); }

}  // namespace zarn
