/*
 * Tests the coordinator behind the TV channel against a local service whose routes each test
 * replaces, with a virtual clock that the environment runs and fast-forwards. Each test gets the
 * coordinator through madeCoordinator, which waits until the launch's schedule fetch has either
 * posted the schedule-updated notification or left a refresh timer, so later counts start from a
 * known point. The fixture counts posts of the schedule and Wi-Fi-rule notifications, and
 * storedIds reads back what the coordinator saved in user defaults. Held replies and injected
 * delays reorder answers, so the tests can check that only the newest request's reply takes
 * effect.
 */
#include "Classes/tv/ZarnTVCoordinator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/api/ZMRequest.h"
#include "Classes/model/ZarnTVShow.h"
#include "Classes/session/ZMAuthentication.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "tests/playlists/HeldReplies.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace zarn_tv_coordinator_test {

namespace {

using namespace std::chrono_literals;
using zarn::service::Reply;
using zarn::service::Request;

// Paths the local service answers; tests swap their handlers with replaceRoute or hold their
// replies back.
constexpr const char* kSchedulePath = "/v1/featured/tvschedule.json";
constexpr const char* kRenditionsPath = "/v3/video/renditions/TIZRNSTRUS00.json";
constexpr const char* kWifiPath = "/v1/wifiauthentication.json";

// Turns a "yyyy-MM-dd HH:mm" literal into a wall time for setting the test clock.
ns::WallTime at(const char* text) { return *ns::DateFormatter::fixedFormat("yyyy-MM-dd HH:mm").dateFromString(text); }

// One schedule entry in the JSON form the service sends, with start given as an offset timestamp
// such as "2026-01-01T11:00:00+0000".
ns::Value show(const char* id, const char* start) {
  return {{"id", id},
          {"title", std::string("Show ") + id},
          {"description", "about it"},
          {"starttime", start},
          {"channel", "main"}};
}

// Wraps the shows in the reply shape {success: true, result: [{shows: [...]}]}, which is a single
// day.
ns::Value scheduleReply(const ns::Value& shows) {
  ns::Value day = ns::Value::object();
  day["shows"] = shows;
  ns::Value reply = {{"success", true}, {"result", ns::Value::array()}};
  reply["result"].push_back(day);
  return reply;
}

// Ids of the schedule the coordinator stored under kZarnTVScheduleKey, in stored order.
std::vector<std::string> storedIds() {
  std::vector<std::string> ids;
  for (const auto& s : ns::UserDefaults::standard().arrayForKey(kZarnTVScheduleKey)) ids.push_back(s.at("id"));
  return ids;
}

class ZarnTVCoordinatorTest : public zarn::test::EnvironmentTest {
protected:
  // The clock and both observers are set before any test calls madeCoordinator, so the launch's
  // own schedule post is counted.
  void SetUp() override {
    env.clock().setWallTime(at("2026-01-01 11:30"));
    posted = ns::NotificationCenter::defaultCenter().addObserver(kZarnTVScheduleUpdatedNotification,
                                                                 [this](const ns::Notification&) { ++schedulePosts; });
    wifiPosted = ns::NotificationCenter::defaultCenter().addObserver(
        kZarnTVWiFiOnlyLimitationStatusHasChangedNotification, [this](const ns::Notification&) { ++wifiPosts; });
  }

  void answerSchedule(const ns::Value& reply) {
    // The reply is captured by value because the handler outlives this call's argument.
    service.replaceRoute("GET", kSchedulePath, [reply](const Request&) { return Reply::json(reply); });
  }

  // The coordinator, made now, once its first schedule fetch has ended one way or the other.
  ZarnTVCoordinator& madeCoordinator() {
    auto& coordinator = ZarnTVCoordinator::defaultCoordinator();
    // Either outcome ends the wait: a fetch that stores shows posts, and one that fails leaves a
    // retry timer.
    EXPECT_TRUE(env.runUntil([&] { return schedulePosts > 0 || coordinator.scheduleUpdateTimer(); }));
    return coordinator;
  }

  // Seconds from now until the held refresh timer fires; -1 without one.
  double refreshIn(const ZarnTVCoordinator& coordinator) {
    auto* timer = coordinator.scheduleUpdateTimer();
    // Fire date minus the monotonic now, so a 30 s retry timer checked before the clock moves
    // reads exactly 30.
    return timer ? ns::toSeconds(timer->fireDate() - env.clock().monotonicNow()) : -1;
  }

  zarn::service::Service& service = zarn::test::LocalService::start();
  int schedulePosts = 0;
  int wifiPosts = 0;
  ns::ObserverToken posted;
  ns::ObserverToken wifiPosted;
};

// At 11:30, each of the three reply shapes counts as a failed fetch: a 30 s retry, the stored
// schedule kept, and no new post.
TEST_F(ZarnTVCoordinatorTest, AFetchWithoutShowsKeepsTheStoredScheduleAndRetriesIn30Seconds) {
  answerSchedule(scheduleReply(ns::Value::array({show("a", "2026-01-01T11:00:00+0000")})));
  auto& coordinator = madeCoordinator();
  ASSERT_EQ(storedIds(), std::vector<std::string>{"a"});

  const std::vector<std::pair<const char*, ns::Value>> replies{
      {"no shows", scheduleReply(ns::Value::array())},
      {"an empty result", {{"success", true}, {"result", ns::Value::array()}}},
      {"a day without shows", {{"success", true}, {"result", ns::Value::array({{{"day", 1}}})}}},
  };
  for (const auto& [name, reply] : replies) {
    SCOPED_TRACE(name);
    answerSchedule(reply);
    // Restarting begins a fresh fetch; the wait ends once that fetch's outcome has left a timer.
    coordinator.restartScheduleUpdateTimer();
    ASSERT_TRUE(env.runUntil([&] { return coordinator.scheduleUpdateTimer() != nullptr; }));
    EXPECT_DOUBLE_EQ(refreshIn(coordinator), 30);
    EXPECT_EQ(storedIds(), std::vector<std::string>{"a"});
    EXPECT_EQ(schedulePosts, 1);
  }

  // The retry fetches again.
  answerSchedule(scheduleReply(ns::Value::array({show("b", "2026-01-01T11:30:00+0000")})));
  // Advancing exactly the 30 s retry interval fires the retry, which stores "b" and posts for the
  // second time.
  env.fastForwardBy(30s);
  ASSERT_TRUE(env.runUntil([&] { return schedulePosts == 2; }));
  EXPECT_EQ(storedIds(), std::vector<std::string>{"b"});
}

TEST_F(ZarnTVCoordinatorTest, BecomingActiveWhileAFetchIsOutLeavesOneRefreshDue) {
  answerSchedule(
      scheduleReply(ns::Value::array({show("a", "2026-01-01T11:00:00+0000"), show("b", "2026-01-01T12:00:00+0000")})));
  auto& coordinator = madeCoordinator();
  ASSERT_EQ(schedulePosts, 1);

  // The fetch started by the restart is delayed 200 ms, so becoming active starts a second fetch
  // while the first is still out.
  service.inject("GET", kSchedulePath, zarn::service::Fault{.delay = 200ms, .times = 1});
  coordinator.restartScheduleUpdateTimer();  // superseded before it answers
  ns::NotificationCenter::defaultCenter().post(ui::UIApplicationDidBecomeActiveNotification);
  ASSERT_TRUE(env.runUntil([&] { return schedulePosts == 2; }));
  // A single due refresh at 1800 s, the same value the other successful fetches at 11:30 leave.
  EXPECT_DOUBLE_EQ(refreshIn(coordinator), 1800);

  // Requests are cleared so that the count below holds only what the refresh timer starts; a
  // leftover timer from the superseded fetch would add a second request.
  service.clearRequests();
  env.fastForwardBy(30min);
  ASSERT_TRUE(env.runUntil([&] { return schedulePosts == 3; }));
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo(kSchedulePath).size(), 1U);
}

TEST_F(ZarnTVCoordinatorTest, AnOlderFetchAnsweringLateNeverReplacesTheNewerSchedule) {
  answerSchedule(scheduleReply(ns::Value::array({show("a", "2026-01-01T11:00:00+0000")})));
  auto& coordinator = madeCoordinator();
  ASSERT_EQ(schedulePosts, 1);

  // The service's schedule changes between the two fetches; the answer to the first reaches the
  // application only once the second's has been stored.
  auto fetches = std::make_shared<std::atomic<int>>(0);
  // The counter sits in a shared atomic because the handler is copied into the route and may be
  // called off the test thread. The first call answers "older" and every later call answers
  // "newer".
  service.replaceRoute("GET", kSchedulePath, [fetches](const Request&) {
    const char* id = fetches->fetch_add(1) == 0 ? "older" : "newer";
    return Reply::json(scheduleReply(ns::Value::array({show(id, "2026-01-01T11:00:00+0000")})));
  });
  // Holds back the reply to the first fetch only.
  auto held = zarn::test::HeldReplies::install("GET", kSchedulePath, 1);
  coordinator.restartScheduleUpdateTimer();
  // The service has answered the first fetch, but the application has not received it yet.
  ASSERT_TRUE(held->waitForAnswers(1));
  coordinator.restartScheduleUpdateTimer();
  ASSERT_TRUE(env.runUntil([&] { return schedulePosts == 2; }));
  EXPECT_EQ(storedIds(), std::vector<std::string>{"newer"});

  // Releasing the older reply after the newer one is stored must leave both the stored ids and the
  // post count alone.
  held->release(0);
  env.runUntilIdle();
  EXPECT_EQ(schedulePosts, 2);
  EXPECT_EQ(storedIds(), std::vector<std::string>{"newer"});
}

TEST_F(ZarnTVCoordinatorTest, NullMembersAreLeftOutAndAScheduleTheDefaultsRefuseIsAFailedFetch) {
  ns::Value withNull = show("a", "2026-01-01T11:00:00+0000");
  // Top-level nulls are dropped: the stored entry has no description key, and the null inside tags
  // is removed from the array.
  withNull["description"] = nullptr;
  withNull["tags"] = ns::Value::array({"live", nullptr});
  answerSchedule(scheduleReply(ns::Value::array({withNull, show("b", "2026-01-01T12:00:00+0000")})));
  auto& coordinator = madeCoordinator();
  ASSERT_EQ(storedIds(), (std::vector<std::string>{"a", "b"}));
  const auto stored = ns::UserDefaults::standard().arrayForKey(kZarnTVScheduleKey);
  EXPECT_FALSE(stored[0].contains("description"));
  EXPECT_EQ(stored[0]["tags"], ns::Value::array({"live"}));
  // At 11:30, "a" (started 11:00) is on air and "b" has not yet started.
  EXPECT_EQ(coordinator.getCurrentShow()->title(), "Show a");
  EXPECT_EQ(schedulePosts, 1);
  EXPECT_DOUBLE_EQ(refreshIn(coordinator), 1800);

  // A value no property list holds: nothing is stored or announced, and the fetch is retried.
  ns::Value unstorable = show("c", "2026-01-01T11:00:00+0000");
  unstorable["viewers"] = std::numeric_limits<std::uint64_t>::max();
  answerSchedule(scheduleReply(ns::Value::array({unstorable})));
  coordinator.restartScheduleUpdateTimer();
  ASSERT_TRUE(env.runUntil([&] { return coordinator.scheduleUpdateTimer() != nullptr; }));
  // A schedule that cannot be stored is treated like an empty fetch and retried in 30 s.
  EXPECT_DOUBLE_EQ(refreshIn(coordinator), 30);
  EXPECT_EQ(storedIds(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(schedulePosts, 1);
}

TEST_F(ZarnTVCoordinatorTest, TheStreamIsTheFirstUsableRenditionOfTheChannel) {
  struct Case {
    const char* name;
    ns::Value renditions;
    bool succeeds;
    std::optional<std::string> url;
    int streamType;
    int playerType;
  };
  // Cases run in order against one coordinator, which is why the failing third case expects the
  // second case's values. The first case shows the HLS address rewritten from the "_500_wifi"
  // form, and the last shows a file address skipped for the next HLS entry. In these cases HLS
  // gives stream type 1 and player type 0, and SmoothStreaming gives 2 and 1.
  const std::vector<Case> cases{
      {"HTTP Live Streaming first",
       {{{"name", "Other"}, {"url", "http://x/other.m3u8"}},
        {{"name", "HTTP Live Streaming"}, {"url", "https://x/tv_500_wifi/live_500_wifi.m3u8"}},
        {{"name", "SmoothStreaming"}, {"url", "https://x/tv.ism"}}},
       true,
       "https://x/tv/live.m3u8",
       1,
       0},
      {"SmoothStreaming first",
       {{{"name", "SmoothStreaming"}, {"url", "https://x/tv.ism"}},
        {{"name", "HTTP Live Streaming"}, {"url", "https://x/tv.m3u8"}}},
       true,
       "https://x/tv.ism",
       2,
       1},
      {"no rendition of either kind: the earlier choice stays",
       {{{"name", "http live streaming"}, {"url", "https://x/other.m3u8"}}},
       false,
       "https://x/tv.ism",
       2,
       1},
      {"a file address is passed over",
       {{{"name", "HTTP Live Streaming"}, {"url", "file:///etc/passwd"}},
        {{"name", "HTTP Live Streaming"}, {"url", "http://x/tv.m3u8"}}},
       true,
       "http://x/tv.m3u8",
       1,
       0},
  };
  auto& coordinator = madeCoordinator();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ns::Value reply = {{"success", true}, {"result", {{"renditions", c.renditions}}}};
    service.replaceRoute("GET", kRenditionsPath, [reply](const Request&) { return Reply::json(reply); });
    std::optional<bool> succeeded;
    std::optional<zarn::Error> error;
    std::optional<ns::URL> url;
    coordinator.updateStreamUrlWithCompletionHandler(
        [&](bool ok, const std::optional<zarn::Error>& e, const std::optional<ns::URL>& u) {
          succeeded = ok;
          error = e;
          url = u;
        });
    ASSERT_TRUE(env.runUntil([&] { return succeeded.has_value(); }));
    EXPECT_EQ(*succeeded, c.succeeds);
    EXPECT_EQ(error.has_value(), !c.succeeds);
    EXPECT_EQ(url.has_value(), c.succeeds);
    if (url) EXPECT_EQ(url->absoluteString(), c.url);
    EXPECT_EQ(coordinator.streamUrl(), c.url);
    EXPECT_EQ(coordinator.streamType(), c.streamType);
    EXPECT_EQ(coordinator.playerType(), c.playerType);
  }
  // The request carries the device's private key.
  EXPECT_TRUE(service.requestsTo(kRenditionsPath).back().header("X-ZARN-Private-Key"));
}

TEST_F(ZarnTVCoordinatorTest, ANewerStreamRequestSupersedesTheOlderWhoseLateReplyIsDropped) {
  // The launch's request and the first caller's are answered by the service but held back.
  auto held = zarn::test::HeldReplies::install("GET", kRenditionsPath, 2);
  auto& coordinator = madeCoordinator();
  ASSERT_TRUE(held->waitForAnswers(1));
  // Only requests made after this point get the SmoothStreaming answer.
  service.replaceRoute("GET", kRenditionsPath, [](const Request&) {
    return Reply::json({{"success", true},
                        {"result", {{"renditions", {{{"name", "SmoothStreaming"}, {"url", "https://x/tv.ism"}}}}}}});
  });
  std::vector<std::int64_t> firstErrors;
  coordinator.updateStreamUrlWithCompletionHandler(
      [&](bool, const std::optional<zarn::Error>& e, const std::optional<ns::URL>&) {
        firstErrors.push_back(e ? e->code() : 0);
      });
  ASSERT_TRUE(held->waitForAnswers(2));
  std::optional<bool> succeeded;
  // The second call supersedes the first, whose handler is already checked below before the
  // environment runs: it receives kCancelledCode during this call.
  coordinator.updateStreamUrlWithCompletionHandler(
      [&](bool ok, const std::optional<zarn::Error>&, const std::optional<ns::URL>&) { succeeded = ok; });
  EXPECT_EQ(firstErrors, std::vector<std::int64_t>{ZMRequest::kCancelledCode});
  ASSERT_TRUE(env.runUntil([&] { return succeeded.has_value(); }));
  EXPECT_TRUE(*succeeded);

  // The launch's reply comes last of all.
  held->release(1);
  held->release(0);
  env.runUntilIdle();
  EXPECT_EQ(coordinator.streamUrl(), "https://x/tv.ism");
  EXPECT_EQ(coordinator.streamType(), ZarnTVCoordinator::kStreamTypeSmooth);
  EXPECT_EQ(firstErrors.size(), 1U);
}

TEST_F(ZarnTVCoordinatorTest, LaunchAsksForTheScheduleTheChannelStreamAndTheWiFiRule) {
  // At 11:40 against the standard service, the refresh falls 1200 s away.
  env.clock().setWallTime(at("2026-01-01 11:40"));
  auto& coordinator = madeCoordinator();
  ASSERT_TRUE(env.runUntil([&] { return coordinator.streamUrl().has_value(); }));
  // The standard service: the show on air and five to come, the channel's own stream.
  EXPECT_EQ(coordinator.schedule().size(), 5U);
  EXPECT_DOUBLE_EQ(refreshIn(coordinator), 1200);
  EXPECT_EQ(*coordinator.streamUrl(), zarn::test::LocalService::baseUrl() + "/streams/tv/zarntv.m3u8");
  EXPECT_EQ(coordinator.playerType(), ZarnTVCoordinator::kPlayerTypeAV);
  ASSERT_TRUE(env.runUntil([&] { return !service.requestsTo(kWifiPath).empty(); }));
  // The Wi-Fi rule request carries a "v" query parameter.
  EXPECT_TRUE(service.requestsTo(kWifiPath).front().query("v"));
  EXPECT_FALSE(coordinator.isWifiRequiredForZarnTV());
}

TEST_F(ZarnTVCoordinatorTest, AChangeOfTheWiFiRuleIsPostedOnceAndAFailedReplyKeepsIt) {
  auto& coordinator = madeCoordinator();
  // Swaps the Wi-Fi route, asks once and returns (succeeded, required); value_or(false) makes a
  // wait that never finishes read as a failure.
  const auto ask = [&](const Reply& reply) {
    service.replaceRoute("GET", kWifiPath, [reply](const Request&) { return reply; });
    std::optional<bool> succeeded;
    bool required = false;
    coordinator.requestWiFiOnlyLimitationStatusWithCompletionHandler(
        [&](bool ok, const std::optional<zarn::Error>&, bool r) {
          succeeded = ok;
          required = r;
        });
    EXPECT_TRUE(env.runUntil([&] { return succeeded.has_value(); }));
    return std::pair{succeeded.value_or(false), required};
  };
  const int before = wifiPosts;
  // Asking twice with the same true answer posts the change only once.
  EXPECT_EQ(ask(Reply::json({{"success", true}, {"result", true}})), std::pair(true, true));
  EXPECT_EQ(ask(Reply::json({{"success", true}, {"result", true}})), std::pair(true, true));
  EXPECT_EQ(wifiPosts - before, 1);
  EXPECT_TRUE(coordinator.isWifiRequiredForZarnTV());

  // Both a success-false body and an HTTP 500 reply report failure with required false, while the
  // coordinator keeps true and posts nothing.
  EXPECT_EQ(ask(Reply::json({{"success", false}, {"result", false}})), std::pair(false, false));
  EXPECT_EQ(ask(Reply::json({{"message", "down"}}, 500)), std::pair(false, false));
  EXPECT_TRUE(coordinator.isWifiRequiredForZarnTV());
  EXPECT_EQ(wifiPosts - before, 1);
}

TEST_F(ZarnTVCoordinatorTest, TheChannelIsOfferedInTheUnitedStatesAndCanadaOnly) {
  const std::vector<std::pair<std::string, bool>> cases{
      {"US", true}, {"CA", true}, {"us", false}, {"GB", false}, {"", false}};
  // The country code is read from user defaults on each call, with an exact, case-sensitive match;
  // lowercase and empty codes are refused.
  for (const auto& [country, offered] : cases) {
    SCOPED_TRACE(country);
    ns::UserDefaults::standard().setObject(country, kCountryCodeKey);
    EXPECT_EQ(ZarnTVCoordinator::defaultCoordinator().isZarnTVLegit(), offered);
  }
}

}  // namespace

}  // namespace zarn_tv_coordinator_test
