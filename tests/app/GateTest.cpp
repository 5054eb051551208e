/*
 * Checks which screen the launch gate presents first and that the splash leaves afterwards. Each
 * case is set up through the stored country, the last recorded version, the last logout date and
 * the session's signed-in flag. It then launches from a push with a stored country, so no
 * authentication request runs and only the manual clock moves time. The parameterized test reads
 * what the root navigation controller presents. The fixed tests follow the gate across two
 * launches, cold links, the TV panel and the order of the launch's breadcrumbs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "Classes/application/ZarnTutorialViewController.h"
#include "Classes/application/menu/ZALeftMenuWithRightSliderViewController.h"
#include "Classes/session/ZMSession.h"
#include "Classes/shell/RootNavigationController.h"
#include "Classes/shell/ShellNotifications.h"
#include "Classes/signin/ZarnLoginViewController.h"
#include "Classes/tv/ZarnTVPullUpHeaderView.h"
#include "Classes/tv/ZarnTVPullUpViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Find.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/app/AppHarness.h"

namespace {

using namespace std::chrono_literals;

// Tutorial and Login are presented modally over the root navigation controller; Home means nothing
// is presented at all.
enum class FirstScreen { Tutorial, Login, Home };

// One row of the gate table; name becomes the test's suffix through the instantiation's name
// generator.
struct GateCase {
  const char* name;
  std::string country;
  std::optional<std::string> storedVersion;  // "current": the bundle's short version
  // Unset leaves no logout date in the defaults; a value is subtracted from the launch time on the
  // manual clock.
  std::optional<long> lastLogoutSecondsAgo;
  // Handed to ZMSession before the launch, so the gate reads it during launchFromPush.
  bool everLoggedIn;
  FirstScreen expected;
};

// The gate runs in the launch itself: a push launch with a stored country code skips the
// authentication, so these run on the manual clock alone.
class GateTest : public zarn::test::AppTest, public ::testing::WithParamInterface<GateCase> {
protected:
  // Read from the main bundle, so a "current" row stores exactly the version the gate later
  // records and compares.
  std::string currentVersion = ns::Bundle::mainBundle().shortVersionString();

  // The default payload is a bare alert with no action_url, so no link waits to be opened after
  // the gate.
  bool launchFromPush(const ns::Value& payload = {{"aps", {{"alert", "hi"}}}}) { return launch(pushLaunch(payload)); }
};

TEST_P(GateTest, PicksTheFirstScreenAndDismissesTheSplash) {
  const GateCase& c = GetParam();
  auto& defaults = ns::UserDefaults::standard();
  storeCountry(c.country);
  // Only set when the row has one; in the FirstRun rows the key stays empty.
  if (c.storedVersion)
    defaults.setObject(*c.storedVersion == "current" ? currentVersion : *c.storedVersion,
                       ZarnAppDelegate::kVersionNumberKey);
  // Taken before the launch; the manual clock is not advanced, so the Login case can compare the
  // stamped logout date to this exact value.
  const auto launchTime = env.clock().now();
  if (c.lastLogoutSecondsAgo) {
    // For example, 6 * 86400 stores a date six days before launch and the row expects Home, while
    // 604801 is seven days and one second and the row expects Login.
    defaults.setDate(launchTime - std::chrono::seconds(*c.lastLogoutSecondsAgo), kLastLogoutDateKey);
  }
  ZMSession::sharedInstance().setHasEverLoggedInBefore(c.everLoggedIn);

  // The checks below run before any animation time passes, which is why the tutorial case still
  // sees the splash.
  launchFromPush();
  const auto presented = app->myRootNav()->presentedViewController();
  switch (c.expected) {
    case FirstScreen::Tutorial: {
      auto tutorial = std::dynamic_pointer_cast<ZarnTutorialViewController>(presented);
      ASSERT_TRUE(tutorial);
      EXPECT_EQ(tutorial->modalTransitionStyle(), ui::ModalTransitionStyle::CrossDissolve);
      EXPECT_TRUE(app->splashView()) << "the splash waits for the animated presentation";
      break;
    }
    case FirstScreen::Login: {
      auto navigation = std::dynamic_pointer_cast<zarn::RootNavigationController>(presented);
      ASSERT_TRUE(navigation);
      // The login screen sits at the bottom of its own RootNavigationController stack rather than
      // being presented alone.
      auto login = std::dynamic_pointer_cast<ZarnLoginViewController>(navigation->viewControllers().at(0));
      ASSERT_TRUE(login);
      EXPECT_EQ(login->modalTransitionStyle(), ui::ModalTransitionStyle::CrossDissolve);
      // On the way to Login the gate stamps the last logout date with the launch time, whether or
      // not a date was stored before.
      EXPECT_EQ(defaults.dateForKey(kLastLogoutDateKey), launchTime);
      break;
    }
    case FirstScreen::Home:
      EXPECT_FALSE(presented);
      break;
  }
  // Whatever came first, the version is recorded and the splash is gone once the animations end.
  EXPECT_EQ(defaults.stringForKey(ZarnAppDelegate::kVersionNumberKey), currentVersion);
  // One second of manual time lets the presentation animations end; after that, splash and spinner
  // must both be gone.
  env.fastForwardBy(1s);
  EXPECT_FALSE(app->splashView());
  EXPECT_FALSE(app->activityIndicator());
}

// US and CA first runs see the tutorial, as does an upgrade in the US from "0.1" by a signed-in
// user, while a first run in FR goes to Login. In FR with the current version, a logout six days
// ago lands Home, one a second past seven days lands on Login, and an earlier sign-in without a
// logout date lands Home.
INSTANTIATE_TEST_SUITE_P(
    FirstScreens, GateTest,
    ::testing::Values(GateCase{"FirstRunInUS", "US", std::nullopt, std::nullopt, false, FirstScreen::Tutorial},
                      GateCase{"FirstRunInCanada", "CA", std::nullopt, std::nullopt, false, FirstScreen::Tutorial},
                      GateCase{"UpgradeInUSOfASignedInUser", "US", "0.1", std::nullopt, true, FirstScreen::Tutorial},
                      GateCase{"FirstRunElsewhere", "FR", std::nullopt, std::nullopt, false, FirstScreen::Login},
                      GateCase{"SameVersionInUS", "US", "current", std::nullopt, false, FirstScreen::Login},
                      GateCase{"SecondLaunchWithinSevenDays", "FR", "current", 6 * 86400, false, FirstScreen::Home},
                      GateCase{"SevenDaysAndASecond", "FR", "current", 604801, false, FirstScreen::Login},
                      GateCase{"SignedInOnceBefore", "FR", "current", std::nullopt, true, FirstScreen::Home}),
    [](const auto& info) { return std::string(info.param.name); });

using GateRoadTest = GateTest;

// The first launch in FR records the current version; the second launch uses a new delegate over
// the same defaults, finds the version already recorded and so shows no tutorial in the US either.
TEST_F(GateRoadTest, AnUpgradeAbroadRecordsTheVersionSoAMoveToTheUSShowsNoTutorial) {
  storeCountry("FR");
  ZMSession::sharedInstance().setHasEverLoggedInBefore(true);
  launchFromPush();
  EXPECT_FALSE(app->myRootNav()->presentedViewController());

  // The next launch of the same version, now in the United States.
  app = ZarnAppDelegate::create();
  storeCountry("US");
  launchFromPush();
  EXPECT_FALSE(app->myRootNav()->presentedViewController());
}

// A push carrying a non-empty action_url opens the link instead of posting
// kZarnTVBecomeLegitNotification; the second launch's empty link counts as no link, so the
// notification is posted exactly once.
TEST_F(GateRoadTest, AWaitingLinkOpensInsteadOfTheChannelNotification) {
  storeCountry("FR");
  int posts = 0;
  // The observer counts every post for as long as token is held, which is until the test ends.
  auto token = ns::NotificationCenter::defaultCenter().addObserver(kZarnTVBecomeLegitNotification,
                                                                   [&](const ns::Notification&) { ++posts; });

  launchFromPush({{"action_url", "zarn://video/USUV71300001"}});
  EXPECT_EQ(posts, 0);
  EXPECT_TRUE(hasBreadcrumb("We have a URL to open...opening \"zarn://video/USUV71300001\"."));

  app = ZarnAppDelegate::create();
  launchFromPush({{"action_url", ""}});
  EXPECT_EQ(posts, 1);
}

// A cold link is opened by the gate in the first moments after launch, well within the menu's
// guard against a person's double tap: the clock is not moved at all between the menu's making
// and the link, which is what the real clock does on a fast start.
TEST_F(GateRoadTest, AColdMenuLinkOpensItsEntryAtOnce) {
  // Each menu link with the menu entry it should select: playlists is entry 4 and videos entry 1.
  for (const auto& [link, entry] : {std::pair{"zarn://playlists", 4u}, std::pair{"zarn://videos", 1u}}) {
    SCOPED_TRACE(link);
    app = ZarnAppDelegate::create();
    storeCountry("FR");
    // The current version plus an earlier sign-in send the gate Home, so nothing is presented over
    // the menu.
    ns::UserDefaults::standard().setObject(currentVersion, ZarnAppDelegate::kVersionNumberKey);
    ZMSession::sharedInstance().setHasEverLoggedInBefore(true);
    // Recorded to prove below that nothing advanced the clock during the launch, so the link lands
    // inside the menu's double-tap guard.
    const auto launchedAt = env.clock().monotonicNow();
    // The link arrives as a URL launch option rather than in a push payload.
    launch(ns::Value{{std::string(ui::UIApplicationLaunchOptionsURLKey), link}});
    ASSERT_TRUE(app->isAuthenticated());
    ASSERT_EQ(env.clock().monotonicNow(), launchedAt);
    const auto menu =
        std::dynamic_pointer_cast<ZALeftMenuWithRightSliderViewController>(app->myRootNav()->viewControllers().front());
    ASSERT_TRUE(menu);
    // previousIndex is the menu entry the link selected.
    EXPECT_EQ(menu->previousIndex(), entry);
  }
}

// A cold launch to the channel: the menu shell docks the TV bar of the home screen 0.1 s after
// installing it, and the link or notification opens the panel before that.
TEST_F(GateRoadTest, AColdLinkOrNotificationToTheChannelOpensThePanelPlaying) {
  // landingDue means the user never signed in, so the signed-out landing should appear once the
  // panel collapses.
  struct Case {
    const char* name;
    bool byPush;
    bool landingDue;
  };
  for (const auto& c : {Case{"link", false, false}, Case{"notification", true, false},
                        Case{"link, signed out with the landing due", false, true}}) {
    SCOPED_TRACE(c.name);
    app = ZarnAppDelegate::create();
    storeCountry("US");
    ns::UserDefaults::standard().setObject(currentVersion, ZarnAppDelegate::kVersionNumberKey);
    // With no logout date, whether the landing is due depends only on the signed-in flag set next.
    ns::UserDefaults::standard().removeObjectForKey(kLastLogoutDateKey);
    ZMSession::sharedInstance().setHasEverLoggedInBefore(!c.landingDue);
    if (c.byPush) {
      launchFromPush({{"aps", {{"alert", "Live now"}}}, {"action_url", "zarn://tv/0"}});
    } else {
      launch(ns::Value{{std::string(ui::UIApplicationLaunchOptionsURLKey), "zarn://tv/0"}});
    }
    // One second passes the 0.1 s docking delay, so a docking that would have closed the panel has
    // already happened.
    env.fastForwardBy(1s);
    const auto panel = app->menuContainer()->zarnTVPullUpViewController();
    ASSERT_TRUE(panel);
    // The panel plays in its own window, and that window holds key status.
    EXPECT_EQ(ui::Application::sharedApplication().keyWindow(), panel->ztvWindow());
    EXPECT_TRUE(panel->isOpen());
    EXPECT_FALSE(panel->header()->showPullUpButton());  // the collapse image
    EXPECT_TRUE(panel->zarnTVPlayer()->isSessionRunning());

    // Collapsed, the panel gives the screen back: the landing, when it was due, with its controls.
    EXPECT_TRUE(ui::tapShowing("Collapse TV"));
    env.fastForwardBy(1s);
    // Collapsing hands key status back to the application's main window.
    EXPECT_EQ(ui::Application::sharedApplication().keyWindow(), app->window());
    const auto landing =
        std::dynamic_pointer_cast<zarn::RootNavigationController>(app->myRootNav()->presentedViewController());
    // The landing is presented exactly when the row says it was due.
    EXPECT_EQ(bool(landing), c.landingDue);
    if (landing) {
      EXPECT_TRUE(std::dynamic_pointer_cast<ZarnLoginViewController>(landing->topViewController()));
      // Exactly one visible control carries this label.
      EXPECT_EQ(ui::touchablesShowing("MAYBE LATER").size(), 1u);
    }
  }
}

// After a push launch with FR stored, the matcher exists and the breadcrumbs put authentication,
// the credential renewal and the matcher in that order.
TEST_F(GateRoadTest, RunsTheMatcherAndLeavesItsBreadcrumbsInOrder) {
  storeCountry("FR");
  launchFromPush();
  ASSERT_TRUE(app->musicLibraryMatcher());
  const auto crumbs = crash::Reporter::shared().breadcrumbs();
  // at returns the first matching crumb or end(); a missing crumb sorts after every found one, so
  // the last check is what proves the matcher crumb is there.
  const auto at = [&](const std::string& text) { return std::find(crumbs.begin(), crumbs.end(), text); };
  EXPECT_LT(at("Did authenticate"), at("Renewing Facebook credentials."));
  EXPECT_LT(at("Renewing Facebook credentials."), at("Creating and running music library matcher."));
  EXPECT_NE(at("Creating and running music library matcher."), crumbs.end());
}

}  // namespace
