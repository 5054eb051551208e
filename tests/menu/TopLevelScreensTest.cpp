/*
 * Checks how choosing left-menu entries swaps the container's content. Each entry's navigation
 * controller is made once, kept in a 20-slot cache and shown again as the same object, with the
 * pan moved onto it. onShow reads the content as a navigation controller and screenOnShow its root
 * screen. choose selects an entry and settles, so each check sees a finished swap. Also covered
 * are the TV bar docked beneath screens, memory warnings that drop cached screens, and stopping a
 * scrolling list before a swap.
 */
#include <gtest/gtest.h>

#include "Classes/account/SettingsAndInfoContainerViewController.h"
#include "Classes/browse/ArtistViewController.h"
#include "Classes/browse/VideoListViewController.h"
#include "Classes/browse/ZarnHomeViewController.h"
#include "Classes/shell/ShellNotifications.h"
#include "Classes/tv/ZarnTVPullUpViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Touch.h"
#include "tests/menu/MenuShell.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;
using zarn::test::MenuShell;

class TopLevelScreensTest : public zarn::test::ScreenTest {
protected:
  std::shared_ptr<ui::NavigationController> onShow() const {
    return std::dynamic_pointer_cast<ui::NavigationController>(shell.menu->rootViewController());
  }
  std::shared_ptr<ui::ViewController> screenOnShow() const { return onShow()->viewControllers().front(); }
  // Selects an entry as a row tap would, then settles.
  void choose(unsigned index) {
    shell.menu->fromTheLeftMenuTableViewControllerTheUserDidSelectRowWithIndex(index);
    settle();
  }
  void settle() {
    env.fastForwardBy(1s);
    env.runUntilIdle();
  }

  MenuShell shell;
};

// Entries 0 and 2 each build their screen on first choice. Coming back gives the identical
// navigation controller with its pushed stack intact. The screen left behind loses its view from
// the container, its appeared state and the pan. Choices 9 and 25 leave both the content and
// previousIndex unchanged.
TEST_F(TopLevelScreensTest, EachEntryMakesItsScreenOnceAndShowsTheSameObjectAgain) {
  shell.menu->fromTheLeftMenuTableViewControllerTheUserSelectedIndexIs(0);
  settle();
  auto home = onShow();
  EXPECT_TRUE(std::dynamic_pointer_cast<ZarnHomeViewController>(screenOnShow()));

  choose(2);
  auto artists = onShow();
  EXPECT_TRUE(std::dynamic_pointer_cast<ArtistViewController>(screenOnShow()));
  EXPECT_EQ(shell.menu->previousIndex(), 2u);
  EXPECT_EQ(artists->view()->superview(), shell.menu->view());
  EXPECT_EQ(home->view()->superview(), nullptr);
  EXPECT_EQ(artists->appearanceState(), ui::AppearanceState::Appeared);
  EXPECT_EQ(home->appearanceState(), ui::AppearanceState::Disappeared);
  // The pan moved to the new content.
  EXPECT_TRUE(home->view()->gestureRecognizers().empty());
  EXPECT_EQ(artists->view()->gestureRecognizers().front(), shell.menu->pan());

  auto pushed = std::make_shared<ui::ViewController>();
  artists->pushViewController(pushed, false);
  choose(0);
  EXPECT_EQ(onShow(), home);
  choose(2);
  EXPECT_EQ(onShow(), artists);
  EXPECT_EQ(artists->topViewController(), pushed);  // left as it was

  // Out of range: nothing changes.
  choose(9);
  choose(25);
  EXPECT_EQ(onShow(), artists);
  EXPECT_EQ(shell.menu->previousIndex(), 2u);
}

// Choosing the entry already on show only closes the menu and keeps its pushed stack. Coming back
// to settings from another entry pops it to its root, leaving one controller.
TEST_F(TopLevelScreensTest, ChoosingTheEntryOnShowOnlyClosesTheMenuAndSettingsComesBackAtItsRoot) {
  shell.menu->fromTheLeftMenuTableViewControllerTheUserSelectedIndexIs(8);
  settle();
  auto settings = onShow();
  EXPECT_TRUE(std::dynamic_pointer_cast<SettingsAndInfoContainerViewController>(screenOnShow()));
  settings->pushViewController(std::make_shared<ui::ViewController>(), false);

  shell.menu->showLeftController(false);
  env.runUntilIdle();
  choose(8);
  EXPECT_FALSE(shell.menu->isShowingLeftView());
  EXPECT_EQ(onShow(), settings);
  EXPECT_EQ(settings->viewControllers().size(), 2u);  // not installed again

  choose(1);
  EXPECT_TRUE(std::dynamic_pointer_cast<VideoListViewController>(screenOnShow()));
  choose(8);
  EXPECT_EQ(onShow(), settings);
  EXPECT_EQ(settings->viewControllers().size(), 1u);
}

// A choice made with the menu open makes the app ignore interaction for about 100 ms, during which
// no view is reachable. The new screen then takes the old one's place at x 160 and slides to 0
// within the next 300 ms.
TEST_F(TopLevelScreensTest, AChoiceWithTheMenuOpenIgnoresTouchesUntilTheNewScreenStandsInTheOldOnesPlace) {
  shell.menu->fromTheLeftMenuTableViewControllerTheUserSelectedIndexIs(0);
  settle();
  shell.menu->showLeftController(false);
  env.runUntilIdle();
  auto home = onShow();

  shell.menu->fromTheLeftMenuTableViewControllerTheUserDidSelectRowWithIndex(1);
  EXPECT_TRUE(ui::Application::sharedApplication().isIgnoringInteractionEvents());
  EXPECT_EQ(ui::viewReachedByTouchAt({240, 200}), nullptr);
  EXPECT_EQ(onShow(), home);
  env.fastForwardBy(100ms);
  EXPECT_FALSE(ui::Application::sharedApplication().isIgnoringInteractionEvents());
  EXPECT_TRUE(std::dynamic_pointer_cast<VideoListViewController>(screenOnShow()));
  // Shown where the old one was, sliding back from there.
  EXPECT_DOUBLE_EQ(shell.content()->presentation().frame().x(), 160);
  env.fastForwardBy(300ms);
  env.runUntilIdle();
  EXPECT_DOUBLE_EQ(shell.content()->presentation().frame().x(), 0);
  EXPECT_FALSE(shell.menu->isShowingLeftView());
  EXPECT_NE(ui::viewReachedByTouchAt({240, 200}), nullptr);
}

// A memory warning empties every cache slot except 1, the entry on show. That releases home and
// artists, which the log counts as 2, and choosing home again builds a new one.
TEST_F(TopLevelScreensTest, AMemoryWarningKeepsOnlyTheScreenOnShow) {
  shell.menu->fromTheLeftMenuTableViewControllerTheUserSelectedIndexIs(0);
  choose(1);
  auto videos = onShow();
  // Held weakly so the test keeps no reference of its own; expiry then shows the flush released
  // it.
  std::weak_ptr<ui::ViewController> home = shell.menu->myRightSliderDisplayController()->controllerCache()[0];
  choose(2);
  choose(1);

  ui::ApplicationLifecycle::receiveMemoryWarning();
  const auto& cache = shell.menu->myRightSliderDisplayController()->controllerCache();
  ASSERT_EQ(cache.size(), 20u);
  for (std::size_t i = 0; i < cache.size(); ++i) EXPECT_EQ(cache[i] != nullptr, i == 1) << i;
  EXPECT_TRUE(home.expired());
  EXPECT_EQ(onShow(), videos);
  EXPECT_TRUE(env.logs().contains("Done flushing 2 view controllers."));

  choose(0);
  EXPECT_TRUE(std::dynamic_pointer_cast<ZarnHomeViewController>(screenOnShow()));  // made anew
}

// With the country set to US, the TV panel is made once and added as the content's topmost
// subview. After 100 ms it docks with 50 pt showing at the bottom, in a 320 by 460 frame. Settings
// takes it out of the content, and the next screen puts the same panel back. Hide and show move it
// between y = height and height - 50, and show runs its completion.
TEST_F(TopLevelScreensTest, TheTVBarDocksUnderEveryScreenButSettingsWhereTheChannelIsOffered) {
  zarn::test::storeCountryCode("US");
  shell.menu->fromTheLeftMenuTableViewControllerTheUserSelectedIndexIs(0);
  auto panel = shell.menu->zarnTVPullUpViewController();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->view()->superview(), shell.content());
  EXPECT_EQ(shell.content()->subviews().back(), panel->view());
  EXPECT_EQ(panel->hostController(), onShow());
  const double height = shell.content()->bounds().height();
  EXPECT_NE(panel->view()->frame().y(), height - 50);  // not docked yet
  env.fastForwardBy(100ms);
  EXPECT_EQ(panel->view()->frame(), ui::Rect(0, height - 50, 320, 460));

  choose(8);  // Settings: no bar; the panel stays where it was
  EXPECT_NE(panel->view()->superview(), shell.content());
  choose(1);
  EXPECT_EQ(shell.menu->zarnTVPullUpViewController(), panel);  // made once
  EXPECT_EQ(panel->view()->superview(), shell.content());

  // The screens hide and show it through the container.
  shell.menu->hideZarnTVBar(false, {});
  EXPECT_DOUBLE_EQ(panel->view()->frame().y(), height);
  bool shown = false;
  shell.menu->showZarnTVBar(false, [&] { shown = true; });
  EXPECT_TRUE(shown);
  EXPECT_DOUBLE_EQ(panel->view()->frame().y(), height - 50);
}

// With FR stored no panel is made, and showZarnTVBar skips its completion. Once CA is stored and
// the legit notification posted, the screen on show gains the panel without being replaced.
TEST_F(TopLevelScreensTest, OutsideTheUSAndCanadaThereIsNoPanelUntilTheCountryBecomesKnown) {
  zarn::test::storeCountryCode("FR");
  shell.menu->fromTheLeftMenuTableViewControllerTheUserSelectedIndexIs(0);
  choose(3);
  EXPECT_FALSE(shell.menu->zarnTVPullUpViewController());
  bool ran = false;
  shell.menu->showZarnTVBar(false, [&] { ran = true; });
  EXPECT_FALSE(ran);

  auto shows = onShow();
  zarn::test::storeCountryCode("CA");
  ns::NotificationCenter::defaultCenter().post(kZarnTVBecomeLegitNotification);
  EXPECT_EQ(onShow(), shows);  // the same screen, only gaining the bar
  auto panel = shell.menu->zarnTVPullUpViewController();
  ASSERT_TRUE(panel);
  env.fastForwardBy(100ms);
  EXPECT_EQ(panel->view()->frame(), ui::Rect(0, shell.content()->bounds().height() - 50, 320, 460));
}

}  // namespace

namespace {

// Choosing an entry stops a decelerating scroll view where it is, so its offset after the swap
// equals the one read just before.
TEST_F(TopLevelScreensTest, AListStillScrollingStopsWhereItIsBeforeTheNextScreenComes) {
  shell.menu->fromTheLeftMenuTableViewControllerTheUserSelectedIndexIs(0);
  settle();
  auto home = screenOnShow();
  auto wrapper = ui::View::create(home->view()->bounds());
  auto list = ui::ScrollView::create(wrapper->bounds());
  list->setContentSize({320, 5000});
  wrapper->addSubview(list);
  // First in the view, under the home screen's own table, which lets the finger through: the
  // first scroll view found is the one stopped.
  home->view()->insertSubview(wrapper, 0);
  // Turned off so that a touch passes through to the list beneath.
  std::dynamic_pointer_cast<ZarnHomeViewController>(home)->tableView()->setUserInteractionEnabled(false);
  ASSERT_TRUE(list->dragToAndRelease({0, 300}, true));
  ASSERT_TRUE(list->isDecelerating());
  env.fastForwardBy(50ms);
  const auto where = list->contentOffset();

  shell.menu->fromTheLeftMenuTableViewControllerTheUserDidSelectRowWithIndex(1);
  EXPECT_FALSE(list->isDecelerating());
  settle();
  EXPECT_EQ(list->contentOffset(), where);
}

}  // namespace
