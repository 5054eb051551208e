/*
 * Text helpers built on byte scans: entity replacement, grouping of UTF-8 characters in threes
 * from the end, an unrolled e-mail pattern and a plain copy. Only ASCII letters and digits count
 * as letters and digits, whatever the locale.
 */
#include "Classes/core/StringExtras.h"

#include <vector>

#include "Classes/core/TextUnits.h"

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

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so text produced by a replacement is not
  // rescanned: removing "&quot;" from "&&quot;quot;" leaves "&quot;".
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

std::string decode(std::string_view text) {
  std::string result(text);
  replaceAll(result, "&quot;", "");
  replaceAll(result, "&#39;", "'");
  replaceAll(result, "&#039;", "'");
  replaceAll(result, "&lt;", "<");
  replaceAll(result, "&gt;", ">");
  return result;
}

std::string formattedNumberFormat(std::string_view text) {
  std::vector<std::string_view> characters;
  for (std::size_t offset = 0; offset < text.size();) {
    // The text is split into whole UTF-8 characters, each as long as decodeUtf8At reports, so
    // grouping never cuts a multi-byte character.
    const auto size = decodeUtf8At(text, offset).size;
    characters.push_back(text.substr(offset, size));
    offset += size;
  }
  std::string result;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    // A comma goes before character i when the count left, including i, is a multiple of three:
    // for seven characters that is before i=1 and i=4, giving "1,234,567".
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
  // The first "@" splits the parts; any second "@" lands in the domain, where it is not a host
  // character, so the text fails.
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
  return !local.empty() && allOf(local, isLocalChar) && !host.empty() && allOf(host, isHostChar) &&
         label.size() >= 2 && label.size() <= 4 && allOf(label, isAsciiLetter);
}

std::string stringWithEscapedApostrophe(std::string_view text) { return std::string(text); }

}  // namespace zarn
