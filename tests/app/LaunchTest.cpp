/*
 * Exercises ZarnAppDelegate's launch: whether authentication runs or is skipped, push
 * registration, the waiting link, the audience measurement's connection label and the splash. A
 * table test drives network status, stored country, push payload and an injected authentication
 * fault through launch(). It then reads request counts, breadcrumbs and recorded measurement
 * calls. Fixed tests cover a launch without network, damaged defaults and playlist files, the
 * window and container built before the services, and the splash image chosen per device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/analytics/ComScoreManager.h"
#include "Classes/application/menu/LeftMenuController.h"
#include "Classes/application/menu/ZALeftMenuWithRightSliderViewController.h"
#include "Classes/output/AirPlayDetector.h"
#include "Classes/playliststore/ZMPlaylistManager.h"
#include "Classes/screens/BaseScreenHost.h"
#include "Classes/shell/ShellTags.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/vendor/push/PushClient.h"
#include "tests/app/AppHarness.h"
#include "tests/support/SourceFiles.h"

namespace {

using namespace std::chrono_literals;

using zarn::service::Fault;

// One launch scenario; the fields after authenticationFails are the expected results.
struct LaunchCase {
  const char* name;
  sys::NetworkStatus network;
  std::optional<std::string> storedCountry;
  ns::Value pushPayload;  // null: not a push launch
  // When set, the authentication GET answers with status 500.
  bool authenticationFails;
  // Expected.
  std::size_t authenticationRequests;
  bool authenticated;
  std::optional<std::string> openedLink;   // the waiting link the gate opens
  std::optional<std::string> measurement;  // the connection audience measurement started with
};

class LaunchTableTest : public zarn::test::AppTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchTableTest, AuthenticatesOrSkipsThenRegistersForPush) {
  const LaunchCase& c = GetParam();
  // Set before the launch so reachability at launch matches the row.
  sys::Reachability::setDeviceNetwork(c.network);
  if (c.storedCountry) storeCountry(*c.storedCountry);
  if (c.authenticationFails) service.inject("GET", zarn::test::kAuthenticationPath, Fault::status(500));

  // A null payload launches with no options; otherwise pushLaunch wraps the payload as launch
  // options.
  EXPECT_TRUE(launch(c.pushPayload.is_null() ? ns::Value() : pushLaunch(c.pushPayload)));

  EXPECT_EQ(authenticationRequests(), c.authenticationRequests);
  EXPECT_EQ(app->isAuthenticated(), c.authenticated);
  // Push registration follows every launch that had a network, whatever the authentication did.
  ASSERT_EQ(pushRegistrations(), 1u);
  // The single registration asks for badge, sound and alert together.
  EXPECT_EQ(ui::Application::sharedApplication().remoteNotificationRegistrations()[0],
            ui::RemoteNotificationTypeBadge | ui::RemoteNotificationTypeSound | ui::RemoteNotificationTypeAlert);
  if (c.openedLink) {
    EXPECT_TRUE(hasBreadcrumb("We have a URL to open...opening \"" + *c.openedLink + "\"."));
  } else {
    // With no link expected, no breadcrumb may contain the link-opening text, so an empty
    // action_url must leave no trace.
    for (const auto& crumb : crash::Reporter::shared().breadcrumbs()) {
      EXPECT_EQ(crumb.find("We have a URL to open"), std::string::npos) << crumb;
    }
  }
  const auto measurement = AnalyticsManager::defaultManager().comScoreManager();
  // Every row expects the measurement to start; its label follows the network, wifi for WiFi and
  // 3G for WWAN.
  ASSERT_EQ(measurement != nullptr, c.measurement.has_value());
  if (measurement) {
    EXPECT_EQ(measurement::labelValue(measurement->customLabels(), "connect_type"), *c.measurement);
    const auto calls = measurement::Client::sharedInstance().calls();
    // Finds the app-name call among the calls the measurement client recorded.
    const auto appName = std::find_if(calls.begin(), calls.end(), [](const auto& call) {
      return call.kind == measurement::Client::Call::Kind::AppName;
    });
    ASSERT_NE(appName, calls.end());
    EXPECT_EQ(appName->text, "ZARN");
  }
  // This holds for both rows where authentication fails.
  if (!c.authenticated) {
    // The splash stays with its spinner turning.
    ASSERT_TRUE(app->splashView());
    EXPECT_TRUE(app->activityIndicator()->isAnimating());
    EXPECT_FALSE(app->activityIndicator()->isHidden());
  }
}

// The two payloads differ only in action_url; the empty one still skips authentication but must
// open nothing.
const ns::Value kPushWithLink = {{"aps", {{"alert", "New video"}}}, {"action_url", "zarn://videos"}};
const ns::Value kPushWithEmptyLink = {{"aps", {{"alert", "New video"}}}, {"action_url", ""}};

// With FR stored, a push launch sends no request yet counts as authenticated. Without a code, a
// push authenticates once and opens the link only if that succeeds.
INSTANTIATE_TEST_SUITE_P(
    Launches, LaunchTableTest,
    ::testing::Values(LaunchCase{"WiFiAuthenticates", sys::ReachableViaWiFi, std::nullopt, nullptr, false, 1, true,
                                 std::nullopt, "wifi"},
                      LaunchCase{"MobileDataAuthenticates", sys::ReachableViaWWAN, std::nullopt, nullptr, false, 1,
                                 true, std::nullopt, "3G"},
                      LaunchCase{"AuthenticationFails", sys::ReachableViaWiFi, std::nullopt, nullptr, true, 1, false,
                                 std::nullopt, "wifi"},
                      LaunchCase{"PushWithStoredCodeSkipsAuthentication", sys::ReachableViaWiFi, "FR", kPushWithLink,
                                 false, 0, true, "zarn://videos", "wifi"},
                      LaunchCase{"PushWithStoredCodeAndEmptyLink", sys::ReachableViaWiFi, "FR", kPushWithEmptyLink,
                                 false, 0, true, std::nullopt, "wifi"},
                      LaunchCase{"PushWithoutCodeAuthenticatesThenTakesTheLink", sys::ReachableViaWiFi, std::nullopt,
                                 kPushWithLink, false, 1, true, "zarn://videos", "wifi"},
                      LaunchCase{"PushWithoutCodeFailsAndKeepsNoLink", sys::ReachableViaWiFi, std::nullopt,
                                 kPushWithLink, true, 1, false, std::nullopt, "wifi"}),
    [](const auto& info) { return std::string(info.param.name); });

using LaunchTest = zarn::test::AppTest;

TEST_F(LaunchTest, WithoutNetworkStopsWithOneAlertAndSendsNothing) {
  sys::Reachability::setDeviceNetwork(sys::NotReachable);

  // launch() reports false when the launch stops at the missing network.
  EXPECT_FALSE(launch());
  // Becoming active again, or the network coming back, does not resume the launch.
  ui::ApplicationLifecycle::resignActive();
  ui::ApplicationLifecycle::becomeActive();
  // The network returns and five seconds of manual time pass; the checks below show none of this
  // restarts authentication or registration.
  sys::Reachability::setDeviceNetwork(sys::ReachableViaWiFi);
  env.fastForwardBy(5s);
  env.runUntilIdle();

  EXPECT_EQ(authenticationRequests(), 0u);
  EXPECT_EQ(pushRegistrations(), 0u);
  EXPECT_FALSE(app->isAuthenticated());
  EXPECT_FALSE(AnalyticsManager::defaultManager().comScoreManager());
  EXPECT_TRUE(measurement::Client::sharedInstance().calls().empty());
  const auto alerts = ui::AlertView::visibleAlerts();
  // The no-internet alert is the only alert shown.
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->tag(), zarn::kNoInternetAlertTag);
  ASSERT_TRUE(app->splashView());
  // Hidden here, unlike a failed authentication, where the spinner keeps turning.
  EXPECT_TRUE(app->activityIndicator()->isHidden());
  EXPECT_TRUE(hasBreadcrumb("No internet connection. Showing no connection alert..."));
}

// Files a damaged disk or an attacker left: the defaults nested deeper than any reader goes, a
// playlist file with keys holding U+0000 and offsets into its header. The application starts; the
// defaults file is moved aside, the playlist file is read as empty and left as it is.
TEST_F(LaunchTest, DamagedFilesNeitherEndNorStopTheLaunch) {
  // The defaults file, under Library/Preferences.
  const auto defaultsFile = ns::libraryDirectory() / "Preferences" / "com.zarn.client.plist";
  std::string deep = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n";
  // 200000 nested arrays, far deeper than the reader accepts; the log line checked below names the
  // nesting.
  for (int i = 0; i < 200000; ++i) deep += "<array>";
  for (int i = 0; i < 200000; ++i) deep += "</array>";
  deep += "\n</plist>\n";
  ASSERT_TRUE(ns::writeFileAtomically(defaultsFile, deep));
  // A seed taken from the fuzz corpus in the source tree.
  const std::string playlists =
      zarn::test::readSourceFile("tests/fuzz/seeds/property_list/playlist_store_nul_key.bplist");
  const auto playlistFile = ns::documentsDirectory() / "user_playlists.plist";
  ASSERT_TRUE(ns::writeFileAtomically(playlistFile, playlists));

  // The launch succeeds and authenticates with both files damaged.
  EXPECT_TRUE(launch());
  EXPECT_TRUE(app->isAuthenticated());
  EXPECT_TRUE(env.logs().contains("UserDefaults: " + defaultsFile.string() + " is damaged (nested too deeply"));
  std::vector<std::string> aside;
  // Copies moved aside are found by their damaged- prefix; exactly one may exist, and it must hold
  // the original bytes.
  for (const auto& entry : std::filesystem::directory_iterator(defaultsFile.parent_path())) {
    if (entry.path().filename().string().starts_with("com.zarn.client.plist.damaged-")) {
      aside.push_back(ns::readFile(entry.path()).value_or(""));
    }
  }
  EXPECT_EQ(aside, std::vector<std::string>{deep});
  // The playlist store loads nothing from the refused file.
  EXPECT_TRUE(ZMPlaylistManager::defaultManager().mPlaylists().empty()) << "the file is refused";
  std::vector<std::string> playlistsAside;
  // The same prefix search beside the playlist file must find one copy holding the seed's bytes.
  for (const auto& entry : std::filesystem::directory_iterator(playlistFile.parent_path())) {
    if (entry.path().filename().string().starts_with("user_playlists.plist.damaged-")) {
      playlistsAside.push_back(ns::readFile(entry.path()).value_or(""));
    }
  }
  EXPECT_EQ(playlistsAside, std::vector<std::string>{playlists}) << "moved aside, never overwritten";
}

TEST_F(LaunchTest, BuildsTheWindowBeforeTheServicesStart) {
  storeCountry("FR");
  // With FR stored, this push launch finishes without any request.
  launch(pushLaunch({{"aps", {{"alert", "hi"}}}}));

  const auto window = app->window();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isKeyWindow());
  // The AirPlay detector monitors the window itself.
  EXPECT_EQ(AirPlayDetector::defaultDetector().monitoredView(), window);
  EXPECT_EQ(window->rootViewController(), app->myRootNav());
  EXPECT_TRUE(app->myRootNav()->isNavigationBarHidden());
  auto container =
      std::dynamic_pointer_cast<ZALeftMenuWithRightSliderViewController>(app->myRootNav()->viewControllers().at(0));
  ASSERT_TRUE(container);
  // The container holds a LeftMenuController on the left and nothing on the right.
  EXPECT_TRUE(std::dynamic_pointer_cast<LeftMenuController>(container->leftViewController()));
  EXPECT_FALSE(container->rightViewController());
  EXPECT_TRUE(container->rootViewController()) << "the home screen is installed";
  // The list screens reach the container, the network check and the TV answers through the host.
  const auto screenHost = BaseScreenHost::current();
  // The host's container is the same object as the root navigation's first controller.
  EXPECT_EQ(std::dynamic_pointer_cast<ZALeftMenuWithRightSliderViewController>(screenHost->menuContainer()), container);
  EXPECT_TRUE(screenHost->isInternetReachable());
  EXPECT_FALSE(screenHost->isZarnTVLegit()) << "FR";
  EXPECT_EQ(ui::Application::sharedApplication().statusBarStyle(), ui::StatusBarStyle::BlackOpaque);
  // Both identifiers are read from Settings.
  EXPECT_EQ(crash::Reporter::shared().appIdentifier(), ns::Settings::string("crashReporterAppIdentifier"));
  EXPECT_EQ(push::PushClient::shared().applicationId(), ns::Settings::string("pushApplicationId"));
  EXPECT_EQ(app->appListeners().size(), 1u) << "the playlist store hears the application become active";

  // The order of the launch's steps, as the crash reporter saw them.
  const auto crumbs = crash::Reporter::shared().breadcrumbs();
  // The breadcrumbs must begin with exactly these seven, in this order; later crumbs may follow,
  // so the size is only checked to be at least seven.
  const std::vector<std::string> expected = {"Creating UIWindow. Setting up view hierarchy.",
                                             "Starting AirPlayDetector",
                                             "Initializing ConvivaHelper",
                                             "Initializing ZMPlaylistManager.",
                                             "App WAS launched from a remote or local notification.",
                                             "Country code in user defaults. Skipping authentication.",
                                             "Did authenticate"};
  ASSERT_GE(crumbs.size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), crumbs.begin())) << ::testing::PrintToString(crumbs);
}

// A device profile with the launch image name it should produce.
struct SplashCase {
  const char* name;
  ui::DeviceProfile profile;
  std::string image;
};

class SplashImageTest : public zarn::test::AppTest, public ::testing::WithParamInterface<SplashCase> {};

TEST_P(SplashImageTest, PicksTheLaunchImageByScreenHeight) {
  ui::useDeviceProfile(GetParam().profile);
  sys::Reachability::setDeviceNetwork(sys::NotReachable);  // the splash then stays
  launch();
  const auto splash = app->splashView();
  ASSERT_TRUE(splash);
  ASSERT_TRUE(splash->image());
  EXPECT_EQ(splash->image()->name(), GetParam().image);
  // The splash fills the main screen.
  EXPECT_EQ(splash->frame(), ui::Screen::mainScreen()->bounds());
  const ui::Rect bounds = ui::Screen::mainScreen()->bounds();
  // Centred across the screen at three quarters of its height; a 320x568 screen gives (160, 426),
  // a 320x480 one gives (160, 360).
  EXPECT_EQ(app->activityIndicator()->center(), (ui::Point{bounds.size.width / 2, bounds.size.height * 3 / 4}));
  EXPECT_EQ(splash->superview(), app->myRootNav()->view());
  EXPECT_EQ(app->myRootNav()->view()->subviews().back(), splash) << "the splash covers the container";
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SplashImageTest,
    ::testing::Values(SplashCase{"Phone568", ui::DeviceProfile::phone320x568at2(), "Default-568h@2x.png"},
                      SplashCase{"Phone480", ui::DeviceProfile::phone320x480at2(), "Default@2x.png"},
                      SplashCase{"Pad", ui::DeviceProfile::pad768x1024at2(), "Default@2x.png"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
