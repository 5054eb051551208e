/*
 * Implements the application's text helpers using only ASCII character tests, a left-to-right
 * substring replacer, and the platform's percent, Base64 and UTF-8 routines. The entity decoders,
 * query parser and digit grouper all work on copies and return new strings.
 */
#include "Classes/model/StringExtras.h"

#include <algorithm>
#include <vector>

#include "Classes/model/TextUnits.h"
#include "platform/foundation/Encoding.h"

namespace zarn {

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiAlphanumeric(char c) { return isAsciiLetter(c) || (c >= '0' && c <= '9'); }

template <class Predicate>
bool allOf(std::string_view text, Predicate predicate) {
  for (char c : text) {
    if (!predicate(c)) return false;
  }
  return true;
}

// The search restarts after the inserted text, so replacements are never rescanned. Replacing
// "&amp;" by "&" in "&amp;amp;" gives "&amp;", not "&".
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::string uuidString() { return ns::uuidString(); }

// Because "&amp;" is untouched here, "&amp;lt;" keeps its "&lt;" text until `decodeTweetText`
// turns it into "&lt;".
std::string decode(std::string_view text) {
  std::string result(text);
  replaceAll(result, "&quot;", "");
  replaceAll(result, "&#39;", "'");
  replaceAll(result, "&#039;", "'");
  replaceAll(result, "&lt;", "<");
  replaceAll(result, "&gt;", ">");
  return result;
}

std::string decodeTweetText(std::string_view text) {
  std::string result = decode(text);
  replaceAll(result, "&amp;", "&");
  return result;
}

// "a=1&b=2=3" gives {a: 1, b: 2}. An empty text, or a trailing "&" as in "a=1&", leaves an empty
// part with no "=", so the result is nothing.
std::optional<std::map<std::string, std::string>> parseQueryString(std::string_view text) {
  std::map<std::string, std::string> result;
  std::size_t start = 0;
  for (;;) {
    const auto end = std::min(text.find('&', start), text.size());
    const auto part = text.substr(start, end - start);
    const auto equals = part.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const auto valueEnd = std::min(part.find('=', equals + 1), part.size());
    auto key = ns::percentDecode(part.substr(0, equals));
    auto value = ns::percentDecode(part.substr(equals + 1, valueEnd - equals - 1));
    if (!key || !value) return std::nullopt;
    result[std::move(*key)] = std::move(*value);
    if (end == text.size()) return result;
    start = end + 1;
  }
}

// Walks the text one UTF-8 sequence at a time, keeping only sequences whose code point is at most
// 0x10FFFF.
std::string toBase64String(std::string_view text) {
  std::string convertible;
  convertible.reserve(text.size());
  for (std::size_t offset = 0; offset < text.size();) {
    const auto c = decodeUtf8At(text, offset);
    if (c.codePoint <= 0x10FFFF) convertible.append(text.substr(offset, c.size));
    offset += c.size;
  }
  return ns::base64Encode(convertible);
}

std::optional<std::string> decodeFromBase64String(std::string_view text) {
  auto bytes = ns::base64Decode(text);
  if (!bytes || !ns::isValidUTF8(*bytes)) return std::nullopt;
  return bytes;
}

// Splits the text into UTF-8 characters, then puts a comma before each character whose distance
// from the end is a multiple of three. For "1234567", a comma goes before index 1 and index 4,
// giving "1,234,567".
std::string formattedNumberFormat(std::string_view text) {
  std::vector<std::string_view> characters;
  for (std::size_t offset = 0; offset < text.size();) {
    const auto size = decodeUtf8At(text, offset).size;
    characters.push_back(text.substr(offset, size));
    offset += size;
  }
  std::string result;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (i > 0 && (characters.size() - i) % 3 == 0) result += ',';
    result += characters[i];
  }
  return result;
}

bool isValidEmail(std::string_view text) {
  // The pattern, unrolled: neither part may hold "@", and as the last label is letters only it
  // follows the last ".".
  const auto at = text.find('@');
  if (at == std::string_view::npos) return false;
  const auto local = text.substr(0, at);
  const auto domain = text.substr(at + 1);
  const auto dot = domain.rfind('.');
  if (dot == std::string_view::npos) return false;
  const auto host = domain.substr(0, dot);
  const auto label = domain.substr(dot + 1);
  const auto isLocalChar = [](char c) {
    return isAsciiAlphanumeric(c) || std::string_view("._%+-").find(c) != std::string_view::npos;
  };
  const auto isHostChar = [](char c) { return isAsciiAlphanumeric(c) || c == '.' || c == '-'; };
  return !local.empty() && allOf(local, isLocalChar) && !host.empty() && allOf(host, isHostChar) && label.size() >= 2 &&
         label.size() <= 4 && allOf(label, isAsciiLetter);
}

std::string stringWithEscapedApostrophe(std::string_view text) { return std::string(text); }

}  // namespace zarn
