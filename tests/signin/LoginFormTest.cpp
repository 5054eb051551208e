// The e-mail login form on screen, answered by zarn-service.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/session/ZMSession.h"
#include "Classes/signin/FieldWithSpacing.h"
#include "Classes/signin/ZarnForgotPasswordViewController.h"
#include "Classes/signin/ZarnLoginFormViewController.h"
#include "Classes/signin/ZarnPostLoginViewController.h"
#include "Classes/signin/ZarnSignupViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TextCase.h"
#include "tests/signin/SignInScreenTest.h"

namespace login_form_test {

namespace {

using Form = ZarnLoginFormViewController;
// The login route, checked to prove whether a login was sent.
constexpr char kLogin[] = "/v1/user/login.json";
// The resend-verification route, used only from the unverified-account alert.
constexpr char kResend[] = "/v1/user/ResendVerification.json";

// Plain localized text, for messages and titles that are not shown in upper case.
std::string text(const char* key) { return ns::localizedString(key); }
std::string upper(const char* key) { return ns::uppercased(ns::localizedString(key)); }

class LoginFormTest : public zarn::test::SignInScreenTest {
protected:
  // A fresh form for each test; the looping tests replace it for every case.
  std::shared_ptr<Form> form = Form::create();

  void fill(const std::string& email, const std::string& password) {
    form->emailField()->setText(email);
    form->passwordField()->setText(password);
  }
  // Returns whether the login button was found and tapped. Animations are ended either way, so
  // replies and alerts are in place before the checks.
  bool logIn() {
    const bool tapped = tap(upper("registration_button_login"));
    finishAnimations();
    return tapped;
  }
};

TEST_F(LoginFormTest, TheFirstFailingCheckNamesItsFieldAndNothingIsSent) {
  struct Case {
    const char* email;
    const char* password;
    int fieldTag;
    const char* message;
  };
  // The first failing check decides which field is named. Both empty names the e-mail. In the
  // third row, "fan@example" with the 3-character "123" names the e-mail, so the e-mail format is
  // checked before the length. "12345" has 5 characters, fewer than 6.
  const std::vector<Case> cases = {
      {"", "", Form::kEmailFieldTag, "registration_field_check_not_filled"},
      {"fan@example.com", "", Form::kPasswordFieldTag, "registration_field_check_not_filled"},
      {"fan@example", "123", Form::kEmailFieldTag, "registration_field_check_invalid_email"},
      {"fan@example.com", "12345", Form::kPasswordFieldTag, "registration_field_check_password_less_than_6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.email) + " / " + c.password);
    // A new home and form per case, so one case's error never lingers into the next.
    home = std::make_shared<ui::ViewController>();
    form = Form::create();
    pushFromApp(form);
    fill(c.email, c.password);
    ASSERT_TRUE(logIn());
    // The errored field is matched by its tag against the field the case expects.
    ASSERT_TRUE(form->erroredField());
    EXPECT_EQ(form->erroredField()->tag(), c.fieldTag);
    EXPECT_EQ(form->errorMessage(), text(c.message));
    EXPECT_EQ(form->heading()->alpha(), 0) << "the heading makes way for the error titles";
    // The error label sits right above the errored field: its bottom edge equals the field's top.
    EXPECT_EQ(form->fieldErrorLabel()->frame().maxY(), form->erroredField()->frame().y());
  }
  // No login request was sent across any of the four cases.
  EXPECT_TRUE(service.requestsTo(kLogin).empty());
}

TEST_F(LoginFormTest, ACorrectedFormIsSentUnderTheIndicatorWhileTheOldErrorStays) {
  pushFromApp(form);
  fill("fan@example.com", "short");
  // "short" has 5 characters, so it fails the length check and leaves an inline error.
  logIn();
  ASSERT_TRUE(form->isErrorMessageAlreadyShown());

  // "wrong horse" passes every local check, so this time the form is sent.
  form->passwordField()->setText("wrong horse");
  ASSERT_TRUE(tap(upper("registration_button_login")));
  // 400 ms in, the indicator is up and covers the button, so a second tap finds nothing to touch
  // and returns false.
  env.fastForwardBy(std::chrono::milliseconds(400));
  EXPECT_FALSE(tap(upper("registration_button_login"))) << "the indicator takes every touch";
  EXPECT_EQ(form->spinner()->message(), text("registration_loading_message_login"));
  finishAnimations();

  ASSERT_EQ(service.requestsTo(kLogin).size(), 1u);
  // The earlier inline error is still flagged while the refusal is shown.
  EXPECT_TRUE(form->isErrorMessageAlreadyShown());
  const auto alert = alertUp();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), text("registration_field_check_error_title"));
  // The refusal alert is checked by its tag and has a single button.
  EXPECT_EQ(alert->tag(), 12);
  EXPECT_EQ(alert->numberOfButtons(), 1);
  EXPECT_EQ(form->emailField()->text(), "fan@example.com") << "the typed texts stay";
  EXPECT_EQ(form->spinner()->alpha(), 0);
}

TEST_F(LoginFormTest, ASpaceCannotBeTypedAndReturnMovesToThePasswordThenCloses) {
  pushFromApp(form);
  ASSERT_TRUE(form->emailField()->becomeFirstResponder());
  // typeText reports false for a space, so a space is refused in either field.
  EXPECT_FALSE(form->emailField()->typeText(" "));
  EXPECT_TRUE(form->emailField()->typeText("fan@example.com"));
  // Return on the e-mail field moves focus to the password field.
  form->emailField()->pressReturn();
  EXPECT_TRUE(form->passwordField()->isFirstResponder());
  EXPECT_FALSE(form->passwordField()->typeText(" "));
  EXPECT_TRUE(form->passwordField()->typeText("correct-horse"));
  // Return on the password field only ends editing.
  form->passwordField()->pressReturn();
  finishAnimations();
  EXPECT_FALSE(form->passwordField()->isFirstResponder());
  EXPECT_TRUE(service.requestsTo(kLogin).empty()) << "Return does not log in";
}

TEST_F(LoginFormTest, AnUnverifiedAccountCanHaveItsMailSentAgain) {
  // The login reply now says the account is unverified.
  service.replaceFixture("POST", kLogin, "v1/user/login/unverified.json");
  pushFromApp(form);
  fill("fan@example.com", "correct-horse");
  logIn();
  auto alert = alertUp();
  ASSERT_TRUE(alert);
  // The alert carries the unverified-account code as its tag and offers two buttons, with cancel
  // first.
  EXPECT_EQ(alert->tag(), Form::kUnverifiedAccountCode);
  EXPECT_EQ(alert->message(), "Please verify your e-mail address before you log in.");
  ASSERT_EQ(alert->numberOfButtons(), 2);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), text("alert_button_cancel"));

  // Cancel closes the alert and resends nothing.
  ASSERT_TRUE(alert->pressButtonWithTitle(text("alert_button_cancel")));
  finishAnimations();
  EXPECT_FALSE(alertUp());
  EXPECT_TRUE(service.requestsTo(kResend).empty());

  // Logging in again brings the same alert back. This time OK sends one resend request, for the
  // typed address.
  logIn();
  ASSERT_TRUE(alertUp());
  ASSERT_TRUE(alertUp()->pressButtonWithTitle(text("alert_button_ok")));
  finishAnimations();
  const auto resent = service.requestsTo(kResend);
  ASSERT_EQ(resent.size(), 1u);
  EXPECT_EQ(resent[0].query("email"), "fan@example.com");
  alert = alertUp();
  ASSERT_TRUE(alert);
  // The resend is confirmed by a second alert, titled ZARN, with post-login message 0.
  EXPECT_EQ(alert->title(), "ZARN");
  EXPECT_EQ(alert->message(), text("registration_post_login_message_0"));
  EXPECT_EQ(form->spinner()->alpha(), 0);
}

TEST_F(LoginFormTest, ThePostLoginScreenFollowsOnlyAFirstLoginInsideTheFlow) {
  enum class Then { PostLogin, Dismissed, Popped };
  struct Case {
    const char* name;
    bool fromSetting;
    unsigned behavior;
    bool shownBefore;
    Then then;
  };
  // Only the first row pushes the post-login screen: presented flow, behaviour 0, and never shown
  // before. Having seen it before, or behaviour 1, dismisses the flow instead. From settings,
  // either behaviour pops back to home.
  const std::vector<Case> cases = {
      {"landing, first time", false, 0, false, Then::PostLogin},
      {"landing, seen before", false, 0, true, Then::Dismissed},
      {"inside the flow, behaviour 1", false, 1, false, Then::Dismissed},
      {"settings", true, 0, false, Then::Popped},
      {"playlists", true, 1, false, Then::Popped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The session's record is set before each login, since the outcome depends on it.
    ZMSession::sharedInstance().setHasShownPostLoginScreen(c.shownBefore);
    home = std::make_shared<ui::ViewController>();
    form = Form::create();
    form->setIsFromSetting(c.fromSetting);
    form->setLoginSuccessUIBehavior(c.behavior);
    std::shared_ptr<ui::NavigationController> nav;
    // From settings, the form goes on the app's stack under home. Otherwise it is pushed over a
    // placeholder root in a presented flow.
    if (c.fromSetting) {
      nav = pushFromApp(form);
    } else {
      nav = presentFlow(std::make_shared<ui::ViewController>());
      nav->pushViewController(form, false);
      finishAnimations();
    }
    fill("fan@example.com", "correct-horse");
    logIn();
    ASSERT_TRUE(ZMSession::sharedInstance().isLoggedIntoZARN());
    switch (c.then) {
      case Then::PostLogin: {
        const auto postLogin = top<ZarnPostLoginViewController>(nav);
        ASSERT_TRUE(postLogin);
        EXPECT_EQ(postLogin->messageType(), ZarnPostLoginViewController::kAfterLogin);
        // The post-login screen is pushed inside the flow, which stays presented on home.
        EXPECT_EQ(home->presentedViewController(), nav);
        break;
      }
      case Then::Dismissed:
        EXPECT_FALSE(home->presentedViewController());
        break;
      case Then::Popped:
        EXPECT_EQ(nav->topViewController(), home);
        break;
    }
    // Signed out so the next case logs in afresh.
    ZMSession::sharedInstance().logoutAndWipeUserData();
  }
}

TEST_F(LoginFormTest, MaybeLaterAndSignUpFollowTheOpener) {
  form->setIsFromSetting(true);
  // This form never shows the post-login screen after a login.
  form->setLoginSuccessUIBehavior(Form::kLoginSuccessNeverShowsPostLogin);
  auto nav = pushFromApp(form);
  ASSERT_TRUE(tap(upper("registartion_sign_up")));
  finishAnimations();
  const auto signup = top<ZarnSignupViewController>(nav);
  ASSERT_TRUE(signup);
  // The sign-up screen inherits the settings flag and is given behaviour 1.
  EXPECT_TRUE(signup->isFromSetting());
  EXPECT_EQ(signup->signupSuccessUIBehavior(), 1u);
  nav->popViewControllerAnimated(false);
  finishAnimations();

  // From settings, "maybe later" pops back to home.
  ASSERT_TRUE(tap(upper("registration_maybe_later")));
  finishAnimations();
  EXPECT_EQ(nav->topViewController(), home);

  // Inside the presented flow the whole flow closes, also from deeper in it.
  home = std::make_shared<ui::ViewController>();
  form = Form::create();
  nav = presentFlow(std::make_shared<ui::ViewController>());
  nav->pushViewController(form, false);
  finishAnimations();
  ASSERT_TRUE(tap(upper("registration_maybe_later")));
  finishAnimations();
  EXPECT_FALSE(home->presentedViewController());
}

TEST_F(LoginFormTest, TheForgotLineOpensTheForgotPasswordScreen) {
  auto nav = pushFromApp(form);
  ASSERT_TRUE(tap(upper("registration_tap_here")));
  finishAnimations();
  // The forgot line pushes the forgot screen onto the same stack.
  EXPECT_TRUE(top<ZarnForgotPasswordViewController>(nav));
}

TEST_F(LoginFormTest, AnInlineErrorMovesTheFormUnderTheErrorTitles) {
  pushFromApp(form);
  // Frames are drawn in the snapshots so that layout shifts show up. The second snapshot follows a
  // failed length check on "12345".
  EXPECT_TRUE(snapshot("login-form", zarn::test::WithFrames));
  fill("fan@example.com", "12345");
  logIn();
  EXPECT_TRUE(snapshot("login-form-password-error", zarn::test::WithFrames));
}

TEST_F(LoginFormTest, ALoginWithoutAnAnswerOrWithoutAUserRecordFails) {
  pushFromApp(form);
  // The service cannot be reached: a failed request, as the other sign-in forms say it, not a
  // reading of an empty reply.
  service.inject("POST", kLogin, zarn::service::Fault::dropped());
  fill("fan@example.com", "correct-horse");
  logIn();
  auto alert = alertUp();
  ASSERT_TRUE(alert);
  // Only the failure text is shown.
  EXPECT_EQ(alert->message(), "Request failed.");
  alert->pressButtonWithTitle(text("alert_button_ok"));
  finishAnimations();

  // "success" and a token, but no user record: nobody is signed in.
  service.clearFaults();
  // The reply has success as a string, a numeric token and a user id, but no user record.
  service.replaceRoute("POST", kLogin, [](const zarn::service::Request&) {
    return zarn::service::Reply::json(
        {{"success", "yes"}, {"session_token", 123}, {"user_id", "7"}, {"result", ns::Value::array({1})}});
  });
  logIn();
  EXPECT_FALSE(ZMSession::sharedInstance().isLoggedIntoZARN());
  // The success log line never appears, the form stays on top, and the generic server-error alert
  // is shown.
  EXPECT_FALSE(env.logs().contains("Login success!"));
  EXPECT_EQ(form->navigationController()->topViewController(), form);
  alert = alertUp();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), text("alert_msg_server_error"));
}

}  // namespace

}  // namespace login_form_test
