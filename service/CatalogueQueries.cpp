// The catalogue's answers that walk it: recommendation sessions and the search by name.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/foundation/JSON.h"
#include "platform/foundation/TextCase.h"
#include "service/Catalogue.h"

namespace zarn::service {

namespace {

// Returns a string id as it is and an integer id as its decimal text (4720 becomes "4720"); any
// other kind of value, including null, gives an empty string.
std::string idOf(const ns::Value& id) {
  if (id.is_string()) return id.get<std::string>();
  if (id.is_number_integer()) return std::to_string(id.get<std::int64_t>());
  return {};
}

// Only the first entry of "artists_main" counts; a missing or non-array member, an empty list or a
// first entry that is not an object all give an empty string.
std::string mainArtistIdOf(const ns::Value& video) {
  const ns::Value* mains = ns::member(video, "artists_main");
  if (!mains || !mains->is_array() || mains->empty() || !mains->front().is_object()) return {};
  return idOf(mains->front().value("id", ns::Value()));
}

// Only `text` is lowercased here, so callers must pass a term they have already lowercased, or an
// upper-case letter in the term would never match.
bool holds(std::string_view text, const std::string& lowerTerm) {
  return ns::lowercased(text).find(lowerTerm) != std::string::npos;
}

// The sort is descending by "viewcount", and a record without one counts as 0; being stable, it
// keeps equal counts in the order the list was built.
void mostViewedFirst(std::vector<ns::Value>& list) {
  std::stable_sort(list.begin(), list.end(), [](const ns::Value& a, const ns::Value& b) {
    return a.value("viewcount", std::int64_t{0}) > b.value("viewcount", std::int64_t{0});
  });
}

// FNV-1a of the text's bytes: a place each key keeps.
std::uint32_t placeSeed(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  // XOR comes before the multiply, as FNV-1a requires, and unsigned overflow wraps modulo 2^32, so
  // the same key yields the same start on every run.
  for (const unsigned char byte : text) hash = (hash ^ byte) * 16777619u;
  return hash;
}

}  // namespace

// Scans every artist id in turn and answers the first whose "url_safename" equals `safename`.
std::optional<std::string> Catalogue::artistIdOfSafename(std::string_view safename) const {
  for (const std::string& id : artistIds()) {
    const auto record = artist(id);
    if (record && record->value("url_safename", std::string()) == safename) return id;
  }
  return std::nullopt;
}

// Map entries come first and then most-viewed places 1 through kMostViewedLength; nothing is
// merged, so a record held both ways is listed once for each.
std::vector<ns::Value> Catalogue::everyListedVideo() const {
  std::vector<ns::Value> all;
  for (const auto& [isrc, video] : videos_) all.push_back(video);
  for (int place = 1; place <= kMostViewedLength; ++place) all.push_back(mostViewed(place));
  return all;
}

// `add` keeps a video's first appearance only, keyed by ISRC; the kind-specific videos go first
// and the rotated most-viewed list fills in after them.
std::vector<ns::Value> Catalogue::recommendations(std::string_view kind, const std::string& key) const {
  std::vector<ns::Value> list;
  std::set<std::string> listed;
  const auto add = [&](const ns::Value& video) {
    const std::string isrc = video.value("isrc", std::string());
    // A video without an ISRC is dropped, and `insert(...).second` is false for an ISRC already
    // listed, which stops repeats.
    if (!isrc.empty() && listed.insert(isrc).second) list.push_back(video);
  };
  std::optional<std::string> artistId;
  if (kind == "Video") {
    if (const auto first = video(key)) {
      // The ISRC is marked as listed without being added, so the video never recommends itself.
      listed.insert(first->value("isrc", std::string()));
      artistId = mainArtistIdOf(*first);
    }
  } else if (kind == "Artist") {
    artistId = artistIdOfSafename(key);
  } else if (kind == "Genre") {
    for (int place = 1; place <= kMostViewedLength; ++place) {
      if (genreHolds(key, place)) add(mostViewed(place));
    }
  } else {
    // An unknown kind returns the empty list before the most-viewed tail is appended.
    return list;
  }
  if (artistId) {
    if (const auto videos = artistVideos(*artistId)) {
      for (const auto& video : *videos) {
        if (video.is_object()) add(video);
      }
    }
  }
  // `start` lies in 0..kMostViewedLength-1; were the length 10 and the hash to leave 3, the loop
  // would visit places 4 through 10 and then 1 through 3.
  const int start = static_cast<int>(placeSeed(std::string(kind) + "/" + key) % kMostViewedLength);
  for (int step = 0; step < kMostViewedLength; ++step) add(mostViewed((start + step) % kMostViewedLength + 1));
  return list;
}

std::vector<ns::Value> Catalogue::artistsMatching(std::string_view term) const {
  std::vector<ns::Value> found;
  const std::string lowerTerm = ns::lowercased(term);
  // An empty term matches nothing, not everything.
  if (lowerTerm.empty()) return found;
  for (const std::string& id : artistIds()) {
    // The search family is named after a term, not found by one.
    const auto number = std::atoi(id.c_str());
    // The range excludes kSearchArtistBase itself but includes kSearchArtistBase + kSearchLength.
    if (number > kSearchArtistBase && number <= kSearchArtistBase + kSearchLength) continue;
    const auto record = artist(id);
    if (record && holds(record->value("name", std::string()), lowerTerm)) found.push_back(*record);
  }
  mostViewedFirst(found);
  return found;
}

std::vector<ns::Value> Catalogue::videosMatching(std::string_view term) const {
  std::vector<ns::Value> found;
  const std::string lowerTerm = ns::lowercased(term);
  if (lowerTerm.empty()) return found;
  for (const ns::Value& video : everyListedVideo()) {
    bool matches = holds(video.value("title", std::string()), lowerTerm);
    // Main artists are read through `value` with an empty-array default, so a video without
    // "artists_main" can match on its title alone.
    for (const auto& main : video.value("artists_main", ns::Value::array())) {
      matches = matches || (main.is_object() && holds(main.value("name", std::string()), lowerTerm));
    }
    if (matches) found.push_back(video);
  }
  mostViewedFirst(found);
  return found;
}

}  // namespace zarn::service
