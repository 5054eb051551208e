/*
 * Answers artist-match requests from an index of artist records keyed by lower-cased name, built
 * once at construction from a catalogue array. A request first passes the session check, then the
 * body shape check in `batchOf`. Next its "last_batch" is recorded under the mutex, and finally
 * each asked name is looked up in the index. `fromFixtures` and `addArtistMatchRoutes` build one
 * shared matcher that the route lambda keeps alive by its captured `shared_ptr`; `install` points
 * the route at another matcher.
 */
#include "service/ArtistMatch.h"

#include "platform/foundation/JSON.h"
#include "platform/foundation/TextCase.h"
#include "service/Service.h"
#include "service/Sessions.h"

namespace zarn::service {
namespace {

bool isArtistQuery(const ns::Value& item) {
  if (!item.is_object()) return false;
  const auto query = item.find("query");
  const auto songCount = item.find("songCount");
  // "songCount" must be an integer for the item to count, but its value plays no part in the
  // match. A float or string "songCount" gets the whole batch rejected.
  return query != item.end() && query->is_string() && songCount != item.end() && songCount->is_number_integer();
}

// The body's batch, or null when the body has another shape.
ns::Value batchOf(const ns::Value& body) {
  if (!body.is_object()) return nullptr;
  const auto query = body.find("query");
  const auto lastBatch = body.find("last_batch");
  // An empty "query" array, or one with more than `kMaximumBatch` (25) items, is rejected.
  if (query == body.end() || !query->is_array() || query->empty() || query->size() > ArtistMatch::kMaximumBatch) {
    return nullptr;
  }
  // "last_batch" must be the string "true" or "false"; a JSON boolean is rejected.
  if (lastBatch == body.end() || !lastBatch->is_string() || (*lastBatch != "true" && *lastBatch != "false")) {
    return nullptr;
  }
  // A single malformed item rejects the whole batch.
  for (const ns::Value& item : *query) {
    if (!isArtistQuery(item)) return nullptr;
  }
  return *query;
}

}  // namespace

ArtistMatch::ArtistMatch(const ns::Value& catalogue, std::set<std::string> sessionTokens)
    : ArtistMatch(catalogue,
                  [tokens = std::move(sessionTokens)](const std::string& token) { return tokens.contains(token); }) {}

ArtistMatch::ArtistMatch(const ns::Value& catalogue, SessionCheck knowsSession)
    : knowsSession_(std::move(knowsSession)) {
  // A catalogue that is not an array leaves the index empty, so every query matches nothing.
  if (!catalogue.is_array()) return;
  for (const ns::Value& artist : catalogue) {
    const auto name = artist.is_object() ? artist.find("name") : artist.end();
    if (name != artist.end() && name->is_string()) {
      // `try_emplace` keeps the first record among names that differ only in letter case.
      artistsByLowerName_.try_emplace(ns::lowercased(name->get<std::string>()), artist);
    }
  }
}

std::shared_ptr<ArtistMatch> ArtistMatch::fromFixtures(const Service& service) {
  // A missing fixture reads as an empty string. A failed parse gives a null catalogue and so an
  // empty matcher, not an error.
  const auto catalogue = ns::readJSON(service.readFixture("v1/search/artistmatch/catalogue.json").value_or(""));
  return std::make_shared<ArtistMatch>(catalogue ? catalogue.value : ns::Value(),
                                       SessionCheck([&sessions = service.sessions()](const std::string& token) {
                                         return sessions.userOf(token).has_value();
                                       }));
}

Reply ArtistMatch::answer(const Request& request) {
  // Matching is for every person: one signed out sends no session, which is no refusal; a session
  // that is sent must be one the service knows.
  const auto token = request.header("X-ZARN-Session-Token");
  if (token && !knowsSession_(*token)) return Reply::failure("Unknown session.", 401);
  const ns::Value body = request.jsonBody();
  const ns::Value batch = batchOf(body);
  if (batch.is_null()) return Reply::failure("The body must hold \"query\" (1 to 25 artists) and \"last_batch\".", 400);
  {
    std::lock_guard lock(mutex_);
    // Only validated requests are recorded. The lock orders this push against concurrent requests
    // and against `lastBatches` readers.
    lastBatches_.push_back(body["last_batch"].get<std::string>());
  }

  ns::Value result = ns::Value::array();
  for (const ns::Value& item : batch) {
    // Lower-casing both sides makes the match case-blind. Unmatched names are left out, so the
    // result keeps the asked order but may be shorter than the batch.
    const auto artist = artistsByLowerName_.find(ns::lowercased(item["query"].get<std::string>()));
    if (artist != artistsByLowerName_.end()) result.push_back({{"artist", artist->second}});
  }
  return Reply::json({{"success", true}, {"result", std::move(result)}});
}

void ArtistMatch::install(Service& service, std::shared_ptr<ArtistMatch> match) {
  // The handler captures the `shared_ptr`, so `match` lives as long as the route does.
  service.replaceRoute("POST", kPath, [match](const Request& request) { return match->answer(request); });
}

std::vector<std::string> ArtistMatch::lastBatches() const {
  std::lock_guard lock(mutex_);
  // Returns a copy taken under the lock.
  return lastBatches_;
}

void addArtistMatchRoutes(Service& service) {
  auto match = ArtistMatch::fromFixtures(service);
  service.route("POST", ArtistMatch::kPath, [match](const Request& request) { return match->answer(request); });
}

}  // namespace zarn::service
