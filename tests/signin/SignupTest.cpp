// The e-mail sign-up screen on screen, answered by zarn-service.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Classes/session/ZMSession.h"
#include "Classes/signin/FieldWithSpacing.h"
#include "Classes/signin/ZMEmailRegistrationModel.h"
#include "Classes/signin/ZarnAccountExistsViewController.h"
#include "Classes/signin/ZarnPostLoginViewController.h"
#include "Classes/signin/ZarnSignupViewController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TextCase.h"
#include "platform/ui/Device.h"
#include "platform/ui/Touch.h"
#include "tests/signin/SignInScreenTest.h"

namespace {

using Signup = ZarnSignupViewController;
constexpr char kAvailability[] = "/v1/user/IsEmailAvailable.json";
constexpr char kRegister[] = "/v1/user/register.json";
constexpr char kNewAddress[] = "new.fan@example.com";

// Buttons show their text uppercased, so taps by shown text go through upper().
std::string text(const char* key) { return ns::localizedString(key); }
std::string upper(const char* key) { return ns::uppercased(ns::localizedString(key)); }
// The day of `moment` as the service writes birthdays.
std::string day(ns::WallTime moment) { return ZMEmailRegistrationModel().stringFromDate(moment).value_or(""); }

class SignupTest : public zarn::test::SignInScreenTest {
protected:
  // Most tests replace this with a new screen per case, so nothing carries over between cases.
  std::shared_ptr<Signup> signup = Signup::create();

  // The defaults make a complete form that passes every field check; each case changes only what
  // it tests.
  struct Form {
    std::string first = "Ada";
    std::string last = "Lovelace";
    std::string email = kNewAddress;
    std::string password = "analytical";
    std::string confirmation = "analytical";
  };
  // Setting the text directly does not go through the per-keystroke space check that typeText
  // meets.
  void fill(const Form& form) {
    signup->firstnameField()->setText(form.first);
    signup->lastnameField()->setText(form.last);
    signup->emailField()->setText(form.email);
    signup->passwordField()->setText(form.password);
    signup->confirmPwField()->setText(form.confirmation);
  }
  // The person opens the picker, leaves the wheels alone and taps the dimmed page above it.
  void openAndClosePicker() {
    ASSERT_TRUE(tap(text("registration_place_holder_month")));
    finishAnimations();
    // The picker exists only after its first opening.
    ASSERT_TRUE(signup->datePicker());
    // The point (160, 100) falls on the dimmed page above the picker, and tapping it closes the
    // picker.
    ui::tapAtScreenPoint(ui::Point{160, 100});
    finishAnimations();
  }
  // The sign-up button sits at the end of the form, so the form is scrolled to its end before the
  // tap.
  void submit() {
    ASSERT_TRUE(scrollDownAndTap(*signup->scrollView(), upper("registration_email_signup_button")));
    finishAnimations();
  }
  // The flow presented with the landing screen under the sign-up screen.
  std::shared_ptr<ui::NavigationController> presentSignup() {
    // The sign-up screen is second on the stack, so back pops exactly one screen.
    auto nav = presentFlow(std::make_shared<ui::ViewController>());
    nav->pushViewController(signup, false);
    finishAnimations();
    return nav;
  }
};

// The checks run in order: first name, last name, address, password length, confirmation, then
// birthday. Only the first failure is shown, and no failure reaches the availability request.
TEST_F(SignupTest, TheChecksRunInOrderAndTheFirstFailureNamesItsView) {
  enum class On { FirstName, LastName, Email, Password, Confirmation, DateOfBirth };
  struct Case {
    const char* name;
    Form form;
    // The picker is opened and a birthday this many years back chosen; none: never opened.
    std::optional<int> yearsOld;
    On on;
    const char* message;
  };
  // with applies one change to a default form, so each case differs from a valid form in one
  // place.
  const auto with = [](auto change) {
    Form form;
    change(form);
    return form;
  };
  const std::vector<Case> cases = {
      {"nothing filled", with([](Form& f) {
         // With every field empty, the first name is reported because it is checked first.
         f = Form{"", "", "", "", ""};
       }),
       std::nullopt, On::FirstName, "registration_field_check_not_filled"},
      {"no last name", with([](Form& f) { f.last = ""; }), 30, On::LastName, "registration_field_check_not_filled"},
      {"bad address", with([](Form& f) { f.email = "ada@example"; }), 30, On::Email,
       "registration_field_check_invalid_email"},
      {"short password", with([](Form& f) { f.password = f.confirmation = "12345"; }), 30, On::Password,
       "registration_field_check_password_less_than_6"},
      {"mismatch", with([](Form& f) { f.confirmation = "analyticaL"; }), 30, On::Confirmation,
       "registration_field_check_password_mismatch"},
      {"picker never opened", Form{}, std::nullopt, On::DateOfBirth, "registration_field_check_no_dob"},
      {"twelve years old", Form{}, 12, On::DateOfBirth, "registration_not_eligible_error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new home and screen per case keep the last case's error and stack out of this one.
    home = std::make_shared<ui::ViewController>();
    signup = Signup::create();
    pushFromApp(signup);
    fill(c.form);
    if (c.yearsOld) {
      signup->bringUpDatePicker();
      finishAnimations();
      // Traced with "04/12/1990": substr(6) gives 1990, substr(0, 2) gives 04, and substr(3, 2)
      // gives 12.
      const std::string today = day(env.clock().now());  // "MM/dd/yyyy"
      // The same month and day, yearsOld years back: 30 passes the 13-year limit and 12 does not.
      ASSERT_TRUE(signup->datePicker()->spinTo({.year = std::stoi(today.substr(6)) - *c.yearsOld,
                                                .month = std::stoi(today.substr(0, 2)),
                                                .day = std::stoi(today.substr(3, 2))}));
      signup->bringDownDatePicker();
      finishAnimations();
    }
    submit();
    const std::shared_ptr<ui::View> views[] = {signup->firstnameField(), signup->lastnameField(),
                                               signup->emailField(),     signup->passwordField(),
                                               signup->confirmPwField(), signup->dobBaseView()};
    // The array follows the order of On, so the enumerator indexes the view that failed.
    EXPECT_EQ(signup->erroredField(), views[static_cast<int>(c.on)]);
    EXPECT_EQ(signup->errorMessage(), text(c.message));
  }
  EXPECT_TRUE(service.requestsTo(kAvailability).empty());
}

// The picker is built on first opening, with today as its maximum and 100 years back as its
// minimum. Closed untouched, it leaves 01/01/1980 on the buttons. That date is sent after one
// availability check, and the flow ends on the post-signup screen.
TEST_F(SignupTest, APickerOpenedAndClosedRegistersTheFirstOfJanuary1980) {
  auto nav = presentSignup();
  EXPECT_FALSE(signup->datePicker()) << "the picker is made on its first opening";
  fill(Form{});
  openAndClosePicker();
  const auto picker = signup->datePicker();
  ASSERT_TRUE(picker->minimumDate() && picker->maximumDate());
  EXPECT_EQ(day(*picker->maximumDate()), day(env.clock().now()));
  EXPECT_EQ(day(*picker->minimumDate()), day(gregorianYearsBefore(env.clock().now(), 100)));
  EXPECT_EQ(picker->alpha(), 0.2) << "down again";
  EXPECT_EQ(signup->backviewForPicker()->alpha(), 0);
  EXPECT_EQ(signup->monthButton()->titleForState(ui::ControlStateNormal), "01");
  EXPECT_EQ(signup->dayButton()->titleForState(ui::ControlStateNormal), "01");
  EXPECT_EQ(signup->yearButton()->titleForState(ui::ControlStateNormal), "1980");

  submit();
  // One availability request precedes the registration, asking about the typed address.
  ASSERT_EQ(service.requestsTo(kAvailability).size(), 1u);
  EXPECT_EQ(service.requestsTo(kAvailability)[0].query("email"), kNewAddress);
  const auto registered = service.requestsTo(kRegister);
  ASSERT_EQ(registered.size(), 1u);
  const auto form = registered[0].form();
  EXPECT_EQ(form.at("birthday"), "01/01/1980");
  EXPECT_EQ(form.at("firstname"), "Ada");
  EXPECT_EQ(form.at("email"), kNewAddress);
  // An e-mail sign-up sends an empty facebook field.
  EXPECT_EQ(form.at("facebook"), "");
  EXPECT_TRUE(ZMSession::sharedInstance().isLoggedIntoZARN());
  const auto postLogin = top<ZarnPostLoginViewController>(nav);
  ASSERT_TRUE(postLogin);
  EXPECT_EQ(postLogin->messageType(), ZarnPostLoginViewController::kAfterSignup);
  EXPECT_EQ(signup->spinner()->alpha(), 0);
}

// An address free for e-mail registers, including one held only by a Facebook account. One held by
// an e-mail account opens the account-exists screen with that address and the from-settings flag.
TEST_F(SignupTest, TheAvailabilityAnswerDecidesBetweenRegisteringAndTheAccountExistsScreen) {
  struct Case {
    const char* name;
    std::string email;
    const char* fixture;  // replaces the service's own answer
    bool registers;
  };
  // A replaced answer stays for the cases after it: those come last.
  const std::vector<Case> cases = {
      {"free", kNewAddress, nullptr, true},
      {"an e-mail account", "fan@example.com", nullptr, false},
      {"only a Facebook account", "fb." + std::string(kNewAddress), "v1/user/IsEmailAvailable/facebook-only.json",
       true},
      {"both kinds", "fan@example.com", "v1/user/IsEmailAvailable/email-and-facebook.json", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the recorded requests lets the registration count speak for this case alone.
    service.clearRequests();
    if (c.fixture) service.replaceFixture("GET", kAvailability, c.fixture);
    home = std::make_shared<ui::ViewController>();
    signup = Signup::create();
    signup->setIsFromSetting(true);
    auto nav = pushFromApp(signup);
    Form form;
    form.email = c.email;
    fill(form);
    openAndClosePicker();
    submit();
    // Only the cases that register reach the registration request.
    EXPECT_EQ(service.requestsTo(kRegister).size(), c.registers ? 1u : 0u);
    EXPECT_EQ(signup->spinner()->alpha(), 0);
    if (c.registers) {
      EXPECT_EQ(nav->topViewController(), home) << "from settings a registration pops to the root";
    } else {
      const auto exists = top<ZarnAccountExistsViewController>(nav);
      ASSERT_TRUE(exists);
      EXPECT_EQ(exists->email(), c.email);
      EXPECT_TRUE(exists->isFromSetting());
      EXPECT_FALSE(exists->needsLinkFBAccount());
    }
    // Logging out lets the next case start signed out.
    ZMSession::sharedInstance().logoutAndWipeUserData();
  }
}

// Each refusal shows one alert with a single OK button and the fixture's message, or the localized
// server error when the reply has none. After OK the form stays filled, the spinner is hidden and
// no one is signed in.
TEST_F(SignupTest, RefusalsShowTheirAlertAndKeepTheForm) {
  struct Case {
    const char* name;
    const char* method;
    const char* path;
    const char* fixture;
    int status;
    std::string message;
  };
  // A replaced answer stays for the cases after it: the registration's refusal comes first.
  const std::vector<Case> cases = {
      {"registration", "POST", kRegister, "v1/user/register/refused.json", 200,
       "This e-mail address cannot be used for a new account."},
      {"availability with a message", "GET", kAvailability, "v1/user/server-error.json", 500, "Internal server error"},
      {"availability without a message", "GET", kAvailability, "v1/user/IsEmailAvailable/failure-without-message.json",
       500, text("alert_msg_server_error")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.replaceFixture(c.method, c.path, c.fixture, c.status);
    home = std::make_shared<ui::ViewController>();
    signup = Signup::create();
    // presentSignup pushes the fixture's signup, which is why a new one is made just above.
    auto nav = presentSignup();
    fill(Form{});
    openAndClosePicker();
    submit();
    const auto alert = alertUp();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), text("registration_field_check_error_title"));
    EXPECT_EQ(alert->message(), c.message);
    EXPECT_EQ(alert->numberOfButtons(), 1);
    alert->pressButtonWithTitle(text("alert_button_ok"));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), signup);
    EXPECT_EQ(signup->emailField()->text(), kNewAddress);
    EXPECT_EQ(signup->spinner()->alpha(), 0);
    EXPECT_FALSE(ZMSession::sharedInstance().isLoggedIntoZARN());
  }
}

// Inside a presented flow, behaviour 0 shows the post-login screen if it has never been shown, and
// otherwise the flow is dismissed. Behaviour 1 also dismisses. From settings, the stack pops to
// its root whatever the behaviour.
TEST_F(SignupTest, ARegistrationLeadsToThePostLoginScreenOnlyTheFirstTimeInsideTheFlow) {
  enum class Then { PostLogin, Dismissed, Popped };
  struct Case {
    const char* name;
    unsigned behavior;
    bool shownBefore;
    bool fromSetting;
    Then then;
  };
  const std::vector<Case> cases = {
      {"first time", 0, false, false, Then::PostLogin},  {"seen before", 0, true, false, Then::Dismissed},
      {"behaviour 1", 1, false, false, Then::Dismissed}, {"from settings", 0, false, true, Then::Popped},
      {"from playlists", 1, false, true, Then::Popped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZMSession::sharedInstance().setHasShownPostLoginScreen(c.shownBefore);
    home = std::make_shared<ui::ViewController>();
    signup = Signup::create();
    signup->setSignupSuccessUIBehavior(c.behavior);
    signup->setIsFromSetting(c.fromSetting);
    auto nav = c.fromSetting ? pushFromApp(signup) : presentSignup();
    // One address registers one account: each case signs up an address of its own.
    Form form;
    form.email = "case" + std::to_string(&c - cases.data()) + "." + kNewAddress;
    fill(form);
    openAndClosePicker();
    submit();
    ASSERT_TRUE(ZMSession::sharedInstance().isLoggedIntoZARN());
    switch (c.then) {
      case Then::PostLogin:
        EXPECT_TRUE(top<ZarnPostLoginViewController>(nav));
        EXPECT_EQ(home->presentedViewController(), nav);
        break;
      case Then::Dismissed:
        EXPECT_FALSE(home->presentedViewController());
        break;
      case Then::Popped:
        EXPECT_EQ(nav->topViewController(), home);
        break;
    }
    ZMSession::sharedInstance().logoutAndWipeUserData();
    // The wipe's animations finish before the next case builds its screens.
    finishAnimations();
  }
}

// A space is accepted in both names but refused in the address, password and confirmation. Return
// moves on to the next field; on the confirmation it ends editing.
TEST_F(SignupTest, SpacesAreRefusedOnlyWhereAddressesAndPasswordsGoAndReturnWalksTheFields) {
  auto nav = presentSignup();
  ASSERT_TRUE(signup->firstnameField()->becomeFirstResponder());
  EXPECT_TRUE(signup->firstnameField()->typeText(" "));
  signup->firstnameField()->pressReturn();
  EXPECT_TRUE(signup->lastnameField()->isFirstResponder());
  EXPECT_TRUE(signup->lastnameField()->typeText(" "));
  signup->lastnameField()->pressReturn();
  for (const auto& field : {signup->emailField(), signup->passwordField(), signup->confirmPwField()}) {
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_FALSE(field->typeText(" "));
    field->pressReturn();
  }
  EXPECT_FALSE(signup->confirmPwField()->isFirstResponder()) << "Return on the confirmation closes the keyboard";

  ASSERT_TRUE(scrollDownAndTap(*signup->scrollView(), upper("registration_back")));
  finishAnimations();
  // Back pops only the sign-up screen, and the flow stays presented over home.
  EXPECT_EQ(nav->viewControllers().size(), 1u) << "back exactly one screen";
  EXPECT_EQ(home->presentedViewController(), nav);
}

// The part of the form on show.
bool onShow(const ui::ScrollView& scroll, const ui::View& view) {
  // Only the vertical range is checked: the whole frame must lie between the offset and the offset
  // plus the visible height.
  const double top = scroll.contentOffset().y;
  return view.frame().y() >= top && view.frame().maxY() <= top + scroll.bounds().height();
}

TEST_F(SignupTest, ACheckFailingAfterScrollingDownBringsItsFieldAndMessageIntoView) {
  presentSignup();
  // Only the first name is emptied, so the check fails after submit() has scrolled the form to its
  // end.
  fill(Form{.first = ""});
  submit();
  ASSERT_EQ(signup->erroredField(), signup->firstnameField());
  ASSERT_TRUE(signup->fieldErrorLabel());
  // The form scrolls back up until both the field and its error label are on show.
  EXPECT_TRUE(onShow(*signup->scrollView(), *signup->firstnameField()));
  EXPECT_TRUE(onShow(*signup->scrollView(), *signup->fieldErrorLabel()));
}

// Opening the picker leaves the offset within 0 and the most the form can scroll. When more than
// 120 points are hidden, the offset is exactly 120 short of the end: 300 hidden gives 180.
TEST_F(SignupTest, ThePickerScrollsTheFormOnlyAsFarAsItGoes) {
  for (const auto& device : {ui::DeviceProfile::phone320x480at2(), ui::DeviceProfile::pad768x1024at1()}) {
    SCOPED_TRACE(device.model);
    // The profile is set before the screen is made, so the layout uses that device's size.
    ui::useDeviceProfile(device);
    home = std::make_shared<ui::ViewController>();
    signup = Signup::create();
    presentSignup();
    ASSERT_TRUE(tap(text("registration_place_holder_month")));
    finishAnimations();
    const auto& scroll = *signup->scrollView();
    const double hidden = scroll.contentSize().height - scroll.bounds().height();
    EXPECT_GE(scroll.contentOffset().y, 0);
    EXPECT_LE(scroll.contentOffset().y, std::max(hidden, 0.0));
    if (hidden > 120) EXPECT_EQ(scroll.contentOffset().y, hidden - 120);
  }
}

}  // namespace
