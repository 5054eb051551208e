// The account-exists screen on screen: logging in to the e-mail account, and linking Facebook to it,
// answered by zarn-service.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/session/ZMSession.h"
#include "Classes/signin/FieldWithSpacing.h"
#include "Classes/signin/LabelWithLineSpacing.h"
#include "Classes/signin/ZarnAccountExistsViewController.h"
#include "Classes/signin/ZarnForgotPasswordViewController.h"
#include "Classes/signin/ZarnPostLoginViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TextCase.h"
#include "platform/vendor/facebook/Session.h"
#include "tests/signin/SignInScreenTest.h"

namespace account_exists_test {

using Exists = ZarnAccountExistsViewController;
// The fake service records requests per path; tests count log-in and link requests through these.
constexpr char kLogin[] = "/v1/user/login.json";
constexpr char kLink[] = "/v1/user/LinkAccount.json";
constexpr char kAddress[] = "fan@example.com";
// The measurement name of a Facebook log-in's success.
constexpr char kFbLoginStep[] = "fb_login_success";

// upper matches button titles, which the screens show uppercased.
std::string text(const char* key) { return ns::localizedString(key); }
std::string upper(const char* key) { return ns::uppercased(ns::localizedString(key)); }

class AccountExistsTest : public zarn::test::SignInScreenTest {
protected:
  // The person whose Facebook address is the e-mail account's, and whose profile no account holds.
  AccountExistsTest() { facebookToken = "fay-fan.fb-token"; }

  // Each test starts with the address fixed; tests that need an open field replace this screen
  // before presenting.
  std::shared_ptr<Exists> exists = Exists::initWithEmail(std::string(kAddress));

  // The flow presented with the landing screen under this screen.
  std::shared_ptr<ui::NavigationController> presentExists() {
    // A placeholder root sits under this screen, so Back has a screen to return to.
    auto nav = presentFlow(std::make_shared<ui::ViewController>());
    nav->pushViewController(exists, false);
    finishAnimations();
    return nav;
  }
  // Types the password and taps log-in; the replies that need no Facebook page arrive.
  void logIn(const std::string& password = "correct-horse") {
    exists->passwordField()->setText(password);
    // The button may sit below the visible area, so the scroll view is scrolled before the tap.
    ASSERT_TRUE(scrollDownAndTap(*exists->scrollView(), upper("registration_button_login")));
    settle();
    env.fastForwardBy(std::chrono::milliseconds(100));
  }
  // The indicator counts as up by its alpha, not by being hidden.
  bool indicatorUp() const { return exists->spinner()->alpha() > 0; }
};

TEST_F(AccountExistsTest, AGivenAddressIsFixedAndNoneLeavesTheFieldOpen) {
  presentExists();
  EXPECT_EQ(exists->emailField()->text(), kAddress);
  EXPECT_FALSE(exists->emailField()->isEnabled());
  ASSERT_TRUE(exists->passwordField()->becomeFirstResponder());
  // A space is refused in the password field, while ordinary characters are accepted.
  EXPECT_FALSE(exists->passwordField()->typeText(" "));
  EXPECT_TRUE(exists->passwordField()->typeText("abc"));
  exists->passwordField()->pressReturn();
  EXPECT_FALSE(exists->passwordField()->isFirstResponder());

  home = std::make_shared<ui::ViewController>();
  // With no address given, the field starts empty and stays editable.
  exists = Exists::initWithEmail(std::nullopt);
  presentExists();
  EXPECT_EQ(exists->emailField()->text(), "");
  EXPECT_TRUE(exists->emailField()->isEnabled());
  logIn();
  // The empty address fails the local check, so the error goes to the e-mail field and no log-in
  // request is sent.
  EXPECT_EQ(exists->erroredField(), exists->emailField());
  EXPECT_EQ(exists->errorMessage(), text("registration_field_check_invalid_email"));
  EXPECT_EQ(exists->firstTitle()->alpha(), 0) << "the titles make way for the error";
  EXPECT_TRUE(service.requestsTo(kLogin).empty());
}

TEST_F(AccountExistsTest, LoggingInThenLinkingKeepsTheIndicatorUpUntilTheLinkEnds) {
  // With linking needed, the log-in alone does not finish the screen; it waits for the Facebook
  // connection.
  exists->setNeedsLinkFBAccount(true);
  auto nav = presentExists();
  logIn();
  ASSERT_EQ(service.requestsTo(kLogin).size(), 1u);
  // The log-in already holds while the indicator stays up for the link.
  EXPECT_TRUE(ZMSession::sharedInstance().isLoggedIntoZARN());
  EXPECT_TRUE(indicatorUp()) << "waiting for the Facebook connection";
  EXPECT_EQ(exists->spinner()->message(), text("registration_loading_message_login"));

  signInToFacebook();
  const auto links = service.requestsTo(kLink);
  ASSERT_EQ(links.size(), 1u);
  // The link request carries the token the fixture's Facebook sign-in hands out.
  EXPECT_EQ(links[0].query("facebookToken"), facebookToken);
  EXPECT_FALSE(indicatorUp());
  const auto postLogin = top<ZarnPostLoginViewController>(nav);
  ASSERT_TRUE(postLogin);
  EXPECT_EQ(postLogin->messageType(), ZarnPostLoginViewController::kAfterLogin);
  EXPECT_EQ(callsLabelled(kFbLoginStep), 0) << "only leaving the flow reports the Facebook log-in";
}

TEST_F(AccountExistsTest, LeavingTheFlowAfterALinkReportsTheFacebookLogIn) {
  // With the post-login screen already shown, finishing the link dismisses the flow, and only then
  // is the Facebook log-in reported.
  ZMSession::sharedInstance().setHasShownPostLoginScreen(true);
  exists->setNeedsLinkFBAccount(true);
  presentExists();
  logIn();
  signInToFacebook();
  EXPECT_FALSE(home->presentedViewController());
  EXPECT_EQ(callsLabelled(kFbLoginStep), 1);
}

TEST_F(AccountExistsTest, ARefusedLinkKeepsThePersonSignedInHereAndAnotherTapRetries) {
  // The link endpoint now answers with a refusal.
  service.replaceFixture("GET", kLink, "v1/user/LinkAccount/not-found.json");
  exists->setNeedsLinkFBAccount(true);
  auto nav = presentExists();
  logIn();
  signInToFacebook();
  ASSERT_EQ(service.requestsTo(kLink).size(), 1u);
  EXPECT_TRUE(ZMSession::sharedInstance().isLoggedIntoZARN());
  // The refusal keeps the log-in and keeps this screen on top.
  EXPECT_EQ(nav->topViewController(), exists);
  const auto alert = alertUp();
  ASSERT_TRUE(alert) << "a refused link says why";
  EXPECT_EQ(alert->message(), "No Facebook account was found for this token.");
  alert->pressButtonWithTitle(text("alert_button_ok"));
  EXPECT_FALSE(indicatorUp());

  logIn();
  finishAnimations();
  EXPECT_EQ(service.requestsTo(kLogin).size(), 2u);
  // A second tap repeats both the log-in and the link, so each endpoint is counted twice.
  EXPECT_EQ(service.requestsTo(kLink).size(), 2u);
  EXPECT_FALSE(indicatorUp());
}

TEST_F(AccountExistsTest, AFacebookConnectionThatFailsWhileLinkingStillEndsTheIndicator) {
  exists->setNeedsLinkFBAccount(true);
  auto nav = presentExists();
  logIn();
  ASSERT_TRUE(indicatorUp());
  // A failed Facebook log-in ends the wait without any link request, and the account log-in
  // remains.
  facebook::Session::activeSession().closeLoginFailedForTesting();
  finishAnimations();
  EXPECT_FALSE(indicatorUp());
  EXPECT_TRUE(service.requestsTo(kLink).empty());
  EXPECT_TRUE(ZMSession::sharedInstance().isLoggedIntoZARN());
  EXPECT_EQ(nav->topViewController(), exists);
}

TEST_F(AccountExistsTest, AWrongPasswordShowsTheServicesMessage) {
  auto nav = presentExists();
  logIn("wrong horse");
  finishAnimations();
  const auto alert = alertUp();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), text("registration_field_check_error_title"));
  EXPECT_EQ(alert->message(), "Wrong e-mail address or password.");
  EXPECT_FALSE(indicatorUp());
  // A refused password keeps this screen on top, with the indicator down.
  EXPECT_EQ(nav->topViewController(), exists);
}

TEST_F(AccountExistsTest, WithoutLinkingTheOpenerDecidesWhereALogInLeads) {
  // From the sign-up screen inside the flow: the post-login screen, once.
  auto nav = presentExists();
  logIn();
  finishAnimations();
  EXPECT_TRUE(top<ZarnPostLoginViewController>(nav));
  EXPECT_TRUE(service.requestsTo(kLink).empty());
  // Signing out lets the second half start from a clean session.
  ZMSession::sharedInstance().logoutAndWipeUserData();

  // From the friends screen: never, and the stack pops to its root.
  home = std::make_shared<ui::ViewController>();
  exists = Exists::initWithEmail(std::string(kAddress));
  // Skipping the post-login screen, when pushed from the app, pops the stack to its root after
  // log-in even though that screen was never shown.
  exists->setSkipPostLoginView(true);
  ZMSession::sharedInstance().setHasShownPostLoginScreen(false);
  nav = pushFromApp(exists);
  logIn();
  finishAnimations();
  EXPECT_EQ(nav->topViewController(), home);
}

TEST_F(AccountExistsTest, BackReturnsOneScreenAndTheForgotLineOpensItsScreen) {
  auto nav = presentExists();
  // The forgot-password line is found by its uppercased text.
  ASSERT_TRUE(tap(upper("registration_tap_here")));
  finishAnimations();
  EXPECT_TRUE(top<ZarnForgotPasswordViewController>(nav));
  nav->popViewControllerAnimated(false);
  finishAnimations();
  ASSERT_TRUE(scrollDownAndTap(*exists->scrollView(), upper("registration_back")));
  finishAnimations();
  // Back pops only this screen, and the flow stays presented with just its root.
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(home->presentedViewController(), nav);
}

}  // namespace account_exists_test
