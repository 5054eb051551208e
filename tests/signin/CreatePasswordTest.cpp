// The create-password screen on screen: an e-mail account for a Facebook user, answered by
// zarn-service (the Graph profile and the registration).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/session/ZMSession.h"
#include "Classes/signin/FieldWithSpacing.h"
#include "Classes/signin/LabelWithLineSpacing.h"
#include "Classes/signin/ZMEmailRegistrationModel.h"
#include "Classes/signin/ZarnCreatePasswordViewController.h"
#include "Classes/signin/ZarnPostLoginViewController.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TextCase.h"
#include "service/Accounts.h"
#include "tests/signin/SignInScreenTest.h"

namespace create_password_test {

namespace {

using CreatePassword = ZarnCreatePasswordViewController;
constexpr char kRegister[] = "/v1/user/register.json";
constexpr char kGraphMe[] = "/me";

std::string text(const char* key) { return ns::localizedString(key); }
std::string upper(const char* key) { return ns::uppercased(ns::localizedString(key)); }

class CreatePasswordTest : public zarn::test::SignInScreenTest {
protected:
  // A person whose Facebook profile no account holds (the screens show the profile /me answers).
  CreatePasswordTest() { facebookToken = "sam-rivers.fb-token"; }

  std::shared_ptr<CreatePassword> screen = CreatePassword::create();

  // The person is connected to Facebook, whose profile is `profile` (graph/me/<profile>, or the
  // standard one).
  void connectToFacebook(const char* profile = nullptr) {
    if (profile) service.replaceFixture("GET", kGraphMe, std::string("graph/me/") + profile);
    ZMSession::sharedInstance().connectToFacebook([](bool, int) {});
    signInToFacebook();
    ASSERT_TRUE(ZMSession::sharedInstance().facebookUserInfo());
  }
  std::shared_ptr<ui::NavigationController> presentScreen() {
    auto nav = presentFlow(std::make_shared<ui::ViewController>());
    nav->pushViewController(screen, false);
    finishAnimations();
    return nav;
  }
  void submit(const std::string& password = "analytical", const std::string& confirmation = "analytical") {
    screen->passwordField()->setText(password);
    screen->confirmPwField()->setText(confirmation);
    ASSERT_TRUE(scrollDownAndTap(*screen->scrollView(), upper("registartion_sign_up")));
    finishAnimations();
  }
};

TEST_F(CreatePasswordTest, TheFacebookProfileFillsTheRegistration) {
  struct Case {
    const char* profile;
    const char* birthday;
    const char* firstName;
    const char* lastName;
  };
  // A birthday without its year ("12/31", how Facebook gives a hidden year) counts as none given,
  // and names Facebook did not give go as empty ones: signing up never dead-ends on them.
  const std::vector<Case> cases = {
      {"new-years-eve-birthday.json", "12/31/1990", "Maren", "Oslund"},
      {"without-birthday.json", "01/01/1980", "Maren", "Oslund"},
      {"birthday-without-year.json", "01/01/1980", "Maren", "Oslund"},
      {"without-names.json", "01/01/1980", "", ""},
  };
  int registered = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    service.clearRequests();
    home = std::make_shared<ui::ViewController>();
    screen = CreatePassword::create();
    connectToFacebook(c.profile);
    presentScreen();
    EXPECT_EQ(screen->emailField()->text(), "maren.oslund@example.com");
    // One address registers one account: each case signs up an address of its own.
    const std::string email = "maren." + std::to_string(++registered) + "@example.com";
    screen->emailField()->setText(email);
    submit();
    EXPECT_EQ(screen->spinner()->alpha(), 0);
    EXPECT_FALSE(alertUp());
    const auto registered = service.requestsTo(kRegister);
    ASSERT_EQ(registered.size(), 1u);
    const auto form = registered[0].form();
    EXPECT_EQ(form.at("birthday"), c.birthday);
    EXPECT_EQ(form.at("firstname"), c.firstName);
    EXPECT_EQ(form.at("lastname"), c.lastName);
    EXPECT_EQ(form.at("email"), email);
    EXPECT_EQ(form.at("facebook"), facebookToken);
    EXPECT_TRUE(ZMSession::sharedInstance().isLoggedIntoZARN());
    // The Facebook profile (the same person in every case) is this account's now; a profile is
    // linked to one account at most, so it is let go before the next case signs up with it.
    service.accounts().unlink(ZMSession::sharedInstance().zarnID().value_or(""));
    ZMSession::sharedInstance().logoutAndWipeUserData();
  }
}

TEST_F(CreatePasswordTest, AMonthFirstBirthdayReadsAsThatGregorianDayWhateverTheDevicesCalendar) {
  ns::Locale::setCurrentForTesting("th_TH");  // a Buddhist-calendar device
  ns::TimeZone::setDefaultForTesting("Asia/Bangkok");
  const auto date = facebookBirthday("12/31/1990");
  ASSERT_TRUE(date);
  // Midnight in Bangkok (seven hours ahead of UTC, no summer time) on 31 December 1990.
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(date->time_since_epoch()).count(), 662601600 - 7 * 3600);
  EXPECT_FALSE(facebookBirthday("31/12/1990"));
  EXPECT_FALSE(facebookBirthday("12/31"));
}

TEST_F(CreatePasswordTest, TheChecksRunInOrderWithoutAFacebookAddress) {
  struct Case {
    const char* email;
    const char* password;
    const char* confirmation;
    int field;  // 0 e-mail, 1 password, 2 confirmation
    const char* message;
  };
  const std::vector<Case> cases = {
      {"", "analytical", "analytical", 0, "registration_field_check_invalid_email"},
      {"ada@example.com", "12345", "12345", 1, "registration_field_check_password_less_than_6"},
      {"ada@example.com", "analytical", "analytica", 2, "registration_field_check_password_mismatch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    home = std::make_shared<ui::ViewController>();
    screen = CreatePassword::create();
    presentScreen();
    EXPECT_TRUE(screen->emailField()->isEnabled());
    screen->emailField()->setText(c.email);
    submit(c.password, c.confirmation);
    const std::shared_ptr<ui::View> fields[] = {screen->emailField(), screen->passwordField(),
                                                screen->confirmPwField()};
    EXPECT_EQ(screen->erroredField(), fields[c.field]);
    EXPECT_EQ(screen->errorMessage(), text(c.message));
    EXPECT_EQ(screen->firstTitle()->alpha(), 0);
  }
  EXPECT_TRUE(service.requestsTo(kRegister).empty());
}

TEST_F(CreatePasswordTest, SuccessFollowsTheOpener) {
  enum class Then { PostLogin, Dismissed, Popped };
  struct Case {
    const char* name;
    bool skip;
    bool shownBefore;
    bool fromApp;
    Then then;
  };
  const std::vector<Case> cases = {
      {"landing, first time", false, false, false, Then::PostLogin},
      {"landing, seen before", false, true, false, Then::Dismissed},
      {"friends screen", true, false, true, Then::Popped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZMSession::sharedInstance().setHasShownPostLoginScreen(c.shownBefore);
    home = std::make_shared<ui::ViewController>();
    screen = CreatePassword::create();
    screen->setSkipPostLoginView(c.skip);
    connectToFacebook();
    auto nav = c.fromApp ? pushFromApp(screen) : presentScreen();
    // One address registers one account: each case signs up an address of its own.
    screen->emailField()->setText("maren." + std::to_string(&c - cases.data()) + "@example.com");
    submit();
    ASSERT_TRUE(ZMSession::sharedInstance().isLoggedIntoZARN());
    switch (c.then) {
      case Then::PostLogin: {
        const auto postLogin = top<ZarnPostLoginViewController>(nav);
        ASSERT_TRUE(postLogin);
        EXPECT_EQ(postLogin->messageType(), ZarnPostLoginViewController::kAfterSignup);
        break;
      }
      case Then::Dismissed:
        EXPECT_FALSE(home->presentedViewController());
        break;
      case Then::Popped:
        EXPECT_EQ(nav->topViewController(), home);
        break;
    }
    // The same Facebook profile signs up again in the next case: it is let go first (one account each).
    service.accounts().unlink(ZMSession::sharedInstance().zarnID().value_or(""));
    ZMSession::sharedInstance().logoutAndWipeUserData();
    finishAnimations();
  }
}

TEST_F(CreatePasswordTest, MaybeLaterLeavesTheWholeFlowAndReturnWalksToTheConfirmation) {
  presentScreen();
  ASSERT_TRUE(screen->emailField()->becomeFirstResponder());
  EXPECT_FALSE(screen->emailField()->typeText(" "));
  screen->emailField()->pressReturn();
  EXPECT_FALSE(screen->emailField()->isFirstResponder());
  ASSERT_TRUE(screen->passwordField()->becomeFirstResponder());
  screen->passwordField()->pressReturn();
  EXPECT_TRUE(screen->confirmPwField()->isFirstResponder());
  screen->confirmPwField()->pressReturn();
  EXPECT_FALSE(screen->confirmPwField()->isFirstResponder());

  ASSERT_TRUE(scrollDownAndTap(*screen->scrollView(), upper("registration_maybe_later")));
  finishAnimations();
  EXPECT_FALSE(home->presentedViewController());
}

}  // namespace

}  // namespace create_password_test
