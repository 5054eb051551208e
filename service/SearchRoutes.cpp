// The search service and the artist page's lists.
//
// GET /v1/lookahead.json?q=<term> answers {"result": [...]}: the names of the catalogue's artists,
// then the titles of its videos, that hold the term (letter case aside), at most 10, each once.
// GET /v1/search/videos.json and /v1/search/artists.json?q=&offset=&max= answer one page of the
// list for the term: {"total": n, "result": [...]} with the records from "offset" on, at most "max"
// (100 at most) of them. The list is what the catalogue finds for the term (Catalogue.h: artists by
// name, videos by title or artist), so that every suggestion finds what it names, and a term it
// does not know finds nothing ({"total": 0, "result": []}), a real name that ends with a number
// ("sum 41") too. For the paging roads, a made term that no name has gets a made list: "made:<n>"
// (n from 0 to 60, "made:40") that many records, "made:no-total" 3 records without "total". Those
// records are the catalogue's search family: videos "USSRC" and the 7-digit position (from 1),
// titled "Search Song <position>" by the artist of that position, artists 90001 on, named "Search
// Artist <position>".
// GET /v1/artist/<id>/tours.json answers fixtures/v1/artist/tours/<id>.json (artist 4711: three
// dates, one without coordinates, one without a ticket link); another artist of the catalogue on
// tour has two made dates, one not on tour none; others 404.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/TextCase.h"
#include "service/Catalogue.h"
#include "service/Service.h"

namespace zarn::service {

namespace {

constexpr std::int64_t kLargestTotal = Catalogue::kSearchLength;
constexpr std::int64_t kLargestPage = 100;
constexpr std::size_t kMostSuggestions = 10;
// Made terms: a prefix no name starts with, then the list's length.
constexpr std::string_view kMadeTermPrefix = "made:";
constexpr std::string_view kMadeLengthWithoutTotal = "no-total";
constexpr std::int64_t kLengthWithoutTotal = 3;

std::optional<std::int64_t> integerOf(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The made list a term asks for: its length, and whether the reply gives its total.
struct MadeList {
  std::int64_t length = 0;
  bool withTotal = true;
};

std::optional<MadeList> madeListOf(const std::string& term) {
  const std::string lower = ns::lowercased(term);
  if (!lower.starts_with(kMadeTermPrefix)) return std::nullopt;
  const std::string_view length = std::string_view(lower).substr(kMadeTermPrefix.size());
  if (length == kMadeLengthWithoutTotal) return MadeList{kLengthWithoutTotal, false};
  const auto count = integerOf(length);
  if (!count || *count < 0 || *count > kLargestTotal) return MadeList{0, true};
  return MadeList{*count, true};
}

enum class Kind { Videos, Artists };

Reply searchPage(const Catalogue& catalogue, const Request& request, Kind kind) {
  const std::string term = request.query("q").value_or("");
  const std::int64_t offset = std::max<std::int64_t>(0, integerOf(request.query("offset").value_or("")).value_or(0));
  const std::int64_t max =
      std::clamp<std::int64_t>(integerOf(request.query("max").value_or("")).value_or(0), 0, kLargestPage);
  ns::Value result = ns::Value::array();
  const auto made = madeListOf(term);
  if (!made) {
    const auto found = kind == Kind::Artists ? catalogue.artistsMatching(term) : catalogue.videosMatching(term);
    const auto count = static_cast<std::int64_t>(found.size());
    for (std::int64_t index = std::min(offset, count); index < std::min(count, offset + max); ++index) {
      result.push_back(found[static_cast<std::size_t>(index)]);
    }
    return Reply::json({{"success", true}, {"result", std::move(result)}, {"total", count}});
  }
  for (std::int64_t position = offset + 1; position <= std::min(made->length, offset + max); ++position) {
    const int at = static_cast<int>(position);
    result.push_back(kind == Kind::Videos ? catalogue.searchVideo(at) : catalogue.searchArtist(at));
  }
  ns::Value reply = {{"success", true}, {"result", std::move(result)}};
  if (made->withTotal) reply["total"] = made->length;
  return Reply::json(reply);
}

}  // namespace

void addSearchRoutes(Service& service) {
  service.route("GET", "/v1/lookahead.json", [&catalogue = service.catalogue()](const Request& request) {
    const std::string term = request.query("q").value_or("");
    ns::Value result = ns::Value::array();
    const auto suggest = [&result](const std::vector<ns::Value>& found, const char* key) {
      for (const auto& record : found) {
        const std::string name = record.value(key, std::string());
        if (result.size() < kMostSuggestions && !name.empty() &&
            std::find(result.begin(), result.end(), name) == result.end()) {
          result.push_back(name);
        }
      }
    };
    suggest(catalogue.artistsMatching(term), "name");
    std::vector<ns::Value> videos = catalogue.videosMatching(term);
    std::erase_if(videos, [&term](const ns::Value& video) {
      return ns::lowercased(video.value("title", std::string())).find(ns::lowercased(term)) == std::string::npos;
    });
    suggest(videos, "title");
    return Reply::json({{"success", true}, {"result", std::move(result)}});
  });
  service.route("GET", "/v1/search/videos.json", [&catalogue = service.catalogue()](const Request& request) {
    return searchPage(catalogue, request, Kind::Videos);
  });
  service.route("GET", "/v1/search/artists.json", [&catalogue = service.catalogue()](const Request& request) {
    return searchPage(catalogue, request, Kind::Artists);
  });
  service.route("GET", "/v1/artist/:id/tours.json", [&service](const Request& request) {
    const std::string id = request.params.at("id");
    const bool plain =
        !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c); });
    auto content = plain ? service.readFixture("v1/artist/tours/" + id + ".json") : std::nullopt;
    if (!content && plain) {
      if (auto dates = service.catalogue().madeTourDates(id)) {
        return Reply::json({{"success", true}, {"result", std::move(*dates)}});
      }
    }
    if (!content) return Reply::json({{"success", false}, {"message", "Not found"}}, 404);
    return Reply::text(std::move(*content), "application/json");
  });
}

}  // namespace zarn::service
