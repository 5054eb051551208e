#include <gtest/gtest.h>

#include <memory>

#include "Classes/account/ZarnLoginViewController.h"
#include "Classes/session/ZMSession.h"
#include "Classes/shell/RootNavigationController.h"
#include "Classes/application/ZarnTutorialViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "tests/app/AppHarness.h"

namespace {

using namespace std::chrono_literals;

// The tutorial as the gate presents it: the first run in the United States.
class TutorialTest : public zarn::test::AppTest {
protected:
  std::shared_ptr<ZarnTutorialViewController> tutorial;

  void SetUp() override {
    AppTest::SetUp();
    storeCountry("US");
  }
  void present() {
    launch(pushLaunch({{"aps", {{"alert", "hi"}}}}));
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

TEST_F(TutorialTest, LaysOutFourPanelsWithButtonsAtTheirFeet) {
  present();
  const auto scroll = tutorial->scrollView();
  EXPECT_EQ(scroll->contentSize(), (ui::Size{4 * width(), scroll->frame().size.height}));
  EXPECT_TRUE(scroll->isPagingEnabled());
  EXPECT_EQ(tutorial->pageControl()->numberOfPages(), 4);
  EXPECT_EQ(tutorial->pageControl()->center().y, ZarnTutorialViewController::kPageControlCentreY);
  ASSERT_EQ(tutorial->buttons().size(), 4u);
  for (const auto& button : tutorial->buttons()) {
    const auto panel = button->superview();
    EXPECT_GE(button->frame().size.width, ZarnTutorialViewController::kButtonMinWidth);
    EXPECT_EQ(button->frame().maxY(), panel->bounds().maxY());
    EXPECT_DOUBLE_EQ(button->frame().midX(), panel->bounds().midX());
  }
  EXPECT_TRUE(tutorial->pages().empty());
  EXPECT_FALSE(tutorial->shouldAutorotate());
  EXPECT_EQ(tutorial->supportedInterfaceOrientations(), ui::InterfaceOrientationMaskPortrait);
}

}  // namespace
