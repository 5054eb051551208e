/*
 * Reduces artist names to sorting keys and section titles, then groups a sorted list into sections
 * in the order their titles first appear.
 */
#include "Classes/musiclibrary/ArtistSorting.h"

#include "Classes/model/Artist.h"
#include "platform/foundation/TextCase.h"

namespace zarn {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\r\f\v";
// The ASCII characters of the punctuation and of the symbol categories.
constexpr std::string_view kPunctuation = "!\"#%&'()*,-./:;?@[\\]_{}";
constexpr std::string_view kSymbols = "$+<=>^`|~";
constexpr std::string_view kLeadingWord = "the";

// Empty when every character is in `set`; otherwise the span from the first to the last kept
// character, so "  ab " gives "ab".
std::string_view trimmed(std::string_view text, std::string_view set) {
  const std::size_t first = text.find_first_not_of(set);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(set) - first + 1);
}

// Matches a whole word only: "the band" and "the" match, "theory" does not.
bool leadsWithWord(std::string_view text, std::string_view word) {
  return text.starts_with(word) &&
         (text.size() == word.size() || kWhiteSpace.find(text[word.size()]) != std::string_view::npos);
}

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The number of bytes in the UTF-8 sequence this lead byte starts; ASCII and continuation bytes
// count as 1.
std::size_t utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string artistNameForSorting(std::string_view name) {
  const std::string lower = ns::lowercased(name);
  std::string_view key = lower;
  while (leadsWithWord(key, kLeadingWord)) {
    key.remove_prefix(kLeadingWord.size());
    // The min stops npos from reaching substr when only white space is left, so "the the" ends as
    // "".
    key = key.substr(std::min(key.size(), key.find_first_not_of(kWhiteSpace)));
  }
  key = trimmed(key, kWhiteSpace);
  // Each set is trimmed once, in this order, so "$!x" keeps "!x".
  key = trimmed(key, kPunctuation);
  key = trimmed(key, kSymbols);
  return std::string(key);
}

SortKey SortKey::of(std::string_view name) {
  SortKey key{.name = artistNameForSorting(name)};
  // The empty check comes first, so front() is never read on an empty name.
  key.trailing = key.name.empty() || isDecimalDigit(key.name.front());
  return key;
}

std::string sectionTitleFor(const SortKey& key) {
  if (key.trailing) return std::string(kNumberSectionTitle);
  // A key that is not trailing is never empty; the min caps a lead byte whose sequence runs past
  // the end.
  const std::size_t length = std::min(key.name.size(), utf8Length(static_cast<unsigned char>(key.name.front())));
  return ns::uppercased(std::string_view(key.name).substr(0, length));
}

MatchSections MatchSections::of(const std::vector<std::shared_ptr<Artist>>& artists, const std::vector<SortKey>& keys) {
  MatchSections sections;
  for (std::size_t i = 0; i < artists.size() && i < keys.size(); ++i) {
    std::string title = sectionTitleFor(keys[i]);
    // try_emplace reports a title's first appearance, and only then are the title and its first
    // index recorded.
    auto [section, isNew] = sections.artistsPerSection.try_emplace(title);
    if (isNew) {
      sections.titles.push_back(std::move(title));
      sections.firstArtistIndexPerSection.push_back(i);
    }
    section->second.push_back(artists[i]);
  }
  return sections;
}

}  // namespace zarn
