// The forgot-password screen and the reset confirmation, answered by zarn-service.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/session/ZMSession.h"
#include "Classes/signin/FieldWithSpacing.h"
#include "Classes/signin/ZarnAccountExistsViewController.h"
#include "Classes/signin/ZarnForgotPasswordViewController.h"
#include "Classes/signin/ZarnLoginFormViewController.h"
#include "Classes/signin/ZarnLoginViewController.h"
#include "Classes/signin/ZarnPostLoginViewController.h"
#include "Classes/signin/ZarnPostResetPasswordViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TextCase.h"
#include "tests/signin/SignInScreenTest.h"

namespace forgot_password_test {

namespace {

using Forgot = ZarnForgotPasswordViewController;
// The reset route's path; requestsTo(kReset) is how these tests count and read the reset requests
// that reach the service.
constexpr char kReset[] = "/v1/user/ResetPassword.json";

// Buttons are found by the text they show, which is the localized title in upper case, so each tap
// goes through this helper.
std::string upper(const char* key) { return ns::uppercased(ns::localizedString(key)); }

class ForgotPasswordTest : public zarn::test::SignInScreenTest {
protected:
  // Returns whatever top<Forgot> finds on the stack. A miss is only recorded as a non-fatal
  // failure, and the empty pointer is still returned, so callers that dereference it depend on
  // that check passing.
  std::shared_ptr<Forgot> forgotOnTop(const std::shared_ptr<ui::NavigationController>& nav) {
    auto forgot = top<Forgot>(nav);
    EXPECT_TRUE(forgot);
    return forgot;
  }
  // Sets the address directly, taps submit, then ends the animations so the reply and any pushed
  // screen are in place before the caller checks them. A failed ASSERT here ends only this helper,
  // not the calling test.
  void submit(const std::shared_ptr<Forgot>& forgot, const std::string& email) {
    forgot->emailField()->setText(email);
    ASSERT_TRUE(tap(upper("registration_button_submit")));
    finishAnimations();
  }
  // Taps the reset confirmation's continue button and lets the resulting pop or push finish.
  void continueOn() {
    ASSERT_TRUE(tap(upper("registartion_continue")));
    finishAnimations();
  }
};

TEST_F(ForgotPasswordTest, ContinueReturnsToTheLoginFormThatOpenedIt) {
  // The form is created first so the test holds the very instance it later expects back on top,
  // with its password still typed.
  auto form = ZarnLoginFormViewController::create();
  auto nav = presentFlow(ZarnLoginViewController::create());
  nav->pushViewController(form, false);
  finishAnimations();
  form->emailField()->setText("fan@example.com");
  form->passwordField()->setText("typed");
  // The forgot line on the login form opens the forgot screen over it.
  ASSERT_TRUE(tap(upper("registration_tap_here")));
  finishAnimations();
  submit(forgotOnTop(nav), "fan@example.com");

  // Exactly one reset request is sent, carrying the submitted address as its email query
  // parameter.
  ASSERT_EQ(service.requestsTo(kReset).size(), 1u);
  EXPECT_EQ(service.requestsTo(kReset)[0].query("email"), "fan@example.com");
  ASSERT_TRUE(top<ZarnPostResetPasswordViewController>(nav));
  EXPECT_TRUE(snapshot("reset-confirmation", zarn::test::WithoutFrames));
  continueOn();
  // Continue goes back to the existing form instead of pushing a new one, so what was typed
  // survives.
  EXPECT_EQ(nav->topViewController(), form);
  EXPECT_EQ(form->passwordField()->text(), "typed");
}

TEST_F(ForgotPasswordTest, WithoutALoginFormOnTheStackContinuePushesANewOne) {
  auto nav = presentFlow(ZarnLoginViewController::create());
  // The forgot screen is pushed straight onto the landing screen, so no login form lies below it.
  nav->pushViewController(Forgot::create(), false);
  finishAnimations();
  submit(forgotOnTop(nav), "fan@example.com");
  continueOn();
  // Four screens: the flow's root, forgot, the confirmation at index 2, and a new login form on
  // top. The confirmation is not removed by the push.
  ASSERT_EQ(nav->viewControllers().size(), 4u);
  const auto form = top<ZarnLoginFormViewController>(nav);
  ASSERT_TRUE(form);
  // The new form has the defaults: not opened from settings, and success behaviour 0.
  EXPECT_FALSE(form->isFromSetting());
  EXPECT_EQ(form->loginSuccessUIBehavior(), 0u);
  EXPECT_TRUE(std::dynamic_pointer_cast<ZarnPostResetPasswordViewController>(nav->viewControllers().at(2)));
}

TEST_F(ForgotPasswordTest, AnInvalidAddressTradesTheTitlesForTheErrorUntilAValidOneIsSent) {
  auto forgot = Forgot::create();
  auto nav = pushFromApp(forgot);
  // Both titles are looked up by tag inside the scroll view, and both must exist before their
  // alpha is read.
  const auto first = forgot->scrollView()->viewWithTag(Forgot::kFirstTitleTag);
  const auto second = forgot->scrollView()->viewWithTag(Forgot::kSecondTitleTag);
  ASSERT_TRUE(first && second);
  // The field's y is kept so the test can show that the inline error does not move it.
  const ui::Float fieldY = forgot->emailField()->frame().y();

  // This address is rejected before any request: both titles go to alpha 0 and the invalid-email
  // message takes their place.
  submit(forgot, "fan@example");
  EXPECT_EQ(first->alpha(), 0);
  EXPECT_EQ(second->alpha(), 0);
  EXPECT_EQ(forgot->errorMessage(), ns::localizedString("registration_field_check_invalid_email"));
  EXPECT_EQ(forgot->emailField()->frame().y(), fieldY) << "the field stays where it is";
  EXPECT_TRUE(service.requestsTo(kReset).empty());

  // A refused address: the reply's message, and the typed address stays.
  submit(forgot, "nobody@example.com");
  // A well-formed address brings the titles back and clears the inline error flag, even though the
  // service then refuses it.
  EXPECT_EQ(first->alpha(), 1);
  EXPECT_EQ(second->alpha(), 1);
  EXPECT_FALSE(forgot->isErrorMessageAlreadyShown());
  const auto alert = alertUp();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), ns::localizedString("registration_field_check_error_title"));
  EXPECT_EQ(alert->message(), "No account uses this e-mail address.");
  EXPECT_EQ(forgot->emailField()->text(), "nobody@example.com");
  // After a refusal, no confirmation is pushed.
  EXPECT_EQ(nav->topViewController(), forgot);
}

TEST_F(ForgotPasswordTest, ReturnOnlyClosesTheKeyboardAndBackPopsOneScreen) {
  auto form = ZarnLoginFormViewController::create();
  auto nav = pushFromApp(form);
  ASSERT_TRUE(tap(upper("registration_tap_here")));
  finishAnimations();
  auto forgot = forgotOnTop(nav);
  // The field must take focus for the Return key to reach it.
  ASSERT_TRUE(forgot->emailField()->becomeFirstResponder());
  forgot->emailField()->typeText("fan@example.com");
  // Return only closes the keyboard; it sends no reset request.
  forgot->emailField()->pressReturn();
  finishAnimations();
  EXPECT_FALSE(forgot->emailField()->isFirstResponder());
  EXPECT_TRUE(service.requestsTo(kReset).empty());
  // Back pops one screen, to the form that opened the forgot screen.
  ASSERT_TRUE(tap(upper("registration_back")));
  finishAnimations();
  EXPECT_EQ(nav->topViewController(), form);
}

TEST_F(ForgotPasswordTest, AResetRefusedWithoutAMessageStillSaysItFailed) {
  // The reset reply now has success false and no message field.
  service.replaceRoute("GET", kReset, [](const zarn::service::Request&) {
    return zarn::service::Reply::json({{"success", false}});
  });
  auto forgot = Forgot::create();
  auto nav = pushFromApp(forgot);
  submit(forgot, "fan@example.com");
  const auto alert = alertUp();
  ASSERT_TRUE(alert);
  // Without a message in the reply, the generic server-error text is shown.
  EXPECT_EQ(alert->message(), ns::localizedString("alert_msg_server_error"));
  EXPECT_EQ(nav->topViewController(), forgot);
}

// The friends screen's Facebook sign-in pushes the account-exists screen onto the friends stack,
// never to show the post-login screen. Through the forgot road and a new login form, each way out
// ends back on that stack's root.
TEST_F(ForgotPasswordTest, FromAStackOfTheApplicationTheForgotRoadEndsAtItsRoot) {
  // The same road is run twice, once ending with "maybe later" and once with a real sign-in. Each
  // pass has its own home and starts signed out.
  for (const bool signIn : {false, true}) {
    SCOPED_TRACE(signIn ? "signing in" : "maybe later");
    // A new home for each pass, so the final check compares against this pass's root.
    home = std::make_shared<ui::ViewController>();
    // Cleared so that each pass starts as a first login, with the post-login screen never yet
    // shown.
    ZMSession::sharedInstance().setHasShownPostLoginScreen(false);
    auto exists = ZarnAccountExistsViewController::initWithEmail(std::string("fan@example.com"));
    exists->setSkipPostLoginView(true);
    auto nav = pushFromApp(exists);
    ASSERT_TRUE(tap(upper("registration_tap_here")));
    finishAnimations();
    submit(forgotOnTop(nav), "fan@example.com");
    continueOn();
    const auto form = top<ZarnLoginFormViewController>(nav);
    ASSERT_TRUE(form);
    if (signIn) {
      form->emailField()->setText("fan@example.com");
      form->passwordField()->setText("correct-horse");
      // The login button may lie below the visible area, so the scroll view is scrolled before the
      // tap.
      ASSERT_TRUE(scrollDownAndTap(*form->scrollView(), upper("registration_button_login")));
    } else {
      ASSERT_TRUE(scrollDownAndTap(*form->scrollView(), upper("registration_maybe_later")));
    }
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), home);
    // Only the signing-in pass leaves a session behind.
    EXPECT_EQ(ZMSession::sharedInstance().isLoggedIntoZARN(), signIn);
    // Wiped so that the next pass, and later tests, start signed out.
    ZMSession::sharedInstance().logoutAndWipeUserData();
  }
}

}  // namespace

}  // namespace forgot_password_test
