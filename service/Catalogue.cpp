/*
 * Resolves video and artist ids to JSON records from three sources in turn: a per-id fixture's
 * "result", the records loaded at construction from two catalogue fixtures, and families generated
 * from the id's number. Generated records are pure functions of a place or position, so one id
 * always yields the same record. `artistVideos`, `madeRenditions`, `madeStream` and
 * `madeTourDates` each resolve their id through `video` or `artist` first, so they answer only for
 * ids those accept. Stream playlists are generated as text whose segment count follows the video's
 * duration.
 */
#include "service/Catalogue.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "platform/foundation/JSON.h"

namespace zarn::service {

namespace {

constexpr std::string_view kMostViewedPrefix = "USMVT";
constexpr std::string_view kSearchPrefix = "USSRC";
// Listed artist k has id 7000 + k, so the ids run 7001 to 7090.
constexpr int kListedArtistBase = 7000;
// Playlist segment length, matching the #EXT-X-TARGETDURATION of 10 written in `variantPlaylist`.
constexpr double kSegmentSeconds = 10.0;
constexpr const char* kPicture = "http://127.0.0.1/images/wide-200x100.jpg";

// The number after `prefix` when `text` is the prefix and exactly `digits` digits.
std::optional<int> numberAfter(std::string_view text, std::string_view prefix, std::size_t digits) {
  // The length check requires exactly `digits` characters after the prefix: "USMVT0000012" with 7
  // digits gives 12, while "USMVT12" is rejected.
  if (!text.starts_with(prefix) || text.size() != prefix.size() + digits) return std::nullopt;
  int value = 0;
  const char* begin = text.data() + prefix.size();
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  // `end` must reach the text's end, so any trailing non-digit fails.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Ids name fixture files: letters, digits, "-" and "_" only.
bool isCatalogueId(std::string_view id) {
  // These characters exclude separators and dots, since the ids are placed into fixture file
  // names.
  return !id.empty() &&
         std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

std::optional<int> wholeNumberOf(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Empty text or any trailing character gives nullopt: "42" gives 42 and "42a" gives nothing.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A JSON string id and an integer id become the same key text. Any other type becomes empty, and
// the constructor then erases that key.
std::string catalogueId(const ns::Value& id) {
  if (id.is_string()) return id.get<std::string>();
  if (id.is_number_integer()) return std::to_string(id.get<std::int64_t>());
  return {};
}

ns::Value artistReference(int id, const std::string& name) {
  // A one-element array, the shape that video records use for "artists_main".
  return ns::Value::array({{{"id", id}, {"name", name}, {"url_safename", fmt::format("artist-{}", id)}}});
}

ns::Value videoRecord(const std::string& isrc, const std::string& title, int durationSeconds, std::int64_t views,
                      ns::Value artists) {
  return {{"isrc", isrc},
          {"title", title},
          {"image_url", kPicture},
          {"duration_in_seconds", durationSeconds},
          {"viewcount", views},
          {"artists_main", std::move(artists)},
          {"artists_featured", ns::Value::array()},
          {"premiere", false},
          {"explicit", false}};
}

// Places cycle through the 90 listed artists: place 1 maps to 1, place 90 to 90, place 91 to 1 and
// place 250 to 70.
int listedArtistOfPlace(int place) { return (place - 1) % Catalogue::kListedArtists + 1; }

// The most viewed places' titles: one word of each list, every place its own pair.
constexpr std::array<std::string_view, 25> kTitleFirstWords = {
    "Amber",  "Broken", "Crimson", "Distant",  "Electric", "Fading", "Golden", "Hidden", "Iron",
    "Jade",   "Kind",   "Lonely",  "Midnight", "Northern", "Open",   "Paper",  "Quiet",  "Restless",
    "Silver", "Tender", "Upper",   "Velvet",   "Wild",     "Young",  "Zero"};
constexpr std::array<std::string_view, 10> kTitleLastWords = {"Hearts",  "Skies",   "Rivers",  "Streets", "Echoes",
                                                              "Windows", "Summers", "Signals", "Mirrors", "Engines"};

// The listed artists' names, one of each first name with each family name (10 x 9 = 90).
constexpr std::array<std::string_view, 10> kArtistFirstNames = {"Ada",   "Bram",  "Celeste", "Dov",  "Elin",
                                                                "Felix", "Greta", "Hugo",    "Ines", "Jonah"};
constexpr std::array<std::string_view, 9> kArtistFamilyNames = {"Birch", "Calloway", "Dunmore", "Everly", "Fenwick",
                                                                "Holt",  "Merritt",  "Quill",   "Thorne"};
static_assert(kArtistFirstNames.size() * kArtistFamilyNames.size() == Catalogue::kListedArtists);

// First names cycle fastest: k 1 gives first name 0 with family name 0, and k 11 gives first name
// 0 with family name 1.
std::string listedArtistName(int k) {
  const auto index = static_cast<std::size_t>(k - 1);
  return fmt::format("{} {}", kArtistFirstNames[index % kArtistFirstNames.size()],
                     kArtistFamilyNames[index / kArtistFirstNames.size()]);
}

// Place 1 takes first word 0 and last word 0, while place 26 takes first word 0 and last word 1.
// With 25 × 10 pairs, places 1 to 250 each get a distinct title.
std::string mostViewedTitle(int place) {
  const auto index = static_cast<std::size_t>(place - 1);
  return fmt::format("{} {}", kTitleFirstWords[index % kTitleFirstWords.size()],
                     kTitleLastWords[index / kTitleFirstWords.size() % kTitleLastWords.size()]);
}

std::string upperCased(std::string text) {
  // The cast through unsigned char keeps `toupper` defined for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// Two made dates, a few weeks apart, each with its ticket page on the service.
ns::Value tourDatesOf(int id, const std::string& name) {
  struct Stop {
    const char* venue;
    const char* city;
    const char* country;
    double latitude;
    double longitude;
    const char* date;
  };
  static constexpr Stop kStops[] = {
      {"The Lantern Room", "Chicago, IL, US", "US", 41.8781, -87.6298, "2027-06-12T20:00:00+0000"},
      {"Harbour Hall", "Toronto, ON, CA", "CA", 43.6532, -79.3832, "2027-07-03T19:30:00+0000"}};
  ns::Value dates = ns::Value::array();
  int number = 1;
  for (const Stop& stop : kStops) {
    // Event ids are id*10 + 1 and id*10 + 2; artist 7003, for example, gets 70031 and 70032.
    const int eventId = id * 10 + number++;
    dates.push_back({{"eventid", eventId},
                     {"eventname", fmt::format("{} at {}", name, stop.venue)},
                     {"type", "Concert"},
                     {"eventurl", fmt::format("{}/tickets/event/{}", Catalogue::kPlaceholderHost, eventId)},
                     {"city", stop.city},
                     {"country", stop.country},
                     {"venuename", stop.venue},
                     {"latitude", stop.latitude},
                     {"longitude", stop.longitude},
                     {"startdate", stop.date}});
  }
  return dates;
}

// A video-on-demand playlist of ten-second segments, `seconds` long.
std::string variantPlaylist(const std::string& name, double seconds) {
  std::string text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n#EXT-X-PLAYLIST-TYPE:VOD\n";
  int index = 0;
  // Full ten-second segments come first, then a shorter last one: 25 seconds gives 10.0, 10.0 and
  // 5.0, named name-0 to name-2.
  for (double left = seconds; left > 0; left -= kSegmentSeconds, ++index) {
    text += fmt::format("#EXTINF:{:.1f},\n{}-{}.ts\n", std::min(left, kSegmentSeconds), name, index);
  }
  return text + "#EXT-X-ENDLIST\n";
}

// Names the high and low playlists relatively, and `madeStream` serves both from the same folder.
constexpr std::string_view kMasterPlaylist =
    "#EXTM3U\n#EXT-X-VERSION:3\n"
    "#EXT-X-STREAM-INF:BANDWIDTH=1500000,RESOLUTION=1280x720\nhigh.m3u8\n"
    "#EXT-X-STREAM-INF:BANDWIDTH=400000,RESOLUTION=480x270\nlow.m3u8\n";

}  // namespace

Catalogue::Catalogue(FixtureReader readFixture) : readFixture_(std::move(readFixture)) {
  // Turns a missing or unparseable fixture into a null value, so the loops below see no records.
  const auto read = [this](std::string_view file) {
    const auto parsed = ns::readJSON(readFixture_(file).value_or(""));
    return parsed ? parsed.value : ns::Value();
  };
  const ns::Value catalogue = read("catalogue.json");
  if (catalogue.is_object()) {
    for (const auto& video : catalogue.value("videos", ns::Value::array())) {
      // `try_emplace` keeps the first record per ISRC. Keys are taken as written, though `video`
      // looks them up upper-cased; records without "isrc" land under the empty key.
      if (video.is_object()) videos_.try_emplace(video.value("isrc", ""), video);
    }
    for (const auto& artist : catalogue.value("artists", ns::Value::array())) {
      if (artist.is_object()) artists_.try_emplace(catalogueId(artist.value("id", ns::Value())), artist);
    }
  }
  // Matcher artists come after catalogue.json's, so for an id in both files the catalogue.json
  // record wins.
  const ns::Value matched = read("v1/search/artistmatch/catalogue.json");
  for (const auto& artist : matched.is_array() ? matched : ns::Value::array()) {
    if (artist.is_object()) artists_.try_emplace(catalogueId(artist.value("id", ns::Value())), artist);
  }
  // Records lacking an id sit under the empty key, and erasing it makes them unreachable.
  videos_.erase("");
  artists_.erase("");
}

std::optional<ns::Value> Catalogue::fixtureResult(const std::string& file) const {
  const auto parsed = ns::readJSON(readFixture_(file).value_or(""));
  // Only a parseable object whose "result" is itself an object counts; anything else falls through
  // to the next source.
  if (!parsed || !parsed.value.is_object() || !parsed.value.contains("result")) return std::nullopt;
  if (!parsed.value.at("result").is_object()) return std::nullopt;
  return parsed.value.at("result");
}

std::optional<ns::Value> Catalogue::video(const std::string& isrc) const {
  if (!isCatalogueId(isrc)) return std::nullopt;
  const std::string upper = upperCased(isrc);
  // The fixture is tried under the id as given and then upper-cased. The loaded and generated
  // records are looked up upper-cased only.
  for (const std::string& id : {isrc, upper}) {
    if (auto record = fixtureResult("v1/video/" + id + ".json")) return record;
  }
  if (const auto found = videos_.find(upper); found != videos_.end()) return found->second;
  return madeVideo(upper);
}

std::optional<ns::Value> Catalogue::artist(const std::string& id) const {
  if (!isCatalogueId(id)) return std::nullopt;
  if (auto record = fixtureResult("v1/artist/" + id + ".json")) return record;
  if (const auto found = artists_.find(id); found != artists_.end()) return found->second;
  return madeArtist(id);
}

std::optional<ns::Value> Catalogue::madeVideo(const std::string& isrc) const {
  // Only "USMVT" plus seven digits naming place 1 to 250 qualifies.
  if (const auto place = numberAfter(isrc, kMostViewedPrefix, 7); place && *place >= 1 && *place <= kMostViewedLength) {
    return mostViewed(*place);
  }
  if (const auto position = numberAfter(isrc, kSearchPrefix, 7);
      position && *position >= 1 && *position <= kSearchLength) {
    // Position 7 gives a 207-second video with 1007 views by artist 90007, "Search Artist 7".
    return videoRecord(isrc, fmt::format("Search Song {}", *position), 200 + *position % 60, 1000 + *position,
                       artistReference(kSearchArtistBase + *position, fmt::format("Search Artist {}", *position)));
  }
  return std::nullopt;
}

std::optional<ns::Value> Catalogue::madeArtist(const std::string& id) const {
  const auto number = wholeNumberOf(id);
  // The round trip through `to_string` rejects forms such as "07", so only canonical numbers are
  // generated.
  if (!number || std::to_string(*number) != id) return std::nullopt;
  // Generated artist ids are 7001 to 7090 (listed) and 90001 to 90060 (search).
  if (*number > kListedArtistBase && *number <= kListedArtistBase + kListedArtists) {
    return listedArtist(*number - kListedArtistBase);
  }
  if (*number > kSearchArtistBase && *number <= kSearchArtistBase + kSearchLength) {
    const int position = *number - kSearchArtistBase;
    return ns::Value{{"id", *number},
                     {"name", fmt::format("Search Artist {}", position)},
                     {"url_safename", fmt::format("search-artist-{}", position)},
                     {"image_url", kPicture},
                     {"viewcount", 1000 + position},
                     {"video_count", 1},
                     {"on_tour", false}};
  }
  return std::nullopt;
}

std::optional<ns::Value> Catalogue::artistVideos(const std::string& id) const {
  // Going through `artist` first means an unknown id gives nullopt, while a known artist without
  // videos gives an empty array.
  if (!artist(id)) return std::nullopt;
  ns::Value videos = ns::Value::array();
  // A non-numeric id becomes 0, which falls to the scan of loaded videos.
  const auto number = wholeNumberOf(id).value_or(0);
  if (number > kListedArtistBase && number <= kListedArtistBase + kListedArtists) {
    // Artist k's places are k, k+90 and k+180 while they stay at or below 250. k 70 gets 70, 160
    // and 250; k 71 gets 71 and 161.
    for (int place = number - kListedArtistBase; place <= kMostViewedLength; place += kListedArtists) {
      videos.push_back(mostViewed(place));
    }
  } else if (number > kSearchArtistBase && number <= kSearchArtistBase + kSearchLength) {
    // Search artist 90000 + p has the one video "USSRC" plus p padded to seven digits; 90007 maps
    // to USSRC0000007.
    videos.push_back(*madeVideo(fmt::format("{}{:07}", kSearchPrefix, number - kSearchArtistBase)));
  } else {
    // An artist's videos are those it plays in, featured or not.
    const auto playsIn = [&id](const ns::Value& video) {
      for (const char* role : {"artists_main", "artists_featured"}) {
        for (const auto& artist : video.value(role, ns::Value::array())) {
          if (artist.is_object() && catalogueId(artist.value("id", ns::Value())) == id) return true;
        }
      }
      return false;
    };
    // `videos_` is walked in ISRC order, so `stable_sort` keeps that order among equal view
    // counts.
    for (const auto& [isrc, video] : videos_) {
      if (playsIn(video)) videos.push_back(video);
    }
    std::stable_sort(videos.begin(), videos.end(), [](const ns::Value& a, const ns::Value& b) {
      // A video without "viewcount" ranks as 0.
      return a.value("viewcount", 0) > b.value("viewcount", 0);
    });
  }
  return videos;
}

std::optional<ns::Value> Catalogue::madeRenditions(const std::string& isrc) const {
  if (!video(isrc)) return std::nullopt;
  // The folder uses the ISRC exactly as passed in, not upper-cased.
  const std::string folder = fmt::format("{}/streams/catalogue/{}/", kPlaceholderHost, isrc);
  return ns::Value{{"is_live", false},
                   {"streaming_type", "default"},
                   {"renditions", ns::Value::array({{{"url", folder + "high.m3u8"}, {"name", "High"}},
                                                    {{"url", folder + "low.m3u8"}, {"name", "Low"}}})}};
}

std::optional<std::string> Catalogue::madeStream(std::string_view path) const {
  constexpr std::string_view kFolder = "catalogue/";
  if (!path.starts_with(kFolder)) return std::nullopt;
  path.remove_prefix(kFolder.size());
  const std::size_t slash = path.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const auto record = video(std::string(path.substr(0, slash)));
  if (!record) return std::nullopt;
  const std::string_view file = path.substr(slash + 1);
  if (file == "master.m3u8") return std::string(kMasterPlaylist);
  // Duration defaults to 200 seconds when absent and is raised to at least 1, so every playlist
  // holds at least one segment.
  const double seconds = std::max(1.0, record->value("duration_in_seconds", 200.0));
  if (file == "high.m3u8") return variantPlaylist("high", seconds);
  if (file == "low.m3u8") return variantPlaylist("low", seconds);
  // Any other file name gets nullopt.
  return std::nullopt;
}

ns::Value Catalogue::mostViewed(int place) const {
  const int k = listedArtistOfPlace(place);
  // Place 3 gives USMVT0000003, lasting 183 seconds, with 999997 views, by listed artist 3 (id
  // 7003). Views fall as the place rises.
  return videoRecord(fmt::format("{}{:07}", kMostViewedPrefix, place), mostViewedTitle(place), 180 + place % 120,
                     1000000 - place, artistReference(kListedArtistBase + k, listedArtistName(k)));
}

bool Catalogue::genreHolds(std::string_view genre, int place) {
  unsigned sum = 0;
  for (const unsigned char byte : genre) sum += byte;
  constexpr int kGenreCount = 13;
  // Sums the genre's bytes and keeps the places whose (place - 1) shares the sum's remainder mod
  // 13. A sum of 300 leaves 1, so the genre holds places 2, 15, 28 and so on.
  return (place - 1) % kGenreCount == static_cast<int>(sum % kGenreCount);
}

std::optional<ns::Value> Catalogue::madeTourDates(const std::string& id) const {
  const auto record = artist(id);
  if (!record) return std::nullopt;
  // An artist with no "on_tour", or with "on_tour" false, gets an empty array, not nullopt.
  if (!record->value("on_tour", false)) return ns::Value::array();
  // A non-numeric id uses 0, giving event ids 1 and 2.
  return tourDatesOf(wholeNumberOf(id).value_or(0), record->value("name", std::string()));
}

ns::Value Catalogue::listedArtist(int k) const {
  // This count agrees with `artistVideos`: k 1 gives 249/90 + 1 = 3, and k 90 gives 160/90 + 1 =
  // 2.
  const int videoCount = (kMostViewedLength - k) / kListedArtists + 1;
  return {{"id", kListedArtistBase + k},
          {"name", listedArtistName(k)},
          {"url_safename", fmt::format("artist-{}", kListedArtistBase + k)},
          {"image_url", kPicture},
          {"viewcount", 500000 - k},
          {"video_count", videoCount},
          {"on_tour", k % 3 == 0}};
}

ns::Value Catalogue::searchVideo(int position) const {
  // Position must be 1 to `kSearchLength`, since this dereference needs `madeVideo` to return a
  // value.
  return *madeVideo(fmt::format("{}{:07}", kSearchPrefix, position));
}

ns::Value Catalogue::searchArtist(int position) const {
  // Position must be 1 to `kSearchLength`, since this dereference needs `madeArtist` to return a
  // value.
  return *madeArtist(std::to_string(kSearchArtistBase + position));
}

std::vector<std::string> Catalogue::isrcs() const {
  std::vector<std::string> all;
  // Loaded ISRCs come first in key order, then the 250 most-viewed and 60 search ones; a loaded
  // ISRC equal to a generated one is listed twice.
  for (const auto& [isrc, video] : videos_) all.push_back(isrc);
  for (int place = 1; place <= kMostViewedLength; ++place)
    all.push_back(fmt::format("{}{:07}", kMostViewedPrefix, place));
  for (int position = 1; position <= kSearchLength; ++position) {
    all.push_back(fmt::format("{}{:07}", kSearchPrefix, position));
  }
  return all;
}

std::vector<std::string> Catalogue::artistIds() const {
  std::vector<std::string> all;
  // Loaded ids come first in key order, then 7001 to 7090 and 90001 to 90060; an id in both groups
  // is listed twice.
  for (const auto& [id, artist] : artists_) all.push_back(id);
  for (int k = 1; k <= kListedArtists; ++k) all.push_back(std::to_string(kListedArtistBase + k));
  for (int position = 1; position <= kSearchLength; ++position)
    all.push_back(std::to_string(kSearchArtistBase + position));
  return all;
}

}  // namespace zarn::service
