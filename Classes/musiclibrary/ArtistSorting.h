#pragma once
// How matched artists are ordered and split into the alphabetical sections of the matches list.
//
// The sorting name of an artist's name: lower-cased; a leading word "the" taken off (again while
// one leads: "The The" has none left); then white space, punctuation and symbols trimmed from
// both ends. Names whose sorting name is empty or begins with a decimal digit sort after every
// other name and go under "#"; the others sort by their sorting names (plain byte order, not the
// user's locale) and go under the upper-cased first character of it. Equal sorting names keep the
// order they had (the sorts are stable), so the library's order decides between them.

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Artist;

namespace zarn {

inline constexpr std::string_view kNumberSectionTitle = "#";

std::string artistNameForSorting(std::string_view name);

// A name ready to be compared: its sorting name and whether it goes after the letters.
struct SortKey {
  std::string name;
  bool trailing = false;  // empty or beginning with a digit: under "#", after the letters

  static SortKey of(std::string_view name);
  bool operator<(const SortKey& other) const {
    if (trailing != other.trailing) return other.trailing;
    return name < other.name;
  }
};

// The section a sorting name goes under.
std::string sectionTitleFor(const SortKey& key);

// Sorts `items` by the names `nameOf` gives, stably; each name is made into a key once.
template <class T, class NameOf>
void sortByArtistName(std::vector<T>& items, NameOf nameOf) {
  if (items.size() < 2) return;
  std::vector<std::pair<SortKey, std::size_t>> keyed;
  keyed.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) keyed.emplace_back(SortKey::of(nameOf(items[i])), i);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<T> sorted;
  sorted.reserve(items.size());
  for (auto& [key, index] : keyed) sorted.push_back(std::move(items[index]));
  items = std::move(sorted);
}

// The sections of a sorted list: titles in display order, the artists under each title, and the
// position in the list of each section's first artist.
struct MatchSections {
  std::vector<std::string> titles;
  std::map<std::string, std::vector<std::shared_ptr<Artist>>> artistsPerSection;
  std::vector<std::size_t> firstArtistIndexPerSection;

  // Sections of `artists`, which are sorted, whose keys are `keys` (same length, same order).
  static MatchSections of(const std::vector<std::shared_ptr<Artist>>& artists, const std::vector<SortKey>& keys);
};

}  // namespace zarn
