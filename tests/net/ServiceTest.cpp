/*
 * Tests the service that stands in for the remote API, mostly over real HTTP through URLLoader
 * and, in the second namespace, by calling Service::answer directly on a Service built over a
 * temporary fixtures folder. The fixture sets the apiBaseUrl setting first, and each test gets the
 * running service through service(). The status helper reduces a round trip to its status code.
 * Tests on the running service add routes, faults and request-log limits to it. Each later
 * assertion reads the state those calls leave behind: recorded requests, the clock, or what is
 * captured on standard error.
 */
#include "service/Service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Settings.h"
#include "platform/foundation/URLLoader.h"
#include "platform/foundation/Value.h"
#include "service/ClockControl.h"
#include "service/FixtureSwap.h"
#include "service/UserAccounts.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::service::Fault;
using zarn::service::Reply;
using zarn::service::Request;

// Every test in this document derives from this fixture, including those in service_fixture_test,
// which sees it because it is in the same file.
class ServiceTest : public zarn::test::EnvironmentTest {
protected:
  // Runs before any test calls service(); the routing test then expects the started service to
  // report this same setting as its base URL.
  void SetUp() override { ns::Settings::setForTesting("apiBaseUrl", "https://api.zarn.example/mobile"); }

  // Sends a blocking request to the service's base URL plus path and keeps only the status, which
  // is 0 when no response arrives, as with a dropped fault.
  int status(const std::string& method, const std::string& path) {
    ns::URLRequest request;
    request.method = method;
    request.url = service().baseUrl() + path;
    return ns::URLLoader::send(request).statusCode;
  }
  // Calls LocalService::start on every use, so tests take the reference once and reuse it.
  zarn::service::Service& service() { return zarn::test::LocalService::start(); }
};

TEST_F(ServiceTest, RoutesByMethodAndPatternWithParameters) {
  auto& s = service();
  EXPECT_EQ(ns::Settings::string("apiBaseUrl"), s.baseUrl());  // base URLs point at the service

  // ":isrc" binds one path segment between the prefix and ".json", and the value reaches the
  // handler percent-decoded, so "US%20UV71" arrives as "US UV71".
  s.route("GET", "/v1/clip/:isrc.json", [](const Request& r) { return Reply::json({{"isrc", r.params.at("isrc")}}); });
  // "*" binds everything after the prefix, slashes included, so "/v1/url/playlist/42" gives
  // "playlist/42".
  s.route("GET", "/v1/url/*", [](const Request& r) { return Reply::text(r.params.at("*")); });
  // The second argument of Reply::json is the status, so this route answers 202 instead of the
  // default 200.
  s.route("DELETE", "/v1/userplaylist.json", [](const Request&) { return Reply::json({{"success", true}}, 202); });

  EXPECT_EQ(status("GET", "/v1/clip/US%20UV71.json"), 200);
  EXPECT_EQ(s.requests().back().params.at("isrc"), "US UV71");
  // An empty segment does not satisfy ":isrc", and neither does one containing a slash on the next
  // line.
  EXPECT_EQ(status("GET", "/v1/clip/.json"), 404);
  EXPECT_EQ(status("GET", "/v1/clip/a/b.json"), 404);
  EXPECT_EQ(status("GET", "/v1/url/playlist/42"), 200);
  EXPECT_EQ(s.requests().back().params.at("*"), "playlist/42");
  EXPECT_EQ(status("DELETE", "/v1/userplaylist.json"), 202);
  // Routes are keyed by method as well as pattern, so a GET to a path routed only for DELETE is a
  // 404.
  EXPECT_EQ(status("GET", "/v1/userplaylist.json"), 404);
}

// The clock of a service run as a program, set by a client on a manual clock, stands where it was set.
TEST_F(ServiceTest, TheServiceClockStandsWhereTheClientSetsIt) {
  // The clock starts at a fixed wall time, and addClockControl registers the PUT /control/clock
  // route that moves it.
  auto clock = std::make_shared<zarn::service::ServiceClock>(ns::WallTime(std::chrono::seconds(1767268800)));
  zarn::service::addClockControl(service(), clock);
  // "at" is read as fractional seconds: 1767272400.5 s is 1767272400500 ms, the value built here.
  const ns::WallTime set(std::chrono::milliseconds(1767272400500));
  EXPECT_EQ(status("PUT", "/control/clock?at=1767272400.5"), 204);
  EXPECT_EQ(clock->now(), set);
  // Empty, non-numeric, negative, trailing-garbage and NaN values each get 400, and the check
  // after the loop shows none of them moved the clock.
  for (const std::string bad : {"", "soon", "-1", "12x", "nan"}) {
    EXPECT_EQ(status("PUT", "/control/clock?at=" + bad), 400) << bad;
  }
  EXPECT_EQ(clock->now(), set);
}

TEST_F(ServiceTest, KeepsEveryRequestOrOnlyTheLatestWhenAsked) {
  auto& s = service();
  // Clears what earlier requests left in the log, so only the three sent below are seen.
  s.clearRequests();
  for (const char* path : {"/a", "/b", "/c"}) status("GET", path);
  const auto targets = [&] {
    std::vector<std::string> seen;
    for (const auto& request : s.requests()) seen.push_back(request.target);
    return seen;
  };
  EXPECT_EQ(targets(), (std::vector<std::string>{"/a", "/b", "/c"}));
  // Trims the existing log at once to its last two entries and then caps it, so "/d" pushes "/b"
  // out.
  s.keepLatestRequests(2);
  EXPECT_EQ(targets(), (std::vector<std::string>{"/b", "/c"}));
  status("GET", "/d");
  EXPECT_EQ(targets(), (std::vector<std::string>{"/c", "/d"}));
  // Lifts the cap again by setting it to the largest size_t, so later requests to this service are
  // all kept.
  s.keepLatestRequests(std::numeric_limits<std::size_t>::max());
}

TEST_F(ServiceTest, AFaultCanBeLimitedToSomeRequests) {
  auto& s = service();
  // A fault answers with this status, body and content type in place of the route.
  Fault once = Fault::status(503, "busy", "text/plain");
  // With times set to 1 the fault is used up by the first matching request, and the next one gets
  // the normal fixture reply.
  once.times = 1;
  s.inject("GET", "/v1/genre/list.json", once);
  EXPECT_EQ(status("GET", "/v1/genre/list.json"), 503);
  EXPECT_EQ(status("GET", "/v1/genre/list.json"), 200);
  // A dropped fault closes the connection without a reply, which the client reports as status 0.
  s.inject("GET", "/v1/genre/list.json", Fault::dropped());
  EXPECT_EQ(status("GET", "/v1/genre/list.json"), 0);
  s.clearFaults();
  EXPECT_EQ(status("GET", "/v1/genre/list.json"), 200);
}

TEST_F(ServiceTest, ARequestWithSideEffectsIsNeverSentTwice) {
  auto& s = service();
  s.route("POST", "/v1/userplaylist.json", [](const Request&) { return Reply::json({{"success", true}}); });
  s.inject("POST", "/v1/userplaylist.json", Fault::dropped());
  // The GET leaves a kept-alive connection, so the POST goes out on a reused one that the fault
  // then drops; a client that resent on a lost reused connection would record two POSTs.
  ASSERT_EQ(status("GET", "/v1/genre/list.json"), 200);  // leaves an open connection to reuse
  EXPECT_EQ(status("POST", "/v1/userplaylist.json"), 0);
  // Exactly one POST reached the service, so the dropped request was not retried.
  EXPECT_EQ(s.requestsTo("/v1/userplaylist.json").size(), 1u);
}

TEST_F(ServiceTest, RepliesAreCompressedOnlyAboveTheThresholdAndWithAnAcceptedCoding) {
  auto& s = service();
  // Sixty repeated records make a body well past the compression threshold, while the short JSON
  // below stays under it.
  std::string large = "[";
  for (int i = 0; i < 60; ++i) large += R"({"isrc":"USUV71300001","title":"A title"},)";
  large += "{}]";
  const std::string small = R"({"success":true})";
  s.route("GET", "/v1/large.json", [&](const Request&) { return Reply::text(large, "application/json"); });
  s.route("GET", "/v1/small.json", [&](const Request&) { return Reply::text(small, "application/json"); });
  s.route("GET", "/v1/large.bin", [&](const Request&) { return Reply::text(large, "application/octet-stream"); });

  struct Case {
    std::string path;
    std::optional<std::string> acceptEncoding;  // nothing: what the client advertises itself
    std::optional<std::string> coding;
  };
  // gzip is chosen from the client's own "gzip, deflate"; "gzip;q=0" rules gzip out, leaving
  // deflate; br and identity get no coding; the small body and the octet-stream body are never
  // compressed.
  const Case cases[] = {
      {"/v1/large.json", std::nullopt, "gzip"},           {"/v1/large.json", "deflate", "deflate"},
      {"/v1/large.json", "gzip;q=0, deflate", "deflate"}, {"/v1/large.json", "br", std::nullopt},
      {"/v1/large.json", "identity", std::nullopt},       {"/v1/small.json", std::nullopt, std::nullopt},
      {"/v1/large.bin", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.acceptEncoding.value_or("(default)"));
    // Only the URL is set, so the method is whatever URLRequest defaults to.
    ns::URLRequest request{.url = s.baseUrl() + c.path};
    if (c.acceptEncoding) request.headers = {{"Accept-Encoding", *c.acceptEncoding}};
    const ns::URLResponse response = ns::URLLoader::send(request);
    ASSERT_EQ(response.statusCode, 200);
    // header returns an optional, which is empty when the reply was sent uncompressed.
    EXPECT_EQ(response.header("Content-Encoding"), c.coding);
    EXPECT_EQ(response.body, c.path == "/v1/small.json" ? small : large);  // decoded by the client
    if (!c.acceptEncoding) {
      // With no header given, the service must have received the client's default offer.
      EXPECT_EQ(ns::headerValue(s.requests().back().headers, "Accept-Encoding"), "gzip, deflate");
    }
  }
}

TEST_F(ServiceTest, TheListsComeInTheOrderAndGenreAskedFor) {
  auto& s = service();
  const auto names = [&](const std::string& target) {
    ns::URLRequest request;
    request.url = s.baseUrl() + target;
    // Parses with no callback and with exceptions off.
    const ns::Value reply = ns::Value::parse(ns::URLLoader::send(request).body, nullptr, false);
    std::vector<std::string> seen;
    for (const auto& record : reply.value("result", ns::Value::array())) {
      // Video records carry "title" and artist records carry "name", so the lookup tries "title"
      // first and falls back to "name".
      seen.push_back(record.value("title", record.value("name", std::string())));
    }
    return seen;
  };
  // Clamps n to the list's size, so a list shorter than n is returned whole instead of being read
  // past its end.
  const auto first = [](const std::vector<std::string>& all, std::size_t n) {
    return std::vector<std::string>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(n, all.size())));
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(first(names("/v1/video/list.json?offset=0&max=40&order=MostViewedToday"), 2),
            (Names{"Amber Hearts", "Broken Hearts"}));
  EXPECT_EQ(first(names("/v1/video/list.json?offset=40&max=40&order=MostRecent"), 2),
            (Names{"Jade Mirrors", "Iron Mirrors"}));
  EXPECT_EQ(first(names("/v1/video/list.json?offset=0&max=40&order=MostFavoritedThisMonth"), 2),
            (Names{"Broken Hearts", "Distant Hearts"}));
  EXPECT_EQ(first(names("/v1/artist/list.json?offset=40&max=40&order=MostFavoritedThisMonth"), 2),
            (Names{"Bram Thorne", "Dov Thorne"}));
  // Only 10 artists remain past offset 80 even though max is 40.
  EXPECT_EQ(names("/v1/artist/list.json?offset=80&max=40&order=MostViewedToday").size(), 10u);

  // One seed, one order; another seed, another.
  const Names shuffled = names("/v1/video/list.json?offset=0&max=100&order=Random&r=1767268800.000000");
  // The same "r" seed must give the same order twice, a different seed a different one, and either
  // must differ from a fixed order.
  EXPECT_EQ(names("/v1/video/list.json?offset=0&max=100&order=Random&r=1767268800.000000"), shuffled);
  EXPECT_NE(names("/v1/video/list.json?offset=0&max=100&order=Random&r=1767268801.000000"), shuffled);
  EXPECT_NE(shuffled, names("/v1/video/list.json?offset=0&max=100&order=MostViewedToday"));

  // "rock": its bytes add up to 431, 2 past a multiple of 13, so places 3, 16, ... 250.
  const Names rock = names("/v1/video/list.json?offset=0&max=40&genres=rock&order=MostViewedToday");
  // Places 3, 16, ... 250 step by 13: (250 - 3) / 13 = 19 steps, hence 20 videos, all fitting in a
  // page of 40.
  ASSERT_EQ(rock.size(), 20u);
  EXPECT_EQ(rock.front(), "Crimson Hearts");
  EXPECT_EQ(rock.back(), "Zero Engines");
  // Within the genre, MostRecent puts first the video that MostViewedToday put last.
  EXPECT_EQ(names("/v1/video/list.json?offset=0&max=40&genres=rock&order=MostRecent").front(), "Zero Engines");
  // "%26" and "%20" decode to "&" and a space, and the genre so named still finds videos.
  EXPECT_FALSE(names("/v1/video/list.json?offset=0&max=40&genres=r%26b%20soul").empty());
}

// The search finds what the catalogue holds, so that each suggestion finds what it names.
TEST_F(ServiceTest, TheSearchFindsTheCatalogueByName) {
  auto& s = service();
  const auto reply = [&](const std::string& target) {
    ns::URLRequest request;
    request.url = s.baseUrl() + target;
    return ns::Value::parse(ns::URLLoader::send(request).body, nullptr, false);
  };
  const auto names = [&](const std::string& target, const char* key) {
    std::vector<std::string> seen;
    const ns::Value answered = reply(target);
    for (const auto& record : answered.at("result")) seen.push_back(record.value(key, std::string()));
    return seen;
  };
  using Names = std::vector<std::string>;
  // The lookahead result is a bare array of strings, converted with get<Names>.
  const Names suggested = reply("/v1/lookahead.json?q=ana").at("result").get<Names>();
  EXPECT_EQ(suggested, (Names{"Ana Lark"}));
  // The suggestion must find itself: the search on the same prefix names exactly what was
  // suggested, and the next line shows letter case does not matter.
  EXPECT_EQ(names("/v1/search/artists.json?q=ana&offset=0&max=25", "name"), suggested);
  EXPECT_EQ(names("/v1/search/artists.json?q=ana%20LARK&offset=0&max=25", "name"), suggested);
  const ns::Value named = reply("/v1/search/artists.json?q=ana%20lark&offset=0&max=25");
  // The full name matches one artist, with id 4711, and the reply reports total 1.
  EXPECT_EQ(named.at("result")[0].value("id", 0), 4711);
  EXPECT_EQ(named.value("total", 0), 1);
  // Offset 25 is past the single match, so that page is empty.
  EXPECT_TRUE(reply("/v1/search/artists.json?q=ana%20lark&offset=25&max=25").at("result").empty());
  EXPECT_EQ(names("/v1/search/videos.json?q=ana&offset=0&max=25", "title"),
            (Names{"Northern Lights", "Harbour Lights", "Paper Boats"}));
  // A term nobody has finds nothing, whatever its letters.
  for (const std::string term : {"zzqx", "Ana%C3%AFs", "Ana%20%F0%9F%8E%B5"}) {
    for (const char* kind : {"videos", "artists"}) {
      const ns::Value found = reply(std::string("/v1/search/") + kind + ".json?q=" + term + "&offset=0&max=25");
      EXPECT_TRUE(found.at("result").empty()) << kind << " " << term;
      EXPECT_EQ(found.value("total", -1), 0) << kind << " " << term;
    }
    EXPECT_TRUE(reply("/v1/lookahead.json?q=" + term).at("result").empty()) << term;
  }
  // A name that ends with a number is a name like any other; only a made term pages through a made
  // list, of the length it names.
  struct Paged {
    const char* term;
    int total;  // -1: no total given
    std::size_t onFirstPage;
  };
  // Names ending in a number find nothing; "made:N" pages through N made records, in either letter
  // case, so 40 gives a full first page of 25; "made:61" finds nothing; "made:no-total" gives 3
  // records with no "total" field.
  for (const auto& [term, total, onFirstPage] :
       {Paged{"sum%2041", 0, 0}, Paged{"lark%2040", 0, 0}, Paged{"made%3A40", 40, 25}, Paged{"MADE%3A3", 3, 3},
        Paged{"made%3A61", 0, 0}, Paged{"made%3Ano-total", -1, 3}}) {
    for (const char* kind : {"videos", "artists"}) {
      SCOPED_TRACE(std::string(kind) + " " + term);
      const ns::Value found = reply(std::string("/v1/search/") + kind + ".json?q=" + term + "&offset=0&max=25");
      EXPECT_EQ(found.at("result").size(), onFirstPage);
      EXPECT_EQ(found.value("total", -1), total);
    }
  }
  // The second page of the made list of 40 starts at record 26, counted from 1.
  EXPECT_EQ(names("/v1/search/artists.json?q=made%3A40&offset=25&max=25", "name").front(), "Search Artist 26");
}

// What a video, an artist on tour and a typed ISRC resolve to.
TEST_F(ServiceTest, RecordsResolveWhateverTheirLetterCaseAndToursHaveDates) {
  auto& s = service();
  const auto get = [&](const std::string& target) {
    ns::URLRequest request;
    request.url = s.baseUrl() + target;
    // Sends the private key from the settings, as the application does.
    request.headers = {{"X-ZARN-Private-Key", ns::Settings::string("apiPrivateKeyStandardPhone")}};
    const auto response = ns::URLLoader::send(request);
    // Pairs the status with the parsed body, so callers can check either.
    return std::pair{response.statusCode, ns::Value::parse(response.body, nullptr, false)};
  };
  // The application lower-cases the ISRC typed after "isrc:".
  EXPECT_EQ(get("/v1/video/usv111300001.json?extended=true").second["result"].value("title", ""), "Northern Lights");
  // A lower-cased ISRC resolves to the record, which gives the ISRC back in upper case.
  EXPECT_EQ(get("/v1/video/usmvt0000003.json").second["result"].value("isrc", ""), "USMVT0000003");

  struct Case {
    std::string artist;
    bool onTour;
  };
  for (const auto& [artist, onTour] :
       {Case{"7003", true}, Case{"7001", false}, Case{"4711", true}, Case{"4720", false}}) {
    SCOPED_TRACE(artist);
    EXPECT_EQ(get("/v1/artist/" + artist + ".json").second["result"].value("on_tour", false), onTour);
    const ns::Value dates = get("/v1/artist/" + artist + "/tours.json").second["result"];
    // An artist has tour dates exactly when the record's "on_tour" flag is set.
    EXPECT_EQ(!dates.empty(), onTour);
    for (const auto& date : dates) {
      // Entries that are not objects, or that have no event page, are skipped.
      if (!date.is_object() || !date.contains("eventurl")) continue;
      const std::string page = date.value("eventurl", "");
      // Event pages must be written with this service's own base URL, so stripping that prefix
      // gives a path the service itself answers.
      ASSERT_TRUE(page.starts_with(s.baseUrl() + "/tickets/event/")) << page;
      EXPECT_EQ(get(page.substr(s.baseUrl().size())).first, 200);
    }
  }
  // An artist's Twitter profile and a tweet's @name, and an ad's learn-more page.
  for (const char* page : {"/analark", "/miravale", "/ads/first"}) EXPECT_EQ(get(page).first, 200) << page;
  // A path that neither a route nor a fixture answers is a 404.
  EXPECT_EQ(get("/not%20a%20name").first, 404);
}

// Continuous play: each session begins where its key leads and never plays a video twice.
TEST_F(ServiceTest, ARecommendationSessionPlaysTheCatalogueWithoutARepeat) {
  auto& s = service();
  const auto get = [&](const std::string& target) {
    ns::URLRequest request;
    request.url = s.baseUrl() + target;
    return ns::Value::parse(ns::URLLoader::send(request).body, nullptr, false);
  };
  std::set<std::string> firsts;
  // Sessions are keyed by a video, an artist or a genre; the part after the slash is that video's
  // ISRC, or the name.
  for (const std::string key : {"Video/USV111300001", "Video/USMVT0000017", "Artist/the-drivers", "Genre/rock"}) {
    SCOPED_TRACE(key);
    // CreateSession returns the session id together with its first video.
    const ns::Value opened = get("/v1/recommendation/CreateSession/" + key + ".json")["result"];
    const std::string session = opened.value("session_id", "");
    std::vector<ns::Value> played = {opened["recommended_video"]};
    // Thirty further videos, 31 in all, must not repeat and must not be the video the key names.
    for (int i = 0; i < 30; ++i)
      played.push_back(get("/v1/recommendation/GetNextVideo/" + session + ".json")["result"]["recommended_video"]);
    std::set<std::string> isrcs;
    for (const auto& video : played) {
      const std::string isrc = video.value("isrc", "");
      // insert reports false for an ISRC already seen, which flags the repeat.
      EXPECT_TRUE(isrcs.insert(isrc).second) << isrc << " again";
      EXPECT_NE(isrc, key.substr(key.find('/') + 1)) << "the video the session began with";
      // The video as every other reply gives it.
      const ns::Value record = get("/v1/video/" + isrc + ".json")["result"];
      EXPECT_EQ(video.value("title", ""), record.value("title", "")) << isrc;
      EXPECT_EQ(video["artists_main"][0]["name"], record["artists_main"][0]["name"]) << isrc;
    }
    firsts.insert(played.front().value("isrc", ""));
  }
  // The four keys must lead to four different first videos.
  EXPECT_EQ(firsts.size(), 4u) << "every session begins with a video of its own";
  // By artist, the artist's videos come first.
  const ns::Value drivers = get("/v1/recommendation/CreateSession/Artist/the-drivers.json")["result"];
  // A session opened by artist starts with one of that artist's videos.
  EXPECT_EQ(drivers["recommended_video"]["artists_main"][0]["name"], "The Drivers");
}

}  // namespace

namespace service_fixture_test {

// A fixture file needs no route: a GET (or HEAD) of its path is answered with it, but never a file
// of the service's own tables, nor one a link leads to outside the fixtures folder. A request that
// neither a route nor a file answers is a 404, and a line on standard error names it and the file
// looked for (a screen test that fails on an empty list prints it).
TEST_F(ServiceTest, AFixtureWithoutARouteIsServedAndAMissingOneIsNamed) {
  namespace fs = std::filesystem;
  // env.home() is the test environment's folder, so everything built here lives outside the shared
  // service's fixtures.
  const fs::path fixtures = env.home() / "fixtures";
  fs::create_directories(fixtures / "v1" / "new");
  fs::create_directories(fixtures / "private");
  // The one fixture that should be served; the others are the private table, a file outside the
  // folder, and three links: one leading outside, one to the table, one staying inside.
  std::ofstream(fixtures / "v1" / "new" / "list.json") << R"({"success": true, "result": [1, 2]})";
  std::ofstream(fixtures / "private" / "accounts.json") << R"({"fan@example.com": {"password": "secret"}})";
  std::ofstream(env.home() / "elsewhere.json") << R"({"secret": true})";
  fs::create_symlink(env.home() / "elsewhere.json", fixtures / "v1" / "new" / "out.json");
  fs::create_symlink(fixtures / "private" / "accounts.json", fixtures / "v1" / "new" / "tables.json");
  fs::create_symlink(fixtures / "v1" / "new" / "list.json", fixtures / "v1" / "new" / "same.json");
  // This Service is never started: requests go straight to answer, with no network between.
  zarn::service::Service service(fixtures);
  const auto get = [&](const std::string& method, const std::string& path) {
    Request request;
    request.method = method;
    request.path = request.target = path;
    // answer returns a reply handle that the loop asserts is present before reading it.
    return service.answer(request);
  };

  struct Case {
    const char* method;
    const char* path;
    int status;
  };
  const Case cases[] = {
      {"GET", "/v1/new/list.json", 200},
      {"HEAD", "/v1/new/list.json", 200},
      {"GET", "/v1/new/same.json", 200},  // a link that stays inside
      {"GET", "/v1/new/missing.json", 404},
      {"POST", "/v1/new/list.json", 404},
      {"GET", "/../fixtures/v1/new/list.json", 404},
      {"GET", "/private/accounts.json", 404},
      {"HEAD", "/private/accounts.json", 404},
      {"GET", "/v1/new/../../private/accounts.json", 404},
      {"GET", "/v1/new/out.json", 404},     // a link out of the folder
      {"GET", "/v1/new/tables.json", 404},  // a link to the service's tables
  };
  // Captures standard error for the whole loop so that the 404 lines can be matched afterwards.
  testing::internal::CaptureStderr();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    const auto reply = get(c.method, c.path);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status);
    if (c.status == 200) {
      EXPECT_EQ(reply->contentType, "application/json");
      EXPECT_EQ(reply->body, R"({"success": true, "result": [1, 2]})");
    } else {
      // No refused reply may carry the contents of the table or of the outside file.
      EXPECT_EQ(reply->body.find("secret"), std::string::npos) << reply->body;
    }
  }
  const std::string said = testing::internal::GetCapturedStderr();
  for (const auto& c : cases) {
    // The line must appear for each 404 case and for no 200 case, with method and path as
    // requested.
    const std::string line = std::string("404 ") + c.method + " " + c.path + ": no route answers it";
    EXPECT_EQ(said.find(line) != std::string::npos, c.status == 404) << line << "\n" << said;
  }
  // The line for a missing fixture also names the full path of the file looked for under the
  // fixtures folder.
  EXPECT_NE(said.find((fixtures / "v1/new/missing.json").string()), std::string::npos) << said;
}

// The service's own tables are never served, in the fixtures it ships with either.
TEST_F(ServiceTest, TheServicesOwnTablesAreNeverServed) {
  // These paths name the running service's own tables, and each must come back 404 with no
  // password in the body.
  for (const char* path : {"/private/accounts.json", "/private/lastfm-accounts.json", "/private/facebook-accounts.json",
                           "/v1/user/accounts.json", "/2.0/accounts.json"}) {
    ns::URLRequest request;
    request.url = service().baseUrl() + path;
    const auto response = ns::URLLoader::send(request);
    EXPECT_EQ(response.statusCode, 404) << path;
    EXPECT_EQ(response.body.find("password"), std::string::npos) << path;
  }
}

// No route reads the service's own tables, whatever path or planted link leads there: not the
// pictures, not a fixture route, not a swapped fixture; the service itself still reads them, even
// when their folder is a link.
TEST_F(ServiceTest, NoRouteReadsTheServicesOwnTablesThroughALink) {
  namespace fs = std::filesystem;
  // The real table sits in "vault"; "private" is a directory link to it, and more links under
  // images lead there by other ways, next to a decoy table in images.
  const fs::path fixtures = env.home() / "fixtures";
  fs::create_directories(fixtures / "images");
  fs::create_directories(fixtures / "vault");
  std::ofstream(fixtures / "vault" / "accounts.json")
      << R"({"fan@example.com": {"password": "secret", "user_id": "1001", "session_token": "st-1"}})";
  // A relative link target resolves from the link's own folder, so "vault" here and "../private"
  // below both stay inside fixtures.
  fs::create_directory_symlink("vault", fixtures / "private");
  fs::create_directory_symlink("../private", fixtures / "images" / "p");
  fs::create_directory_symlink("../vault", fixtures / "images" / "v");
  fs::create_symlink("../vault/accounts.json", fixtures / "images" / "accounts.png");
  std::ofstream(fixtures / "images" / "cover.json") << R"({"fan@example.com": {"password": "cover"}})";
  zarn::service::Service service(fixtures);
  zarn::service::addPictureRoutes(service);
  zarn::service::addUserAccountRoutes(service);
  // A fixture route whose file is reached through the "p" link to the private folder.
  service.fixture("GET", "/tables.json", "images/p/accounts.json");
  const auto answer = [&](const std::string& method, const std::string& path, const std::string& body = {}) {
    Request request;
    request.method = method;
    request.path = request.target = path;
    request.headers = {{"X-ZARN-Private-Key", ns::Settings::string("apiPrivateKeyStandardPhone")}};
    request.body = body;
    return service.answer(request);
  };

  testing::internal::CaptureStderr();
  for (const char* path :
       {"/images/p/accounts.json", "/images/v/accounts.json", "/images/accounts.png",
        "/images/..%2Fprivate%2Faccounts.json", "/vault/accounts.json", "/private/accounts.json", "/tables.json"}) {
    SCOPED_TRACE(path);
    const auto reply = answer("GET", path);
    ASSERT_TRUE(reply);
    // Any error status passes; what matters is that no reply reveals the table.
    EXPECT_GE(reply->status, 400);
    EXPECT_EQ(reply->body.find("secret"), std::string::npos) << reply->body;
  }
  // Reads and discards the captured 404 lines, which are not under test here.
  testing::internal::GetCapturedStderr();
  for (const char* file : {"private/accounts.json", "vault/accounts.json", "images/p/accounts.json"}) {
    EXPECT_FALSE(service.readFixture(file)) << file;
  }
  // parse reads "path=file", and applying a swap onto a file reached through a link into the
  // tables is refused.
  EXPECT_FALSE(zarn::service::FixtureSwap::parse("/a.json=images/v/accounts.json")->applyTo(service));

  // The service itself still reads its accounts table, even though the private folder is a link.
  EXPECT_TRUE(service.readPrivateTable(zarn::service::kAccountsTable));
  EXPECT_FALSE(service.readPrivateTable("images/cover.json")) << "a table is read from its own folder only";
  // The account routes can sign in with the credentials in the linked table, which shows they read
  // it through the service.
  const auto signedIn = answer("POST", "/v1/user/login.json", "username=fan%40example.com&password=secret");
  ASSERT_TRUE(signedIn);
  EXPECT_EQ(signedIn->status, 200) << signedIn->body;
}

// Every reply names the service by its address, however many times and however long the reply.
TEST_F(ServiceTest, TheServicesAddressIsWrittenWhereverAReplyNamesIt) {
  auto& s = service();
  std::string body;
  // Roughly 3.4 MB of 100000 placeholders, to check the rewrite covers a large body and not only
  // its start.
  for (int i = 0; i < 100000; ++i) body += "http://127.0.0.1/images/" + std::to_string(i) + ".png,";
  s.route("GET", "/many.txt", [&body](const Request&) { return Reply::text(body); });
  s.route("GET", "/few.txt", [](const Request&) { return Reply::text("[http://127.0.0.1/a http://127.0.0.1/]"); });
  ns::URLRequest request;
  request.url = s.baseUrl() + "/few.txt";
  EXPECT_EQ(ns::URLLoader::send(request).body, "[" + s.baseUrl() + "/a " + s.baseUrl() + "/]");
  request.url = s.baseUrl() + "/many.txt";
  std::string expected;
  for (int i = 0; i < 100000; ++i) expected += s.baseUrl() + "/images/" + std::to_string(i) + ".png,";
  // Uses EXPECT_TRUE on == so that a failure does not print both multi-megabyte bodies as
  // EXPECT_EQ would.
  EXPECT_TRUE(ns::URLLoader::send(request).body == expected) << "the address is not where each placeholder was";
}

// The routes answer only for what the service holds: a short link for a video or playlist it has,
// a picture for a Facebook id; anything else is a 404, named on standard error where a route
// claims the path but has no fixture for it.
TEST_F(ServiceTest, RoutesAnswerOnlyForWhatTheServiceHolds) {
  auto& s = service();
  struct Case {
    const char* target;
    int status;
    const char* contentType;
  };
  // Short links accept an ISRC in either case and playlists by id or name; album links are not
  // handled; picture replies are PNG whatever their query; every 404 here is JSON.
  const Case cases[] = {
      {"/v1/url/video/USMVT0000001.json", 200, "application/json"},
      {"/v1/url/video/usmvt0000001.json", 200, "application/json"},
      {"/v1/url/video/NOSUCH000001.json", 404, "application/json"},
      {"/v1/url/playlist/701.json", 200, "application/json"},
      {"/v1/url/playlist/road-trip-mix.json", 200, "application/json"},
      {"/v1/url/playlist/sp-seed-1.json", 200, "application/json"},
      {"/v1/url/playlist/local-1402.json", 404, "application/json"},  // made on the device, stored nowhere
      {"/v1/url/album/701.json", 404, "application/json"},
      {"/100000000000301/picture", 200, "image/png"},
      {"/100000000000301/picture?type=large", 200, "image/png"},
      {"/me/picture", 404, "application/json"},
      {"/v1/playlist/9999.json", 404, "application/json"},
      {"/v1/artist/123456789.json", 404, "application/json"},
      {"/images/no-such-picture.png", 404, "application/json"},
      {"/v1/recommendation/GetNextVideo/no-such-session.json", 404, "application/json"},
      {"/streams/no-such-stream.m3u8", 404, "application/json"},
  };
  // Standard error is captured so that each 404 can be checked for its own line.
  testing::internal::CaptureStderr();
  for (const auto& c : cases) {
    ns::URLRequest request;
    request.url = s.baseUrl() + c.target;
    const auto response = ns::URLLoader::send(request);
    EXPECT_EQ(response.statusCode, c.status) << c.target;
    EXPECT_EQ(response.header("Content-Type").value_or(""), c.contentType) << c.target;
    if (std::string_view(c.target).starts_with("/v1/url/") && c.status == 200) {
      EXPECT_NE(response.body.find("\"short_url\""), std::string::npos) << c.target;
    }
  }
  const std::string said = testing::internal::GetCapturedStderr();
  // Every 404 names itself, whichever route answered it.
  for (const auto& c : cases) {
    // The logged line carries the path without its query, so anything from "?" on is cut off
    // before matching.
    const std::string path = std::string(c.target).substr(0, std::string_view(c.target).find('?'));
    EXPECT_EQ(said.find("zarn-service: 404 GET " + path + ": ") != std::string::npos, c.status == 404) << path << "\n"
                                                                                                       << said;
  }
  // Pictures, fixture routes and catalogue routes each give their own reason after the path.
  EXPECT_NE(said.find("404 GET /images/no-such-picture.png: there is no picture no-such-picture.png"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("404 GET /v1/playlist/9999.json: there is no fixture file v1/playlist/9999.json"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("404 GET /v1/artist/123456789.json: there is no fixture file v1/artist/123456789.json, and "
                      "the catalogue holds no such id"),
            std::string::npos)
      << said;
}

// An invitation is a post on the friend's wall; the friends list says so from then on, to the one
// who invited.
TEST_F(ServiceTest, AnInvitationPostedIsSentFromThenOn) {
  auto& s = service();
  const auto post = [&](const std::string& wall, const std::string& token) {
    ns::URLRequest request;
    request.method = "POST";
    request.url = s.baseUrl() + "/" + wall + "/feed";
    // With no token there is no Authorization header, which is the case that gets 400.
    if (!token.empty()) request.headers = {{"Authorization", "Bearer " + token}};
    request.body = "message=Join+me";
    return ns::URLLoader::send(request);
  };
  const auto invited = [&](const std::string& token) {
    ns::URLRequest request;
    request.method = "POST";
    request.url = s.baseUrl() + "/v1/user/getfacebookfriends.json";
    // The same session token is used each time, so only the access token tells which inviter is
    // asking.
    request.headers = {{"X-ZARN-Session-Token", "st-1001-9f2c"}};
    request.body = "accessToken=" + token;
    std::set<std::string> sent;
    const auto reply = ns::Value::parse(ns::URLLoader::send(request).body, nullptr, false);
    // Only people not yet on the service carry the "sent_invite" flag that is counted here.
    for (const auto& person : reply["result"]["friends_not_on_zarn"]) {
      if (person.value("sent_invite", false)) sent.insert(person.value("facebook_id", std::string()));
    }
    return sent;
  };
  using Ids = std::set<std::string>;
  // Before any post, the fixtures already mark one friend as invited.
  EXPECT_EQ(invited("EAAmaren"), (Ids{"100000000000302"}));
  EXPECT_EQ(post("100000000000301", "").statusCode, 400) << "a post needs a token";
  const auto posted = post("100000000000301", "EAAmaren");
  EXPECT_EQ(posted.statusCode, 200);
  // The reply carries a post id beginning with the prefix checked here.
  EXPECT_NE(posted.body.find("\"id\":\"100004729251734_"), std::string::npos) << posted.body;
  // A post to "me" also succeeds, but the next check shows it adds nobody to the invited set.
  EXPECT_EQ(post("me", "EAAmaren").statusCode, 200);
  EXPECT_EQ(invited("EAAmaren"), (Ids{"100000000000301", "100000000000302"}));
  // Invitations are kept per inviter, so another token still sees only the friend invited in the
  // fixtures.
  EXPECT_EQ(invited("sam-rivers.EAAsam"), (Ids{"100000000000302"})) << "someone else's invitation";
}

}  // namespace service_fixture_test
