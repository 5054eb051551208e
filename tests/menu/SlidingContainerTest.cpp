/*
 * Drives the sliding menu container through the shell the app builds and checks how drags, taps,
 * the bar buttons, notifications and pushes move the content view between closed (x 0), left menu
 * open and right panel open. Drags go straight to the container's pan through begin, change, end
 * and cancel. Each slide is inspected on the content layer before the virtual clock runs on. Rows
 * within one test share the fixture's shell, so each row returns the menu to closed before the
 * next one starts.
 */
#include <gtest/gtest.h>

#include "Classes/analytics/ZarnDebugViewController.h"
#include "Classes/model/Video.h"
#include "Classes/player/PlayerNotifications.h"
#include "Classes/playlists/PlaylistViewController.h"
#include "Classes/playliststore/ZMPlaylistManager.h"
#include "Classes/session/ZarnTestUser.h"
#include "Classes/shell/LeftNavHooks.h"
#include "Classes/shell/ShellNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Touch.h"
#include "tests/menu/MenuShell.h"
#include "tests/playlists/PlaylistScreensSupport.h"
#include "tests/playlists/PlaylistTestSupport.h"
#include "tests/support/NavigatorDouble.h"
#include "tests/support/ScreenTest.h"

namespace {

using ui::Point;
using zarn::test::MenuShell;
using namespace std::chrono_literals;

// Every test gets a fresh MenuShell with a plain left controller, and SetUp selects menu entry 0,
// so the content is that entry's navigation controller with its bar.
class SlidingContainerTest : public zarn::test::ScreenTest {
protected:
  void SetUp() override { shell.menu->fromTheLeftMenuTableViewControllerTheUserSelectedIndexIs(0); }

  // Opens the left menu without animation and drains queued work, so a row or test starts from the
  // open state with the content at x 160 on the phone.
  void openAtOnce() {
    shell.menu->showLeftController(false);
    env.runUntilIdle();
  }
  // Runs the virtual clock for one second and then drains the queue. That is longer than any slide
  // checked here, so completion work has also run.
  void settle() {
    env.fastForwardBy(1s);
    env.runUntilIdle();
  }

  MenuShell shell;
};

// A drag of the content as a person makes it: down at `start` (content coordinates), recognised
// after moving by `first` at `velocity` pt/s, then each move (translation since the touch went down,
// horizontal velocity), then lifted at `release` pt/s.
struct Move {
  Point translation;
  double velocity;
};
// release is the horizontal velocity at lift; its sign and size decide between a bounce, a plain
// slide and an immediate close in the release table.
struct Drag {
  Point start;
  Point first;
  double velocity;
  std::vector<Move> moves;
  double release;
};

// Each row drives one drag and checks the key-frame slide it leaves, then the settled state.
// Centres are content x plus half the width, so x 100 gives 260. Past 800 pt/s the slide
// overshoots by 10 pt and lasts fast. At 800 pt/s or below it lasts 0.3 s scaled by the distance
// left out of 160, so 60 left gives 0.1125 s.
TEST_F(SlidingContainerTest, ReleasesSettleByTheirSpeedAndWhereTheyEnd) {
  struct Row {
    const char* name;
    bool startOpen;
    Drag drag;
    bool animated;                // a key-frame animation was added
    std::vector<double> centres;  // its x values
    std::vector<double> keyTimes;
    double duration;
    bool open;  // the final state
    double contentX;
  };
  const double w = 320, span = 160;
  // Duration of a bouncing slide at 801 pt/s: 160/801 + 0.3 ≈ 0.4998 s. The overshoot key time is
  // then 1 - 0.3/fast ≈ 0.3997, which leaves the last 0.3 s for the return.
  const double fast = span / 801 + 0.3;
  const std::vector<Row> rows = {
      {"opening fast bounces past the menu",
       false,
       {{50, 200}, {10, 0}, 300, {{{100, 0}, 300}}, 801},
       true,
       {260, w / 2 + span + 10, w / 2 + span},
       {0, 1 - 0.3 / fast, 1},
       fast,
       true,
       160},
      {"opening at 800 pt/s slides without a bounce, for the distance left",
       false,
       {{50, 200}, {10, 0}, 300, {{{100, 0}, 300}}, 800},
       true,
       {260, w / 2 + span},
       {0, 1},
       0.3 * 60 / 160,
       true,
       160},
      {"closing fast bounces short of the content's place",
       true,
       {{50, 200}, {-10, 0}, -300, {{{-100, 0}, -300}}, -801},
       true,
       {220, w / 2 - 10, w / 2},
       {0, 1 - 0.3 / fast, 1},
       fast,
       false,
       0},
      {"closing slowly from near the start takes almost the full 0.3 s",
       true,
       {{50, 200}, {-10, 0}, -300, {{{-150, 0}, -300}}, -100},
       true,
       {170, w / 2},
       {0, 1},
       0.3 * 10 / 160,
       false,
       0},
      {"turning back before the release closes",
       false,
       {{50, 200}, {10, 0}, 300, {{{120, 0}, 300}, {{90, 0}, -801}}, -801},
       true,
       {250, w / 2 - 10, w / 2},
       {0, 1 - 0.3 / fast, 1},
       fast,
       false,
       0},
      {"a left drag while closed moves nothing and closes at once",
       false,
       {{200, 200}, {-10, 0}, -300, {{{-60, 0}, -300}}, -900},
       false,
       {},
       {},
       0,
       false,
       0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Rows that start open are opened without animation, so their drag begins with the content at
    // x 160.
    if (row.startOpen) openAtOnce();
    auto pan = shell.menu->pan();
    // Each row's first move is horizontal and under 2000 pt/s, so begin accepts it; if it did not,
    // the moves and release would go nowhere.
    ASSERT_TRUE(pan->begin(row.drag.start, row.drag.first, {row.drag.velocity, 0}));
    for (const auto& move : row.drag.moves) pan->change(move.translation, {move.velocity, 0});
    pan->end({row.drag.release, 0});

    // The content layer carries at most the one slide, and it is found by value whatever its key.
    const auto& animations = shell.content()->layer().animations;
    ASSERT_EQ(animations.size(), row.animated ? 1u : 0u);
    if (row.animated) {
      const auto& slide = animations.begin()->second;
      EXPECT_EQ(slide.keyPath, "position");
      std::vector<double> centres;
      for (const auto& p : slide.values) centres.push_back(p.x);
      ASSERT_EQ(centres.size(), row.centres.size());
      for (std::size_t i = 0; i < centres.size(); ++i) EXPECT_NEAR(centres[i], row.centres[i], 1e-9);
      ASSERT_EQ(slide.keyTimes.size(), row.keyTimes.size());
      for (std::size_t i = 0; i < row.keyTimes.size(); ++i) EXPECT_NEAR(slide.keyTimes[i], row.keyTimes[i], 1e-9);
      EXPECT_NEAR(slide.duration, row.duration, 1e-9);
      // The slide is kept after it completes and fills forwards, so the content holds its last
      // key-frame position until settle removes the slide.
      EXPECT_FALSE(slide.removedOnCompletion);
      EXPECT_EQ(slide.fillMode, "forwards");
      // Touches reach nothing of the container until the animation ends.
      EXPECT_FALSE(shell.menu->view()->isUserInteractionEnabled());
      auto touched = ui::viewReachedByTouchAt({300, 300});
      EXPECT_FALSE(touched && touched->isDescendantOfView(shell.menu->view().get()));
    }
    // After settle the slide is gone and touches are back on. The tap recognizer is on only when
    // the menu ended open.
    settle();
    EXPECT_EQ(shell.menu->isShowingLeftView(), row.open);
    EXPECT_DOUBLE_EQ(shell.contentX(), row.contentX);
    EXPECT_TRUE(shell.content()->layer().animations.empty());
    EXPECT_TRUE(shell.menu->view()->isUserInteractionEnabled());
    EXPECT_EQ(shell.menu->tap()->isEnabled(), row.open);
    // Closes without animation, so the next row starts at x 0 with nothing pending.
    shell.menu->showRootController(false);
    env.runUntilIdle();
  }
}

// Past the menu width the content stops following the finger. It jumps to the finger once past
// 160, then gains 0.45 pt per change up to a limit of 180, which is 20 past the menu. Starting
// from 170, 23 changes give 180.35, and later changes leave it still, which is why seen[40] equals
// the last value.
TEST_F(SlidingContainerTest, PastTheMenuTheContentCreepsToTwentyPointsBeyondAndNoFurther) {
  auto pan = shell.menu->pan();
  ASSERT_TRUE(pan->begin({50, 200}, {10, 0}, {300, 0}));
  pan->change({100, 0}, {300, 0});
  EXPECT_DOUBLE_EQ(shell.contentX(), 100);
  pan->change({250, 0}, {300, 0});  // 250 would reach 1.25 x the menu width: not applied
  EXPECT_DOUBLE_EQ(shell.contentX(), 100);
  pan->change({155, 0}, {300, 0});
  pan->change({170, 0}, {300, 0});  // the finger's place: past the menu's edge for the first time
  EXPECT_DOUBLE_EQ(shell.contentX(), 170);
  std::vector<double> seen;
  for (int i = 0; i < 60; ++i) {
    pan->change({180.0 + i, 0}, {300, 0});
    seen.push_back(shell.contentX());
  }
  EXPECT_NEAR(seen[0], 170.45, 1e-9);
  EXPECT_NEAR(seen[1], 170.90, 1e-9);
  EXPECT_GE(seen.back(), 180);
  EXPECT_LT(seen.back(), 180.45);
  EXPECT_DOUBLE_EQ(seen[40], seen.back());
  // A slow release past the menu settles back at the menu's edge, x 160.
  pan->end({100, 0});
  settle();
  EXPECT_DOUBLE_EQ(shell.contentX(), 160);
}

// begin accepts a nonzero drag that is more horizontal than vertical. The 2000 pt/s limit applies
// only to rightward speed, as the fast left row at -2500 still begins.
TEST_F(SlidingContainerTest, APanBeginsOnlyForAHorizontalDragSlowerThan2000PointsPerSecond) {
  struct Row {
    const char* name;
    Point translation;
    Point velocity;
    bool begins;
  };
  const Row rows[] = {
      {"horizontal", {30, 5}, {300, 0}, true},
      {"more vertical than horizontal", {5, 20}, {100, 300}, false},
      {"diagonal", {20, 20}, {300, 300}, false},
      {"at 2000 pt/s", {30, 0}, {2000, 0}, false},
      {"just under 2000 pt/s", {30, 0}, {1999, 0}, true},
      {"a fast left drag", {-30, 0}, {-2500, 0}, true},
      {"no movement", {0, 0}, {300, 0}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto pan = shell.menu->pan();
    EXPECT_EQ(pan->begin({50, 200}, row.translation, row.velocity), row.begins);
    // Cancel and settle bring the container back to closed, so every row begins alike.
    pan->cancel();
    settle();
  }
}

// With the menu open the content covers screen x 160 to 320. A tap at 240 lands on that strip and
// closes the menu, while a tap at 80 lands on the menu and no recognizer takes it.
TEST_F(SlidingContainerTest, ATapClosesTheMenuOnlyOnTheUncoveredContent) {
  EXPECT_FALSE(ui::tapAtScreenPoint({240, 200}).recognized.size());  // closed: the tap is off
  openAtOnce();
  EXPECT_TRUE(shell.menu->tap()->isEnabled());
  EXPECT_TRUE(ui::tapAtScreenPoint({80, 200}).recognized.empty());  // on the menu
  settle();
  EXPECT_TRUE(shell.menu->isShowingLeftView());
  EXPECT_EQ(ui::tapAtScreenPoint({240, 200}).recognized.size(), 1u);  // on the content strip
  // The tap recognizer turns off as soon as the close starts, before the slide has settled.
  EXPECT_FALSE(shell.menu->tap()->isEnabled());
  settle();
  EXPECT_FALSE(shell.menu->isShowingLeftView());
  EXPECT_DOUBLE_EQ(shell.contentX(), 0);
  // Once closed, the menu's view is taken out of the hierarchy.
  EXPECT_EQ(shell.menu->leftViewController()->view()->superview(), nullptr);
}

// The expanded and closed notifications are posted synchronously as each slide begins, before the
// content has moved, not when the slide ends.
TEST_F(SlidingContainerTest, TheMenuNotificationsComeAsTheAnimationsStart) {
  std::vector<std::string> posted;
  auto& center = ns::NotificationCenter::defaultCenter();
  auto expanded = center.addObserver(kLeftMenuExpendedNotification, [&](const auto&) { posted.push_back("expanded"); });
  auto closed = center.addObserver(kLeftMenuClosedNotification, [&](const auto&) { posted.push_back("closed"); });

  shell.menu->homeButtonTapped();
  EXPECT_EQ(posted, std::vector<std::string>{"expanded"});
  EXPECT_DOUBLE_EQ(shell.content()->presentation().frame().x(), 0);  // not moved yet
  EXPECT_FALSE(shell.menu->tap()->isEnabled());
  env.fastForwardBy(150ms);
  // Halfway through the 0.3 s opening the content is near 80 of 160; the wide tolerance allows for
  // the timing curve.
  EXPECT_NEAR(shell.content()->presentation().frame().x(), 80, 40);
  env.fastForwardBy(150ms);
  env.runUntilIdle();
  // The tap comes on only after the opening has finished.
  EXPECT_TRUE(shell.menu->tap()->isEnabled());
  EXPECT_TRUE(shell.content()->isUserInteractionEnabled());

  shell.menu->homeButtonTapped();
  EXPECT_EQ(posted, (std::vector<std::string>{"expanded", "closed"}));
  EXPECT_DOUBLE_EQ(shell.content()->presentation().frame().x(), 160);
  EXPECT_TRUE(shell.menu->isShowingLeftView());  // the menu goes when the content is back
  settle();
  EXPECT_FALSE(shell.menu->isShowingLeftView());
  // The content's shadow is removed once the menu is closed.
  EXPECT_DOUBLE_EQ(shell.content()->layer().shadowOpacity, 0);
}

// A reverse request during a running slide wins. Closing 100 ms into an opening ends closed, and
// opening 100 ms into a closing ends open, with the menu view attached and the tap on.
TEST_F(SlidingContainerTest, ClosingRightAfterOpeningLeavesTheMenuClosed) {
  shell.menu->homeButtonTapped();
  env.fastForwardBy(100ms);
  shell.menu->homeButtonTapped();
  settle();
  EXPECT_FALSE(shell.menu->isShowingLeftView());
  EXPECT_FALSE(shell.menu->tap()->isEnabled());
  EXPECT_DOUBLE_EQ(shell.contentX(), 0);

  // And opening while the closing runs keeps the menu open.
  openAtOnce();
  shell.menu->showRootController(true);
  env.fastForwardBy(100ms);
  shell.menu->showLeftController(true);
  settle();
  EXPECT_TRUE(shell.menu->isShowingLeftView());
  EXPECT_NE(shell.menu->leftViewController()->view()->superview(), nullptr);
  EXPECT_TRUE(shell.menu->tap()->isEnabled());
}

// The bar's left item is a custom button with the home image, and tapping it toggles the menu.
// When open, the menu view is the container's first subview, so it lies beneath the content at 320
// wide and full height. The content then casts a shadow of opacity 0.8 whose path is the
// container's bounds.
TEST_F(SlidingContainerTest, TheHomeButtonInTheBarTogglesTheMenuAndTheOpenedMenuShowsUnderTheContent) {
  auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shell.menu->rootViewController());
  ASSERT_TRUE(nav);
  auto item = nav->viewControllers().front()->navigationItem()->leftBarButtonItem();
  ASSERT_TRUE(item);
  auto button = std::dynamic_pointer_cast<ui::Button>(item->customView());
  ASSERT_TRUE(button);
  EXPECT_EQ(button->imageForState(ui::ControlStateNormal)->name(), "Nav_Bar_Home_Button.png");
  EXPECT_DOUBLE_EQ(button->imageEdgeInsets().left, 10);
  // The right side is the screen's own: the home screen's search button.
  EXPECT_TRUE(nav->viewControllers().front()->navigationItem()->rightBarButtonItem());

  EXPECT_TRUE(button->tap());
  settle();
  EXPECT_TRUE(shell.menu->isShowingLeftView());
  EXPECT_DOUBLE_EQ(shell.contentX(), 160);
  auto menuView = shell.menu->leftViewController()->view();
  EXPECT_EQ(shell.menu->view()->subviews().front(), menuView);
  EXPECT_EQ(menuView->frame(), ui::Rect(0, 0, 320, shell.menu->view()->bounds().height()));
  EXPECT_EQ(shell.menu->leftViewController()->appearanceState(), ui::AppearanceState::Appeared);
  const auto& layer = shell.content()->layer();
  EXPECT_DOUBLE_EQ(layer.shadowOpacity, 0.8);
  EXPECT_EQ(layer.shadowPath, shell.menu->view()->bounds());

  EXPECT_TRUE(button->tap());
  settle();
  EXPECT_FALSE(shell.menu->isShowingLeftView());
  EXPECT_EQ(shell.menu->leftViewController()->appearanceState(), ui::AppearanceState::Disappeared);
}

// Records, in call order, the left-menu hooks the container calls on the screen at the top of the
// content's navigation stack.
class Hooked : public ui::ViewController, public LeftNavHooks {
public:
  std::vector<std::string> calls;
  void leftNavDidShow() override { calls.push_back("show"); }
  void leftNavDidHide() override { calls.push_back("hide"); }
};

// A shell built under the tablet profile opens its menu to 240 instead of 160. The screen at the
// top of its navigation content hears the show and then the hide.
TEST_F(SlidingContainerTest, TheScreenOnTopHearsTheMenuAndTheTabletMenuIsWider) {
  ui::useDeviceProfile(ui::DeviceProfile::pad768x1024at1());
  // Built after the profile switch, so its sizes come from the tablet screen.
  MenuShell pad;
  auto screen = std::make_shared<Hooked>();
  pad.menu->setRootViewController(ui::NavigationController::create(screen));
  pad.menu->showLeftController(true);
  settle();
  EXPECT_DOUBLE_EQ(pad.contentX(), 240);
  pad.menu->showRootController(true);
  settle();
  EXPECT_EQ(screen->calls, (std::vector<std::string>{"show", "hide"}));
}

// A post-video notification reaches the navigator only when it carries a video. The session type
// comes from kVideoSessionType and is 0 when that key is absent. The debug notification presents
// the debug screen, inside a navigation controller, from the root navigation controller with a
// horizontal flip.
TEST_F(SlidingContainerTest, AnEndedVideoAsksForItsPostVideoScreenAndTheDebugScreenFlipsIn) {
  const auto navigator = zarn::test::NavigatorDouble::install();
  auto& center = ns::NotificationCenter::defaultCenter();
  center.post(kPostVideoNOtification, nullptr, ns::Value{{"kVideoSessionType", 101}});  // no video: ignored
  auto video = Video::initFromDictionary(ns::Value{{"isrc", "USV111300001"}, {"title", "Song"}});
  ASSERT_TRUE(video);
  center.post(kPostVideoNOtification, nullptr, ns::Value{{"kVideoSessionType", 101}}, video);
  center.post(kPostVideoNOtification, nullptr, ns::Value::object(), video);  // no session type: 0
  settle();
  EXPECT_EQ(navigator->calls, (std::vector<std::string>{"showPostVideo USV111300001 session 101",
                                                        "showPostVideo USV111300001 session 0"}));

  center.post(kZarnTestUserWillEnterDebugScreenNotification);
  settle();
  // Presented over the whole interface (the root navigation controller hosts every presentation).
  auto presented = std::dynamic_pointer_cast<ui::NavigationController>(shell.rootNav->presentedViewController());
  ASSERT_TRUE(presented);
  auto debug = std::dynamic_pointer_cast<ZarnDebugViewController>(presented->topViewController());
  ASSERT_TRUE(debug);
  EXPECT_EQ(debug->modalTransitionStyle(), ui::ModalTransitionStyle::FlipHorizontal);
  EXPECT_EQ(debug->title(), "ZARN DEBUG");
}

// Screens open and close the menu by posting the home button notification, and they can switch the
// pan off and on. Enabling twice still leaves a single recognizer on the content.
TEST_F(SlidingContainerTest, ScreensToggleTheMenuAndTakeThePanAwayByNotification) {
  auto& center = ns::NotificationCenter::defaultCenter();
  center.post(kHomeNavigationButtonPressedNotification);
  settle();
  EXPECT_TRUE(shell.menu->isShowingLeftView());
  center.post(kHomeNavigationButtonPressedNotification);
  settle();
  EXPECT_FALSE(shell.menu->isShowingLeftView());

  center.post(kDisableMasterNavPanGestureNotification);
  EXPECT_FALSE(shell.menu->pan()->begin({50, 200}, {30, 0}, {300, 0}));
  center.post(kEnableMasterNavPanGestureNotification);
  center.post(kEnableMasterNavPanGestureNotification);
  EXPECT_EQ(shell.content()->gestureRecognizers().size(), 1u);
  EXPECT_TRUE(shell.menu->pan()->begin({50, 200}, {30, 0}, {300, 0}));
  shell.menu->pan()->cancel();
}

// A root controller passed to the factory stays unloaded at creation. Loading the container's view
// installs that controller's view as a full-bounds subview, with the pan as its only recognizer.
TEST_F(SlidingContainerTest, AContentGivenAtCreationIsInstalledWhenTheViewLoads) {
  auto nav = ui::NavigationController::create(std::make_shared<ui::ViewController>());
  auto menu = ZALeftMenuWithRightSliderViewController::createWithRootViewController(nav);
  EXPECT_FALSE(nav->isViewLoaded());
  menu->view();
  EXPECT_EQ(nav->view()->superview(), menu->view());
  EXPECT_EQ(nav->view()->frame(), menu->view()->bounds());
  EXPECT_EQ(nav->view()->gestureRecognizers(), std::vector<std::shared_ptr<ui::GestureRecognizer>>{menu->pan()});
}

// Pushing onto a content that is not a navigation controller logs the message checked here.
TEST_F(SlidingContainerTest, APushNeedsANavigationControllerOnShow) {
  shell.menu->setRootViewController(std::make_shared<ui::ViewController>());
  shell.menu->pushViewController(std::make_shared<ui::ViewController>(), false);
  EXPECT_TRUE(env.logs().contains("root controller is not a navigation controller."));
}

}  // namespace

namespace {

// Table source and delegate with five reorderable rows, each cell showing its reorder control.
// moves records each completed move as a pair of from and to rows.
class MovableRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 5; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath&) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
    cell->setShowsReorderControl(true);
    return cell;
  }
  bool tableViewCanMoveRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return true; }
  std::vector<std::pair<int, int>> moves;
  void tableViewMoveRowAtIndexPath(ui::TableView&, const ui::IndexPath& from, const ui::IndexPath& to) override {
    moves.emplace_back(from.row, to.row);
  }
};

// In editing mode, a horizontal drag that starts on a row's reorder control belongs to the table,
// so the pan never takes it and the content stays at 0. The same drag started elsewhere on the row
// is taken by the pan and slides the content by its 80 pt translation.
TEST_F(SlidingContainerTest, ADragOnARowsReorderControlMovesTheRowNotTheContent) {
  auto screen = std::make_shared<ui::ViewController>();
  auto rows = std::make_shared<MovableRows>();
  auto table = ui::TableView::create(screen->view()->bounds());
  table->setDataSource(rows);
  table->setDelegate(rows);
  screen->view()->addSubview(table);
  table->setEditing(true);
  shell.menu->setRootViewController(ui::NavigationController::create(screen));
  auto cell = table->cellForRowAtIndexPath({0, 1});
  auto control = cell->reorderControl();
  ASSERT_TRUE(control);

  auto drag = ui::Drag::touchDown(ui::screenPointOf(*control, {16, 20}));
  EXPECT_EQ(drag->touchedView(), control);
  drag->moveBy({40, 2}, {300, 0});
  drag->moveBy({80, 2}, {300, 0});
  EXPECT_FALSE(drag->isTakenBy(*shell.menu->pan()));
  drag->lift({300, 0});
  EXPECT_DOUBLE_EQ(shell.contentX(), 0);
  // Moving row 1 to row 3 through the control reaches the data source as a single move, 1 to 3.
  EXPECT_TRUE(table->dragRowWithReorderControl({0, 1}, {0, 3}));
  EXPECT_EQ(rows->moves, (std::vector<std::pair<int, int>>{{1, 3}}));

  // Elsewhere on the row the same drag slides the content.
  drag = ui::Drag::touchDown(ui::screenPointOf(*cell, {60, 20}));
  drag->moveBy({40, 2}, {300, 0});
  drag->moveBy({80, 2}, {300, 0});
  EXPECT_TRUE(drag->isTakenBy(*shell.menu->pan()));
  EXPECT_DOUBLE_EQ(shell.contentX(), 80);
}

// A leftward swipe on a playlist row is left to the table, which offers Delete, and confirming
// removes that playlist from the stored file so only pl-2 remains. A rightward swipe from the same
// point is taken by the pan, shows no delete button and moves the content.
TEST_F(SlidingContainerTest, ALeftwardSwipeOnAPlaylistOffersItsDeleteAndARightwardOneSlidesTheContent) {
  const auto host = zarn::test::ListScreenHost::install();
  // Two stored playlists, reloaded into the manager so the list screen shows them as rows 0 and 1.
  zarn::test::writePlaylistFile(
      {{"local_playlists", ns::Value::array({zarn::test::record("pl-1", "Mix 1", {"USV111300001"}),
                                             zarn::test::record("pl-2", "Mix 2", {"USV111300002"})})}});
  ZMPlaylistManager::defaultManager().reload();
  auto playlists = PlaylistViewController::create();
  shell.menu->setRootViewController(ui::NavigationController::create(playlists));
  settle();
  const auto table = playlists->tableView();
  const auto cell = table->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(cell);
  // A finger down on the first playlist, moved left in short steps, then lifted.
  const Point start = ui::screenPointOf(*cell, {200, cell->bounds().midY()});
  auto swipe = ui::Drag::touchDown(start);
  // Ten steps of 12 pt each reach 120 pt to the left at 400 pt/s.
  for (int step = 1; step <= 10; ++step) swipe->moveBy({-12.0 * step, 0}, {-400, 0});
  swipe->lift({-400, 0});
  EXPECT_DOUBLE_EQ(shell.contentX(), 0);
  ASSERT_EQ(table->rowConfirmingDelete(), (ui::IndexPath{0, 0}));
  const auto confirm = ui::touchablesShowing("Delete");
  ASSERT_FALSE(confirm.empty());
  ASSERT_TRUE(confirm[0].tap());
  env.runUntilIdle();
  EXPECT_EQ(zarn::test::idsIn(zarn::test::playlistFile(), "local_playlists"), (std::vector<std::string>{"pl-2"}));

  // The same swipe to the right is the menu's.
  swipe = ui::Drag::touchDown(start);
  for (int step = 1; step <= 10; ++step) swipe->moveBy({12.0 * step, 0}, {400, 0});
  EXPECT_TRUE(swipe->isTakenBy(*shell.menu->pan()));
  swipe->lift({400, 0});
  EXPECT_FALSE(table->rowConfirmingDelete());
  settle();
  EXPECT_GT(shell.contentX(), 0);
}

// Setting a right controller adds a bordered bar item that opens the right panel and moves the
// content to -160. A push while the panel is open puts a picture of the old state on top and
// shifts the container's view 320 pt left. After settle the transform is the identity again, the
// picture is gone and the content is closed at 0.
TEST_F(SlidingContainerTest, TheRightPanelMirrorsTheMenuAndAPushOverItSlidesEverythingAway) {
  auto panel = std::make_shared<ui::ViewController>();
  shell.menu->setRightViewController(panel);
  auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shell.menu->rootViewController());
  auto right = nav->viewControllers().front()->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(right);
  EXPECT_EQ(right->image()->name(), "nav_menu_icon.png");
  EXPECT_EQ(right->style(), ui::BarButtonItemStyle::Bordered);

  EXPECT_TRUE(right->press());
  settle();
  EXPECT_TRUE(shell.menu->isShowingRightView());
  EXPECT_DOUBLE_EQ(shell.contentX(), -160);
  EXPECT_EQ(panel->view()->superview(), shell.menu->view());
  EXPECT_TRUE(shell.menu->tap()->isEnabled());

  shell.menu->pushViewController(std::make_shared<ui::ViewController>(), true);
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_EQ(shell.menu->view()->subviews().back()->typeName(), "ui::ImageView");  // the picture of the old state
  EXPECT_DOUBLE_EQ(shell.menu->view()->transform().tx, -320);
  settle();
  EXPECT_FALSE(shell.menu->isShowingRightView());
  EXPECT_TRUE(shell.menu->view()->transform().isIdentity());
  EXPECT_NE(shell.menu->view()->subviews().back()->typeName(), "ui::ImageView");
  EXPECT_DOUBLE_EQ(shell.contentX(), 0);

  // A drag that turns left past the start uncovers the right panel.
  auto pan = shell.menu->pan();
  ASSERT_TRUE(pan->begin({200, 200}, {10, 0}, {300, 0}));  // right first, uncovering the menu
  pan->change({5, 0}, {300, 0});
  EXPECT_TRUE(shell.menu->isShowingLeftView());
  pan->change({-60, 0}, {-300, 0});  // then left past the start
  EXPECT_FALSE(shell.menu->isShowingLeftView());
  EXPECT_TRUE(shell.menu->isShowingRightView());
  // Past the start the content follows the finger to the left, so a translation of -60 gives x
  // -60.
  EXPECT_DOUBLE_EQ(shell.contentX(), -60);
  // A release moving left with the menu covered closes at once, right panel or not.
  pan->end({-900, 0});
  EXPECT_TRUE(shell.content()->layer().animations.empty());
  settle();
  EXPECT_FALSE(shell.menu->isShowingRightView());
  EXPECT_DOUBLE_EQ(shell.contentX(), 0);
}

// Records rotation callbacks in order, as will and then did.
class Turning : public ui::ViewController {
public:
  std::vector<std::string> calls;
  void willRotateToInterfaceOrientation(ui::InterfaceOrientation, ns::TimeInterval) override {
    calls.push_back("will");
  }
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation) override { calls.push_back("did"); }
};

// The phone profile refuses landscape, so the rotation reports false and the screen hears nothing.
// The tablet rotates and forwards will and then did to the screen in the content. Exactly one pan
// is on the content as soon as it is set.
TEST_F(SlidingContainerTest, OnlyTheTabletTurnsAndItsContentTurnsWithIt) {
  for (const bool pad : {false, true}) {
    SCOPED_TRACE(pad ? "tablet" : "phone");
    ui::useDeviceProfile(pad ? ui::DeviceProfile::pad768x1024at1() : ui::DeviceProfile::phone320x480at2());
    auto menu = ZALeftMenuWithRightSliderViewController::create();
    auto screen = std::make_shared<Turning>();
    menu->setRootViewController(ui::NavigationController::create(screen));
    EXPECT_EQ(menu->rootViewController()->view()->gestureRecognizers().size(), 1u);  // one pan, before loading too
    auto window = ui::Window::create(ui::Screen::mainScreen()->bounds());
    window->setRootViewController(menu);
    window->makeKeyAndVisible();
    EXPECT_EQ(ui::ApplicationLifecycle::rotateInterfaceTo(ui::InterfaceOrientation::LandscapeLeft), pad);
    EXPECT_EQ(screen->calls, pad ? (std::vector<std::string>{"will", "did"}) : std::vector<std::string>{});
    // Puts the interface back in portrait before the next profile is applied.
    ui::ApplicationLifecycle::rotateInterfaceTo(ui::InterfaceOrientation::Portrait);
  }
}

}  // namespace
