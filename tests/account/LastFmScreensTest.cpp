/*
 * Tests the Last.fm settings page and its login form against the fake service: connecting through
 * the form, turning scrobbling on, logging out, the checks the form makes before sending, and the
 * alerts after a failed login. The fixture shows the settings page in a navigation controller,
 * opens the form by tapping the first row, and fills the two fields as a person would. finish()
 * then runs pending work and moves the test clock on so that replies and animations complete. Free
 * helpers read the keychain and the visible alerts, and build the alert text that tests compare
 * against.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/account/LastFmLoginViewController.h"
#include "Classes/account/ZarnLastFmViewController.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/Keychain.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Find.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;

ZMSession& session() { return ZMSession::sharedInstance(); }

// Looked up with the bundle identifier as the service and the Last.fm user name as the account;
// nullopt means nothing is stored.
std::optional<std::string> keychainPassword(const std::string& username) {
  return sys::Keychain::genericPassword(ns::Bundle::mainBundle().bundleIdentifier(), username);
}

// The alerts on show as "title | message", each closed with its one button.
std::vector<std::string> takeAlerts() {
  std::vector<std::string> shown;
  for (const auto& alert : ui::AlertView::visibleAlerts()) {
    shown.push_back(alert->title() + " | " + alert->message());
    // Every login alert has exactly one button. Pressing it closes the alert, so a later call sees
    // only new alerts.
    EXPECT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), ns::localizedString("NoConnection_Button"));
    alert->pressButtonAtIndex(0);
  }
  return shown;
}

// Builds the same "title | message" form that takeAlerts returns, using the shared error title and
// the message stored under messageKey.
std::string loginAlert(const char* messageKey) {
  return ns::localizedString("registration_field_check_error_title") + " | " + ns::localizedString(messageKey);
}

class LastFmScreensTest : public zarn::test::ScreenTest {
protected:
  std::shared_ptr<ZarnLastFmViewController> settings = ZarnLastFmViewController::create();
  std::shared_ptr<ui::NavigationController> nav;

  // Does not settle by itself; openLogin's finish() lets the push end before the form is read.
  void open() { nav = showInNavigation(settings); }

  // Lets the push and pop animations end and every reply arrive.
  void finish() {
    settle();
    env.fastForwardBy(1s);
    settle();
  }

  // The texts of the settings rows.
  std::vector<std::string> rows() {
    std::vector<std::string> texts;
    for (const auto& cell : settings->tableView()->visibleCells()) texts.push_back(cell->textLabel()->text());
    return texts;
  }

  // On a page that is not connected, row 0 opens the form. Once the push settles the form is the
  // navigation's top; if anything else is on top, the cast gives null.
  std::shared_ptr<LastFmLoginViewController> openLogin() {
    EXPECT_TRUE(settings->tableView()->tapRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    finish();
    return std::dynamic_pointer_cast<LastFmLoginViewController>(nav->topViewController());
  }

  // A person types into a field and presses Return there.
  static bool enter(ui::TextField& field, const std::string& text) {
    // The tap makes this the field being edited. typeText reports whether the text was accepted,
    // which the space checks rely on.
    field.tap();
    return field.typeText(text);
  }
  void submit(LastFmLoginViewController& login, const std::string& username, const std::string& password) {
    enter(*login.lastFMUsernameField(), username);
    enter(*login.lastFMPasswordField(), password);
    // Only Return on the password field sends the form; Return on the user name just closes its
    // keyboard.
    login.lastFMPasswordField()->pressReturn();
  }

  // Every Last.fm call goes to the one path /2.0/, so this count is the number of calls made.
  std::size_t lastFmCalls() const { return service.requestsTo("/2.0/").size(); }
};

TEST_F(LastFmScreensTest, ConnectingSwitchingAndLoggingOutChangeTheRowsInPlace) {
  open();
  EXPECT_EQ(rows(), std::vector<std::string>{ns::localizedString("settings_connect_with_last_fm")});
  EXPECT_TRUE(snapshot("settings-not-connected"));

  const auto login = openLogin();
  ASSERT_TRUE(login);
  EXPECT_TRUE(snapshot("login-form"));
  submit(*login, "zarnfan", "correct-horse");
  finish();

  // Back on the page, connected: the switch shows the stored switch, off until turned on.
  EXPECT_EQ(nav->topViewController(), settings);
  EXPECT_EQ(rows(), (std::vector<std::string>{ns::localizedString("Settings_LastFmScrobbling_Button"),
                                              ns::localizedString("settings_logout")}));
  const auto scrobbling = settings->lastFMScrobblingSwitch();
  // The scrobbling switch is row 0's accessory view, not a separate row.
  EXPECT_EQ(settings->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0))->accessoryView(), scrobbling);
  EXPECT_FALSE(scrobbling->isOn());
  EXPECT_TRUE(snapshot("settings-connected"));

  // The switch is reached by the name of its row.
  const auto named = ui::touchablesShowing(ns::localizedString("Settings_LastFmScrobbling_Button"));
  // touchablesShowing finds controls by their visible text; the search keeps the one whose control
  // is the switch itself.
  const auto found =
      std::find_if(named.begin(), named.end(), [&](const ui::Touchable& t) { return t.control == scrobbling; });
  ASSERT_NE(found, named.end());
  ASSERT_TRUE(found->tap());
  EXPECT_TRUE(scrobbling->isOn());
  // One tap turns the switch on, stores the flag in user defaults, and the session reports
  // scrobbling as enabled.
  EXPECT_TRUE(ns::UserDefaults::standard().boolForKey(kLastFMScrobblingEnabledKey));
  EXPECT_TRUE(session().isLastFmScrobblingEnabled());

  // Row 1 logs out in place: the page stays on top, the stored password is removed and the
  // scrobbling key is deleted.
  EXPECT_TRUE(settings->tableView()->tapRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
  EXPECT_EQ(rows(), std::vector<std::string>{ns::localizedString("settings_connect_with_last_fm")});
  EXPECT_EQ(nav->topViewController(), settings);
  EXPECT_FALSE(keychainPassword("zarnfan").has_value());
  EXPECT_FALSE(ns::UserDefaults::standard().hasKey(kLastFMScrobblingEnabledKey));
}

TEST_F(LastFmScreensTest, TheLoginFormSendsOnlyFromThePasswordFieldWithBothFieldsFilled) {
  open();
  const auto login = openLogin();
  ASSERT_TRUE(login);
  const auto username = login->lastFMUsernameField();
  const auto password = login->lastFMPasswordField();

  // A space on its own is refused; one inside a longer text is not.
  enter(*username, " ");
  enter(*password, " ");
  EXPECT_EQ(username->text(), "");
  EXPECT_EQ(password->text(), "");
  EXPECT_TRUE(enter(*username, "zarn fan"));
  EXPECT_EQ(username->text(), "zarn fan");

  // Return on the user name only closes its keyboard.
  enter(*username, "");
  // The empty enter only tapped the user name field, which still holds "zarn fan", so Return is
  // pressed there.
  username->pressReturn();
  EXPECT_FALSE(username->isEditing());
  EXPECT_FALSE(password->isEditing());
  settle();
  // Nothing was sent even after pending work ran.
  EXPECT_EQ(lastFmCalls(), 0u);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());

  // An empty password alerts and sends nothing.
  password->tap();
  password->pressReturn();
  settle();
  EXPECT_EQ(takeAlerts(), std::vector<std::string>{loginAlert("registration_field_check_not_filled")});
  EXPECT_EQ(lastFmCalls(), 0u);
  EXPECT_EQ(login->spinner()->alpha(), 0);
}

TEST_F(LastFmScreensTest, AFailedLoginAlertsKeepsTheTextsAndEndsTheIndicator) {
  struct Case {
    const char* name;
    std::function<void(zarn::service::Service&)> arrange;
  };
  const Case cases[] = {
      {"refused by Last.fm", [](auto&) {}},
      {"a reply with neither a session nor an error",
       [](zarn::service::Service& service) {
         // The login POST now answers with a JSON body holding only a status, so the reply carries
         // neither a session nor an error.
         service.replaceRoute("POST", "/2.0/", [](const auto&) {
           return zarn::service::Reply::json({{"status", "ok"}});
         });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange(service);
    settings = ZarnLastFmViewController::create();
    open();
    const auto login = openLogin();
    ASSERT_TRUE(login);

    submit(*login, "zarnfan", "wrong horse");
    // Straight after submit and before any settling, the spinner shows the login message at full
    // alpha; finish() then lets the reply arrive.
    EXPECT_EQ(login->spinner()->message(), ns::localizedString("registration_loading_message_login"));
    EXPECT_EQ(login->spinner()->alpha(), 1);
    finish();

    // Both kinds of failure show the same default login message.
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{loginAlert("registration_error_login_default")});
    EXPECT_EQ(login->spinner()->alpha(), 0);
    // The form stays on top with both texts as typed, and the session is not connected.
    EXPECT_EQ(nav->topViewController(), login);
    EXPECT_EQ(login->lastFMUsernameField()->text(), "zarnfan");
    EXPECT_EQ(login->lastFMPasswordField()->text(), "wrong horse");
    EXPECT_FALSE(session().isConnectedToLastFm());
  }
}

// The person went on while the log-in was under way (a link's player came up over the form): its
// failure shows with the form when it is back, never over the player.
TEST_F(LastFmScreensTest, ALoginThatFailsUnderAPlayerAlertsOnceTheFormIsBack) {
  open();
  const auto login = openLogin();
  ASSERT_TRUE(login);
  submit(*login, "zarnfan", "wrong horse");
  const auto player = std::make_shared<ui::ViewController>();
  // The player is presented without animation before the login reply arrives.
  nav->presentViewController(player, false);
  finish();
  // The failure has happened by now, yet no alert shows while the player is up.
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  player->dismissViewControllerAnimated(false);
  // Dismissing the player brings up the held alert straight away, with no settling in between.
  EXPECT_EQ(takeAlerts(), std::vector<std::string>{loginAlert("registration_error_login_default")});
}

}  // namespace
