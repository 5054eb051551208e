#pragma once
// The artist matching of the service's search, as zarn-service plays it:
//
//   POST /v1/search/artistmatch.json
//   X-ZARN-Session-Token: <a session the service issued (Sessions.h); none when signed out>
//   {"query": [{"query": "<artist name>", "songCount": <songs>}, ... 1 to 25], "last_batch": "true" | "false"}
//
// answers {"success": true, "result": [{"artist": <record>}, ...]}: the artists of the catalogue
// (fixtures/v1/search/artistmatch/catalogue.json, an array of artist records) whose names equal
// an asked name without regard to case, in the order asked; each of them has videos in the main
// catalogue (Catalogue.h). A request without a session is answered the same (the application
// matches the library of a person signed out too); one with a session token the service did not
// issue gets HTTP 401, a body of another shape HTTP 400, both {"success": false, "message"}. Each accepted request's
// "last_batch" is recorded, in order (lastBatches).

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Value.h"

namespace zarn::service {

class Service;
struct Reply;
struct Request;

class ArtistMatch {
public:
  static constexpr const char* kPath = "/v1/search/artistmatch.json";
  static constexpr std::size_t kMaximumBatch = 25;

  using SessionCheck = std::function<bool(const std::string& token)>;
  // `catalogue` is an array of artist records; `knowsSession` says which tokens it accepts.
  ArtistMatch(const ns::Value& catalogue, SessionCheck knowsSession);
  ArtistMatch(const ns::Value& catalogue, std::set<std::string> sessionTokens);
  // The fixture catalogue and the sessions the service issues.
  static std::shared_ptr<ArtistMatch> fromFixtures(const Service& service);

  Reply answer(const Request& request);
  // Registers the route (in place of any other for the path) answered by `match`.
  static void install(Service& service, std::shared_ptr<ArtistMatch> match);

  std::vector<std::string> lastBatches() const;

private:
  std::unordered_map<std::string, ns::Value> artistsByLowerName_;
  SessionCheck knowsSession_;
  mutable std::mutex mutex_;
  std::vector<std::string> lastBatches_;
};

void addArtistMatchRoutes(Service& service);

}  // namespace zarn::service
