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
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::service::Fault;
using zarn::service::Reply;
using zarn::service::Request;

class ServiceTest : public zarn::test::EnvironmentTest {
protected:
  void SetUp() override { ns::Settings::setForTesting("apiBaseUrl", "https://api.zarn.example/mobile"); }

  int status(const std::string& method, const std::string& path) {
    ns::URLRequest request;
    request.method = method;
    request.url = service().baseUrl() + path;
    return ns::URLLoader::send(request).statusCode;
  }
  zarn::service::Service& service() { return zarn::test::LocalService::start(); }
};

TEST_F(ServiceTest, RoutesByMethodAndPatternWithParameters) {
  auto& s = service();
  EXPECT_EQ(ns::Settings::string("apiBaseUrl"), s.baseUrl());  // base URLs point at the service

  s.route("GET", "/v1/clip/:isrc.json", [](const Request& r) { return Reply::json({{"isrc", r.params.at("isrc")}}); });
  s.route("GET", "/v1/url/*", [](const Request& r) { return Reply::text(r.params.at("*")); });
  s.route("DELETE", "/v1/userplaylist.json", [](const Request&) { return Reply::json({{"success", true}}, 202); });

  EXPECT_EQ(status("GET", "/v1/clip/US%20UV71.json"), 200);
  EXPECT_EQ(s.requests().back().params.at("isrc"), "US UV71");
  EXPECT_EQ(status("GET", "/v1/clip/.json"), 404);
  EXPECT_EQ(status("GET", "/v1/clip/a/b.json"), 404);
  EXPECT_EQ(status("GET", "/v1/url/playlist/42"), 200);
  EXPECT_EQ(s.requests().back().params.at("*"), "playlist/42");
  EXPECT_EQ(status("DELETE", "/v1/userplaylist.json"), 202);
  EXPECT_EQ(status("GET", "/v1/userplaylist.json"), 404);
}

// The clock of a service run as a program, set by a client on a manual clock, stands where it was set.
TEST_F(ServiceTest, TheServiceClockStandsWhereTheClientSetsIt) {
  auto clock = std::make_shared<zarn::service::ServiceClock>(ns::WallTime(std::chrono::seconds(1767268800)));
  zarn::service::addClockControl(service(), clock);
  const ns::WallTime set(std::chrono::milliseconds(1767272400500));
  EXPECT_EQ(status("PUT", "/control/clock?at=1767272400.5"), 204);
  EXPECT_EQ(clock->now(), set);
  for (const std::string bad : {"", "soon", "-1", "12x", "nan"}) {
    EXPECT_EQ(status("PUT", "/control/clock?at=" + bad), 400) << bad;
  }
  EXPECT_EQ(clock->now(), set);
}

TEST_F(ServiceTest, KeepsEveryRequestOrOnlyTheLatestWhenAsked) {
  auto& s = service();
  s.clearRequests();
  for (const char* path : {"/a", "/b", "/c"}) status("GET", path);
  const auto targets = [&] {
    std::vector<std::string> seen;
    for (const auto& request : s.requests()) seen.push_back(request.target);
    return seen;
  };
  EXPECT_EQ(targets(), (std::vector<std::string>{"/a", "/b", "/c"}));
  s.keepLatestRequests(2);
  EXPECT_EQ(targets(), (std::vector<std::string>{"/b", "/c"}));
  status("GET", "/d");
  EXPECT_EQ(targets(), (std::vector<std::string>{"/c", "/d"}));
  s.keepLatestRequests(std::numeric_limits<std::size_t>::max());
}

TEST_F(ServiceTest, AFaultCanBeLimitedToSomeRequests) {
  auto& s = service();
  Fault once = Fault::status(503, "busy", "text/plain");
  once.times = 1;
  s.inject("GET", "/v1/genre/list.json", once);
  EXPECT_EQ(status("GET", "/v1/genre/list.json"), 503);
  EXPECT_EQ(status("GET", "/v1/genre/list.json"), 200);
  s.inject("GET", "/v1/genre/list.json", Fault::dropped());
  EXPECT_EQ(status("GET", "/v1/genre/list.json"), 0);
  s.clearFaults();
  EXPECT_EQ(status("GET", "/v1/genre/list.json"), 200);
}

TEST_F(ServiceTest, ARequestWithSideEffectsIsNeverSentTwice) {
  auto& s = service();
  s.route("POST", "/v1/userplaylist.json", [](const Request&) { return Reply::json({{"success", true}}); });
  s.inject("POST", "/v1/userplaylist.json", Fault::dropped());
  ASSERT_EQ(status("GET", "/v1/genre/list.json"), 200);  // leaves an open connection to reuse
  EXPECT_EQ(status("POST", "/v1/userplaylist.json"), 0);
  EXPECT_EQ(s.requestsTo("/v1/userplaylist.json").size(), 1u);
}

TEST_F(ServiceTest, RepliesAreCompressedOnlyAboveTheThresholdAndWithAnAcceptedCoding) {
  auto& s = service();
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
  const Case cases[] = {
      {"/v1/large.json", std::nullopt, "gzip"},           {"/v1/large.json", "deflate", "deflate"},
      {"/v1/large.json", "gzip;q=0, deflate", "deflate"}, {"/v1/large.json", "br", std::nullopt},
      {"/v1/large.json", "identity", std::nullopt},       {"/v1/small.json", std::nullopt, std::nullopt},
      {"/v1/large.bin", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.acceptEncoding.value_or("(default)"));
    ns::URLRequest request{.url = s.baseUrl() + c.path};
    if (c.acceptEncoding) request.headers = {{"Accept-Encoding", *c.acceptEncoding}};
    const ns::URLResponse response = ns::URLLoader::send(request);
    ASSERT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.header("Content-Encoding"), c.coding);
    EXPECT_EQ(response.body, c.path == "/v1/small.json" ? small : large);  // decoded by the client
    if (!c.acceptEncoding) {
      EXPECT_EQ(ns::headerValue(s.requests().back().headers, "Accept-Encoding"), "gzip, deflate");
    }
  }
}

TEST_F(ServiceTest, TheListsComeInTheOrderAndGenreAskedFor) {
  auto& s = service();
  const auto names = [&](const std::string& target) {
    ns::URLRequest request;
    request.url = s.baseUrl() + target;
    const ns::Value reply = ns::Value::parse(ns::URLLoader::send(request).body, nullptr, false);
    std::vector<std::string> seen;
    for (const auto& record : reply.value("result", ns::Value::array())) {
      seen.push_back(record.value("title", record.value("name", std::string())));
    }
    return seen;
  };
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
            (Names{"Artist 82", "Artist 84"}));
  EXPECT_EQ(names("/v1/artist/list.json?offset=80&max=40&order=MostViewedToday").size(), 10u);

  // One seed, one order; another seed, another.
  const Names shuffled = names("/v1/video/list.json?offset=0&max=100&order=Random&r=1767268800.000000");
  EXPECT_EQ(names("/v1/video/list.json?offset=0&max=100&order=Random&r=1767268800.000000"), shuffled);
  EXPECT_NE(names("/v1/video/list.json?offset=0&max=100&order=Random&r=1767268801.000000"), shuffled);
  EXPECT_NE(shuffled, names("/v1/video/list.json?offset=0&max=100&order=MostViewedToday"));

  // "rock": its bytes add up to 431, 2 past a multiple of 13, so places 3, 16, ... 250.
  const Names rock = names("/v1/video/list.json?offset=0&max=40&genres=rock&order=MostViewedToday");
  ASSERT_EQ(rock.size(), 20u);
  EXPECT_EQ(rock.front(), "Crimson Hearts");
  EXPECT_EQ(rock.back(), "Zero Engines");
  EXPECT_EQ(names("/v1/video/list.json?offset=0&max=40&genres=rock&order=MostRecent").front(), "Zero Engines");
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
  const Names suggested = reply("/v1/lookahead.json?q=ana").at("result").get<Names>();
  EXPECT_EQ(suggested, (Names{"Ana Lark"}));
  EXPECT_EQ(names("/v1/search/artists.json?q=ana&offset=0&max=25", "name"), suggested);
  EXPECT_EQ(names("/v1/search/artists.json?q=ana%20LARK&offset=0&max=25", "name"), suggested);
  const ns::Value named = reply("/v1/search/artists.json?q=ana%20lark&offset=0&max=25");
  EXPECT_EQ(named.at("result")[0].value("id", 0), 4711);
  EXPECT_EQ(named.value("total", 0), 1);
  EXPECT_TRUE(reply("/v1/search/artists.json?q=ana%20lark&offset=25&max=25").at("result").empty());
  EXPECT_EQ(names("/v1/search/videos.json?q=ana&offset=0&max=25", "title"),
            (Names{"Northern Lights", "Harbour Lights", "Paper Boats"}));
  // A term that finds nothing of the catalogue pages through a made list.
  EXPECT_EQ(names("/v1/search/artists.json?q=lark%2040&offset=0&max=25", "name").front(), "Search Artist 1");
  EXPECT_EQ(reply("/v1/search/videos.json?q=lark%2040&offset=0&max=25").value("total", 0), 40);
}

// What a video, an artist on tour and a typed ISRC resolve to.
TEST_F(ServiceTest, RecordsResolveWhateverTheirLetterCaseAndToursHaveDates) {
  auto& s = service();
  const auto get = [&](const std::string& target) {
    ns::URLRequest request;
    request.url = s.baseUrl() + target;
    request.headers = {{"X-ZARN-Private-Key", ns::Settings::string("apiPrivateKeyStandardPhone")}};
    const auto response = ns::URLLoader::send(request);
    return std::pair{response.statusCode, ns::Value::parse(response.body, nullptr, false)};
  };
  // The application lower-cases the ISRC typed after "isrc:".
  EXPECT_EQ(get("/v1/video/usv111300001.json?extended=true").second["result"].value("title", ""), "Northern Lights");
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
    EXPECT_EQ(!dates.empty(), onTour);
    for (const auto& date : dates) {
      if (!date.is_object() || !date.contains("eventurl")) continue;
      const std::string page = date.value("eventurl", "");
      ASSERT_TRUE(page.starts_with(s.baseUrl() + "/tickets/event/")) << page;
      EXPECT_EQ(get(page.substr(s.baseUrl().size())).first, 200);
    }
  }
  // An artist's Twitter profile and a tweet's @name, and an ad's learn-more page.
  for (const char* page : {"/analark", "/miravale", "/ads/first"}) EXPECT_EQ(get(page).first, 200) << page;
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
  for (const std::string key : {"Video/USV111300001", "Video/USMVT0000017", "Artist/the-drivers", "Genre/rock"}) {
    SCOPED_TRACE(key);
    const ns::Value opened = get("/v1/recommendation/CreateSession/" + key + ".json")["result"];
    const std::string session = opened.value("session_id", "");
    std::vector<ns::Value> played = {opened["recommended_video"]};
    for (int i = 0; i < 30; ++i)
      played.push_back(get("/v1/recommendation/GetNextVideo/" + session + ".json")["result"]["recommended_video"]);
    std::set<std::string> isrcs;
    for (const auto& video : played) {
      const std::string isrc = video.value("isrc", "");
      EXPECT_TRUE(isrcs.insert(isrc).second) << isrc << " again";
      EXPECT_NE(isrc, key.substr(key.find('/') + 1)) << "the video the session began with";
      // The video as every other reply gives it.
      const ns::Value record = get("/v1/video/" + isrc + ".json")["result"];
      EXPECT_EQ(video.value("title", ""), record.value("title", "")) << isrc;
      EXPECT_EQ(video["artists_main"][0]["name"], record["artists_main"][0]["name"]) << isrc;
    }
    firsts.insert(played.front().value("isrc", ""));
  }
  EXPECT_EQ(firsts.size(), 4u) << "every session begins with a video of its own";
  // By artist, the artist's videos come first.
  const ns::Value drivers = get("/v1/recommendation/CreateSession/Artist/the-drivers.json")["result"];
  EXPECT_EQ(drivers["recommended_video"]["artists_main"][0]["name"], "The Drivers");
}

}  // namespace

namespace service_fixture_test {

// A fixture file needs no route: a GET of its path is answered with it. A request that neither a
// route nor a file answers is a 404, and a line on standard error names it and the file looked for
// (a screen test that fails on an empty list prints it).
TEST_F(ServiceTest, AFixtureWithoutARouteIsServedAndAMissingOneIsNamed) {
  const std::filesystem::path fixtures = env.home() / "fixtures";
  std::filesystem::create_directories(fixtures / "v1" / "new");
  std::ofstream(fixtures / "v1" / "new" / "list.json") << R"({"success": true, "result": [1, 2]})";
  zarn::service::Service service(fixtures);
  const auto get = [&](const std::string& method, const std::string& path) {
    Request request;
    request.method = method;
    request.path = request.target = path;
    return service.answer(request);
  };

  testing::internal::CaptureStderr();
  const auto served = get("GET", "/v1/new/list.json");
  const auto missing = get("GET", "/v1/new/missing.json");
  const auto posted = get("POST", "/v1/new/list.json");
  const auto outside = get("GET", "/../fixtures/v1/new/list.json");
  const std::string said = testing::internal::GetCapturedStderr();

  ASSERT_TRUE(served && missing && posted && outside);
  EXPECT_EQ(served->status, 200);
  EXPECT_EQ(served->contentType, "application/json");
  EXPECT_EQ(served->body, R"({"success": true, "result": [1, 2]})");
  for (const auto& [reply, line] : {std::pair{missing,
                                              "404 GET /v1/new/missing.json: no route answers it, and there "
                                              "is no fixture file "},
                                    std::pair{posted, "404 POST /v1/new/list.json: no route answers it"},
                                    std::pair{outside, "404 GET /../fixtures/v1/new/list.json: no route answers it"}}) {
    EXPECT_EQ(reply->status, 404);
    EXPECT_NE(said.find(line), std::string::npos) << said;
  }
  EXPECT_NE(said.find((fixtures / "v1/new/missing.json").string()), std::string::npos) << said;
  EXPECT_EQ(said.find("404 GET /v1/new/list.json"), std::string::npos) << "a served fixture was reported";
}

}  // namespace service_fixture_test
