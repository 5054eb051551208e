// The Facebook settings page: linking and unlinking through the session against zarn-service's
// account calls, and what a failure shows.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/account/ZarnFacebookSettingViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/vendor/facebook/Session.h"
#include "tests/account/SettingsTestSupport.h"

namespace {

using namespace std::chrono_literals;
using namespace zarn::test;
using Rows = std::vector<std::vector<std::string>>;

// Fixture for the Facebook settings page. It shows the page in a navigation controller and drives
// it with taps and a scripted Facebook sign-in. The service that ScreenTest exposes records the
// link and unlink calls, which the tests then count.
class FacebookSettingsTest : public ScreenTest {
protected:
  // Built once per fixture. Tests that set up an account first then assign a new page before
  // calling open(), so each case's page is created after its own setup.
  std::shared_ptr<ZarnFacebookSettingViewController> page = ZarnFacebookSettingViewController::create();
  std::shared_ptr<ui::NavigationController> nav;

  // showInNavigation takes whatever page is current, so tests replace page before calling open();
  // finish() then lets the push settle.
  void open() {
    nav = showInNavigation(page);
    finish();
  }
  // Runs pending work, then moves the test clock on one second so that timed animations and
  // replies complete, then runs what that second released.
  void finish() {
    settle();
    env.fastForwardBy(1s);
    settle();
  }
  // Each inner list holds the texts of one row, so a linked account reads as one row of two
  // strings: the name, then the unlink label.
  Rows rows() const { return rowTexts(*page->tableView()); }
  // Taps in section 0 only. Row 0 is the link row when unlinked and the account row when linked;
  // row 1 is the unlink row.
  void tapRow(int row) {
    page->tableView()->tapRowAtIndexPath(ui::IndexPath::forRow(row, 0));
    finish();
  }
  // The person answers Facebook's sign-in page once the connection asks for it.
  void answerFacebookSignIn(const std::function<void()>& answer) {
    settle();
    // The 100 ms step lets the connection get as far as asking for sign-in before the answer is
    // given.
    env.fastForwardBy(100ms);
    answer();
    finish();
  }
  // As sam-rivers, a Facebook account no account of the service holds yet.
  void signInToFacebook() {
    answerFacebookSignIn([this] {
      // The token expires an hour after the test clock's now, well past the one second that
      // finish() adds, so the link request goes out with it.
      facebook::Session::activeSession().openWithTokenForTesting(ns::Secret(kFreeProfileToken), env.clock().now() + 1h);
    });
  }
  // The link test compares the facebookToken query of the link request with this value, so it has
  // to be the token that signInToFacebook opens the session with.
  static constexpr const char* kFreeProfileToken = "sam-rivers.fb-token";
  void linkedAs(const EmailAccount& account) {
    signIn(account);
    storeFacebookUser("Maren Oslund");
    session().setFacebookAccount("555000111", account.email);
  }
};

TEST_F(FacebookSettingsTest, LinkingAndUnlinkingMoveBetweenTheTwoStates) {
  HiddenEvents events;
  signIn(rory());
  open();
  EXPECT_EQ(page->title(), "Facebook");
  EXPECT_EQ(rows(), Rows{{text("settings_link")}});
  EXPECT_EQ(page->tableView()->frame(), page->view()->bounds()) << "the table fits the space under the bar";

  tapRow(0);
  signInToFacebook();
  const auto links = service.requestsTo("/v1/user/LinkAccount.json");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].query("facebookToken"), kFreeProfileToken);
  // Once linked, the row shows the Facebook profile's name, followed by the unlink label.
  EXPECT_EQ(rows(), (Rows{{"Sam Rivers", text("settings_unlink")}}));
  EXPECT_EQ(events.sent(), std::vector<std::string>{"user_status_events=success_fb_link"});
  EXPECT_TRUE(snapshot("facebook-linked"));

  // The account row only shows who is linked.
  tapRow(0);
  // Tapping the account row sends neither call: the link count stays at one and no unlink has been
  // recorded.
  EXPECT_EQ(service.requestsTo("/v1/user/LinkAccount.json").size(), 1u);
  EXPECT_TRUE(service.requestsTo("/v1/user/UnlinkAccount.json").empty());

  tapRow(1);
  EXPECT_EQ(service.requestsTo("/v1/user/UnlinkAccount.json").size(), 1u);
  EXPECT_EQ(rows(), Rows{{text("settings_link")}});
  // events accumulates over the whole test, so after the unlink both events are there in the order
  // they happened.
  EXPECT_EQ(events.sent(),
            (std::vector<std::string>{"user_status_events=success_fb_link", "user_status_events=success_fb_unlink"}));
  EXPECT_FALSE(alertUp());
}

TEST_F(FacebookSettingsTest, TheLinkedRowFallsBackToTheEmailUsersNames) {
  struct Case {
    std::optional<std::string> first;
    std::optional<std::string> full;
    std::string shown;
  };
  // A first name that is present is shown; an empty first name gives way to the full name.
  for (const Case& c : {Case{"Fay", "Fay Fan", "Fay"}, Case{"", "Fay Fan", "Fay Fan"}}) {
    SCOPED_TRACE(c.shown);
    auto account = fan();
    account.firstname = c.first;
    account.fullname = c.full;
    linkedAs(account);
    // Stores an empty Facebook user name, which leaves the row to fall back on the email account's
    // names.
    storeFacebookUser("");
    page = ZarnFacebookSettingViewController::create();
    open();
    EXPECT_EQ(rows(), (Rows{{c.shown, text("settings_unlink")}}));
  }
}

TEST_F(FacebookSettingsTest, AFailureAlertsWithTheServicesMessageAndChangesNothing) {
  struct Case {
    const char* name;
    bool linked;
    std::function<void()> act;
    bool alerts;
  };
  // Each case gives a starting state, an action and whether an alert should follow. The cancelled
  // sign-in is the only case that expects no alert.
  const Case cases[] = {
      // fan@example.com has no Facebook id at the service: refused with the service's message.
      {"an unlink the service refuses", true, [this] { tapRow(1); }, true},
      {"an unlink that meets a server error", true,
       [this] {
         service.inject("GET", "/v1/user/UnlinkAccount.json", zarn::service::Fault::status(500));
         tapRow(1);
       },
       true},
      {"a Facebook sign-in cancelled on the way to linking", false,
       [this] {
         tapRow(0);
         answerFacebookSignIn([] {
           facebook::Session::activeSession().handleOpenURL(
               facebook::Session::returnURLScheme() + "://authorize?error=access_denied&error_reason=user_denied");
         });
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so the 500 fault injected by one case and its login state are
    // cleared before the next case starts.
    service.clearFaults();
    session().logoutAndWipeUserData();
    if (c.linked) {
      linkedAs(fan());
    } else {
      signIn(fan());
    }
    page = ZarnFacebookSettingViewController::create();
    open();
    const Rows before = rows();

    c.act();
    // Whatever the failure, the rows and the linked flag stay as they were before the action.
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(session().isCurrentLoggedInAccountLinkedToFacebook(), c.linked);
    const auto alert = alertUp();
    ASSERT_EQ(alert != nullptr, c.alerts);
    if (!alert) continue;
    EXPECT_EQ(alert->title(), text("registration_field_check_error_title"));
    EXPECT_FALSE(alert->message().empty());
    EXPECT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), text("alert_button_ok"));
    // Dismissing the alert and settling here means that alertUp in the next case sees only that
    // case's own alert.
    alert->pressButtonAtIndex(0);
    finish();
  }
}

}  // namespace
