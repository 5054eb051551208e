#pragma once
// The catalogue zarn-service's replies are drawn from: each video, artist and stream a reply names
// is one of its records, so that an id answered anywhere resolves everywhere (its record, its
// renditions and stream, its artist, its pictures).
//
// A record is found, first match winning, in:
// - the fixture of the id (fixtures/v1/video/<isrc>.json, fixtures/v1/artist/<id>.json), whose
//   reply is answered as written (tests name these for their special records);
// - fixtures/catalogue.json ("artists" and "videos", the records the fixture lists name) and the
//   artists the matcher knows (fixtures/v1/search/artistmatch/catalogue.json);
// - the families made here:
//   - the most-viewed-today videos "USMVT<place>" (place 1 to 250, seven digits), each with a title
//     of its own ("Amber Hearts", ...), by the listed artist of place (place - 1) % 90 + 1;
//   - the listed artists 7000 + k (k 1 to 90, each with a name of its own: "Ada Birch", ...), whose
//     videos are those places;
//   - the search service's videos "USSRC<position>" and artists 90000 + position (position 1 to
//     60): "Search Song <position>" by "Search Artist <position>", the list a search gets for a
//     made term that no name has ("made:40", SearchRoutes.cpp).
// An ISRC is found whatever its letter case (the application lower-cases one typed after "isrc:").
// An artist on tour ("on_tour") has tour dates (its fixture's, else two made here), others none.
// A recommendation session plays the catalogue's videos from a place its key picks, never one twice
// (CatalogueQueries.cpp), and the search finds the catalogue's artists and videos by name.
// A video without a renditions fixture plays the stream made for it here,
// "/streams/catalogue/<isrc>/{master,high,low}.m3u8", as long as its record says. Pictures and
// streams name "http://127.0.0.1/", which the service's replies name it by (Service.h).

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace zarn::service {

class Catalogue {
public:
  static constexpr int kMostViewedLength = 250;
  static constexpr int kListedArtists = 90;
  static constexpr int kSearchLength = 60;
  static constexpr int kSearchArtistBase = 90000;
  static constexpr std::string_view kPlaceholderHost = "http://127.0.0.1";

  using FixtureReader = std::function<std::optional<std::string>(std::string_view file)>;
  explicit Catalogue(FixtureReader readFixture);

  // The record of a video or an artist, the fixture's "result" included.
  std::optional<ns::Value> video(const std::string& isrc) const;
  std::optional<ns::Value> artist(const std::string& id) const;
  // The artist's videos, most viewed first; nothing for an artist the catalogue does not hold.
  std::optional<ns::Value> artistVideos(const std::string& id) const;
  // The renditions reply's "result" of a video with no renditions fixture.
  std::optional<ns::Value> madeRenditions(const std::string& isrc) const;
  // The HLS playlist at "catalogue/<isrc>/<name>.m3u8" under /streams/.
  std::optional<std::string> madeStream(std::string_view path) const;

  // The made lists' entries.
  ns::Value mostViewed(int place) const;
  // Whether the videos list filtered by `genre` holds the most-viewed place (one place in 13).
  static bool genreHolds(std::string_view genre, int place);
  ns::Value listedArtist(int k) const;
  ns::Value searchVideo(int position) const;
  ns::Value searchArtist(int position) const;

  // The tour dates of an artist on tour made here (for one without a tour-dates fixture): two for an
  // artist on tour, none for another; nothing for an artist the catalogue does not hold.
  std::optional<ns::Value> madeTourDates(const std::string& id) const;

  // The videos a recommendation session plays after its first one, in order and each once: for
  // "Video" (key: an ISRC) or "Artist" (key: the artist's url_safename) the artist's other videos
  // first, for "Genre" (key: a genre key) the videos of the genre first, then the most viewed from a
  // place the key picks. Empty for another kind.
  std::vector<ns::Value> recommendations(std::string_view kind, const std::string& key) const;
  // The catalogue's artists whose names hold `term`, and its videos whose title or main artist's
  // name holds it (letter case aside), most viewed first.
  std::vector<ns::Value> artistsMatching(std::string_view term) const;
  std::vector<ns::Value> videosMatching(std::string_view term) const;

  // Every video and artist the catalogue holds, made families included, for the checks that walk it.
  std::vector<std::string> isrcs() const;
  std::vector<std::string> artistIds() const;

private:
  FixtureReader readFixture_;
  std::map<std::string, ns::Value> videos_;   // catalogue.json's, by ISRC
  std::map<std::string, ns::Value> artists_;  // catalogue.json's and the matcher's, by id

  std::optional<ns::Value> fixtureResult(const std::string& file) const;
  std::optional<ns::Value> madeVideo(const std::string& isrc) const;
  std::optional<ns::Value> madeArtist(const std::string& id) const;
  std::optional<std::string> artistIdOfSafename(std::string_view safename) const;
  // Every video of catalogue.json and of the most-viewed family.
  std::vector<ns::Value> everyListedVideo() const;
};

}  // namespace zarn::service
