// The settings and info container and the settings screen on show: the rows for each sign-in
// state, what each row does, the sign-out question and the music-matching switch.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Classes/account/InfoViewController.h"
#include "Classes/account/SettingsAndInfoContainerViewController.h"
#include "Classes/account/ZarnFacebookSettingViewController.h"
#include "Classes/account/ZarnLastFmViewController.h"
#include "Classes/account/ZarnSettingViewController.h"
#include "Classes/musiclibrary/MusicLibraryMatcher.h"
#include "Classes/musiclibrary/MusicLibraryMatcherHolder.h"
#include "Classes/shell/ShellNotifications.h"
#include "Classes/signin/ZarnLoginFormViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Find.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/vendor/feedback/FeedbackWidget.h"
#include "tests/account/SettingsTestSupport.h"

namespace {

using namespace std::chrono_literals;
using namespace zarn::test;
using Rows = std::vector<std::vector<std::string>>;

// Each test gets a fresh container and shows it inside a navigation controller through open(). The
// helpers tap rows, switch screens and move the manual clock, and each one lets the screen settle
// before the test checks anything.
class SettingsScreensTest : public ScreenTest {
protected:
  // The container is built when the fixture is constructed, before a test signs anyone in. Tests
  // that arrange a sign-in state first replace it, so its rows are built from that state.
  std::shared_ptr<SettingsAndInfoContainerViewController> container = SettingsAndInfoContainerViewController::create();
  std::shared_ptr<ui::NavigationController> nav;

  void open() {
    nav = showInNavigation(container);
    finish();
  }
  // Settles, then moves the clock by one second, then settles again. Work the screens put on a
  // short delay runs, and whatever that work starts is finished before the next check.
  void finish() {
    settle();
    env.fastForwardBy(1s);
    settle();
  }
  // The settings screen is the container's child at index 1; index 0 is the info screen. The cast
  // gives null if that child is of another type.
  std::shared_ptr<ZarnSettingViewController> settings() const {
    return std::dynamic_pointer_cast<ZarnSettingViewController>(container->viewControllers().at(1));
  }
  // Dereferences the settings screen, so it may only be called once the container has its
  // children.
  ui::TableView& table() const { return *settings()->tableView(); }
  Rows rows() const { return rowTexts(table()); }
  // The person scrolls the row into view and taps it.
  bool tapRow(int section, int row) {
    // IndexPath::forRow takes the row first and the section second, the other way round from
    // tapRow's parameters.
    const auto path = ui::IndexPath::forRow(row, section);
    // Scrolls first, as a person would, so the row has a cell on screen before the tap.
    table().scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::None, false);
    // False when the row does not react, which the test of the open menu relies on.
    const bool tapped = table().tapRowAtIndexPath(path);
    finish();
    return tapped;
  }
  template <class Screen>
  std::shared_ptr<Screen> top() const {
    // Null when the top screen is of another type, so tests can use the result as a yes-or-no
    // check.
    return std::dynamic_pointer_cast<Screen>(nav->topViewController());
  }
  void back() {
    nav->popViewControllerAnimated(false);
    finish();
  }
  // The person leaves the settings for another screen and comes back: it appears again.
  void reappear() {
    // Pushing a plain screen and popping it again makes the settings appear anew. The tests rely
    // on that to rebuild the rows after the sign-in state changes.
    nav->pushViewController(std::make_shared<ui::ViewController>(), false);
    back();
  }
};

TEST_F(SettingsScreensTest, TheContainerOpensOnSettingsAndKeepsBothChildrenAcrossSwitches) {
  open();
  const auto control = container->segmentedControl();
  EXPECT_EQ(nav->navigationBar()->topItem()->titleView(), control);
  EXPECT_EQ(control->selectedSegmentIndex(), SettingsAndInfoContainerViewController::kSettingsSegment);
  const auto info = std::dynamic_pointer_cast<InfoViewController>(container->viewControllers().at(0));
  const auto shownSettings = settings();
  ASSERT_TRUE(info && shownSettings);
  EXPECT_EQ(container->currentViewController(), shownSettings);
  // The info screen's view is not loaded until its segment is chosen.
  EXPECT_FALSE(info->isViewLoaded());
  EXPECT_TRUE(shownSettings->isOnScreen());
  EXPECT_TRUE(snapshot("container-signed-out"));

  // The table pointer is kept so that, after the round trip, the test can show the settings child
  // and its table were kept rather than rebuilt.
  const auto table = shownSettings->tableView();
  ASSERT_TRUE(control->tapSegmentAtIndex(SettingsAndInfoContainerViewController::kInfoSegment));
  EXPECT_EQ(container->currentViewController(), info);
  EXPECT_EQ(info->view()->superviewPointer(), container->view().get());
  // The screen switched away from is taken out of the container's view hierarchy, not just hidden.
  EXPECT_EQ(shownSettings->view()->superviewPointer(), nullptr);
  EXPECT_TRUE(info->isOnScreen());
  EXPECT_FALSE(shownSettings->isOnScreen());

  ASSERT_TRUE(control->tapSegmentAtIndex(SettingsAndInfoContainerViewController::kSettingsSegment));
  EXPECT_EQ(container->currentViewController(), shownSettings);
  EXPECT_EQ(settings()->tableView(), table);
  EXPECT_EQ(shownSettings->view()->superviewPointer(), container->view().get());
  EXPECT_FALSE(info->isOnScreen());
}

TEST_F(SettingsScreensTest, TheOpenMenuTurnsTouchesOffOnlyWhileTheContainerIsOnScreen) {
  open();
  auto& center = ns::NotificationCenter::defaultCenter();
  center.post(kLeftMenuExpendedNotification);
  EXPECT_FALSE(container->view()->isUserInteractionEnabled());
  // While the menu is open, the tap on the review row reports no reaction and no URL reaches the
  // system.
  EXPECT_FALSE(tapRow(3, 1));  // the review row does not react
  EXPECT_TRUE(ui::Application::sharedApplication().openedURLs().empty());
  center.post(kLeftMenuClosedNotification);
  EXPECT_TRUE(container->view()->isUserInteractionEnabled());

  // Another screen now covers the container, and the menu notification that follows must leave its
  // touches on.
  nav->pushViewController(std::make_shared<ui::ViewController>(), false);
  finish();
  center.post(kLeftMenuExpendedNotification);
  EXPECT_TRUE(container->view()->isUserInteractionEnabled());
}

TEST_F(SettingsScreensTest, TheRowsFollowTheSignInStateAndTheAccountNameFallsBack) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    Rows expected;
  };
  const std::string logIn = text("registration_button_login");
  const std::string logOut = text("Settings_LogOutOfZarn_Button");
  const std::string facebook = text("alert_fb_title");
  const std::string lastFm = text("settings_last_fm");
  const std::vector<std::string> matching{text("Settings_MusicMatching_Button")};
  const std::vector<std::string> support{text("Settings_Feedback_Button_Title"), text("Info_Review_Button")};
  // Returns a closure that captures both names by value. It signs in with them and also stores a
  // Facebook user, whose name is the last fallback for the account row.
  auto withNames = [](std::optional<std::string> first, std::optional<std::string> full) {
    return [first, full] {
      auto account = fan();
      account.firstname = first;
      account.fullname = full;
      signIn(account);
      storeFacebookUser("Maren Oslund");
    };
  };
  // Empty and missing names are treated alike. An empty first name falls back to the full name,
  // and no usable name falls back to the stored Facebook user's name. Removing the legacy flag
  // both drops the Facebook row and shows the Facebook name.
  const Case cases[] = {
      {"signed out", [] {}, {{logIn}, {lastFm}, matching, support}},
      {"an e-mail user", withNames("Fay", "Fay Fan"), {{"Fay", logOut}, {facebook, lastFm}, matching, support}},
      {"no first name", withNames("", "Fay Fan"), {{"Fay Fan", logOut}, {facebook, lastFm}, matching, support}},
      {"neither name", withNames(std::nullopt, ""), {{"Maren Oslund", logOut}, {facebook, lastFm}, matching, support}},
      {"no legacy flag stored",
       [&] {
         withNames("Fay", "Fay Fan")();
         defaults().removeObjectForKey(kLegacyUserFlagKey);
       },
       {{"Maren Oslund", logOut}, {lastFm}, matching, support}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a wiped session, and the stored Facebook user is removed separately
    // before the case arranges its own state.
    session().logoutAndWipeUserData();
    defaults().removeObjectForKey(kFBUserInfoKey);
    c.arrange();
    // A new container, so the rows are built from this case's state and not kept from the case
    // before.
    container = SettingsAndInfoContainerViewController::create();
    open();
    EXPECT_EQ(rows(), c.expected);
    // Facebook leads to its settings; Last.fm shows the way on only when it is not alone.
    const int lastFmRow = static_cast<int>(c.expected[1].size()) - 1;
    const auto lastFmPath = ui::IndexPath::forRow(lastFmRow, 1);
    table().scrollToRowAtIndexPath(lastFmPath, ui::TableViewScrollPosition::None, false);
    const auto lastFmCell = table().cellForRowAtIndexPath(lastFmPath);
    EXPECT_EQ(lastFmCell->accessoryType() == ui::TableViewCellAccessoryType::DisclosureIndicator, lastFmRow == 1);
  }
}

TEST_F(SettingsScreensTest, EachRowOpensWhatItNames) {
  // The review URL is built from these two settings, and both values appear in the URL expected
  // below.
  ns::Settings::setForTesting("storeReviewHost", "store.example");
  ns::Settings::setForTesting("storeApplicationId", "4711");
  open();

  // Signed out: the login form, for the settings, then Last.fm.
  EXPECT_TRUE(tapRow(0, 0));
  const auto login = top<ZarnLoginFormViewController>();
  ASSERT_TRUE(login);
  // The login form knows it was opened from the settings.
  EXPECT_TRUE(login->isFromSetting());
  back();
  EXPECT_TRUE(tapRow(1, 0));
  EXPECT_TRUE(top<ZarnLastFmViewController>());
  back();

  // The review page goes to the system, the feedback widget comes up over the window's root.
  EXPECT_TRUE(tapRow(3, 1));
  EXPECT_EQ(ui::Application::sharedApplication().openedURLs(),
            std::vector<std::string>{"http://store.example/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=4711"
                                     "&pageNumber=0&%20sortOrdering=1&type=Purple+Software&mt=8"});
  EXPECT_TRUE(tapRow(3, 0));
  // The widget records each presentation, including the parent it was shown over. That parent is
  // held weakly and locked here for the comparison.
  const auto presentations = feedback::Widget::presentations();
  ASSERT_EQ(presentations.size(), 1u);
  EXPECT_EQ(presentations[0].parent.lock(), ui::Application::sharedApplication().keyWindow()->rootViewController());
  EXPECT_TRUE(feedback::Widget::widgetOnShow());
  // Dismissed so the widget does not cover the rows tapped next.
  feedback::Widget::dismissForTesting();
  finish();

  // Signed in: the name and the matching rows do nothing; Facebook, then Last.fm below it.
  signIn(fan());
  // Signing in alone does not change the rows on show. The reappearance rebuilds them for the
  // signed-in state.
  reappear();
  // Both taps report a reaction, yet nothing is pushed and no alert comes up.
  EXPECT_TRUE(tapRow(0, 0));
  EXPECT_TRUE(tapRow(2, 0));
  EXPECT_EQ(nav->topViewController(), container);
  EXPECT_FALSE(alertUp());
  EXPECT_TRUE(tapRow(1, 0));
  EXPECT_TRUE(top<ZarnFacebookSettingViewController>());
  back();
  // With the Facebook row in section 1, Last.fm moves down to row 1.
  EXPECT_TRUE(tapRow(1, 1));
  EXPECT_TRUE(top<ZarnLastFmViewController>());
}

TEST_F(SettingsScreensTest, EachAppearanceReusesTheCellsAndTheyKeepNothingOfTheRowsTheyShowed) {
  signIn(fan());
  storeFacebookUser("Maren Oslund");
  open();
  // Gathers the visible cells into a std::set. The set keeps them sorted by address, which
  // std::includes below requires.
  const auto cellsOnShow = [&] {
    std::set<const ui::TableViewCell*> cells;
    for (const auto& cell : table().visibleCells()) cells.insert(cell.get());
    return cells;
  };
  const auto signedInCells = cellsOnShow();

  // Signed out, the rows are fewer and plainer: the disclosure, the switch and the rounded
  // picture of the rows before must not stay on the cells that show them now.
  session().logoutAndWipeUserData();
  // Twenty reappearances give cell reuse many chances to leave the state of an earlier row on a
  // cell.
  for (int visit = 0; visit < 20; ++visit) reappear();
  const auto signedOutCells = cellsOnShow();
  // Every cell showing now was already showing while signed in, so the signed-out rows reuse the
  // old cells and no new ones are made.
  EXPECT_TRUE(std::includes(signedInCells.begin(), signedInCells.end(), signedOutCells.begin(), signedOutCells.end()));
  // This matches the same snapshot as the freshly opened signed-out container, so a leftover
  // accessory, switch or picture would show up as a difference.
  EXPECT_TRUE(snapshot("container-signed-out"));
}

TEST_F(SettingsScreensTest, SigningOutAsksFirstAndAYesWipesTheAccountAtOnce) {
  // Constructed before any tap so that measurement is started and every later hidden event is
  // recorded.
  HiddenEvents events;
  signIn(fan());
  open();
  const Rows signedIn = rows();

  // Row 1 of section 0 is the sign-out row while signed in.
  EXPECT_TRUE(tapRow(0, 1));
  auto alert = alertUp();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "ZARN");
  EXPECT_EQ(alert->message(), text("settings_fb_logout_alert_msg"));
  EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), text("alert_button_no"));
  EXPECT_EQ(alert->buttonTitleAtIndex(alert->firstOtherButtonIndex()), text("alert_button_yes"));
  alert->pressButtonAtIndex(alert->cancelButtonIndex());
  finish();
  EXPECT_TRUE(session().isLoggedIntoZARN());
  EXPECT_EQ(rows(), signedIn);
  // The event is sent on the tap itself, so it is recorded even though the answer was no.
  EXPECT_EQ(events.sent(), std::vector<std::string>{"setting_events=fb_login_off"});

  EXPECT_TRUE(tapRow(0, 1));
  alert = alertUp();
  ASSERT_TRUE(alert);
  alert->pressButtonAtIndex(alert->firstOtherButtonIndex());
  finish();
  EXPECT_FALSE(session().isLoggedIntoZARN());
  EXPECT_FALSE(defaults().hasKey(kEmailUserKey));
  EXPECT_EQ(rows().at(0), std::vector<std::string>{text("registration_button_login")});
  // The second tap sends its own fb_login_off before the yes, and only the yes adds the log-off
  // event.
  EXPECT_EQ(events.sent(), (std::vector<std::string>{"setting_events=fb_login_off", "setting_events=fb_login_off",
                                                     "user_status_events=email_logoff_success"}));
}

TEST_F(SettingsScreensTest, TheSwitchShowsAndChangesMatchingThroughTheLaunchsMatcher) {
  HiddenEvents events;
  auto matcher = MusicLibraryMatcher::create();
  // Installed before the screen opens, so the switch reflects and changes this matcher.
  zarn::installMusicLibraryMatcher(matcher);
  open();
  const auto toggle = settings()->musicMatchingEnabledSwitch();
  // The switch is the accessory view of the only row in section 2, the matching section.
  EXPECT_EQ(table().cellForRowAtIndexPath(ui::IndexPath::forRow(0, 2))->accessoryView(), toggle);
  // On when no choice has been made.
  EXPECT_TRUE(toggle->isOn());

  // The switch is reached by the name of its row.
  const auto named = ui::touchablesShowing("Match My Music");
  const auto found =
      std::find_if(named.begin(), named.end(), [&](const ui::Touchable& t) { return t.control == toggle; });
  ASSERT_NE(found, named.end());
  ASSERT_TRUE(found->tap());
  // Settles without moving the clock, so the report and the stored choice follow from the tap
  // alone.
  settle();
  EXPECT_TRUE(MusicLibraryMatcher::isDisabledByUser());
  const auto reported = usageEvents("musicMatch_enabled_changed");
  ASSERT_EQ(reported.size(), 1u);
  // The defaults "" and -1 make a missing parameter fail the check instead of passing by accident.
  EXPECT_EQ(reported[0].value("Screen", ""), "Settings");
  // Enabled 0 means the switch was turned off.
  EXPECT_EQ(reported[0].value("Enabled", -1), 0);
  EXPECT_EQ(events.sent(), std::vector<std::string>{"setting_events=music_match_off"});

  // The next appearance rebuilds the cells: the same switch moves into the new cell, still off.
  reappear();
  EXPECT_EQ(table().cellForRowAtIndexPath(ui::IndexPath::forRow(0, 2))->accessoryView(), toggle);
  EXPECT_FALSE(toggle->isOn());
}

// No matcher is installed, so the choice can only be kept in what
// MusicLibraryMatcher::isDisabledByUser reads.
TEST_F(SettingsScreensTest, WithoutAMatcherTheSwitchIsStoredAndTheNextMatcherKeepsIt) {
  open();
  const auto toggle = settings()->musicMatchingEnabledSwitch();
  ASSERT_TRUE(toggle->isOn());
  toggle->tap();
  settle();
  EXPECT_TRUE(MusicLibraryMatcher::isDisabledByUser());
  reappear();
  EXPECT_FALSE(toggle->isOn());

  // The matcher of a later launch finds the choice: it checks no library.
  auto matcher = MusicLibraryMatcher::create();
  zarn::installMusicLibraryMatcher(matcher);
  // Runs with the stored choice in force: it ends Disabled, and no artist-match request reaches
  // the service.
  matcher->run();
  settle();
  EXPECT_EQ(matcher->status(), MusicLibraryMatcher::Disabled);
  EXPECT_TRUE(service.requestsTo("/v1/search/artistmatch.json").empty());
}

}  // namespace
