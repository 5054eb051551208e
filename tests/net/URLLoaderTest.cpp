#include "platform/foundation/URLLoader.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::service::Fault;
using zarn::service::Reply;
using zarn::service::Request;

class URLLoaderTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();

  ns::URLRequest get(const std::string& path) {
    ns::URLRequest request;
    request.url = service.baseUrl() + path;
    request.timeout = 10;
    return request;
  }
};

TEST_F(URLLoaderTest, SendsHeadersAndBodyInOrderAndReadsTheReply) {
  service.route("POST", "/v1/echo.json", [](const Request& r) { return Reply::json({{"received", r.body}}, 201); });
  ns::URLRequest request = get("/v1/echo.json");
  request.method = "POST";
  request.headers = {{"Content-Type", "application/json; charset=utf-8"},
                     {"languageCulture", "en-US"},
                     {"X-ZARN-Private-Key", "dummy-key"},
                     {"X-ZARN-Session-Token", "dummy-token"}};
  request.body = R"({"title": "R&B"})";

  const ns::URLResponse response = ns::URLLoader::send(request);

  ASSERT_FALSE(response.error) << response.error.detail;
  EXPECT_EQ(response.statusCode, 201);
  EXPECT_EQ(response.header("content-type"), "application/json");
  EXPECT_EQ(ns::readJSON(response.body).value["received"], request.body);

  const auto received = service.requestsTo("/v1/echo.json");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].body, request.body);
  std::vector<std::string> names;
  for (auto& [name, value] : received[0].headers) {
    for (auto& [sent, sentValue] : request.headers) {
      if (name == sent) {
        names.push_back(name);
        EXPECT_EQ(value, sentValue);
      }
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Content-Type", "languageCulture", "X-ZARN-Private-Key",
                                             "X-ZARN-Session-Token"}));
}

TEST_F(URLLoaderTest, ErrorStatusesComeBackWithTheirBodies) {
  service.inject("GET", "/v1/missing.json", Fault::status(404, R"({"success": false, "message": "No such video"})"));
  service.inject("GET", "/v1/genre/list.json",
                 Fault::status(500, "<html><body>Internal Error</body></html>", "text/html"));

  const auto notFound = ns::URLLoader::send(get("/v1/missing.json"));
  EXPECT_FALSE(notFound.error);
  EXPECT_EQ(notFound.statusCode, 404);
  EXPECT_EQ(ns::readJSON(notFound.body).value["message"], "No such video");

  const auto failed = ns::URLLoader::send(get("/v1/genre/list.json"));
  EXPECT_FALSE(failed.error);
  EXPECT_EQ(failed.statusCode, 500);
  EXPECT_EQ(failed.body, "<html><body>Internal Error</body></html>");
  EXPECT_EQ(failed.header("Content-Type"), "text/html");
}

TEST_F(URLLoaderTest, NoResponseGivesStatusZeroAndATransportError) {
  service.inject("GET", "/v2/authentication.json", Fault::dropped());
  const auto dropped = ns::URLLoader::send(get("/v2/authentication.json?v=1.0&p=iPhone"));
  EXPECT_EQ(dropped.statusCode, 0);
  EXPECT_EQ(dropped.error.code, ns::URLErrorCode::ConnectionLost);
  EXPECT_FALSE(dropped.error.description.empty());
  EXPECT_TRUE(dropped.body.empty());
  EXPECT_EQ(service.requestsTo("/v2/authentication.json").size(), 1u);

  service.inject("GET", "/v1/slow.json", Fault::delayed(std::chrono::seconds(5)));
  ns::URLRequest slow = get("/v1/slow.json");
  slow.timeout = 0.3;
  const auto timedOut = ns::URLLoader::send(slow);
  EXPECT_EQ(timedOut.statusCode, 0);
  EXPECT_EQ(timedOut.error.code, ns::URLErrorCode::TimedOut);
  EXPECT_EQ(timedOut.error.description, "The request timed out.");
}

TEST_F(URLLoaderTest, ServesFixturesAndAcceptsLongTargets) {
  const auto genres = ns::URLLoader::send(get("/v1/genre/list.json"));
  ASSERT_EQ(genres.statusCode, 200);
  const auto parsed = ns::readJSON(genres.body);
  ASSERT_TRUE(parsed.value["result"].is_array());
  EXPECT_EQ(parsed.value["result"][0]["Key"], "pop");

  const std::string record(16 * 1024, 'A');
  const auto tracked = ns::URLLoader::send(get("/mbem?d=" + record + "&x=%2B"));
  EXPECT_EQ(tracked.statusCode, 404);  // no route, but the whole target arrived
  const auto received = service.requestsTo("/mbem");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].target, "/mbem?d=" + record + "&x=%2B");
  EXPECT_EQ(received[0].query("x"), "+");
}

TEST_F(URLLoaderTest, ReusesTheConnection) {
  ASSERT_EQ(ns::URLLoader::send(get("/v1/genre/list.json")).statusCode, 200);
  ASSERT_EQ(ns::URLLoader::send(get("/v1/genre/list.json")).statusCode, 200);
  const auto received = service.requestsTo("/v1/genre/list.json");
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].remotePort, received[1].remotePort);
}

TEST_F(URLLoaderTest, RefusesWhatItMustNotSend) {
  service.route("GET", "/v1/away", [](const Request&) { return Reply::redirect("file:///etc/passwd"); });
  service.route("GET", "/v1/moved",
                [this](const Request&) { return Reply::redirect(service.baseUrl() + "/v1/genre/list.json"); });

  const auto moved = ns::URLLoader::send(get("/v1/moved"));
  EXPECT_EQ(moved.statusCode, 200);
  EXPECT_EQ(moved.url, service.baseUrl() + "/v1/genre/list.json");

  const auto away = ns::URLLoader::send(get("/v1/away"));
  EXPECT_EQ(away.statusCode, 0);
  EXPECT_EQ(away.error.code, ns::URLErrorCode::UnsupportedURL);

  ns::URLRequest file;
  file.url = "file:///etc/passwd";
  EXPECT_EQ(ns::URLLoader::send(file).error.code, ns::URLErrorCode::UnsupportedURL);
  ns::URLRequest spaced = get("/v1/search.json?q=two words");
  EXPECT_EQ(ns::URLLoader::send(spaced).error.code, ns::URLErrorCode::BadURL);
  ns::URLRequest injected = get("/v1/genre/list.json");
  injected.headers = {{"X-ZARN-Session-Token", "t\r\nX-Evil: 1"}};
  EXPECT_EQ(ns::URLLoader::send(injected).error.code, ns::URLErrorCode::InvalidRequest);
  EXPECT_EQ(service.requestsTo("/v1/genre/list.json").size(), 1u);  // only the redirected one

  ns::URLRequest capped = get("/v1/genre/list.json");
  capped.maxBodyBytes = 16;
  const auto tooLarge = ns::URLLoader::send(capped);
  EXPECT_EQ(tooLarge.statusCode, 0);
  EXPECT_EQ(tooLarge.error.code, ns::URLErrorCode::ResponseTooLarge);
}

TEST_F(URLLoaderTest, AsyncSendDeliversOnTheMainThread) {
  std::optional<ns::URLResponse> delivered;
  bool onMain = false;
  ns::URLLoader::sendAsync(get("/v1/genre/list.json"), [&](ns::URLResponse response) {
    onMain = ns::isMainThread();
    delivered = std::move(response);
  });
  ASSERT_TRUE(env.runUntil([&] { return delivered.has_value(); }));
  EXPECT_TRUE(onMain);
  EXPECT_EQ(delivered->statusCode, 200);
}

TEST_F(URLLoaderTest, CancelledAsyncSendReportsCancelled) {
  service.inject("GET", "/v1/slow.json", Fault::delayed(std::chrono::seconds(5)));
  std::optional<ns::URLResponse> delivered;
  auto task = ns::URLLoader::sendAsync(get("/v1/slow.json"), [&](ns::URLResponse r) { delivered = std::move(r); });
  task->cancel();
  ASSERT_TRUE(env.runUntil([&] { return delivered.has_value(); }));
  EXPECT_EQ(delivered->statusCode, 0);
  EXPECT_EQ(delivered->error.code, ns::URLErrorCode::Cancelled);
}

}  // namespace
