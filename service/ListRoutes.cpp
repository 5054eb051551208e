// The paged lists' routes.
//
// GET /v1/artist/list.json answers an artists list 90 artists long, a page at a time: "offset"
// and "max" (25 when absent) choose the page, so pages of 40 come full, full, then short (10)
// and empty; the records are the catalogue's listed artists (Catalogue.h).
// The genre list also has fixtures/v1/genre/none.json (no genres) and odd-keys.json (a key that
// holds "&" and a space), for replaceFixture.
// GET /c/shows.json (the web site's shows feed) answers fixtures/c/shows.json: two shows, the
// second with no episodes, and a record that is no show; GET /c/kivel/artists.json answers
// fixtures/c/kivel/artists.json, the emerging-artist show, whose episodes play
// fixtures/v2/playlist/road-trip-mix.json, a playlist that does not exist, and nothing.

#include <algorithm>
#include <charconv>

#include "service/Catalogue.h"
#include "service/Service.h"

namespace zarn::service {

namespace {

constexpr std::int64_t kArtistListLength = Catalogue::kListedArtists;
constexpr std::int64_t kDefaultArtistPage = 25;

std::int64_t pageNumber(const Request& request, std::string_view name, std::int64_t fallback) {
  const auto text = request.query(name);
  if (!text) return fallback;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  return error == std::errc() && end == text->data() + text->size() ? value : fallback;
}

}  // namespace

void addListRoutes(Service& service) {
  service.route("GET", "/v1/artist/list.json", [&catalogue = service.catalogue()](const Request& request) {
    const std::int64_t offset = std::clamp<std::int64_t>(pageNumber(request, "offset", 0), 0, kArtistListLength);
    const std::int64_t max = std::clamp<std::int64_t>(pageNumber(request, "max", kDefaultArtistPage), 0, 100);
    ns::Value page = ns::Value::array();
    for (std::int64_t place = offset + 1; place <= std::min(offset + max, kArtistListLength); ++place) {
      page.push_back(catalogue.listedArtist(static_cast<int>(place)));
    }
    return Reply::json({{"success", true}, {"result", std::move(page)}});
  });
  service.fixture("GET", "/c/shows.json");
  service.fixture("GET", "/c/kivel/artists.json");
}

}  // namespace zarn::service
