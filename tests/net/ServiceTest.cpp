#include "service/Service.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/foundation/Settings.h"
#include "platform/foundation/URLLoader.h"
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

}  // namespace
