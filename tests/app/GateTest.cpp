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
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "tests/app/AppHarness.h"

namespace {

using namespace std::chrono_literals;

enum class FirstScreen { Tutorial, Login, Home };

struct GateCase {
  const char* name;
  std::string country;
  std::optional<std::string> storedVersion;  // "current": the bundle's short version
  std::optional<long> lastLogoutSecondsAgo;
  bool everLoggedIn;
  FirstScreen expected;
};

// The gate runs in the launch itself: a push launch with a stored country code skips the
// authentication, so these run on the manual clock alone.
class GateTest : public zarn::test::AppTest, public ::testing::WithParamInterface<GateCase> {
protected:
  std::string currentVersion = ns::Bundle::mainBundle().shortVersionString();

  bool launchFromPush(const ns::Value& payload = {{"aps", {{"alert", "hi"}}}}) { return launch(pushLaunch(payload)); }
};

TEST_P(GateTest, PicksTheFirstScreenAndDismissesTheSplash) {
  const GateCase& c = GetParam();
  auto& defaults = ns::UserDefaults::standard();
  storeCountry(c.country);
  if (c.storedVersion)
    defaults.setObject(*c.storedVersion == "current" ? currentVersion : *c.storedVersion,
                       ZarnAppDelegate::kVersionNumberKey);
  const auto launchTime = env.clock().now();
  if (c.lastLogoutSecondsAgo) {
    defaults.setDate(launchTime - std::chrono::seconds(*c.lastLogoutSecondsAgo), kLastLogoutDateKey);
  }
  ZMSession::sharedInstance().setHasEverLoggedInBefore(c.everLoggedIn);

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
      auto login = std::dynamic_pointer_cast<ZarnLoginViewController>(navigation->viewControllers().at(0));
      ASSERT_TRUE(login);
      EXPECT_EQ(login->modalTransitionStyle(), ui::ModalTransitionStyle::CrossDissolve);
      EXPECT_EQ(defaults.dateForKey(kLastLogoutDateKey), launchTime);
      break;
    }
    case FirstScreen::Home:
      EXPECT_FALSE(presented);
      break;
  }
  // Whatever came first, the version is recorded and the splash is gone once the animations end.
  EXPECT_EQ(defaults.stringForKey(ZarnAppDelegate::kVersionNumberKey), currentVersion);
  env.fastForwardBy(1s);
  EXPECT_FALSE(app->splashView());
  EXPECT_FALSE(app->activityIndicator());
}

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

TEST_F(GateRoadTest, AWaitingLinkOpensInsteadOfTheChannelNotification) {
  storeCountry("FR");
  int posts = 0;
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
  for (const auto& [link, entry] : {std::pair{"zarn://playlists", 4u}, std::pair{"zarn://videos", 1u}}) {
    SCOPED_TRACE(link);
    app = ZarnAppDelegate::create();
    storeCountry("FR");
    ns::UserDefaults::standard().setObject(currentVersion, ZarnAppDelegate::kVersionNumberKey);
    ZMSession::sharedInstance().setHasEverLoggedInBefore(true);
    const auto launchedAt = env.clock().monotonicNow();
    launch(ns::Value{{std::string(ui::UIApplicationLaunchOptionsURLKey), link}});
    ASSERT_TRUE(app->isAuthenticated());
    ASSERT_EQ(env.clock().monotonicNow(), launchedAt);
    const auto menu =
        std::dynamic_pointer_cast<ZALeftMenuWithRightSliderViewController>(app->myRootNav()->viewControllers().front());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->previousIndex(), entry);
  }
}

TEST_F(GateRoadTest, RunsTheMatcherAndLeavesItsBreadcrumbsInOrder) {
  storeCountry("FR");
  launchFromPush();
  ASSERT_TRUE(app->musicLibraryMatcher());
  const auto crumbs = crash::Reporter::shared().breadcrumbs();
  const auto at = [&](const std::string& text) { return std::find(crumbs.begin(), crumbs.end(), text); };
  EXPECT_LT(at("Did authenticate"), at("Renewing Facebook credentials."));
  EXPECT_LT(at("Renewing Facebook credentials."), at("Creating and running music library matcher."));
  EXPECT_NE(at("Creating and running music library matcher."), crumbs.end());
}

}  // namespace
