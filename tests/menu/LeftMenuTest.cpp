/*
 * Drives the left menu controller under phone and tablet profiles against a fake clock. The tests
 * cover button presses and row taps, the rule that drops presses too close together, and which
 * screen a chosen entry puts in the shell's container. They also cover counts posted through the
 * notification center, audience-measurement events, and drawn badges and separators. The fixture
 * makes the shell the menu's selection delegate, puts entry 0 on show, and settles the run loop
 * after each step before checking.
 */
#include <gtest/gtest.h>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/application/menu/LeftMenuController.h"
#include "Classes/application/menu/MenuCell.h"
#include "Classes/application/menu/ZarnMenuBadge.h"
#include "Classes/browse/MusicMapViewController.h"
#include "Classes/musiclibrary/MusicLibraryMatcher.h"
#include "Classes/playlists/FriendsViewController.h"
#include "Classes/playlists/MatchesViewController.h"
#include "Classes/playlists/PlaylistViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Touch.h"
#include "platform/vendor/measurement/AudienceMeasurement.h"
#include "tests/menu/MenuShell.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;
using zarn::test::MenuShell;
using Kind = ui::DrawingPrimitive::Kind;

// Records every index the menu hands its selection delegate, in order, so a test can tell handled
// presses from dropped ones.
class Choices : public LeftMenuTableViewControllerUserSelectionDelegate {
public:
  std::vector<unsigned> entries;
  void fromTheLeftMenuTableViewControllerTheUserDidSelectRowWithIndex(unsigned index) override {
    entries.push_back(index);
  }
};

class LeftMenuTest : public zarn::test::ScreenTest {
protected:
  // Moves the fake clock a second and then drains the run loop, so work scheduled for later than
  // now also gets its turn.
  void settle() {
    env.fastForwardBy(1s);
    env.runUntilIdle();
  }
  std::shared_ptr<LeftMenuController> phoneMenu() {
    auto menu = LeftMenuController::create(LeftMenuController::kPhoneInterface);
    menu->view();
    return menu;
  }
  // The menu and container as the application wires them, with entry 0 on show.
  std::unique_ptr<MenuShell> wiredShell(const std::shared_ptr<LeftMenuController>& menu) {
    auto shell = std::make_unique<MenuShell>(menu);
    // The shell's container takes the menu's selections; selecting index 0 and settling puts entry
    // 0 on show before any test step.
    menu->setSelectionDelegate(shell->menu);
    shell->menu->fromTheLeftMenuTableViewControllerTheUserSelectedIndexIs(0);
    settle();
    return shell;
  }
  template <class Screen>
  static bool shows(const MenuShell& shell) {
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shell.menu->rootViewController());
    return nav && std::dynamic_pointer_cast<Screen>(nav->viewControllers().front());
  }
  // A person's tap on the uncovered part of a tablet row (the content covers the rest).
  static bool tapRow(ui::TableView& table, int row) {
    const auto rect = table.rectForRowAtIndexPath({0, row});
    // The tap lands 100 points from the table's left at the row's vertical middle; the result says
    // whether it selected a row.
    return ui::tapAtScreenPoint(ui::screenPointOf(table, {100, rect.y() + rect.height() / 2})).rowSelected;
  }
  static void post(std::string_view name, ns::Value count) {
    // The count travels as the notification's value with no sender, so tests can pass numbers or,
    // as below, a string.
    ns::NotificationCenter::defaultCenter().post(name, nullptr, std::move(count));
  }
  static void postMatcher(std::string_view name, const std::shared_ptr<MusicLibraryMatcher>& matcher) {
    // The matcher goes both as the sender and as the attached object.
    ns::NotificationCenter::defaultCenter().post(name, matcher.get(), nullptr, matcher);
  }
};

TEST_F(LeftMenuTest, PhonePressesCloserThanAThirdOfASecondAreDropped) {
  auto menu = phoneMenu();
  auto choices = std::make_shared<Choices>();
  menu->setSelectionDelegate(choices);
  const auto& buttons = menu->leftMenuButtonItems();
  // Nine buttons whose tags run 0 to 8, the indices the delegate receives.
  ASSERT_EQ(buttons.size(), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(buttons[i]->tag(), i);

  struct Step {
    std::chrono::milliseconds after;
    int tag;
  };
  // Clock times run 0, 400, 700, 800, 1200, 1500 and 1850 ms. A press under a third of a second
  // after the last press not dropped is itself dropped, and the menu's making counts as a press at
  // 0.
  const Step steps[] = {
      {0ms, 1},    // right after the menu was made: dropped
      {400ms, 1},  // handled
      {300ms, 2},  // 0.3 s after the last one: dropped
      {100ms, 2},  // 0.4 s after it: handled
      {400ms, 9},  // no such entry: ignored, yet it counts as the last press
      {300ms, 3},  // dropped
      {350ms, 3},  // handled
  };
  for (const auto& step : steps) {
    env.clock().advance(step.after);
    auto sender = ui::Button::create();
    sender->setTag(step.tag);
    menu->aLeftMenuItemWasPressed(*sender);
  }
  EXPECT_EQ(choices->entries, (std::vector<unsigned>{1, 2, 3}));
  const auto& labels = menu->leftMenuLabelItems();
  // Only the last handled entry, 3, is highlighted.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(labels[i]->isHighlighted(), i == 3) << i;
  EXPECT_EQ(labels[1]->text(), "Videos");
  EXPECT_EQ(labels[1]->font(), ui::Font::fontWithName("ProximaNovaA-Semibold", 18));

  // The application's own selections (a link's) are never taken for a double tap: not right after
  // a press, nor one right after another, nor right after the menu was made.
  menu->selectRow(4);
  menu->selectRow(1);
  // Both of the application's selections reach the delegate, though they come straight after the
  // presses and after each other.
  EXPECT_EQ(choices->entries, (std::vector<unsigned>{1, 2, 3, 4, 1}));
  for (int i = 0; i < 9; ++i) EXPECT_EQ(labels[i]->isHighlighted(), i == 1) << i;
  auto fresh = LeftMenuController::create(LeftMenuController::kPhoneInterface);
  fresh->setSelectionDelegate(choices);
  fresh->selectRow(4);
  EXPECT_EQ(choices->entries.back(), 4u);
  // A menu whose view was never loaded still takes a selection and highlights it at once.
  EXPECT_TRUE(fresh->leftMenuLabelItems()[4]->isHighlighted());
  EXPECT_FALSE(fresh->leftMenuLabelItems()[0]->isHighlighted());
}

TEST_F(LeftMenuTest, APersonChoosesAnEntryOnThePhoneAndTheMenuCloses) {
  auto menu = phoneMenu();
  auto shell = wiredShell(menu);
  // Opens the menu before the tap, so the checks below can see the tap close it.
  shell->menu->showLeftController(false);
  env.runUntilIdle();
  EXPECT_TRUE(menu->leftMenuButtonItems()[4]->tap());
  settle();
  EXPECT_TRUE(shows<PlaylistViewController>(*shell));
  EXPECT_FALSE(shell->menu->isShowingLeftView());
  EXPECT_EQ(shell->menu->previousIndex(), 4u);

  // The entry on show only closes the menu.
  auto onShow = shell->menu->rootViewController();
  shell->menu->showLeftController(false);
  env.runUntilIdle();
  EXPECT_TRUE(menu->leftMenuButtonItems()[4]->tap());
  settle();
  // The same controller stays the root: choosing the entry on show builds no new screen.
  EXPECT_EQ(shell->menu->rootViewController(), onShow);
  EXPECT_FALSE(shell->menu->isShowingLeftView());
}

TEST_F(LeftMenuTest, TabletRowsFiveSixAndSevenAreFriendsMatchesAndTheMusicMap) {
  // Under the tablet profile the menu is read through the rows of its table view.
  ui::useDeviceProfile(ui::DeviceProfile::pad768x1024at1());
  auto menu = LeftMenuController::create();
  auto shell = wiredShell(menu);
  shell->menu->showLeftController(false);
  env.runUntilIdle();
  auto table = menu->tableView();
  ASSERT_TRUE(table);
  // wiredShell's selection of entry 0 shows as row 0 selected in the table.
  EXPECT_EQ(table->indexPathForSelectedRow(), ui::IndexPath::forRow(0, 0));
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 5})->textLabel()->text(), "Friends");

  ASSERT_TRUE(tapRow(*table, 5));
  settle();
  EXPECT_TRUE(shows<FriendsViewController>(*shell));
  EXPECT_EQ(menu->capturedLastSelectedIndexPath(), ui::IndexPath::forRow(0, 0));

  shell->menu->showLeftController(false);
  env.runUntilIdle();
  ASSERT_TRUE(tapRow(*table, 7));
  settle();
  EXPECT_TRUE(shows<MusicMapViewController>(*shell));

  menu->selectRow(5);  // from outside: entry 5 is row 6
  settle();
  // Entry 5 selects row 6, the matches row, and puts MatchesViewController on show.
  EXPECT_EQ(table->indexPathForSelectedRow(), ui::IndexPath::forRow(6, 0));
  EXPECT_TRUE(shows<MatchesViewController>(*shell));
}

TEST_F(LeftMenuTest, TheHomeButtonAndTabletRowsReachAudienceMeasurement) {
  ui::useDeviceProfile(ui::DeviceProfile::pad768x1024at1());
  AnalyticsManager::defaultManager().startComScoreWithConnectionTypeWiFi("ZARN");
  auto menu = LeftMenuController::create();
  auto shell = wiredShell(menu);
  // Counts the measurement calls made so far, so sent() returns only the hidden events that
  // follow, each as its first label's name=value.
  const auto sent = [before = measurement::Client::sharedInstance().calls().size()] {
    std::vector<std::string> events;
    const auto calls = measurement::Client::sharedInstance().calls();
    for (auto it = calls.begin() + static_cast<std::ptrdiff_t>(before); it != calls.end(); ++it) {
      if (it->kind == measurement::Client::Call::Kind::HiddenEvent) {
        events.push_back(it->labels.at(0).first + "=" + it->labels.at(0).second);
      }
    }
    return events;
  };
  auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shell->menu->rootViewController());
  ASSERT_TRUE(nav);
  auto home = std::dynamic_pointer_cast<ui::Button>(
      nav->viewControllers().front()->navigationItem()->leftBarButtonItem()->customView());
  ASSERT_TRUE(home);
  // The tap on the shown screen's home button yields left_nav_events=expand.
  ASSERT_TRUE(home->tap());
  settle();
  auto table = menu->tableView();
  // Row 1 yields left_nav_events=videos.
  ASSERT_TRUE(tapRow(*table, 1));
  settle();
  shell->menu->showLeftController(false);
  env.runUntilIdle();
  ASSERT_TRUE(tapRow(*table, 5));  // the menu sends section 0 with the row: nothing for row 5
  settle();
  // Exactly two hidden events, in tap order.
  EXPECT_EQ(sent(), (std::vector<std::string>{"left_nav_events=expand", "left_nav_events=videos"}));
}

TEST_F(LeftMenuTest, PhoneCountsFollowTheirNames) {
  auto menu = phoneMenu();
  // Slot 4 holds the phone's playlists count, set in a 17-point font.
  auto playlists = menu->countLabelForSlot(4);
  EXPECT_EQ(playlists->font().pointSize(), 17);
  EXPECT_TRUE(snapshot(menu->view(), "phone-menu"));

  // Each count in brackets right after its name.
  post(kPlaylistCountHasChangedNotification, 3);
  post(kZarnFriendsCountHasChangedNotification, 12);
  EXPECT_TRUE(snapshot(menu->view(), "phone-menu-with-counts"));

  post(kPlaylistCountHasChangedNotification, 0);
  // A count of 0 leaves the label empty instead of showing 0 in brackets.
  EXPECT_EQ(playlists->text(), "");
  post(kPlaylistCountHasChangedNotification, "3");  // not a number: ignored
  EXPECT_EQ(playlists->text(), "");
}

TEST_F(LeftMenuTest, TabletBadgesShowTheCountsAndKeepTheRowOnShowSelected) {
  ui::useDeviceProfile(ui::DeviceProfile::pad768x1024at1());
  auto menu = LeftMenuController::create();
  auto shell = wiredShell(menu);
  shell->menu->showLeftController(false);
  env.runUntilIdle();
  auto table = menu->tableView();
  // Row 2 goes on show first, so the checks can show that the counts posted below leave the
  // selection where it is.
  ASSERT_TRUE(tapRow(*table, 2));
  settle();
  shell->menu->showLeftController(false);
  env.runUntilIdle();
  // Finds the badge in a row's content view by the shared badge tag and draws it, so its recorded
  // drawing can be read.
  auto badgeOfRow = [&](int row) {
    auto cell = table->cellForRowAtIndexPath({0, row});
    auto badge =
        std::dynamic_pointer_cast<ZarnMenuBadge>(cell->contentView()->viewWithTag(LeftMenuController::kBadgeTag));
    badge->displayIfNeeded();
    return badge;
  };

  post(kPlaylistCountHasChangedNotification, 3);
  auto matcher = MusicLibraryMatcher::create();
  // Running with seven matched artists, held as seven empty pointers; the matches badge reads this
  // as 7.
  matcher->setSnapshotForTesting({.status = MusicLibraryMatcher::Running,
                                  .matchedArtists = std::make_shared<const std::vector<std::shared_ptr<Artist>>>(7)});
  postMatcher(kMusicLibraryMatcherMatchRequestsStartingNotification, matcher);
  post(kZarnFriendsCountHasChangedNotification, 100);
  // After three count updates, row 2 is still the selected row.
  EXPECT_EQ(table->indexPathForSelectedRow(), ui::IndexPath::forRow(2, 0));

  auto playlists = badgeOfRow(4);
  EXPECT_EQ(playlists->badgeNumber(), 3);
  EXPECT_EQ(playlists->bounds().size, (ui::Size{26, 20}));
  EXPECT_EQ(playlists->center(), (ui::Point{170, 28.5}));
  // The playlists badge fills grey and writes white text; the matches badge below fills red.
  auto fills = playlists->recordedDrawing().primitivesOfKind(Kind::FillRect);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].color, ui::Color::rgb255(60, 60, 60));
  auto texts = playlists->recordedDrawing().primitivesOfKind(Kind::Text);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "3");
  EXPECT_EQ(texts[0].color, ui::Color::whiteColor());

  auto matches = badgeOfRow(6);  // the matches row
  EXPECT_EQ(matches->badgeNumber(), 7);
  EXPECT_EQ(matches->recordedDrawing().primitivesOfKind(Kind::FillRect).at(0).color, ui::Color::redColor());

  auto friends = badgeOfRow(5);  // "100" measures more than 22 points
  const double textWidth = ui::sizeWithFont("100", ui::Font::systemFontOfSize(14)).width;
  ASSERT_GT(textWidth, 22);
  // The "3" badge above is 26 wide, 22 plus 4; this one, past 22, is its text width plus 4, and
  // its fill is the same width.
  EXPECT_DOUBLE_EQ(friends->bounds().width(), textWidth + 4);
  EXPECT_EQ(friends->recordedDrawing().primitivesOfKind(Kind::FillRect).at(0).rect.size, (ui::Size{textWidth + 4, 20}));

  // Matching turned off clears the count; a count of 0 draws nothing.
  matcher->setSnapshotForTesting({.status = MusicLibraryMatcher::Disabled});
  postMatcher(kMusicLibraryMatcherStatusChangedNotification, matcher);
  post(kPlaylistCountHasChangedNotification, 0);
  // The Disabled status leaves the matches badge drawing nothing, as a count of 0 does for
  // playlists.
  EXPECT_TRUE(badgeOfRow(6)->recordedDrawing().empty());
  EXPECT_TRUE(badgeOfRow(4)->recordedDrawing().empty());
  EXPECT_TRUE(badgeOfRow(8)->recordedDrawing().empty());  // the settings row has no slot
}

TEST_F(LeftMenuTest, TabletRowsDrawSeparatorsBetweenTheirGroups) {
  ui::useDeviceProfile(ui::DeviceProfile::pad768x1024at1());
  auto menu = LeftMenuController::create();
  // A real frame gives the cells a width for their separators to span.
  menu->view()->setFrame(ui::Rect(0, 0, 240, 1004));
  auto table = menu->tableView();
  table->setFrame(menu->view()->bounds());
  for (int row = 0; row < 9; ++row) {
    auto cell = std::dynamic_pointer_cast<MenuCell>(table->cellForRowAtIndexPath({0, row}));
    ASSERT_TRUE(cell);
    // Rows 0, 4 and 8 start their groups without a top line; every other row has one.
    EXPECT_EQ(cell->showSeparatorOnTop(), row != 0 && row != 4 && row != 8) << row;
  }
  auto cell = std::dynamic_pointer_cast<MenuCell>(table->cellForRowAtIndexPath({0, 1}));
  cell->displayIfNeeded();
  const auto lines = cell->recordedDrawing().primitivesOfKind(Kind::StrokeRect);
  // Row 1 draws three stroked rects: the first is a one-point line at y 1 across the full width,
  // and the third is at y 0 in another colour.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rect, ui::Rect(0, 1, cell->bounds().width(), 1));
  EXPECT_EQ(lines[0].color, ui::Color::rgb255(53, 53, 54));
  EXPECT_EQ(lines[2].rect.y(), 0);
  EXPECT_EQ(lines[2].color, ui::Color::rgb255(28, 29, 30));
}

}  // namespace
