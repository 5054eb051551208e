// The search service and the artist page's lists.
//
// GET /v1/lookahead.json?q=<term> answers {"result": [...]}: the names of
// fixtures/v1/search/names.json that hold the term (letter case aside), at most 10.
// GET /v1/search/videos.json and /v1/search/artists.json?q=&offset=&max= answer one page of a
// made-up list for the term: {"total": n, "result": [...]} with the records from "offset" on, at
// most "max" (100 at most) of them. The total is the number the term ends with ("lark 40" -> 40)
// when it lies between 0 and 60, else 3 for videos and 2 for artists; the term "no total" answers
// its 3 records without "total". The records are the catalogue's search family (Catalogue.h):
// videos "USSRC" and the 7-digit position (from 1), titled "<term> song <position>" by the artist
// of that position, artists 90001 on, named "<term> artist <position>"; but the artists for a term
// that is the name of an artist the catalogue holds (letter case aside) are that artist alone.
// GET /v1/artist/<id>/tours.json answers fixtures/v1/artist/tours/<id>.json (artist 4711: three
// dates, one without coordinates, one without a ticket link); another artist of the catalogue has
// no dates; others 404.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "service/Catalogue.h"
#include "service/Service.h"

namespace zarn::service {

namespace {

constexpr std::int64_t kLargestTotal = Catalogue::kSearchLength;
constexpr std::int64_t kLargestPage = 100;
constexpr std::size_t kMostSuggestions = 10;
constexpr std::string_view kTermWithoutTotal = "no total";

std::string lowercased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::optional<std::int64_t> integerOf(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The number the term ends with, when there is one.
std::optional<std::int64_t> trailingNumber(std::string_view term) {
  std::size_t start = term.size();
  while (start > 0 && std::isdigit(static_cast<unsigned char>(term[start - 1]))) --start;
  if (start == term.size() || term.size() - start > 3) return std::nullopt;
  return integerOf(term.substr(start));
}

enum class Kind { Videos, Artists };

Reply searchPage(const Catalogue& catalogue, const Request& request, Kind kind) {
  const std::string term = request.query("q").value_or("");
  const std::int64_t offset = std::max<std::int64_t>(0, integerOf(request.query("offset").value_or("")).value_or(0));
  const std::int64_t max =
      std::clamp<std::int64_t>(integerOf(request.query("max").value_or("")).value_or(0), 0, kLargestPage);
  const bool withTotal = term != kTermWithoutTotal;
  std::int64_t total = kind == Kind::Videos ? 3 : 2;
  if (const auto number = trailingNumber(term); number && *number <= kLargestTotal) total = *number;
  if (!withTotal) total = 3;
  ns::Value result = ns::Value::array();
  if (kind == Kind::Artists) {
    if (auto named = catalogue.artistNamed(term)) {
      if (offset == 0 && max > 0) result.push_back(std::move(*named));
      return Reply::json({{"success", true}, {"result", std::move(result)}, {"total", 1}});
    }
  }
  for (std::int64_t position = offset + 1; position <= std::min(total, offset + max); ++position) {
    const int at = static_cast<int>(position);
    result.push_back(kind == Kind::Videos ? catalogue.searchVideo(term, at) : catalogue.searchArtist(term, at));
  }
  ns::Value reply = {{"success", true}, {"result", std::move(result)}};
  if (withTotal) reply["total"] = total;
  return Reply::json(reply);
}

}  // namespace

void addSearchRoutes(Service& service) {
  service.route("GET", "/v1/lookahead.json", [&service](const Request& request) {
    const std::string term = lowercased(request.query("q").value_or(""));
    const auto names = ns::Value::parse(service.readFixture("v1/search/names.json").value_or("[]"), nullptr, false);
    ns::Value result = ns::Value::array();
    if (names.is_array()) {
      for (const auto& name : names) {
        if (!name.is_string() || result.size() >= kMostSuggestions) continue;
        if (lowercased(name.get<std::string>()).find(term) != std::string::npos) result.push_back(name);
      }
    }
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
    if (!content && plain && service.catalogue().artist(id)) {
      return Reply::json({{"success", true}, {"result", ns::Value::array()}});
    }
    if (!content) return Reply::json({{"success", false}, {"message", "Not found"}}, 404);
    return Reply::text(std::move(*content), "application/json");
  });
}

}  // namespace zarn::service
