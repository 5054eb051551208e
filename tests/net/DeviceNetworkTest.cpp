/*
 * Tests how the simulated device network controls outgoing requests. With no network, blocking and
 * callback sends fail at once with a not-connected error and never reach the local service. Sends
 * already in flight when the network drops end as a lost connection. Each test sets the network
 * through Reachability::setDeviceNetwork or the ZARN_NETWORK variable, then checks what the loader
 * returns against the requests the service recorded.
 */
#include "platform/foundation/DeviceNetwork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URLLoader.h"
#include "platform/system/Reachability.h"
#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using sys::Reachability;
using zarn::service::Fault;

// Each test object starts the local service and gets helpers that build and send GET requests to
// it.
class DeviceNetworkTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();

  // Joins the service's base URL with the path and sets a 10-second timeout; the method is left at
  // the request's default.
  ns::URLRequest get(const std::string& path) {
    ns::URLRequest request;
    request.url = service.baseUrl() + path;
    request.timeout = 10;
    return request;
  }

  // Runs the environment until idle so the callback has fired if it ever will; an empty optional
  // means no callback came.
  std::optional<ns::URLResponse> sendAsync(const std::string& path) {
    std::optional<ns::URLResponse> delivered;
    // The callback writes into a local by reference, so it must run before this method returns;
    // the handle is kept alive until then.
    ns::URLTaskHandle task = ns::URLLoader::sendAsync(get(path), [&](ns::URLResponse r) { delivered = std::move(r); });
    env.runUntilIdle();
    return delivered;
  }
};

TEST_F(DeviceNetworkTest, WithoutANetworkNothingIsSentAndEverySendFailsAtOnce) {
  Reachability::setDeviceNetwork(sys::NotReachable);
  EXPECT_FALSE(Reachability::reachabilityForInternetConnection()->isReachable());
  EXPECT_TRUE(ns::DeviceNetwork::isOffline());

  const ns::URLResponse blocking = ns::URLLoader::send(get("/v1/genre/list.json"));
  // A status of 0 means no HTTP reply arrived at all.
  EXPECT_EQ(blocking.statusCode, 0);
  EXPECT_EQ(blocking.error.code, ns::URLErrorCode::NotConnectedToInternet);
  EXPECT_EQ(blocking.error.description, "The Internet connection appears to be offline.");
  const auto async = sendAsync("/v1/genre/list.json");
  ASSERT_TRUE(async);
  EXPECT_EQ(async->error.code, ns::URLErrorCode::NotConnectedToInternet);
  // The service recorded nothing, so both offline failures happened before anything was sent.
  EXPECT_TRUE(service.requestsTo("/v1/genre/list.json").empty());

  // Mobile data or Wi-Fi bring it back, for reachability and the sends alike.
  for (const auto status : {sys::ReachableViaWWAN, sys::ReachableViaWiFi}) {
    // Checked for mobile data and then Wi-Fi, each with one blocking and one callback send.
    Reachability::setDeviceNetwork(status);
    EXPECT_EQ(Reachability::reachabilityForInternetConnection()->currentReachabilityStatus(), status);
    EXPECT_EQ(ns::URLLoader::send(get("/v1/genre/list.json")).statusCode, 200);
    const auto again = sendAsync("/v1/genre/list.json");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->statusCode, 200);
  }
  // 2 network kinds times 2 sends gives 4 requests; the two offline sends add none.
  EXPECT_EQ(service.requestsTo("/v1/genre/list.json").size(), 4u);
}

// The sends under way when the network goes end at once, each once, as a lost connection; a
// caller's own cancellation still reads as one.
TEST_F(DeviceNetworkTest, SendsUnderWayFailWhenTheNetworkGoes) {
  // Each reply is held for 10 seconds, so all three sends are still open when the network goes.
  service.inject("GET", "/v1/slow.json", Fault::delayed(std::chrono::seconds(10)));
  int calls = 0;
  std::optional<ns::URLResponse> onMain;
  ns::URLTaskHandle task = ns::URLLoader::sendAsync(get("/v1/slow.json"), [&](ns::URLResponse r) {
    ++calls;
    onMain = std::move(r);
  });
  // Atomic because the blocking send finishes on a global queue while the test thread polls the
  // flag.
  std::atomic<bool> blockingDone{false};
  ns::URLResponse blocking;
  ns::dispatchGlobal([&] {
    blocking = ns::URLLoader::send(get("/v1/slow.json"));
    blockingDone = true;
  });
  std::optional<ns::URLResponse> cancelled;
  ns::URLTaskHandle cancelledTask =
      ns::URLLoader::sendAsync(get("/v1/slow.json"), [&](ns::URLResponse r) { cancelled = std::move(r); });
  // Waits until the service has seen all three requests, so each one is truly under way before the
  // changes below.
  ASSERT_TRUE(env.runUntil([&] { return service.requestsTo("/v1/slow.json").size() == 3; }));

  // The task is cancelled before the network drops, so it reports Cancelled rather than
  // ConnectionLost.
  cancelledTask.cancel();
  Reachability::setDeviceNetwork(sys::NotReachable);
  // The 5-second bound is shorter than the 10-second delay, so these endings come from the network
  // change and not from a reply.
  ASSERT_TRUE(env.runUntil([&] { return blockingDone.load() && onMain && cancelled; }, std::chrono::seconds(5)));
  // Draining again gives a second callback the chance to show up in calls.
  env.runUntilIdle();

  EXPECT_EQ(calls, 1);
  EXPECT_EQ(onMain->error.code, ns::URLErrorCode::ConnectionLost);
  EXPECT_EQ(blocking.error.code, ns::URLErrorCode::ConnectionLost);
  EXPECT_EQ(cancelled->error.code, ns::URLErrorCode::Cancelled);
}

// The environment variable decides the network only until setDeviceNetwork picks one, which then
// wins.
TEST_F(DeviceNetworkTest, TheEnvironmentNamesTheNetworkUntilOneIsChosen) {
  ::setenv("ZARN_NETWORK", "none", 1);
  EXPECT_EQ(ns::URLLoader::send(get("/v1/genre/list.json")).error.code, ns::URLErrorCode::NotConnectedToInternet);
  Reachability::setDeviceNetwork(sys::ReachableViaWiFi);
  EXPECT_EQ(ns::URLLoader::send(get("/v1/genre/list.json")).statusCode, 200);
  ::unsetenv("ZARN_NETWORK");
}

}  // namespace
