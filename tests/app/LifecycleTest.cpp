/*
 * Tests how ZarnAppDelegate reacts once launched: re-authentication on activation, moving the root
 * view under the status bar, termination when backgrounded unauthenticated, listener dispatch,
 * reachability changes and device token registration. launchAuthenticated gives an authenticated
 * process with a chosen age of the last authentication and no request sent. Counts read afterwards
 * therefore reflect only what the later events cause. Lifecycle events go through
 * ui::ApplicationLifecycle and the network through sys::Reachability, with env running queued work
 * before the checks.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/analytics/ComScoreManager.h"
#include "Classes/session/ZMAuthentication.h"
#include "Classes/session/ZarnTestUser.h"
#include "Classes/shell/ShellNotifications.h"
#include "Classes/shell/ShellTags.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/vendor/push/PushClient.h"
#include "platform/vendor/usage/UsageAnalytics.h"
#include "tests/app/AppHarness.h"

namespace {

// The measurement's persistent connection label.
std::optional<std::string> connectionLabel() {
  // nullopt when no measurement manager exists yet, otherwise its connect_type label.
  const auto measurement = AnalyticsManager::defaultManager().comScoreManager();
  if (!measurement) return std::nullopt;
  return measurement::labelValue(measurement->customLabels(), "connect_type");
}

using namespace std::chrono_literals;

using zarn::service::Fault;

class LifecycleTest : public zarn::test::AppTest {
protected:
  // An authenticated process whose last authentication was `age` ago, launched from a push
  // notification so that the launch itself sends nothing.
  void launchAuthenticated(std::chrono::seconds age) {
    storeCountry("US");
    // Stores the last authentication date age before now on the manual clock.
    ns::UserDefaults::standard().setDate(env.clock().now() - age, kLastAuthenticationDateKey);
    // With US stored, this push launch skips authentication, as the asserts below confirm.
    launch(pushLaunch({{"aps", {{"alert", "hi"}}}}));
    ASSERT_TRUE(app->isAuthenticated());
    ASSERT_EQ(authenticationRequests(), 0u);
  }
};

struct ReauthenticationCase {
  const char* name;
  long ageSeconds;
  // FirstActivation stays in the launch's own activation; Foreground backgrounds and then
  // foregrounds; TappedPush backgrounds and then delivers a push carrying a link.
  enum { FirstActivation, Foreground, TappedPush } activation;
  std::size_t expectedRequests;
};

class ReauthenticationTest : public LifecycleTest, public ::testing::WithParamInterface<ReauthenticationCase> {};

TEST_P(ReauthenticationTest, ReauthenticatesOnlyADayAfterTheLastOnceTheLaunchIsOver) {
  const auto& c = GetParam();
  launchAuthenticated(std::chrono::seconds(c.ageSeconds));
  int legit = 0;
  auto token = ns::NotificationCenter::defaultCenter().addObserver(kZarnTVBecomeLegitNotification,
                                                                   [&](const ns::Notification&) { ++legit; });
  if (c.activation != ReauthenticationCase::FirstActivation) {
    ui::ApplicationLifecycle::enterBackground();
    // Backgrounding ends the launch phase, so a later activation counts as after the launch.
    EXPECT_FALSE(app->isLaunchingApp());
    if (c.activation == ReauthenticationCase::TappedPush) {
      ui::ApplicationLifecycle::receiveRemoteNotification(
          {{"aps", {{"alert", "hi"}}}, {"action_url", "zarn://videos"}});
    } else {
      ui::ApplicationLifecycle::enterForeground();
    }
  }
  if (c.expectedRequests > 0) {
    // When a request is expected, wait for its success notification so the count is read after it
    // lands.
    EXPECT_TRUE(env.runUntil([&] { return legit > 0; }));
  }
  env.runUntilIdle();
  EXPECT_EQ(authenticationRequests(), c.expectedRequests);
  // Only the re-authentication's success posts the notification: the gate does not run again.
  EXPECT_EQ(legit, static_cast<int>(c.expectedRequests));
}

// An authentication exactly 86400 s old brings one request on foreground, while 86399 s brings
// none. A three-day-old one brings none on the launch's first activation or when returning by a
// tapped push.
INSTANTIATE_TEST_SUITE_P(
    Activations, ReauthenticationTest,
    ::testing::Values(ReauthenticationCase{"ADayOld", 86400, ReauthenticationCase::Foreground, 1},
                      ReauthenticationCase{"ASecondShortOfADay", 86399, ReauthenticationCase::Foreground, 0},
                      ReauthenticationCase{"FirstActivationOfTheLaunch", 3 * 86400,
                                           ReauthenticationCase::FirstActivation, 0},
                      ReauthenticationCase{"ReturnByTappingAPush", 3 * 86400, ReauthenticationCase::TappedPush, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, OnceTheLaunchIsOverActivationMovesTheRootViewBelowTheStatusBar) {
  launchAuthenticated(std::chrono::seconds(10));
  ui::ApplicationLifecycle::enterBackground();
  // Backgrounding an authenticated process does not terminate it.
  EXPECT_FALSE(ui::Application::sharedApplication().terminationStatus());
  // A full 320x480 frame, so the shift on foreground is visible.
  app->myRootNav()->view()->setFrame(ui::Rect(0, 0, 320, 480));
  ui::ApplicationLifecycle::enterForeground();
  // The origin moves down 20 and the height shrinks by the same 20, from 480 to 460.
  EXPECT_EQ(app->myRootNav()->view()->frame(), ui::Rect(0, 20, 320, 460));
}

TEST_F(LifecycleTest, GoingToTheBackgroundUnauthenticatedEndsTheProcess) {
  // Authentication answers 500, so the process stays unauthenticated.
  service.inject("GET", zarn::test::kAuthenticationPath, Fault::status(500));
  launch();
  ASSERT_FALSE(app->isAuthenticated());

  ui::ApplicationLifecycle::enterBackground();
  EXPECT_EQ(ui::Application::sharedApplication().terminationStatus(), 0);
  // The analytics were told: the page tracker stopped.
  const auto tracked = usage::PageTracker::sharedTracker().entries();
  ASSERT_FALSE(tracked.empty());
  EXPECT_EQ(tracked.back().kind, usage::PageTracker::Entry::Kind::Stop);
  // The reachability observer went with the termination.
  sys::Reachability::setDeviceNetwork(sys::NotReachable);
  env.runUntilIdle();
  EXPECT_FALSE(hasBreadcrumb("Connection changed to NONE."));
}

// Logs its name with each event; with hearsActive false it ignores becoming active but still logs
// resigning.
struct RecordingListener : ApplicationListener {
  RecordingListener(std::vector<std::string>& log, std::string name, bool hearsActive)
      : log(log), name(std::move(name)), hearsActive(hearsActive) {}
  void appDidBecomeActive() override {
    if (hearsActive) log.push_back(name + " active");
  }
  void appWillResign() override { log.push_back(name + " resign"); }
  std::vector<std::string>& log;
  std::string name;
  bool hearsActive;
};

TEST_F(LifecycleTest, ListenersHearEachChangeOnceInRegistrationOrder) {
  std::vector<std::string> heard;
  auto first = std::make_shared<RecordingListener>(heard, "first", true);
  auto resignOnly = std::make_shared<RecordingListener>(heard, "resignOnly", false);
  app->registerAppListener(first);
  app->registerAppListener(resignOnly);
  // first is registered twice but is expected to hear each change once.
  app->registerAppListener(first);
  storeCountry("FR");
  launch(pushLaunch({{"aps", {{"alert", "hi"}}}}));
  // Resigns reach the listeners in registration order, first before resignOnly.
  ui::ApplicationLifecycle::resignActive();
  app->unregisterAppListener(first);
  // After first is unregistered, only resignOnly remains, and it ignores becoming active.
  ui::ApplicationLifecycle::becomeActive();
  EXPECT_EQ(heard, (std::vector<std::string>{"first active", "first resign", "resignOnly resign"}));
}

TEST_F(LifecycleTest, ReachabilityChangesReportTheConnectionAndWarnWhenItGoes) {
  launchAuthenticated(std::chrono::seconds(10));
  ASSERT_EQ(app->networkStatus(), sys::ReachableViaWiFi);

  sys::Reachability::setDeviceNetwork(sys::ReachableViaWWAN);
  env.runUntilIdle();
  EXPECT_EQ(app->networkStatus(), sys::ReachableViaWWAN);
  EXPECT_TRUE(hasBreadcrumb("Connection changed to WWAN"));
  // WWAN labels the measurement 3G.
  EXPECT_EQ(connectionLabel(), "3G");

  sys::Reachability::setDeviceNetwork(sys::NotReachable);
  env.runUntilIdle();
  EXPECT_TRUE(hasBreadcrumb("Connection changed to NONE."));
  const auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->tag(), zarn::kNoInternetAlertTag);

  sys::Reachability::setDeviceNetwork(sys::ReachableViaWiFi);
  env.runUntilIdle();
  EXPECT_TRUE(hasBreadcrumb("Connection changed to WiFi."));
  EXPECT_EQ(connectionLabel(), "wifi");
}

// Push registration: the token reaches the debug store as bare hex and the push client as bytes;
// the country's channel is subscribed and every other one but the debug channel dropped.
class PushRegistrationTest : public zarn::test::AppTest {
protected:
  // Each byte becomes two lowercase hex digits, so 0x0a gives "0a" and 0x00 gives "00", giving
  // "0abc12ff007e" in all.
  const std::vector<std::uint8_t> token = {0x0a, 0xbc, 0x12, 0xff, 0x00, 0x7e};
  // Calls the delegate's token callback directly, then runs the push client's queued work to idle.
  void deliverToken(const std::vector<std::uint8_t>& bytes) {
    app->applicationDidRegisterForRemoteNotificationsWithDeviceToken(ui::Application::sharedApplication(), bytes);
    env.runUntilIdle();
  }
};

TEST_F(PushRegistrationTest, KeepsTheCountryAndTheDebugChannelOnly) {
  auto& client = push::PushClient::shared();
  // US, CA and the debug channel are subscribed in advance; after the token, only CA should be
  // dropped.
  for (const char* channel : {"US", "CA", "ZARN_TEST_CHANNEL"}) client.subscribeToChannelInBackground(channel, {});
  env.runUntilIdle();
  storeCountry("US");

  deliverToken(token);
  EXPECT_EQ(ZarnTestUser::defaultTestUser().getDeviceToken(), "0abc12ff007e");
  EXPECT_EQ(client.deviceToken(), "0abc12ff007e");
  auto channels = client.subscribedChannels();
  // Sorted so the comparison does not depend on subscription order.
  std::sort(channels.begin(), channels.end());
  EXPECT_EQ(channels, (std::vector<std::string>{"US", "ZARN_TEST_CHANNEL"}));
}

TEST_F(PushRegistrationTest, AFailedSubscriptionLeavesTheChannelsAsTheyWere) {
  auto& client = push::PushClient::shared();
  client.subscribeToChannelInBackground("CA", {});
  env.runUntilIdle();
  storeCountry("US");
  // The next push call fails, and the CA subscription made earlier must survive unchanged.
  client.failNextCallsForTesting(1, push::Error{"push", 100, "offline"});

  deliverToken(token);
  EXPECT_EQ(client.subscribedChannels(), (std::vector<std::string>{"CA"}));
}

// With no country stored, the token is still handed to the push client.
TEST_F(PushRegistrationTest, WithoutCountryStoresTheTokenAndSubscribesNothing) {
  deliverToken(token);
  EXPECT_EQ(push::PushClient::shared().deviceToken(), "0abc12ff007e");
  EXPECT_TRUE(push::PushClient::shared().subscribedChannels().empty());
}

// An empty token only leaves a breadcrumb: no token is stored and no channel is subscribed.
TEST_F(PushRegistrationTest, AnEmptyTokenIsOnlyNoted) {
  storeCountry("US");
  deliverToken({});
  EXPECT_TRUE(hasBreadcrumb("didRegisterForRemoteNotifictions called with empty device token"));
  EXPECT_FALSE(ZarnTestUser::defaultTestUser().getDeviceToken());
  EXPECT_TRUE(push::PushClient::shared().subscribedChannels().empty());
}

}  // namespace
