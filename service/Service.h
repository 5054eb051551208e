#pragma once
// zarn-service: the project's own fake of the service's HTTP API, on 127.0.0.1.
//
// Routes are registered per method and path pattern. A pattern is a path whose segments may hold
// one parameter (":name", optionally followed by literal text: "/v1/video/:isrc.json"); a last
// segment "*" matches the rest of the path. The first matching route answers, in registration
// order. A GET (or HEAD) no route answers gets the fixture file of its path, if there is one
// ("/v1/genre/list.json" -> fixtures/v1/genre/list.json), never one of the service's own tables
// (fixtures/private/), nor that of a path a route answers for another method, nor a file a link
// leads out of the fixtures folder; anything else gets 404,
// and a line on standard error ("zarn-service: 404 GET /path: no route answers it, and there is no
// fixture file ...") names it, as it names every request a route cannot answer (notAnswered): a
// screen test that shows an empty list prints it with its failure.
//
//   service.fixture("GET", "/v1/genre/list.json");                  // fixtures/v1/genre/list.json
//   service.route("GET", "/v1/video/:isrc.json", [](const service::Request& r) {
//     return service::Reply::json({{"success", true}, {"result", {{"isrc", r.params.at("isrc")}}}});
//   });
//   service.inject("GET", "/v1/genre/list.json", service::Fault::status(500, "<html>…</html>", "text/html"));
//   service.requests();  // every request received, as sent
//
// Replies name the service by the placeholder "http://127.0.0.1/" (a picture, a stream): the
// service writes its own address there as it answers, whatever the route. Its records come from
// one catalogue (Catalogue.h), its sessions from one register (Sessions.h) and its accounts from
// another (Accounts.h).
//
// Every request is recorded (the latest ones only, if asked): method, target exactly as sent
// (however long), headers in the order sent, body. A fault injected on a route changes its answer (status, body, delay)
// or closes the connection without any response.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

namespace zarn::service {

class Accounts;
class Catalogue;
class Sessions;

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Request {
  std::string method;
  std::string target;  // exactly as sent: raw path and query
  std::string path;    // the target up to "?", still escaped
  Headers headers;     // in the order sent
  std::string body;
  int remotePort = 0;                         // tells connections apart (a reused connection keeps its port)
  std::map<std::string, std::string> params;  // the route pattern's parameters, unescaped

  std::optional<std::string> header(std::string_view name) const;
  // The first query item called `name`, unescaped.
  std::optional<std::string> query(std::string_view name) const;
  // The body read as JSON (null when it is not JSON).
  ns::Value jsonBody() const;
  // The body read as a form ("name=value" pairs joined by "&", "+" for a space), names and values
  // unescaped; a name given twice keeps its last value.
  std::map<std::string, std::string> form() const;
};

struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  Headers headers;
  std::string why;  // why a 404 finds nothing, for the service's standard error; never sent

  static Reply json(const ns::Value& value, int status = 200);
  static Reply text(std::string body, std::string contentType = "text/plain", int status = 200);
  static Reply redirect(std::string location, int status = 302);
  static Reply failure(const std::string& message, int status);  // the service's JSON failure
  static Reply notFound();                                       // failure("Not found", 404)
};

using Handler = std::function<Reply(const Request&)>;

// The service's own tables: its accounts with their passwords and sessions, Last.fm's accounts,
// the Facebook profiles that have an account of their own. Read by the service, never served.
inline constexpr std::string_view kPrivateTablesFolder = "private";
inline constexpr std::string_view kAccountsTable = "private/accounts.json";
inline constexpr std::string_view kLastFmAccountsTable = "private/lastfm-accounts.json";
inline constexpr std::string_view kFacebookAccountsTable = "private/facebook-accounts.json";

// The 404 of a request the service cannot answer, with `why`. Every 404 the service sends, whatever
// answered it, is named on standard error ("zarn-service: 404 GET /v1/playlist/9.json: there is no
// fixture file .../v1/playlist/9.json"), with the reply's `why`, else the "message" it carries, so
// that nothing it leaves unanswered goes unseen.
Reply notAnswered(const Request& request, const std::string& why);

struct Fault {
  std::optional<int> statusCode;    // replaces the route's status
  std::optional<std::string> body;  // replaces the route's body
  std::optional<std::string> contentType;
  std::chrono::milliseconds delay{0};  // waited before answering
  bool dropConnection = false;         // close without any response
  int times = -1;                      // requests it applies to; -1 for every one

  static Fault status(int code, std::string body = {}, std::string contentType = "application/json");
  static Fault delayed(std::chrono::milliseconds delay);
  static Fault dropped();
};

class Service {
public:
  // Fixtures are read from `fixturesDirectory` (the source tree's service/fixtures by default).
  explicit Service(std::filesystem::path fixturesDirectory = defaultFixturesDirectory());
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  static std::filesystem::path defaultFixturesDirectory();

  // Listens on 127.0.0.1; port 0 picks a free one. Returns the port, or 0 when binding failed.
  int start(int port = 0);
  void stop();
  int port() const;
  // "http://127.0.0.1:<port>", without a trailing "/"; while it does not listen, the address
  // given to serveWithoutSocket.
  std::string baseUrl() const;

  // For a transport in the same process (tests' in-memory transport): `address` is where the
  // requests are sent, which replies that name the service use.
  void serveWithoutSocket(std::string address);
  // Answers one request as the HTTP side would, routes, faults and recording included; nothing
  // means the connection would close without a response.
  std::optional<Reply> answer(Request request);

  void route(std::string method, std::string pattern, Handler handler);
  // A route that answers only a request no other route matches, whenever that one was registered.
  void fallbackRoute(std::string method, std::string pattern, Handler handler);
  // Answers with the fixture file `file` (relative to the fixtures folder); by default the file
  // named like the path pattern ("/v1/genre/list.json" -> "v1/genre/list.json").
  void fixture(std::string method, std::string pattern, std::string file = {}, int status = 200);
  // Replaces the routes registered for exactly this method and pattern (the standard ones
  // included) with `handler`, which then answers before every other route.
  void replaceRoute(std::string method, std::string pattern, Handler handler);
  // The same with a fixture file:
  //   service.replaceFixture("GET", "/v2/authentication.json", "v2/authentication/update-required.json");
  void replaceFixture(std::string method, std::string pattern, std::string file, int status = 200);

  void inject(std::string method, std::string pattern, Fault fault);
  void clearFaults();

  std::vector<Request> requests() const;
  // Keeps only the latest `count` requests recorded (every one by default, as tests read them): a
  // service that runs for hours, or a benchmark's hundred thousand requests, holds no more.
  void keepLatestRequests(std::size_t count);
  // The requests whose path (without query) equals `path`.
  std::vector<Request> requestsTo(std::string_view path) const;
  void clearRequests();

  // Reads a fixture file; a missing file is an empty optional, and so is one of the service's own
  // tables (fixtures/private/), whatever path or link leads there.
  std::optional<std::string> readFixture(std::string_view file) const;
  // Reads one of the service's own tables (kAccountsTable...), for the service's own use: never
  // for an answer.
  std::optional<std::string> readPrivateTable(std::string_view table) const;

  // The catalogue every route draws its records from, read from the fixtures at first use.
  const Catalogue& catalogue() const;
  // The sessions the service has issued, seeded from the fixtures at first use.
  Sessions& sessions() const;
  // The accounts it knows (fixtures/private/, then the registered ones), at first use.
  Accounts& accounts() const;

  // What the service records for the person running it (a scrobble it accepted): each line goes
  // to `announcer`, from the thread that answered; nowhere without one.
  void setAnnouncer(std::function<void(const std::string& line)> announcer);
  void announce(const std::string& line) const;

  struct State;

private:
  std::shared_ptr<State> state_;
};

// The routes every run starts with: authentication, the genre list, the Last.fm web service
// (LastFm.h), Facebook's Graph "/me" and the Facebook token exchanges (Facebook.h), the pictures
// (addPictureRoutes), the account calls (UserAccounts.h), the Twitter API (Twitter.h), the older
// catalogue (addCatalogueRoutes), the video-event tracker (Tracker.h), the user's playlists
// (UserPlaylists.h), the ad server (AdServer.h), the streams and recommendations
// (addMediaRoutes), the TV channel's schedule and Wi-Fi rule (addTVRoutes) and the artist matching
// (ArtistMatch.h), then the Facebook friends and their playlists (FacebookFriends.h) and the web pages
// the settings name (addWebPageRoutes). The authentication
// answers "passed" (fixtures/v2/authentication.json); fixtures/v2/authentication/ holds a reply for
// every other outcome, for replaceFixture.
void addStandardRoutes(Service& service);
// Web pictures under "/images/" and the Graph picture-crop query "/fql" (PictureRoutes.cpp).
void addPictureRoutes(Service& service);
// The older catalogue fetches (artist, video, playlist, entity links, renditions) and the play
// beacons (CatalogueRoutes.cpp).
void addCatalogueRoutes(Service& service);
// The streams players fetch and the recommendation sessions of continuous play (MediaRoutes.cpp).
void addMediaRoutes(Service& service);
// The search service (look-ahead, videos, artists) and the artists' tour dates (SearchRoutes.cpp).
void addSearchRoutes(Service& service);
// The TV channel's schedule (built around the service's current time) and Wi-Fi rule (TVRoutes.cpp).
void addTVRoutes(Service& service);
// The music map's trending list, the most-viewed-today pages and the two geocoders (MapRoutes.cpp).
void addMusicMapRoutes(Service& service);
// The artists list and the web site's two show feeds (ListRoutes.cpp).
void addListRoutes(Service& service);
// The web pages the application opens or shows: the about page, the maps page and the site's
// other pages the settings name (WebPages.cpp).
void addWebPageRoutes(Service& service);

}  // namespace zarn::service
