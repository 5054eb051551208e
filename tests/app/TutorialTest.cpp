#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "Classes/application/ZarnAppDelegate.h"
#include "Classes/application/ZarnTutorialViewController.h"
#include "Classes/session/ZMSession.h"
#include "Classes/shell/RootNavigationController.h"
#include "Classes/signin/ZarnLoginViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/Reachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Find.h"
#include "platform/ui/Label.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;

// The tutorial as the gate presents it: the first run in the United States, launched from a push
// (the gate then sends no request).
class TutorialTest : public zarn::test::ScreenTest {
protected:
  std::shared_ptr<ZarnAppDelegate> app = ZarnAppDelegate::create();
  std::shared_ptr<ZarnTutorialViewController> tutorial;

  void SetUp() override {
    sys::Reachability::setDeviceNetwork(sys::ReachableViaWiFi);
    ns::UserDefaults::standard().setObject("US", "country_code");
  }
  void present() {
    const ns::Value push{{"aps", {{"alert", "hi"}}}};
    ui::ApplicationLifecycle::launch(
        app, ns::Value{{std::string(ui::UIApplicationLaunchOptionsRemoteNotificationKey), push}});
    settle();
    tutorial = std::dynamic_pointer_cast<ZarnTutorialViewController>(app->myRootNav()->presentedViewController());
    ASSERT_TRUE(tutorial);
    env.fastForwardBy(1s);  // the presentation and the splash's dismissal end
  }
  double width() const { return tutorial->scrollView()->frame().size.width; }
  // A person taps the button of the panel on show.
  void tapButton(int panel) {
    ASSERT_TRUE(tutorial->buttons().at(panel)->tap()) << "panel " << panel << "'s button is out of reach";
    env.fastForwardBy(1s);
  }
};

TEST_F(TutorialTest, EachTapAdvancesOnePanelAndTheFourthCloses) {
  ZMSession::sharedInstance().setHasEverLoggedInBefore(true);
  present();
  EXPECT_TRUE(ui::Application::sharedApplication().isStatusBarHidden());
  for (int panel = 0; panel < 3; ++panel) {
    tapButton(panel);
    EXPECT_EQ(tutorial->pageControl()->currentPage(), panel + 1);
    EXPECT_EQ(tutorial->scrollView()->contentOffset().x, (panel + 1) * width());
  }
  EXPECT_EQ(app->myRootNav()->presentedViewController(), tutorial);
  tapButton(3);
  EXPECT_FALSE(app->myRootNav()->presentedViewController());
  EXPECT_FALSE(ui::Application::sharedApplication().isStatusBarHidden());
}

// The dots follow the panels: a tap on them moves neither, and the button then goes on from
// the panel on show.
TEST_F(TutorialTest, ATapOnTheDotsMovesNothing) {
  ZMSession::sharedInstance().setHasEverLoggedInBefore(true);
  present();
  ui::tapShowing("Tutorial Pages");
  tutorial->pageControl()->tapForward();
  env.fastForwardBy(1s);
  EXPECT_EQ(tutorial->pageControl()->currentPage(), 0);
  EXPECT_EQ(tutorial->scrollView()->contentOffset().x, 0);
  tapButton(0);
  EXPECT_EQ(tutorial->pageControl()->currentPage(), 1);
  EXPECT_EQ(tutorial->scrollView()->contentOffset().x, width());
}

// Three quick swipes, flung or let go right on the next panel: the dots follow, and the last
// panel's button closes the tutorial.
class TutorialSwipesTest : public TutorialTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TutorialSwipesTest, AfterThreeQuickSwipesGetStartedCloses) {
  const bool flung = GetParam();
  ZMSession::sharedInstance().setHasEverLoggedInBefore(true);
  present();
  for (int swipe = 1; swipe <= 3; ++swipe) {
    const double to = flung ? tutorial->scrollView()->contentOffset().x + 0.6 * width() : swipe * width();
    ASSERT_TRUE(tutorial->scrollView()->dragToAndRelease(ui::Point{to, 0}, flung));
    env.fastForwardBy(50ms);
  }
  env.fastForwardBy(2s);
  ASSERT_EQ(tutorial->scrollView()->contentOffset().x, 3 * width());
  EXPECT_EQ(tutorial->pageControl()->currentPage(), 3);
  tapButton(3);
  EXPECT_FALSE(app->myRootNav()->presentedViewController());
}

INSTANTIATE_TEST_SUITE_P(Swipes, TutorialSwipesTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Flung" : "LetGoOnThePanel"); });

TEST_F(TutorialTest, ASwipeToTheLastPanelThenItsButtonCloses) {
  ZMSession::sharedInstance().setHasEverLoggedInBefore(true);
  present();
  // A flick past the middle of the third panel: the paging carries it to the last one.
  ASSERT_TRUE(tutorial->scrollView()->dragToAndRelease(ui::Point{2.6 * width(), 0}, true));
  env.fastForwardBy(2s);
  EXPECT_EQ(tutorial->scrollView()->contentOffset().x, 3 * width());
  EXPECT_EQ(tutorial->pageControl()->currentPage(), 3);
  tapButton(3);
  EXPECT_FALSE(app->myRootNav()->presentedViewController());
}

struct LastTapCase {
  const char* name;
  bool everLoggedIn;
  bool expectLogin;
};

class TutorialLastTapTest : public TutorialTest, public ::testing::WithParamInterface<LastTapCase> {};

TEST_P(TutorialLastTapTest, TheLandingScreenFollowsOnlyWhenTheUserShouldSignIn) {
  ZMSession::sharedInstance().setHasEverLoggedInBefore(GetParam().everLoggedIn);
  present();
  for (int panel = 0; panel < 4; ++panel) tapButton(panel);
  const auto presented = app->myRootNav()->presentedViewController();
  if (GetParam().expectLogin) {
    auto navigation = std::dynamic_pointer_cast<zarn::RootNavigationController>(presented);
    ASSERT_TRUE(navigation);
    EXPECT_TRUE(std::dynamic_pointer_cast<ZarnLoginViewController>(navigation->viewControllers().at(0)));
  } else {
    EXPECT_FALSE(presented);
  }
}

INSTANTIATE_TEST_SUITE_P(Users, TutorialLastTapTest,
                         ::testing::Values(LastTapCase{"NeverSignedIn", false, true},
                                           LastTapCase{"SignedInBefore", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The four panels side by side with their buttons at their feet, the page control over them; the
// taller phone and the tablet lay them out to their own screens.
class TutorialLayoutTest : public TutorialTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TutorialLayoutTest, LaysOutFourPanelsWithButtonsAtTheirFeet) {
  ui::useDeviceProfile(ui::DeviceProfile::named(GetParam()));
  present();
  EXPECT_TRUE(snapshot(tutorial->view(), "tutorial", zarn::test::PerDevice));
  EXPECT_TRUE(tutorial->scrollView()->isPagingEnabled());
  EXPECT_TRUE(tutorial->pages().empty());
  EXPECT_FALSE(tutorial->shouldAutorotate());
  EXPECT_EQ(tutorial->supportedInterfaceOrientations(), ui::InterfaceOrientationMaskPortrait);
}

INSTANTIATE_TEST_SUITE_P(Devices, TutorialLayoutTest,
                         ::testing::Values("phone-320x480@2", "phone-320x568@2", "pad-768x1024@2"),
                         [](const auto& info) {
                           std::string name;
                           for (char c : std::string(info.param))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
