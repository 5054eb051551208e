/*
 * Tests ZarnTVPullUpViewController as the shell installs it, through the TVPanelTest fixture's
 * panel, player and navigation helpers. It covers opening and docking by button, drag and direct
 * calls, hiding, coming back from the background, and the left-menu notifications. The player
 * session runs only while the panel is open. A button docking stops it 0.1 s later, a drag docking
 * stops it at once, and reopening in between keeps it playing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/shell/ShellNotifications.h"
#include "Classes/tv/ZarnRotationHelperViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/tv/TVPanelTest.h"

namespace {

using namespace std::chrono_literals;

class ZarnTVPullUpViewControllerTest : public zarn::test::TVPanelTest {};

TEST_F(ZarnTVPullUpViewControllerTest, InstalledByTheShellThePanelDocksAndTheExpandButtonOpensAndDocksIt) {
  expectDocked();
  EXPECT_FALSE(player()->isSessionRunning());

  panel->header()->pullUpButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  play(300ms);
  expectOpen();
  EXPECT_TRUE(player()->isSessionRunning());
  // Opening starts the session at volume 0.9.
  EXPECT_FLOAT_EQ(player()->volume(), 0.9F);
  // Registered each time it opens, kept once.
  ASSERT_EQ(nav->appListeners.size(), 1U);
  EXPECT_EQ(nav->appListeners.front().get(), static_cast<ApplicationListener*>(panel.get()));

  panel->header()->pullUpButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  play(50ms);
  // At 50 ms after the button docks, the session is still running; it stops after the 0.1 s delay.
  EXPECT_TRUE(player()->isSessionRunning());  // the stop comes 0.1 s after docking
  play(300ms);
  expectDocked();
  EXPECT_FALSE(player()->isSessionRunning());

  panel->moveUpToTop(false);
  expectOpen();
  EXPECT_EQ(nav->appListeners.size(), 1U);
  EXPECT_EQ(std::count(nav->calls.begin(), nav->calls.end(), "registerAppListener"), 2);
}

TEST_F(ZarnTVPullUpViewControllerTest, ADragDocksOrOpensByWhereItBeganAndWhereItWasReleased) {
  struct Case {
    const char* name;
    std::function<void()> from;
    double dy;
    bool opens;
  };
  const auto docked = [&] { panel->moveDownToBottom(false, {}); };
  const auto open = [&] { panel->moveUpToTop(false); };
  // Each case sets a start, drags the bar by dy points and checks the result. A drag from the bar
  // opens only when released above the lower third, and one from the open panel docks only when
  // released below the upper third.
  const std::vector<Case> cases{
      {"from the bar, released above the lower third", docked, -300, true},
      {"from the bar, released in the lower third", docked, -50, false},
      {"from the open panel, released below the upper third", open, 200, false},
      {"from the open panel, released in the upper third", open, 100, true},
      {"from anywhere else",
       [&] {
         // A frame at y 200 is neither docked nor open, so the drag takes the remaining rule, and
         // a 120-point drag down opens.
         panel->view()->setFrame({0, 200, 320, 460});
       },
       120, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.from();
    play(300ms);
    dragBar(c.dy);
    if (c.opens) {
      expectOpen();
      EXPECT_TRUE(player()->isSessionRunning());
    } else {
      expectDocked();
      // A docking by drag stops the session at once, unlike the button's 0.1 s delay.
      EXPECT_FALSE(player()->isSessionRunning());  // at once, not 0.1 s later
    }
  }
}

TEST_F(ZarnTVPullUpViewControllerTest, ReopeningWithinTheStopDelayOrByADragKeepsThePlayerPlaying) {
  panel->moveUpToTop(false);
  play(1s);
  ASSERT_EQ(player()->state(), ZarnTVPlayer::kStateOpened);

  panel->moveDownToBottom(false, {});
  play(50ms);
  // Reopening 50 ms after docking, before the pending stop, keeps the session and the opened
  // state.
  panel->moveUpToTop(false);
  play(1s);
  EXPECT_TRUE(player()->isSessionRunning());
  EXPECT_EQ(player()->state(), ZarnTVPlayer::kStateOpened);
  const int openings = player()->contentOpenings();

  // A docking whose stop has not come yet, then a drag up: the playing player is not started again.
  panel->moveDownToBottom(false, {});
  dragBar(-300);
  expectOpen();
  play(1s);
  EXPECT_TRUE(player()->isSessionRunning());
  // The count of content openings is unchanged, so the drag did not start the player again.
  EXPECT_EQ(player()->contentOpenings(), openings);
}

TEST_F(ZarnTVPullUpViewControllerTest, WithoutASuperviewNothingMovesAndNoCompletionRuns) {
  auto bare = ZarnTVPullUpViewController::create();
  const auto frame = bare->view()->frame();
  int ran = 0;
  // With no superview, every move is ignored: the frame stays, no completion runs, no window is
  // made and no session starts.
  bare->moveDownToBottom(false, [&] { ++ran; });
  bare->moveDownToCompletelyHide(true, [&] { ++ran; });
  bare->moveUpToShowTVBarAtBottom(false, [&] { ++ran; });
  bare->moveUpToTop(true);
  play(1s);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(bare->view()->frame(), frame);
  EXPECT_FALSE(bare->ztvWindow());
  EXPECT_FALSE(bare->zarnTVPlayer()->isSessionRunning());
}

TEST_F(ZarnTVPullUpViewControllerTest, HidingMovesTheBarOutOfSightAndShowingBringsItBack) {
  const double height = host()->bounds().height();
  bool hidden = false;
  // The animated hide runs its completion only when the 300 ms slide ends, leaving the bar just
  // below the host's bottom edge.
  panel->moveDownToCompletelyHide(true, [&] { hidden = true; });
  EXPECT_FALSE(hidden);
  play(300ms);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(panel->view()->frame().y(), height);

  panel->moveUpToTop(false);
  panel->moveDownToCompletelyHide(false, {});
  // Hiding the open panel without animation gives the key window back to the shell, and the
  // session has stopped by 200 ms.
  EXPECT_EQ(keyWindow(), shell.window);
  play(200ms);
  EXPECT_FALSE(player()->isSessionRunning());

  bool shown = false;
  // Without animation, the completion runs before the call returns.
  panel->moveUpToShowTVBarAtBottom(false, [&] { shown = true; });
  EXPECT_TRUE(shown);
  expectDocked();
}

TEST_F(ZarnTVPullUpViewControllerTest, BecomingActiveRestoresTheOpenPanelAndItsFullScreenButNotADockedOne) {
  panel->moveUpToTop(false);
  play(1s);
  panel->toggleFullScreen();
  play(1s);
  ASSERT_TRUE(panel->isFullScreen());
  ASSERT_EQ(nav->appListeners.size(), 1U);
  tripToTheBackground();
  // After the trip, the panel's window is key again and the rotation helper is presented, so full
  // screen is restored.
  EXPECT_EQ(keyWindow(), panel->ztvWindow());
  EXPECT_TRUE(std::dynamic_pointer_cast<ZarnRotationHelperViewController>(panel->presentedViewController()));
  EXPECT_TRUE(panel->isFullScreen());
  EXPECT_FLOAT_EQ(player()->volume(), 0.9F);

  panel->toggleFullScreen();
  panel->moveDownToBottom(false, {});
  play(1s);
  // A docked panel stays docked when the app becomes active, and the session does not restart.
  nav->appListeners.front()->appDidBecomeActive();
  play(1s);
  expectDocked();
  EXPECT_FALSE(player()->isSessionRunning());
}

TEST_F(ZarnTVPullUpViewControllerTest, BackFromTheBackgroundInFullScreenThePanelReturnsWhole) {
  panel->moveUpToTop(false);
  play(1s);
  panel->toggleFullScreen();
  play(1s);
  tripToTheBackground();
  ASSERT_TRUE(panel->rotationHelperController());
  // The rotation helper's view fills a 480 by 320 landscape screen.
  EXPECT_EQ(panel->rotationHelperController()->view()->bounds(), ui::Rect(0, 0, 480, 320));
  panel->toggleFullScreen();
  play(1s);
  expectOpen();
}

TEST_F(ZarnTVPullUpViewControllerTest, TheBarComingBackWhileThePanelOpensLeavesTheCollapseButton) {
  // After sign-in, "Watch now": the screen underneath slides the bar in as the panel opens.
  shell.menu->hideZarnTVBar(false, {});
  // Hiding the bar and then sliding it back in while the panel opens must not dock the panel.
  shell.menu->showZarnTVBar(true, {});
  shell.menu->bringUpZarnTV();
  play(1s);
  expectOpen();
}

TEST_F(ZarnTVPullUpViewControllerTest, ALinkBeforeTheFirstDockingOpensThePanelPlayingWithTheCollapseImage) {
  // A launch by a link to the channel: home is installed, and the link opens the panel before the
  // shell docks its bar 0.1 s later.
  zarn::test::MenuShell launched;
  // The navigation helper is pointed at the new shell's window so the checks look at the
  // relaunched shell.
  nav->window = launched.window;
  launched.menu->fromTheLeftMenuTableViewControllerTheUserSelectedIndexIs(0);
  launched.menu->bringUpZarnTV();
  panel = launched.menu->zarnTVPullUpViewController();
  play(1s);
  expectOpen();
  EXPECT_EQ(panel->header()->pullUpButton()->imageForState(ui::ControlStateNormal)->name(),
            ZarnTVPullUpHeaderView::kCollapseImage);
  EXPECT_TRUE(player()->isSessionRunning());
  EXPECT_EQ(player()->state(), ZarnTVPlayer::kStateOpened);
}

// After a menu choice followed by bringUpZarnTV, the panel opens and its host is the menu's root
// controller.
TEST_F(ZarnTVPullUpViewControllerTest, AScreenInstalledAsThePanelOpensOrWhileItIsOpenLeavesItOpenAndPlaying) {
  // A menu entry chosen just before a link to the channel: the screen's docking comes after the
  // opening, and the screen, appearing, would bring the bar back.
  shell.menu->fromTheLeftMenuTableViewControllerTheUserDidSelectRowWithIndex(1);
  shell.menu->bringUpZarnTV();
  play(1s);
  expectOpen();
  EXPECT_EQ(player()->state(), ZarnTVPlayer::kStateOpened);
  EXPECT_EQ(panel->hostController(), shell.menu->rootViewController());

  // The screen installed again while the panel is open (the channel confirmed by a later
  // authentication): the panel stays in its window.
  ns::NotificationCenter::defaultCenter().post(kZarnTVBecomeLegitNotification);
  play(1s);
  expectOpen();
  EXPECT_EQ(player()->state(), ZarnTVPlayer::kStateOpened);

  // Docked, it goes to the screen installed last.
  panel->header()->pullUpButton()->tap();
  play(1s);
  expectDocked();
}

TEST_F(ZarnTVPullUpViewControllerTest, ADockingWhileThePanelSlidesOpenLeavesItDocked) {
  // A docking during the animated opening cancels the opening, so the panel ends docked with no
  // session.
  panel->moveUpToTop(true);
  EXPECT_TRUE(panel->isOpening());
  panel->moveDownToBottom(false, {});
  EXPECT_FALSE(panel->isOpening());
  play(1s);
  expectDocked();
  EXPECT_FALSE(player()->isSessionRunning());

  // The same after a drag that opens.
  dragBar(-300, false);
  EXPECT_TRUE(panel->isOpening());
  panel->moveDownToBottom(false, {});
  play(1s);
  expectDocked();
  EXPECT_FALSE(player()->isSessionRunning());
}

TEST_F(ZarnTVPullUpViewControllerTest, AfterAnOpeningAndADockTheBarStillIgnoresTouchesWithTheMenuOut) {
  panel->header()->pullUpButton()->tap();
  play(1s);
  expectOpen();
  panel->header()->pullUpButton()->tap();
  play(1s);
  expectDocked();

  auto& center = ns::NotificationCenter::defaultCenter();
  // While the left menu is out, a drag leaves the bar docked; once the menu closes, drags work
  // again, even after an earlier opening and docking.
  center.post(kLeftMenuExpendedNotification);
  dragBar(-300);
  expectDocked();
  center.post(kLeftMenuClosedNotification);
  dragBar(-300);
  expectOpen();
}

TEST_F(ZarnTVPullUpViewControllerTest, WhileTheLeftMenuIsOutTheBarIgnoresTouches) {
  auto& center = ns::NotificationCenter::defaultCenter();
  center.post(kLeftMenuExpendedNotification);
  dragBar(-300);
  expectDocked();
  // With the menu out, the button is also ignored.
  panel->header()->pullUpButton()->tap();
  play(300ms);
  expectDocked();

  center.post(kLeftMenuClosedNotification);
  dragBar(-300);
  expectOpen();
}

}  // namespace
