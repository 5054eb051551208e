// The sign-in screens on a stack of the application, under the side menu and the docked TV bar.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "Classes/application/ZarnAppDelegate.h"
#include "Classes/application/menu/ZALeftMenuWithRightSliderViewController.h"
#include "Classes/session/ZMSession.h"
#include "Classes/signin/ZarnLoginFormViewController.h"
#include "Classes/tv/ZarnTVPullUpViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Find.h"
#include "platform/ui/NavigationController.h"
#include "tests/app/AppHarness.h"

namespace {

using namespace std::chrono_literals;

class SignInInTheAppTest : public zarn::test::AppTest {
protected:
  // An authenticated application in the United States: the TV bar is docked under its screens.
  void launchHome() {
    storeCountry("US");
    ns::UserDefaults::standard().setObject(ns::Bundle::mainBundle().shortVersionString(),
                                           ZarnAppDelegate::kVersionNumberKey);
    ZMSession::sharedInstance().setHasEverLoggedInBefore(true);
    launch(pushLaunch({{"aps", {{"alert", "hi"}}}}));
    ASSERT_TRUE(app->isAuthenticated());
  }
  std::shared_ptr<ZALeftMenuWithRightSliderViewController> container() const {
    return std::dynamic_pointer_cast<ZALeftMenuWithRightSliderViewController>(
        app->myRootNav()->viewControllers().front());
  }
  void settleFor(std::chrono::milliseconds time) {
    env.fastForwardBy(time);
    env.runUntilIdle();
  }
  // A person opens the menu and taps the entry showing the text of `key`.
  void choose(const char* key) {
    settleFor(1s);
    container()->showLeftController(false);
    settleFor(1s);
    const auto found = ui::touchablesShowing(ns::localizedString(key));
    ASSERT_FALSE(found.empty()) << key;
    ASSERT_TRUE(found.front().tap());
    settleFor(1s);
  }
  bool barHidden() const {
    const auto panel = container()->zarnTVPullUpViewController();
    const auto host = panel ? panel->view()->superview() : nullptr;
    return !host || panel->view()->frame().y() >= host->bounds().height();
  }
};

TEST_F(SignInInTheAppTest, ShowingTheFriendsStackAgainKeepsTheTVBarOffItsSignInScreen) {
  launchHome();
  choose("menu_friends");
  ASSERT_FALSE(barHidden()) << "the bar is docked under the friends screen";
  container()->pushViewController(ZarnLoginFormViewController::create(), false);
  settleFor(1s);
  ASSERT_TRUE(barHidden());

  // Elsewhere and back: the stack appears again with the sign-in screen on top.
  choose("menu_featured");
  ASSERT_FALSE(barHidden());
  choose("menu_friends");
  EXPECT_TRUE(barHidden());
}

}  // namespace
