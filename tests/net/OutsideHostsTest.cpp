// The test environment's network reaches this machine only: a send to any other host fails the
// test that made it, naming the host, before a name is looked up.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/foundation/URLLoader.h"
#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::service::Reply;
using zarn::service::Request;

// Adds nothing to the environment fixture; the network guard under test comes with the environment
// itself.
class OutsideHostsTest : public zarn::test::EnvironmentTest {};

// Outside hosts, including ones that only look local.
struct Outside {
  const char* url;
  const char* host;
};
// Each URL is paired with the host its failure message must name; the last two begin like local
// names but belong to outside hosts.
const Outside kOutside[] = {
    {"http://example.com/v1/genre/list.json", "example.com"},
    {"https://192.0.2.7:8443/v2/authentication.json", "192.0.2.7"},
    {"http://localhost.example.com/v1/search.json", "localhost.example.com"},
    {"http://127.0.0.1.example.net/x", "127.0.0.1.example.net"},
};

TEST_F(OutsideHostsTest, ABlockingSendFailsItsTestAndNamesTheHost) {
  for (const auto& [url, host] : kOutside) {
    SCOPED_TRACE(url);
    ns::URLResponse response;
    // EXPECT_NONFATAL_FAILURE requires the send to record one nonfatal failure naming the host;
    // the send still returns, as CannotFindHost with no status code.
    EXPECT_NONFATAL_FAILURE(response = ns::URLLoader::send({.url = url}), "outside host \"" + std::string(host) + "\"");
    EXPECT_EQ(response.error.code, ns::URLErrorCode::CannotFindHost);
    EXPECT_EQ(response.statusCode, 0);
  }
}

TEST_F(OutsideHostsTest, AnAsynchronousSendFailsItsTestFromTheNetworkThread) {
  std::optional<ns::URLResponse> answer;
  // The ALL_THREADS form is needed because the failure is recorded on the network thread; the
  // handle stays alive until runUntilIdle has delivered the answer.
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
      {
        ns::URLTaskHandle handle =
            ns::URLLoader::sendAsync({.url = "http://example.com/v1/tv/schedule.json"},
                                     [&](ns::URLResponse response) { answer = std::move(response); });
        env.runUntilIdle();
      },
      "outside host \"example.com\"");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->error.code, ns::URLErrorCode::CannotFindHost);
}

TEST_F(OutsideHostsTest, PuttingTheDefaultTransportBackKeepsTheGuardAndLetsLocalServicesThrough) {
  auto& service = zarn::test::LocalService::start();
  service.route("GET", "/v1/ping.json", [](const Request&) { return Reply::json({{"ok", true}}); });
  // Restoring the default transport still lets the local service answer 200 to both blocking and
  // asynchronous sends, and still fails a send to an outside host.
  ns::URLLoader::useTransport(nullptr);

  EXPECT_EQ(ns::URLLoader::send({.url = service.baseUrl() + "/v1/ping.json", .timeout = 10}).statusCode, 200);
  std::optional<ns::URLResponse> answer;
  ns::URLTaskHandle handle = ns::URLLoader::sendAsync({.url = service.baseUrl() + "/v1/ping.json", .timeout = 10},
                                                      [&](ns::URLResponse response) { answer = std::move(response); });
  ASSERT_TRUE(env.runUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(answer->statusCode, 200);
  EXPECT_NONFATAL_FAILURE(ns::URLLoader::send({.url = "http://example.com/"}), "outside host \"example.com\"");
}

}  // namespace
