/*
 * Drives the debug menu and the screens it pushes, in a window on screen, through taps, switches
 * and bar buttons. It then checks what lands in user defaults, the test-user store, the debugger
 * flag, the push client and the alerts shown. The fixture presents the menu in a navigation
 * controller over a root controller, so open must run before any screen is reached; settle
 * advances the environment's clock so transitions finish. failNextCallsForTesting makes the next
 * push client call fail, so both the success and the error paths are covered. takeAlerts reads and
 * closes every visible alert.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/analytics/DebugLogDetailViewController.h"
#include "Classes/analytics/DebugLogsViewController.h"
#include "Classes/analytics/DebugPushViewController.h"
#include "Classes/analytics/ZMDebugger.h"
#include "Classes/analytics/ZarnDebugViewController.h"
#include "Classes/session/ZarnTestUser.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "platform/vendor/push/PushClient.h"
#include "tests/support/OnScreen.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Shared singletons read and written by the screens under test; the tests seed them before open
// and check them afterwards.
ZarnTestUser& store() { return ZarnTestUser::defaultTestUser(); }
ns::UserDefaults& defaults() { return ns::UserDefaults::standard(); }
push::PushClient& pushClient() { return push::PushClient::shared(); }

// The alerts on show as "title | message", oldest first; each is closed with its button.
std::vector<std::string> takeAlerts() {
  std::vector<std::string> shown;
  for (const auto& alert : ui::AlertView::visibleAlerts()) {
    shown.push_back(alert->title() + " | " + alert->message());
    // Each alert must offer "Okay" as its cancel button; pressing it closes the alert, so a later
    // call returns only alerts raised since.
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "Okay");
    alert->pressButtonAtIndex(alert->cancelButtonIndex());
  }
  return shown;
}

// The debug screen as the menu container shows it: in a navigation controller presented over
// the interface, in a visible key window.
class DebugScreensTest : public zarn::test::EnvironmentTest {
protected:
  // Created once per fixture; each open shows it in a window again and presents a new debug screen
  // over it.
  std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ZarnDebugViewController> debug;
  std::shared_ptr<ui::NavigationController> nav;

  void open() {
    window = zarn::test::showControllerOnScreen(root);
    debug = ZarnDebugViewController::create();
    nav = ui::NavigationController::create(debug);
    // Presented without animation; runUntilIdle lets the presentation and first layout finish
    // before the test reads views or taps switches.
    root->presentViewController(nav, false);
    env.runUntilIdle();
  }

  void settle() {
    // One second of simulated time covers the navigation animations that taps start; runUntilIdle
    // then drains the work they queue.
    env.fastForwardBy(std::chrono::seconds(1));
    env.runUntilIdle();
  }

  template <class Screen>
  std::shared_ptr<Screen> openFromRow(int section, int row) {
    // IndexPath::forRow takes the row first and the section second. A failed cast below yields
    // null when the top controller is not a Screen, so callers assert on the result.
    EXPECT_TRUE(debug->tableView()->tapRowAtIndexPath(ui::IndexPath::forRow(row, section)));
    settle();
    return std::dynamic_pointer_cast<Screen>(nav->topViewController());
  }

  std::shared_ptr<DebugPushViewController> openPush() {
    open();
    // Row 0 of the push section opens the push settings; EXPECT_TRUE records a failure but still
    // returns the pointer, so callers assert again.
    auto push = openFromRow<DebugPushViewController>(ZarnDebugViewController::kPushSection, 0);
    EXPECT_TRUE(push);
    return push;
  }
};

TEST_F(DebugScreensTest, EachSwitchStoresItsSettingAndTheDisableRowsShowTheInverse) {
  open();
  // Taken before any switch is touched, with every flag at its default.
  EXPECT_TRUE(zarn::test::matchesSnapshot(nav->view(), "debug-screen"));
  struct Case {
    std::shared_ptr<ui::Switch> (ZarnDebugViewController::*toggle)() const;
    std::string_view key;
    bool (ZarnTestUser::*reading)() const;
    // The store getter's value once the switch is on; the two disable switches make useConviva and
    // useComScore read false.
    bool readingWhenOn;
  };
  const Case cases[] = {
      {&ZarnDebugViewController::stagingToggle, kTestUserUsesStagingApiKey, &ZarnTestUser::useStagingApi, true},
      {&ZarnDebugViewController::testAdsToggle, kTestUserUsesTestAdNetworkKey, &ZarnTestUser::useTestAdNetwork, true},
      {&ZarnDebugViewController::convivaToggle, kDisableConvivaKey, &ZarnTestUser::useConviva, false},
      {&ZarnDebugViewController::comScoreToggle, kDisableComScoreKey, &ZarnTestUser::useComScore, false},
      {&ZarnDebugViewController::bitrateToggle, kShowBitratesKey, &ZarnTestUser::showBitrates, true},
  };
  for (const Case& c : cases) {
    // Calls the accessor for this case's switch through the pointer-to-member.
    auto toggle = ((*debug).*c.toggle)();
    EXPECT_FALSE(toggle->isOn()) << c.key;
    ASSERT_TRUE(toggle->tap()) << c.key;
    // A tap writes true under the case's key in user defaults; the store getter reads the same
    // state, inverted for the disable keys.
    EXPECT_TRUE(defaults().boolForKey(c.key)) << c.key;
    EXPECT_EQ((store().*c.reading)(), c.readingWhenOn) << c.key;
  }
  ASSERT_TRUE(debug->logsToggle()->tap());
  EXPECT_TRUE(ZMDebugger::isLogEnabled());
  // The logs switch changes only the debugger flag and writes nothing under kEnableLogsKey, which
  // is why a new screen shows it off below.
  EXPECT_FALSE(defaults().hasKey(kEnableLogsKey));

  // A new screen shows the stored switches; the logs switch starts off whatever the flag holds.
  debug->navigationItem()->leftBarButtonItem()->press();
  // The left bar button closes the menu; once settled, root has nothing presented, so open can
  // present a new one.
  settle();
  EXPECT_FALSE(root->presentedViewController());
  open();
  // Every flag switch reads its state back from defaults on a new screen.
  for (const Case& c : cases) EXPECT_TRUE(((*debug).*c.toggle)()->isOn()) << c.key;
  EXPECT_FALSE(debug->logsToggle()->isOn());
  EXPECT_TRUE(ZMDebugger::isLogEnabled());
}

TEST_F(DebugScreensTest, ResetClearsTheFlagsKeepsTheLogsSwitchAndTellsTheAdsOnlyWhenTheirSwitchWasOn) {
  // Runs twice, so the ad-network notification is checked both when reset changes the test-ads
  // flag and when that flag was already off.
  for (const bool testAdsWereOn : {true, false}) {
    // Flags set through the store before opening, so the screen starts with these switches on.
    store().setUseStagingApi(true);
    store().setUseTestAdNetwork(testAdsWereOn);
    store().setDisableConviva(true);
    store().setDisableComScore(true);
    store().setShowBitrates(true);
    open();
    // Logs on, to show that reset leaves that switch and the debugger flag alone.
    ASSERT_TRUE(debug->logsToggle()->tap());
    int adNetworkChanges = 0;
    // Counts posts of the test-ad-network change notification during reset.
    auto token = ns::NotificationCenter::defaultCenter().addObserver(
        kZarnTestUserUseTestAdNetworkChanged, [&](const ns::Notification&) { ++adNetworkChanges; });

    // The right bar button resets the flags: every flag switch goes off, the store asks for secure
    // code confirmation again, and the notification is posted once, only if test ads were on.
    debug->navigationItem()->rightBarButtonItem()->press();
    EXPECT_EQ(adNetworkChanges, testAdsWereOn ? 1 : 0);
    for (const auto& toggle : {debug->stagingToggle(), debug->testAdsToggle(), debug->convivaToggle(),
                               debug->comScoreToggle(), debug->bitrateToggle()}) {
      EXPECT_FALSE(toggle->isOn());
    }
    EXPECT_TRUE(store().needSecureCodeConfirmation());
    EXPECT_TRUE(debug->logsToggle()->isOn());
    EXPECT_TRUE(ZMDebugger::isLogEnabled());

    // Dismiss the menu and turn the debug log off, so the next pass opens a new screen from the
    // same starting state.
    root->dismissViewControllerAnimated(false);
    ZMDebugger::enableDebugLog(false);
    env.runUntilIdle();
  }
}

TEST_F(DebugScreensTest, RowsOpenTheLogListAndThePushSettings) {
  open();
  struct Case {
    int section, row;
    bool opensLogs, opensPush;
  };
  // Section 0 rows 0 and 4 open nothing; both rows of section 1 open the log list; section 2 row 0
  // opens the push settings.
  for (const Case& c : {Case{0, 0, false, false}, Case{0, 4, false, false}, Case{1, 0, true, false},
                        Case{1, 1, true, false}, Case{2, 0, false, true}}) {
    ASSERT_TRUE(debug->tableView()->tapRowAtIndexPath(ui::IndexPath::forRow(c.row, c.section)));
    settle();
    const auto top = nav->topViewController();
    EXPECT_EQ(bool(std::dynamic_pointer_cast<DebugLogsViewController>(top)), c.opensLogs) << c.section << c.row;
    EXPECT_EQ(bool(std::dynamic_pointer_cast<DebugPushViewController>(top)), c.opensPush) << c.section << c.row;
    // Whatever the row does, its selection is cleared after the tap.
    EXPECT_FALSE(debug->tableView()->indexPathForSelectedRow());
    // Pops back to the menu when a screen was pushed, so each case taps from the menu.
    if (top != debug) nav->popViewControllerAnimated(false);
    env.runUntilIdle();
  }
  // Touching the "Enable Logs" row outside its switch opens the list and leaves the switch alone.
  EXPECT_FALSE(debug->logsToggle()->isOn());
}

TEST_F(DebugScreensTest, TheLogListOpensEmptyAndAnEntryShowsItsDateAndWholeText) {
  open();
  auto logs = openFromRow<DebugLogsViewController>(ZarnDebugViewController::kLogsSection, 1);
  ASSERT_TRUE(logs);
  EXPECT_EQ(logs->tableView()->numberOfSections(), 1);
  // With no logs recorded, the list has one section and no rows.
  EXPECT_EQ(logs->tableView()->numberOfRowsInSection(0), 0);

  // The detail screen reads the entry's text and date from these two keys of the dictionary it is
  // given; the date becomes its title.
  auto detail = DebugLogDetailViewController::initWithLog(ns::Value{
      {"kDebugDataKeyLog", "GET /v1/video/USV1.json\n200 in 0.3 s"}, {"kDebugDataKeyLogDate", "12/12/26 20:40"}});
  nav->pushViewController(detail, false);
  env.runUntilIdle();
  EXPECT_EQ(detail->title(), "12/12/26 20:40");
  // The text view fills the whole view.
  EXPECT_EQ(detail->textView()->frame(), detail->view()->bounds());
  EXPECT_TRUE(zarn::test::matchesSnapshot(detail->view(), "debug-log-detail"));
}

TEST_F(DebugScreensTest, PushSettingsShowTheTokenWithoutLoggingItAndCheckNamesBeforeAnyCall) {
  // A device token is stored so the final check can show it never reaches the logs.
  store().setDeviceToken("0a1b2c3d4e5f60718293a4b5c6d7e8f9");
  defaults().setObject("SE", "country_code");
  auto push = openPush();
  ASSERT_TRUE(push);
  EXPECT_TRUE(zarn::test::matchesSnapshot(push->view(), "debug-push-settings"));
  // With no custom tags, the tags section holds only its entry row.
  EXPECT_EQ(push->tableView()->numberOfRowsInSection(DebugPushViewController::kTagsSection), 1);

  struct Case {
    const char* text;
    std::vector<std::string> alerts;
  };
  const std::string refused = "Error | Do not use any special characters.";
  // Empty text raises no alert. Text with a space, a non-ASCII letter, a slash or a semicolon is
  // refused.
  for (const Case& c : {Case{"", {}}, Case{"two words", {refused}}, Case{"caf\u00e9", {refused}},
                        Case{"a/b", {refused}}, Case{"tag;drop", {refused}}}) {
    for (const auto& [field, button] :
         {std::pair{push->tagTextField(), "Add"}, std::pair{push->deviceNameField(), "Save"}}) {
      field->setText(c.text);
      // The tag field's Add button is the accessory of row 0 in the tags section; the device
      // name's Save button sits in row 1 of the test channel section.
      auto cell = push->tableView()->cellForRowAtIndexPath(
          field == push->tagTextField() ? ui::IndexPath::forRow(0, DebugPushViewController::kTagsSection)
                                        : ui::IndexPath::forRow(1, DebugPushViewController::kTestChannelSection));
      auto action = std::dynamic_pointer_cast<ui::Button>(cell->accessoryView());
      ASSERT_TRUE(action);
      EXPECT_EQ(action->currentTitle(), button);
      action->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
      env.runUntilIdle();
      EXPECT_EQ(takeAlerts(), c.alerts) << c.text << " " << button;
    }
  }
  // Neither a refused nor an empty entry reached the push client: no channel was subscribed and no
  // installation was saved.
  EXPECT_TRUE(pushClient().subscribedChannels().empty());
  EXPECT_TRUE(pushClient().savedInstallation().empty());

  // Accepted: letters, digits, the underscore and the hyphen.
  push->deviceNameField()->setText("QA_iPhone-4s");
  // Calls the Save handler directly with a new button instead of tapping the cell's accessory.
  push->onSaveButtonTapped(*ui::Button::create());
  env.runUntilIdle();
  EXPECT_EQ(takeAlerts(), std::vector<std::string>{"Push Service | Successfully updated the device name."});
  EXPECT_EQ(pushClient().savedInstallation().value("deviceName", ""), "QA_iPhone-4s");
  // The next push client call fails, so the same save now shows the failure alert.
  pushClient().failNextCallsForTesting(1, {"push", 100, "offline"});
  push->onSaveButtonTapped(*ui::Button::create());
  env.runUntilIdle();
  EXPECT_EQ(takeAlerts(), std::vector<std::string>{"Error | Failed to update the device name."});
  // Searches the logs of the whole test for the stored token.
  EXPECT_FALSE(env.logs().contains("0a1b2c3d4e5f60718293a4b5c6d7e8f9"));
}

TEST_F(DebugScreensTest, AddingAndDeletingTagsReloadTheListOnSuccessOnly) {
  // One custom tag is stored in defaults before opening, so the tags section starts with two rows:
  // that tag and the entry row.
  defaults().setObject(ns::Value::array({"news"}), kCustomPushChannelsKey);
  auto push = openPush();
  ASSERT_TRUE(push);
  const auto tags = DebugPushViewController::kTagsSection;
  auto add = [&](const std::string& tag) {
    push->tagTextField()->setText(tag);
    push->onAddButtonTapped(*ui::Button::create());
    env.runUntilIdle();
  };

  add("news");
  // A duplicate is refused before any call reaches the push client.
  EXPECT_EQ(takeAlerts(), std::vector<std::string>{"Error | This tag is already being used."});
  EXPECT_TRUE(pushClient().subscribedChannels().empty());

  pushClient().failNextCallsForTesting(1, {"push", 100, "offline"});
  add("qa-team");
  EXPECT_EQ(takeAlerts(), std::vector<std::string>{"Error | Request Failed."});
  // A failed add keeps the typed text and leaves the rows unchanged, so the same tag can be
  // retried.
  EXPECT_EQ(push->tagTextField()->text(), "qa-team");
  EXPECT_EQ(push->tableView()->numberOfRowsInSection(tags), 2);

  add("qa-team");
  EXPECT_EQ(takeAlerts(), std::vector<std::string>{"Push Service | The new tag has been added on the push service."});
  EXPECT_EQ(push->tagTextField()->text(), "");
  // A successful add clears the field, appends the tag after "news" and reloads the list. The new
  // tag shows at row 1, ahead of the entry row.
  EXPECT_EQ(push->customPushTags(), (std::vector<std::string>{"news", "qa-team"}));
  ASSERT_EQ(push->tableView()->numberOfRowsInSection(tags), 3);
  EXPECT_EQ(push->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, tags))->textLabel()->text(), "qa-team");

  auto deleteRow = [&](int row) {
    auto cell = push->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, tags));
    auto button = std::dynamic_pointer_cast<ui::Button>(cell->accessoryView());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), "Delete");
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.runUntilIdle();
  };
  // A failed delete shows nothing and leaves the list on screen as it was.
  pushClient().failNextCallsForTesting(1, {"push", 100, "offline"});
  // A failed delete raises no alert; the tapped index path goes only to the log.
  deleteRow(0);
  EXPECT_TRUE(takeAlerts().empty());
  EXPECT_EQ(push->tableView()->numberOfRowsInSection(tags), 3);
  EXPECT_TRUE(env.logs().contains("section: 2, row: 0"));

  deleteRow(1);
  EXPECT_EQ(takeAlerts(), std::vector<std::string>{"Push Service | The tag has been removed on the push service."});
  // Only row 1 was removed successfully, yet the stored tags end empty. The failed delete of row 0
  // had already taken "news" out of the stored list and skipped only the reload, so this reload
  // leaves just the entry row.
  EXPECT_TRUE(push->customPushTags().empty());
  EXPECT_EQ(push->tableView()->numberOfRowsInSection(tags), 1);
  EXPECT_TRUE(pushClient().subscribedChannels().empty());
}

TEST_F(DebugScreensTest, TheTestChannelSwitchReportsEveryOutcome) {
  auto push = openPush();
  ASSERT_TRUE(push);
  auto toggle = push->testPushToggle();
  struct Case {
    bool fails;
    bool turnsOn;
    const char* alert;
  };
  // Cases run in order, each starting from where the last one left the switch: subscribe and
  // unsubscribe succeed, then a subscribe fails and an unsubscribe fails.
  for (const Case& c :
       {Case{false, true, "Push Service | Successfully subscribed"},
        Case{false, false, "Push Service | Successfully unsubscribed"},
        Case{true, true, "Error | Failed to subscribe."}, Case{true, false, "Error | Failed to unsubscribe."}}) {
    if (c.fails) pushClient().failNextCallsForTesting(1, {"push", 100, "offline"});
    ASSERT_TRUE(toggle->tap());
    env.runUntilIdle();
    // The switch keeps the position the tap gave it, even when the call fails.
    EXPECT_EQ(toggle->isOn(), c.turnsOn);
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{c.alert});
  }
  // The failures left the store where the last success put it: unsubscribed.
  EXPECT_FALSE(store().subscribedToPushTestChannel());
}

TEST_F(DebugScreensTest, TheKeyboardShortensTheViewAndItsHidingRestoresIt) {
  auto push = openPush();
  ASSERT_TRUE(push);
  // The frame before the keyboard shows, used for the width and the shortened height.
  const ui::Rect before = push->view()->frame();
  ASSERT_TRUE(push->tagTextField()->becomeFirstResponder());
  settle();
  // With the keyboard up, the view keeps its origin and width and loses 216 in height; the table
  // follows the view's bounds.
  EXPECT_EQ(push->view()->frame(), ui::Rect(0, 0, before.width(), before.height() - 216));
  EXPECT_EQ(push->tableView()->frame(), push->view()->bounds());
  const ui::Rect entryRow =
      push->tableView()->rectForRowAtIndexPath(ui::IndexPath::forRow(0, DebugPushViewController::kTagsSection));
  // The entry row's bottom stays within the table's bounds, so the field being edited is not
  // pushed below the shortened view.
  EXPECT_LE(entryRow.maxY(), push->tableView()->bounds().maxY());

  push->tagTextField()->pressReturn();
  settle();
  EXPECT_FALSE(push->tagTextField()->isFirstResponder());
  // After return, the field resigns and the height becomes the screen's height less 64, not the
  // height of the frame stored before.
  EXPECT_EQ(push->view()->frame(), ui::Rect(0, 0, before.width(), ui::Screen::mainScreen()->bounds().height() - 64));
  EXPECT_EQ(push->tableView()->frame(), push->view()->bounds());
}

}  // namespace
