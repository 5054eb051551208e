#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/output/ZARNTVOutManager.h"
#include "Classes/tv/ContainerView.h"
#include "Classes/tv/ZarnRotationHelperViewController.h"
#include "Classes/tv/ZarnTVControlView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Device.h"
#include "platform/ui/Find.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Popover.h"
#include "tests/tv/TVPanelTest.h"

namespace {

using namespace std::chrono_literals;
using D = ui::DeviceOrientation;

// What the panel guarantees a person in full screen, on any device: entered by two fingers spread
// on the picture or by the corner button, the landscape controls lie in the window, two fingers
// brought together come back, and Exit leaves full screen and docks the bar.
class FullScreenByTouchTest : public zarn::test::TVPanelTest {
protected:
  using TVPanelTest::TVPanelTest;
  void enterByTheCornerButtonAndLeaveByExit();
};

void FullScreenByTouchTest::enterByTheCornerButtonAndLeaveByExit() {
  panel->moveUpToTop(false);
  play(1s);
  const auto screen = ui::Screen::mainScreen()->bounds();
  const auto middleOf = [](const ui::View& view) {
    return ui::screenPointOf(view, {view.bounds().width() / 2, view.bounds().height() / 2});
  };
  EXPECT_FALSE(ui::pinchAtScreenPoint(middleOf(*panel->movieContainerView()), 2, 3).recognized.empty());
  play(1s);
  ASSERT_TRUE(panel->isFullScreen());
  EXPECT_EQ(panel->rotationHelperController()->view()->bounds(), ui::Rect(0, 0, screen.height(), screen.width()));
  EXPECT_FALSE(ui::pinchAtScreenPoint(middleOf(*panel->movieContainerView()), 0.5, -2).recognized.empty());
  play(1s);
  ASSERT_FALSE(panel->isFullScreen());
  EXPECT_TRUE(panel->isOpen());
  const auto corner = panel->movieControlView()->fullScreenButton();
  const ui::Point middle{corner->bounds().width() / 2, corner->bounds().height() / 2};
  if (!ui::touchAtPointReaches(*corner, middle)) {
    // The controls had faded: a tap on the picture brings them back.
    const auto picture = panel->movieContainerView();
    ui::tapWhereViewShows(*picture, {picture->bounds().width() / 2, picture->bounds().height() / 2});
    play(1s);
  }
  EXPECT_EQ(ui::tapWhereViewShows(*corner, middle).control, corner.get());
  play(1s);
  ASSERT_TRUE(panel->isFullScreen());

  // The landscape controller was turned by its presentation: the picture fills the window.
  const auto helper = panel->rotationHelperController()->view();
  EXPECT_EQ(helper->bounds(), ui::Rect(0, 0, screen.height(), screen.width()));
  EXPECT_TRUE(ui::isLandscape(ui::Application::sharedApplication().statusBarOrientation()));
  auto exits = ui::touchablesTagged(ZarnTVControlView::kExitButtonTag);
  ASSERT_FALSE(exits.empty());
  EXPECT_TRUE(exits.front().tap());
  play(2s);
  EXPECT_FALSE(panel->isFullScreen());
  EXPECT_FALSE(panel->rotationHelperController());
  EXPECT_FALSE(panel->isOpen());
  EXPECT_EQ(panel->view()->superview(), host());
  EXPECT_EQ(ui::Application::sharedApplication().statusBarOrientation(), ui::InterfaceOrientation::Portrait);
}

class ZarnTVPanelFullScreenTest : public FullScreenByTouchTest {
protected:
  void open() {
    panel->moveUpToTop(false);
    play(1s);
  }
  void turn(D orientation) {
    ui::Device::currentDevice().setOrientation(orientation);
    play(1s);
  }
  void expectFullScreen() const {
    EXPECT_TRUE(panel->isFullScreen());
    ASSERT_TRUE(panel->rotationHelperController());
    EXPECT_EQ(panel->presentedViewController(), panel->rotationHelperController());
    EXPECT_EQ(panel->movieContainerView()->superview(), panel->rotationHelperController()->view());
    EXPECT_EQ(panel->movieContainerView()->frame(), ui::Rect(0, 0, 480, 320));
    EXPECT_EQ(panel->movieContainerTransitionView()->alpha(), 1);
    EXPECT_TRUE(panel->movieControlView()->isFullScreen());
    EXPECT_TRUE(ui::Application::sharedApplication().isStatusBarHidden());
  }
  void expectMiniPlayer() const {
    EXPECT_FALSE(panel->isFullScreen());
    EXPECT_FALSE(panel->rotationHelperController());
    EXPECT_FALSE(panel->presentedViewController());
    EXPECT_EQ(panel->movieContainerView()->superview(), panel->view());
    EXPECT_EQ(panel->movieContainerView()->frame(), panel->miniPlayerFrame());
    EXPECT_EQ(panel->movieContainerTransitionView()->alpha(), 0);
    EXPECT_FALSE(panel->movieControlView()->isFullScreen());
    EXPECT_FALSE(ui::Application::sharedApplication().isStatusBarHidden());
  }
};

TEST_F(ZarnTVPanelFullScreenTest, TheButtonAndPinchesGoFullScreenAndBack) {
  open();
  ASSERT_TRUE(panel->movieControlView()->fullScreenButton()->tap());
  play(1s);
  expectFullScreen();
  EXPECT_EQ(player()->movieContainerView()->superview(), panel->movieContainerView());
  panel->toggleFullScreen();
  play(1s);
  expectMiniPlayer();

  const auto pinch = [&](double scale, double velocity) {
    auto& recognizer = *panel->pinch();
    recognizer.setScale(scale);
    recognizer.setVelocity(velocity);
    recognizer.transitionTo(ui::GestureRecognizer::State::Ended);
    recognizer.reset();
    play(1s);
  };
  pinch(0.5, -2);  // in, on the mini player: nothing
  expectMiniPlayer();
  pinch(2, 3);  // out
  expectFullScreen();
  pinch(2, 3);  // out again: already full screen
  expectFullScreen();
  pinch(0.5, -2);  // in
  expectMiniPlayer();
}

TEST_F(ZarnTVPanelFullScreenTest, APersonEntersByTheCornerButtonAndLeavesByExit) {
  enterByTheCornerButtonAndLeaveByExit();
}

class ZarnTVPanelFullScreenOnTabletTest : public FullScreenByTouchTest {
protected:
  ZarnTVPanelFullScreenOnTabletTest() : FullScreenByTouchTest(sys::DeviceProfile::pad768x1024at2()) {}
};

TEST_F(ZarnTVPanelFullScreenOnTabletTest, APersonEntersByTheCornerButtonAndLeavesByExit) {
  enterByTheCornerButtonAndLeaveByExit();
}

// The tablet's share menu, a popover over the mini player, is kept through a turn; a touch beside
// it closes it, and the panel follows the device.
TEST_F(ZarnTVPanelFullScreenOnTabletTest, TheShareMenuOverTheMiniPlayerStaysThroughATurn) {
  panel->moveUpToTop(false);
  play(1s);
  ASSERT_TRUE(tap("Share"));
  ASSERT_EQ(ui::PopoverController::visiblePopovers().size(), 1u);
  ui::Device::currentDevice().setOrientation(D::LandscapeRight);
  play(1s);
  EXPECT_EQ(ui::PopoverController::visiblePopovers().size(), 1u);
  EXPECT_FALSE(panel->isFullScreen());
  ASSERT_TRUE(ui::tapScreenPoint({700, 100}));
  play(1s);
  EXPECT_TRUE(ui::PopoverController::visiblePopovers().empty());
  EXPECT_TRUE(panel->isFullScreen());
}

TEST_F(ZarnTVPanelFullScreenTest, TurningTheDeviceGoesFullScreenOnlyWhileOpen) {
  turn(D::LandscapeLeft);  // docked
  EXPECT_FALSE(panel->rotationHelperController());
  turn(D::Portrait);

  open();
  turn(D::FaceUp);
  expectMiniPlayer();
  turn(D::LandscapeLeft);
  expectFullScreen();
  turn(D::FaceDown);
  expectFullScreen();
  turn(D::Portrait);
  expectMiniPlayer();

  // A composer over full screen keeps it when the device comes back to portrait, and so does the
  // share sheet.
  turn(D::LandscapeRight);
  expectFullScreen();
  const auto helper = panel->rotationHelperController();
  helper->presentViewController(std::make_shared<ui::ViewController>(), false);
  turn(D::Portrait);
  EXPECT_TRUE(panel->isFullScreen());
  helper->dismissViewControllerAnimated(false);
  turn(D::LandscapeRight);
  ASSERT_TRUE(tap("Share"));
  ASSERT_EQ(ui::ActionSheet::visibleActionSheets().size(), 1u);
  turn(D::Portrait);
  expectFullScreen();
  // Closed, it lets the panel follow the device.
  ASSERT_TRUE(tap("Cancel"));
  play(1s);
  expectMiniPlayer();
}

// A share sheet over the mini player is kept through turns as a composer is; once it has closed,
// untouched or by a choice whose composer then closes, the panel follows the device.
TEST_F(ZarnTVPanelFullScreenTest, TheShareSheetOverTheMiniPlayerStaysThroughTurnsAndItsClosingFollowsTheDevice) {
  open();
  ASSERT_TRUE(tap("Share"));
  turn(D::LandscapeRight);
  turn(D::Portrait);
  turn(D::LandscapeLeft);
  EXPECT_EQ(ui::ActionSheet::visibleActionSheets().size(), 1u);
  expectMiniPlayer();
  ASSERT_TRUE(tap("Cancel"));
  play(1s);
  expectFullScreen();

  turn(D::Portrait);
  ASSERT_TRUE(tap("Share"));
  turn(D::LandscapeRight);
  ASSERT_TRUE(tap("Mail"));
  play(1s);
  const auto composer = panel->presentedViewController();
  ASSERT_TRUE(composer);
  EXPECT_FALSE(panel->isFullScreen());
  composer->dismissViewControllerAnimated(true);
  play(1s);
  expectFullScreen();
}

// What a person writes over the panel survives turns: the composer turns on its own and the panel
// stays as it was; once the composer has closed, the panel takes the state the device is held for.
// A plain controller stands for a composer here: it turns to every orientation, as they do.
TEST_F(ZarnTVPanelFullScreenTest, TurnsUnderAComposerKeepItAndItsClosingFollowsTheDevice) {
  using I = ui::InterfaceOrientation;
  struct Case {
    const char* name;
    bool fullScreen;                     // the composer is over full screen
    std::vector<std::pair<D, I>> turns;  // the device turned, and the interface with it
    bool fullScreenAfterClosing;
  };
  const std::vector<Case> cases = {
      {"mini player, landscape and back",
       false,
       {{D::LandscapeRight, I::LandscapeLeft}, {D::Portrait, I::Portrait}},
       false},
      {"mini player, left in landscape", false, {{D::LandscapeLeft, I::LandscapeRight}}, true},
      {"mini player, one side to the other",
       false,
       {{D::LandscapeLeft, I::LandscapeRight}, {D::LandscapeRight, I::LandscapeLeft}},
       true},
      {"full screen, left upright", true, {{D::Portrait, I::Portrait}}, false},
      {"full screen, upright and back",
       true,
       {{D::Portrait, I::Portrait}, {D::LandscapeRight, I::LandscapeLeft}},
       true},
  };
  auto& app = ui::Application::sharedApplication();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    if (c.fullScreen) turn(D::LandscapeRight);
    std::shared_ptr<ui::ViewController> under = panel->rotationHelperController();
    if (!under) under = panel;
    const auto composer = std::make_shared<ui::ViewController>();
    under->presentViewController(composer, false);
    for (const auto& [device, interface] : c.turns) {
      ui::Device::currentDevice().setOrientation(device);
      EXPECT_TRUE(ui::ApplicationLifecycle::rotateInterfaceTo(interface));
      play(1s);
      EXPECT_EQ(under->presentedViewController(), composer);
      EXPECT_EQ(panel->isFullScreen(), c.fullScreen);
    }
    composer->dismissViewControllerAnimated(true);
    play(1s);
    if (c.fullScreenAfterClosing) {
      expectFullScreen();
      EXPECT_TRUE(ui::isLandscape(app.statusBarOrientation()));
    } else {
      expectMiniPlayer();
      EXPECT_EQ(app.statusBarOrientation(), I::Portrait);
    }
    // The turn rules act as before once nothing covers the panel.
    turn(D::Portrait);
    expectMiniPlayer();
    turn(D::LandscapeRight);
    expectFullScreen();
    turn(D::Portrait);
    panel->moveDownToBottom(false, {});
    play(1s);
  }
}

// Full screen chosen by its button while the device is upright stays when a composer over it closes
// untouched, and comes back from the background with the composer still over it.
TEST_F(ZarnTVPanelFullScreenTest, AComposerOverFullScreenOutlivesATripToTheBackground) {
  open();
  panel->toggleFullScreen();
  play(1s);
  const auto helper = panel->rotationHelperController();
  const auto composer = std::make_shared<ui::ViewController>();
  helper->presentViewController(composer, true);
  play(1s);
  tripToTheBackground();
  EXPECT_EQ(keyWindow(), panel->ztvWindow());
  EXPECT_EQ(panel->rotationHelperController(), helper);
  EXPECT_EQ(helper->presentedViewController(), composer);
  EXPECT_TRUE(panel->isFullScreen());

  composer->dismissViewControllerAnimated(true);
  play(1s);
  expectFullScreen();
}

TEST_F(ZarnTVPanelFullScreenTest, TheExitButtonLeavesFullScreenThenDocks) {
  open();
  ASSERT_TRUE(panel->movieControlView()->fullScreenButton()->tap());
  play(1s);
  // Exit shows inside the turned screen, where a finger reaches it.
  const auto exit = ui::touchablesShowing("Exit");
  ASSERT_EQ(exit.size(), 1u);
  ASSERT_TRUE(exit[0].tap());
  play(300ms);
  EXPECT_FALSE(panel->isFullScreen());
  EXPECT_TRUE(panel->isOpen());  // docking waits for the 0.5 s move
  play(1s);
  expectMiniPlayer();
  expectDocked();
}

TEST_F(ZarnTVPanelFullScreenTest, DockedOnTheExternalScreenThePictureIsBackOnTheDeviceForTheNextOpening) {
  auto external = ui::Screen::connectExternalScreen({1280, 720});
  open();
  const auto picture = player()->movieContainerView();
  ASSERT_EQ(picture->superview(), ZARNTVOutManager::defaultManager().tvoutWindow());
  panel->header()->pullUpButton()->tap();
  play(1s);
  expectDocked();
  EXPECT_EQ(picture->superview(), panel->movieContainerView());
  ui::Screen::disconnectExternalScreen(external);
  play(1s);

  panel->header()->pullUpButton()->tap();
  play(1s);
  expectOpen();
  EXPECT_EQ(picture->superview(), panel->movieContainerView());
  EXPECT_FALSE(panel->tvConnectedImageView());
  EXPECT_EQ(panel->movieControlView()->metaDataBanner()->superview(), panel->movieControlView());
  EXPECT_FALSE(player()->showZarnTVLogo());
}

TEST_F(ZarnTVPanelFullScreenTest, ALinkArrivingInFullScreenLeavesFullScreenDocksAndIsOpened) {
  open();
  panel->toggleFullScreen();
  play(1s);
  ASSERT_TRUE(panel->isFullScreen());
  // What the application does with a link while the panel is up.
  bool opened = false;
  panel->moveDownToBottom(false, [&] {
    opened = true;
    EXPECT_FALSE(panel->isFullScreen());
  });
  EXPECT_TRUE(opened);
  play(1s);
  expectMiniPlayer();
  expectDocked();
}

// A link docks the panel whatever covers it: a composer over the panel or its full screen goes (the
// panel's view, out of its window under the composer, could not move), and so does the share sheet.
TEST_F(ZarnTVPanelFullScreenTest, ALinkDocksThePanelFromUnderAComposerOrTheShareSheet) {
  for (const bool fullScreen : {false, true}) {
    for (const bool composer : {false, true}) {
      SCOPED_TRACE(std::string(fullScreen ? "full screen" : "mini player") + (composer ? ", composer" : ", sheet"));
      open();
      if (fullScreen) {
        panel->toggleFullScreen();
        play(1s);
      }
      if (composer) {
        std::shared_ptr<ui::ViewController> under = panel->rotationHelperController();
        if (!under) under = panel;
        under->presentViewController(std::make_shared<ui::ViewController>(), false);
      } else {
        ASSERT_TRUE(tap("Share"));
        ASSERT_EQ(ui::ActionSheet::visibleActionSheets().size(), 1u);
      }
      bool opened = false;
      panel->moveDownToBottom(false, [&] { opened = true; });
      EXPECT_TRUE(opened);
      EXPECT_TRUE(ui::ActionSheet::visibleActionSheets().empty());
      play(1s);
      expectMiniPlayer();
      expectDocked();
    }
  }
}

TEST_F(ZarnTVPanelFullScreenTest, AnExternalScreenTakesThePictureAndBannerWhileTheMiniPlayerShowsThePlacard) {
  auto external = ui::Screen::connectExternalScreen({1280, 720});
  open();
  auto& tvOut = ZARNTVOutManager::defaultManager();
  ASSERT_TRUE(tvOut.tvoutStarted());
  const auto picture = player()->movieContainerView();
  EXPECT_EQ(picture->superview(), tvOut.tvoutWindow());
  EXPECT_EQ(panel->movieControlView()->metaDataBanner()->superview(), picture);
  auto placard = panel->tvConnectedImageView();
  ASSERT_TRUE(placard);
  EXPECT_EQ(placard->superview(), panel->movieContainerView());
  auto label = std::dynamic_pointer_cast<ui::Label>(placard->subviews().front());
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "TV Connected");
  EXPECT_EQ(placard->bounds().height() - label->frame().maxY(), 20);

  ui::Screen::disconnectExternalScreen(external);
  play(1s);
  EXPECT_FALSE(tvOut.tvoutStarted());
  EXPECT_EQ(picture->superview(), panel->movieContainerView());
  EXPECT_EQ(panel->movieContainerView()->subviews().front(), picture);
  EXPECT_EQ(panel->movieControlView()->metaDataBanner()->superview(), panel->movieControlView());
  EXPECT_FALSE(panel->tvConnectedImageView());

  // Attached in full screen, the placard is built in landscape.
  panel->toggleFullScreen();
  play(1s);
  external = ui::Screen::connectExternalScreen({1280, 720});
  play(1s);
  placard = panel->tvConnectedImageView();
  ASSERT_TRUE(placard);
  label = std::dynamic_pointer_cast<ui::Label>(placard->subviews().front());
  EXPECT_EQ(placard->bounds().height() - label->frame().maxY(), 80);

  // Docking stops TV-out.
  panel->toggleFullScreen();
  panel->moveDownToBottom(false, {});
  EXPECT_FALSE(tvOut.tvoutStarted());
  ui::Screen::disconnectExternalScreen(external);
}

}  // namespace
