/*
 * Exercises the base table screen through a subclass that counts reloads and reports a 44-point
 * inset for after a reload. The subclass sits in a navigation controller on a visible window, with
 * a host double installed. The tests cover the dark container view and row heights, the
 * pull-to-reload header's threshold, states and insets, and when the table is shortened for the TV
 * bar. They also cover left-menu touch blocking, what appearing does to the host, the offline
 * check, the background notification, helper services, the back button and the defaults without
 * overrides. Helpers drive the screen: show() makes it appear, and covering then uncovering makes
 * it disappear and appear again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/model/Video.h"
#include "Classes/screens/ZarnBaseViewController.h"
#include "Classes/shell/ShellNotifications.h"
#include "Classes/shell/ZarnAlertManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/screens/ScreenHostDouble.h"
#include "tests/support/OnScreen.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;
using zarn::UIPullToReloadHeaderView;

// Short names for the header's three statuses, used in the case tables below.
constexpr int kRelease = UIPullToReloadHeaderView::kStatusReleaseToReload;
constexpr int kPull = UIPullToReloadHeaderView::kStatusPullToReload;
constexpr int kLoading = UIPullToReloadHeaderView::kStatusLoading;

// Counting reloads instead of fetching lets a test see whether a release started one. The 44 inset
// after a reload differs from the 60 held while loading and the 0 at rest, so each state can be
// told apart.
class CountingScreen : public ZarnBaseViewController {
public:
  int reloads = 0;
  void pullDownToReloadAction() override { ++reloads; }
  double topInsetAfterReloadAction() override { return 44; }
};

class BaseTableScreenTest : public zarn::test::ScreenTest {
protected:
  std::shared_ptr<zarn::test::ScreenHostDouble> host = zarn::test::ScreenHostDouble::install();
  std::shared_ptr<CountingScreen> screen = std::make_shared<CountingScreen>();
  std::shared_ptr<ui::NavigationController> nav;
  std::shared_ptr<ui::Window> window;

  // The screen at the root of a navigation controller in a visible key window: it appears.
  void show() {
    nav = ui::NavigationController::create(screen);
    window = zarn::test::showControllerOnScreen(nav);
    env.runUntilIdle();
  }
  // Another screen covers it, then goes: the screen disappears and appears again.
  void coverWithAnotherScreen() { nav->pushViewController(std::make_shared<ui::ViewController>(), false); }
  void uncover() { nav->popViewControllerAnimated(false); }

  std::shared_ptr<UIPullToReloadHeaderView> header() { return screen->pullToReloadHeaderView(); }
  // Starts a drag on the table, then moves the content offset through each y in turn. Negative
  // values pull the content down past its top. A failed assert returns only from this helper.
  void dragThrough(const std::vector<double>& offsets) {
    auto table = screen->tableView();
    ASSERT_TRUE(table->beginDragging());
    for (double y : offsets) table->dragTo({0, y});
  }
  // Refresh is switched on before the view loads, so the header is made at load. Vertical bounce
  // lets a drag pull past the top even with few rows.
  void showWithRefresh() {
    screen->setEnableRefresh(true);
    show();
    screen->tableView()->setAlwaysBounceVertical(true);
  }
};

// The table fills a separate dark container, which also holds the spinner over its whole bounds.
// The small loading view is centred at (160, 170).
TEST_F(BaseTableScreenTest, TheViewIsADarkContainerHoldingTheTableAndTheSpinner) {
  const auto view = screen->view();
  const auto table = screen->tableView();
  ASSERT_NE(view, table);
  EXPECT_EQ(table->superview(), view);
  EXPECT_EQ(view->backgroundColor(), ui::Color::rgb255(30, 30, 32));
  EXPECT_EQ(table->backgroundColor(), ui::Color::rgb255(30, 30, 32));
  EXPECT_EQ(table->separatorColor(), ui::Color::white(0.173));
  EXPECT_EQ(table->frame(), ui::Rect(0, 0, view->frame().width(), view->frame().height()));
  EXPECT_NE(table->tableFooterView(), nullptr);
  EXPECT_EQ(screen->spinner()->superview(), view);
  EXPECT_EQ(screen->spinner()->frame(), view->bounds());
  EXPECT_EQ(screen->loadingView()->center(), (ui::Point{160, 170}));
  EXPECT_TRUE(screen->viewHasLoaded());
}

TEST_F(BaseTableScreenTest, RowsAreEightyFiveHighAndTheRowAfterThemSixtyEight) {
  struct Case {
    int entities;
    int row;
    double height;
  };
  // With ten entities, rows 0 through 9 are 85 high and row 10, the one after them, is 68. With
  // none, the count is 0, yet row 0 still reports 68.
  for (const auto& c : std::vector<Case>{{0, 0, 68}, {10, 0, 85}, {10, 9, 85}, {10, 10, 68}}) {
    SCOPED_TRACE(testing::Message() << c.entities << " rows, row " << c.row);
    screen->setEntities(std::vector<std::shared_ptr<EntityBase>>(c.entities, std::make_shared<Video>()));
    auto& table = *screen->tableView();
    EXPECT_EQ(screen->tableViewNumberOfRowsInSection(table, 0), c.entities);
    EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(table, ui::IndexPath::forRow(c.row, 0)), c.height);
  }
}

TEST_F(BaseTableScreenTest, PullingPastSixtyFivePointsArmsTheReloadAndLettingGoThereStartsIt) {
  struct Case {
    std::string name;
    std::vector<double> offsets;
    int statusWhileDragging;
    bool reloads;
  };
  // The drag must go strictly beyond 65 points. At -64.5 and at exactly -65 the header stays in
  // pull and a release starts nothing. At -65.5 it reads release, and letting go starts one reload
  // with the header loading and a top inset of 60.
  const std::vector<Case> cases = {
      {"just short of the threshold, released in pull", {-64.5}, kPull, false},
      {"exactly at the threshold from rest", {-65}, kPull, false},
      {"just past the threshold, released in release", {-65.5}, kRelease, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh screen for each case, so the reload count and header state start over.
    screen = std::make_shared<CountingScreen>();
    showWithRefresh();
    dragThrough(c.offsets);
    EXPECT_TRUE(screen->checkForRefresh());
    EXPECT_EQ(header()->status(), c.statusWhileDragging);
    screen->tableView()->endDragging(false);
    EXPECT_FALSE(screen->checkForRefresh());
    EXPECT_EQ(screen->reloads, c.reloads ? 1 : 0);
    EXPECT_EQ(header()->status(), c.reloads ? kLoading : kPull);
    EXPECT_EQ(screen->tableView()->contentInset().top, c.reloads ? 60 : 0);
  }
}

TEST_F(BaseTableScreenTest, DragsWhileLoadingChangeNothingAndTheFinishedReloadTakesTheScreensInset) {
  showWithRefresh();
  EXPECT_FALSE(header()->delegate().expired());
  dragThrough({-80});
  screen->tableView()->endDragging(false);
  ASSERT_EQ(screen->reloads, 1);

  // A second pull while loading neither arms the check nor changes the status. Letting go starts
  // no second reload.
  dragThrough({-20, -90});
  EXPECT_FALSE(screen->checkForRefresh());
  EXPECT_EQ(header()->status(), kLoading);
  screen->tableView()->endDragging(false);
  EXPECT_EQ(screen->reloads, 1);

  // Finishing puts the header back in pull and applies the screen's own 44 as the top inset.
  header()->finishReloading(*screen->tableView(), false);
  EXPECT_EQ(header()->status(), kPull);
  EXPECT_EQ(screen->tableView()->contentInset().top, 44);
}

TEST_F(BaseTableScreenTest, RefreshSwitchedOnBeforeLoadingMakesTheHeaderAtLoadAndLaterSwitchesReuseIt) {
  screen->setEnableRefresh(true);
  EXPECT_EQ(header(), nullptr);
  const auto table = screen->tableView();  // loads the view
  const auto made = header();
  ASSERT_NE(made, nullptr);
  const double h = screen->view()->bounds().height();
  // The header sits just above the content: as high as the view, at y = -height, and 320 wide.
  EXPECT_EQ(made->frame(), ui::Rect(0, -h, 320, h));
  EXPECT_EQ(made->superview(), table);

  // Switching refresh off removes the header from the table but keeps it. Switching it on again
  // re-adds that same header exactly once.
  screen->setEnableRefresh(false);
  EXPECT_EQ(made->superview(), nullptr);
  screen->setEnableRefresh(true);
  EXPECT_EQ(header(), made);
  EXPECT_EQ(made->superview(), table);
  EXPECT_EQ(std::count(table->subviews().begin(), table->subviews().end(), made), 1);

  // Switched on only after loading: made then, at once.
  auto late = std::make_shared<CountingScreen>();
  late->view();
  EXPECT_EQ(late->pullToReloadHeaderView(), nullptr);
  late->setEnableRefresh(true);
  ASSERT_NE(late->pullToReloadHeaderView(), nullptr);
  EXPECT_EQ(late->pullToReloadHeaderView()->superview(), late->tableView());
}

// The table keeps its full height a second after appearing until the country is known and the TV
// notification is posted. Then it loses 20, 44 and the TV bar's 50 from the screen height: on a
// 480-high screen, 480 - 114 = 366.
TEST_F(BaseTableScreenTest, TheTableIsShortenedForTheTVBarOnceAndOnlyAfterTheChannelIsOffered) {
  show();
  env.fastForwardBy(1s);
  const double fullHeight = screen->view()->frame().height();
  EXPECT_FALSE(screen->hasBeenNotifiedOfZarnTVsLegitimacy());
  EXPECT_EQ(screen->tableView()->frame().height(), fullHeight);

  ns::UserDefaults::standard().setObject(std::string("US"), "country_code");
  ns::NotificationCenter::defaultCenter().post(kZarnTVBecomeLegitNotification);
  env.fastForwardBy(1s);
  const double shortened = ui::Screen::mainScreen()->bounds().height() - 20 - 44 - 50;
  EXPECT_TRUE(screen->hasBeenNotifiedOfZarnTVsLegitimacy());
  EXPECT_EQ(screen->tableView()->frame(), ui::Rect(0, 0, screen->view()->frame().width(), shortened));

  // Never again in the life of the screen: a table put back to full height stays so.
  screen->tableView()->setFrame(ui::Rect(0, 0, screen->view()->frame().width(), fullHeight));
  coverWithAnotherScreen();
  uncover();
  ns::NotificationCenter::defaultCenter().post(kZarnTVBecomeLegitNotification);
  env.fastForwardBy(1s);
  EXPECT_EQ(screen->tableView()->frame().height(), fullHeight);
}

// A pushed screen appears before its navigation controller gives its view the final size: its
// table still ends right above the TV bar, on the phone and the tablet.
TEST_F(BaseTableScreenTest, APushedScreensTableEndsAboveTheTVBar) {
  // On each device the country is set before the push. The view ends up 64 shorter than the screen
  // and the table a further 50 shorter, for example 504 and 454 on the 568-high phone.
  for (const char* device : {"phone-320x480@2", "phone-320x568@2", "pad-768x1024@2"}) {
    SCOPED_TRACE(device);
    ui::useDeviceProfile(ui::DeviceProfile::named(device));
    ns::UserDefaults::standard().setObject(std::string("US"), "country_code");
    screen = std::make_shared<CountingScreen>();
    nav = ui::NavigationController::create(std::make_shared<CountingScreen>());
    window = zarn::test::showControllerOnScreen(nav);
    nav->pushViewController(screen, true);
    env.fastForwardBy(1s);
    const double screenHeight = ui::Screen::mainScreen()->bounds().height();
    EXPECT_EQ(screen->tableView()->frame().height(), screenHeight - 20 - 44 - 50);
    EXPECT_EQ(screen->view()->frame().height(), screenHeight - 20 - 44);
  }
}

// The country is set while the screen is covered. Appearing again marks it notified with no
// notification posted.
TEST_F(BaseTableScreenTest, TheNextAppearanceShortensTheTableOnceTheCountryIsKnown) {
  show();
  coverWithAnotherScreen();
  ns::UserDefaults::standard().setObject(std::string("US"), "country_code");
  uncover();
  env.fastForwardBy(1s);
  EXPECT_TRUE(screen->hasBeenNotifiedOfZarnTVsLegitimacy());
}

// The left menu's notifications switch touches off and on only while the screen is on show. Before
// it is shown and after it is covered, they change nothing.
TEST_F(BaseTableScreenTest, TheLeftMenuBlocksTouchesOnlyWhileTheScreenIsOnShow) {
  auto& center = ns::NotificationCenter::defaultCenter();
  screen->view();
  center.post(kLeftMenuExpendedNotification);
  EXPECT_TRUE(screen->view()->isUserInteractionEnabled()) << "not on show yet";

  show();
  center.post(kLeftMenuExpendedNotification);
  EXPECT_FALSE(screen->view()->isUserInteractionEnabled());
  center.post(kLeftMenuClosedNotification);
  EXPECT_TRUE(screen->view()->isUserInteractionEnabled());

  coverWithAnotherScreen();
  center.post(kLeftMenuExpendedNotification);
  EXPECT_TRUE(screen->view()->isUserInteractionEnabled()) << "gone from view";
}

// One appearance hides the host's HUD once and shows its container once. The navigation bar stays
// visible with the screen's background image.
TEST_F(BaseTableScreenTest, AppearingHidesTheHUDAndBringsBackTheTVBar) {
  show();
  EXPECT_EQ(host->hudHidden, 1);
  EXPECT_EQ(host->container->shown, 1);
  EXPECT_FALSE(nav->isNavigationBarHidden());
  EXPECT_EQ(nav->navigationBar()->backgroundImage()->name(), "Nav_Bar_3_0.png");
}

TEST_F(BaseTableScreenTest, OfflineTheCheckShowsOneAlertPutsTheHeaderBackAtRestAndSaysNo) {
  showWithRefresh();
  EXPECT_TRUE(screen->isConnected());
  EXPECT_TRUE(zarn::ZarnAlertManager::defaultManager().alerts().empty());

  // The check runs after a reload has started. Asked twice while unreachable, it answers no both
  // times, but only one alert is raised. The header returns to pull with the screen's 44 inset.
  dragThrough({-80});
  screen->tableView()->endDragging(false);
  ASSERT_EQ(header()->status(), kLoading);
  host->reachable = false;
  EXPECT_FALSE(screen->isConnected());
  EXPECT_FALSE(screen->isConnected());
  EXPECT_EQ(zarn::ZarnAlertManager::defaultManager().alerts().size(), 1u);
  EXPECT_EQ(header()->status(), kPull);
  EXPECT_EQ(screen->tableView()->contentInset().top, 44);
}

TEST_F(BaseTableScreenTest, GoingToTheBackgroundForgetsTheLastFetch) {
  screen->view();
  // Fetching stamps the last update with the test clock's current time, and entering the
  // background clears the stamp.
  screen->refreshContent();
  EXPECT_EQ(screen->lastUpdatedTime(), env.clock().now());
  ns::NotificationCenter::defaultCenter().post(ui::UIApplicationDidEnterBackgroundNotification);
  EXPECT_EQ(screen->lastUpdatedTime(), std::nullopt);
}

TEST_F(BaseTableScreenTest, ServicesForScreens) {
  show();
  // The small indicator.
  screen->showLoadingView();
  EXPECT_EQ(screen->loadingView()->superview(), screen->view());
  EXPECT_TRUE(screen->loadingView()->isAnimating());
  EXPECT_TRUE(env.logs().contains("Showing loading view"));
  screen->hideLoadingView();
  EXPECT_EQ(screen->loadingView()->superview(), nullptr);
  EXPECT_FALSE(screen->loadingView()->isAnimating());

  // The full-view overlay comes back to the front with its message.
  screen->spinner()->removeFromSuperview();
  // The spinner is taken out first, so the check shows that asking for the message puts it back as
  // the frontmost subview.
  screen->showLoadingIndicatorWithMessage("Loading videos");
  EXPECT_EQ(screen->view()->subviews().back(), screen->spinner());
  EXPECT_EQ(screen->spinner()->message(), "Loading videos");

  // The small title.
  screen->setTitle("Top Videos");
  // The smaller title is a 120 by 30 label in bold 12-point type, carrying the screen's title.
  screen->renderTitleInSmallerFont();
  const auto title = std::dynamic_pointer_cast<ui::Label>(screen->navigationItem()->titleView());
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), "Top Videos");
  EXPECT_EQ(title->frame().size, (ui::Size{120, 30}));
  EXPECT_EQ(title->font(), ui::Font::boldSystemFontOfSize(12));

  // The home control: the name is both the notification and its sender.
  const void* sender = nullptr;
  auto token = ns::NotificationCenter::defaultCenter().addObserver(
      kHomeNavigationButtonPressedNotification, [&](const ns::Notification& n) { sender = n.sender; });
  screen->homeButtonOnNavBarPressed();
  ASSERT_NE(sender, nullptr);
  // The sender arrives as an untyped pointer, so it is read as the name's characters, for the
  // name's length, and compared with the name.
  EXPECT_EQ(std::string_view(static_cast<const char*>(sender), kHomeNavigationButtonPressedNotification.size()),
            kHomeNavigationButtonPressedNotification);
}

TEST_F(BaseTableScreenTest, TheBackButtonPopsTheScreen) {
  auto root = std::make_shared<ui::ViewController>();
  nav = ui::NavigationController::create(root);
  window = zarn::test::showControllerOnScreen(nav);
  nav->pushViewController(screen, false);
  screen->customizeBackButtonAppearance();
  const auto button =
      std::dynamic_pointer_cast<ui::Button>(screen->navigationItem()->leftBarButtonItem()->customView());
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->imageForState(ui::ControlStateNormal), nullptr);
  const auto image = button->imageForState(ui::ControlStateNormal)->size();
  // The button is 10 points wider than its normal image and as high as it. A tap pops the screen
  // once the second has passed.
  EXPECT_EQ(button->bounds(), ui::Rect(0, 0, image.width + 10, image.height));
  button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  env.fastForwardBy(1s);
  EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(BaseTableScreenTest, WithoutAnOverrideTheReloadOnlyLogs) {
  // A plain base screen only logs on a reload request, has no inset after a reload and no
  // analytics name.
  ZarnBaseViewController plain;
  plain.pullDownToReloadAction();
  EXPECT_TRUE(env.logs().contains("TODO: Overload this"));
  EXPECT_EQ(plain.topInsetAfterReload(), 0);
  EXPECT_EQ(plain.analyticsName(), std::nullopt);
}

}  // namespace
