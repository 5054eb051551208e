#include "service/Service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Settings.h"
#include "platform/foundation/URLLoader.h"
#include "platform/foundation/Value.h"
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
            (Names{"Most Viewed Today 1", "Most Viewed Today 2"}));
  EXPECT_EQ(first(names("/v1/video/list.json?offset=40&max=40&order=MostRecent"), 2),
            (Names{"Most Viewed Today 210", "Most Viewed Today 209"}));
  EXPECT_EQ(first(names("/v1/video/list.json?offset=0&max=40&order=MostFavoritedThisMonth"), 2),
            (Names{"Most Viewed Today 2", "Most Viewed Today 4"}));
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
  EXPECT_EQ(rock.front(), "Most Viewed Today 3");
  EXPECT_EQ(rock.back(), "Most Viewed Today 250");
  EXPECT_EQ(names("/v1/video/list.json?offset=0&max=40&genres=rock&order=MostRecent").front(), "Most Viewed Today 250");
  EXPECT_FALSE(names("/v1/video/list.json?offset=0&max=40&genres=r%26b%20soul").empty());
}

TEST_F(ServiceTest, AnArtistSearchForANameTheCatalogueHoldsAnswersThatArtist) {
  auto& s = service();
  const auto reply = [&](const std::string& target) {
    ns::URLRequest request;
    request.url = s.baseUrl() + target;
    return ns::Value::parse(ns::URLLoader::send(request).body, nullptr, false);
  };
  const ns::Value named = reply("/v1/search/artists.json?q=ana%20LARK&offset=0&max=25");
  ASSERT_EQ(named.at("result").size(), 1u);
  EXPECT_EQ(named.at("result")[0].value("id", 0), 4711);
  EXPECT_TRUE(named.at("result")[0].value("on_tour", false));
  EXPECT_EQ(named.value("total", 0), 1);
  EXPECT_TRUE(reply("/v1/search/artists.json?q=ana%20lark&offset=25&max=25").at("result").empty());
  // Any other term keeps the made-up artists.
  EXPECT_EQ(reply("/v1/search/artists.json?q=ana&offset=0&max=25").at("result")[0].value("name", std::string()),
            "ana artist 1");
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
