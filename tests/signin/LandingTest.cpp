// The sign-in landing screen and the Facebook sign-in, answered by zarn-service.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/session/ZMFacebookUser.h"
#include "Classes/session/ZMSession.h"
#include "Classes/signin/ZarnAccountExistsViewController.h"
#include "Classes/signin/ZarnCreatePasswordViewController.h"
#include "Classes/signin/ZarnLoginFormViewController.h"
#include "Classes/signin/ZarnLoginViewController.h"
#include "Classes/signin/ZarnPostLoginViewController.h"
#include "Classes/signin/ZarnSignupViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TextCase.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Device.h"
#include "platform/ui/Find.h"
#include "platform/vendor/facebook/Session.h"
#include "tests/signin/SignInScreenTest.h"

namespace landing_test {

namespace {

// The Facebook token exchange route; the tests count its requests to tell whether an exchange was
// tried.
constexpr char kExchange[] = "/v1/user/facebookAuthentication.json";

std::string upper(const char* key) { return ns::uppercased(ns::localizedString(key)); }

class LandingTest : public zarn::test::SignInScreenTest {
protected:
  // Each test starts with a fresh landing screen. Tests that loop replace it before presenting
  // again.
  std::shared_ptr<ZarnLoginViewController> landing = ZarnLoginViewController::create();

  std::shared_ptr<ui::NavigationController> present() { return presentFlow(landing); }
  // Taps the Facebook button, then lets signInToFacebook answer the Facebook side. A failed ASSERT
  // here ends only this helper.
  void signInWithFacebook() {
    ASSERT_TRUE(tap(upper("registration_connect_with_facebook")));
    signInToFacebook();
  }
};

TEST_F(LandingTest, TheLandingScreenShowsItsInvitationAndFadesItsTitlesIn) {
  show(home);
  // The flow is presented and only settled, not finished, so the titles' fade-in can be watched
  // from its start.
  home->presentViewController(zarn::RootNavigationController::create(landing), false);
  settle();
  // The scroll view's first two subviews are taken as the two titles.
  const auto first = landing->scrollView()->subviews().at(0);
  const auto second = landing->scrollView()->subviews().at(1);
  // presentation() reads the value as it is mid-animation; both titles start fully transparent.
  EXPECT_NEAR(first->presentation().alpha, 0, 1e-6);
  EXPECT_NEAR(second->presentation().alpha, 0, 1e-6);
  // 1100 ms is enough for the first title to be fully in, but not the second, whose fade starts
  // later.
  env.fastForwardBy(std::chrono::milliseconds(1100));
  EXPECT_NEAR(first->presentation().alpha, 1, 1e-6);
  EXPECT_LT(second->presentation().alpha, 0.99) << "the second title starts 0.2 s later";
  finishAnimations();
  EXPECT_NEAR(second->presentation().alpha, 1, 1e-6);
  EXPECT_TRUE(snapshot("landing"));
  EXPECT_FALSE(landing->shouldAutorotate());
  // Every control fits on the screen, "TAP HERE" with its wide touch area too.
  const auto found = ui::touchablesShowing(upper("registration_tap_here"));
  ASSERT_FALSE(found.empty());
  ASSERT_TRUE(found[0].control);
  const ui::View& tapHere = *found[0].control;
  // Converting the bounds to a nil view gives the rect on screen. Its right edge must not pass the
  // screen's width.
  const ui::Rect onScreen = tapHere.convertRectToView(tapHere.bounds(), nullptr);
  EXPECT_LE(onScreen.maxX(), ui::Screen::mainScreen()->bounds().width());
}

TEST_F(LandingTest, EveryAppearanceReportsThePageAndHidesTheTVBar) {
  auto nav = present();
  ASSERT_TRUE(tap(upper("registration_tap_here")));
  finishAnimations();
  const auto form = top<ZarnLoginFormViewController>(nav);
  ASSERT_TRUE(form);
  EXPECT_FALSE(form->isFromSetting());
  EXPECT_EQ(form->loginSuccessUIBehavior(), 0u);
  // Popping back makes the landing screen appear a second time.
  nav->popViewControllerAnimated(false);
  finishAnimations();
  ASSERT_TRUE(tap(upper("registration_email_signup_button")));
  finishAnimations();
  EXPECT_TRUE(top<ZarnSignupViewController>(nav));

  // Four appearances in all. One page is counted twice, matching the landing screen's two
  // appearances, and the other two pages once each.
  const auto pages = pageViews();
  EXPECT_EQ(std::count(pages.begin(), pages.end(), "Email Signup Page"), 2);
  EXPECT_EQ(std::count(pages.begin(), pages.end(), "Login Page"), 1);
  EXPECT_EQ(std::count(pages.begin(), pages.end(), "Email Form Page"), 1);
  EXPECT_EQ(host->container->hidden, 4) << "the landing screen twice, the login form and the sign-up screen";
}

TEST_F(LandingTest, MaybeLaterClosesTheWholeFlow) {
  present();
  ASSERT_TRUE(tap(upper("registration_maybe_later")));
  finishAnimations();
  // Nothing stays presented on home: the whole flow is dismissed, not just popped.
  EXPECT_FALSE(home->presentedViewController());
}

TEST_F(LandingTest, AFacebookSignInRecordsTheLinkAndClosesTheFlow) {
  present();
  signInWithFacebook();
  // Exactly one token exchange reaches the service.
  ASSERT_EQ(service.requestsTo(kExchange).size(), 1u);
  EXPECT_TRUE(ZMSession::sharedInstance().isLoggedIntoZARN());
  EXPECT_FALSE(ZMSession::sharedInstance().isCurrentUserLegacyFBUser());
  // The linked-account record is stored in user defaults as an object with one entry.
  const auto linked = ns::UserDefaults::standard().objectForKey(kLinkedAccountInfoKey);
  ASSERT_TRUE(linked.is_object()) << linked.dump();
  EXPECT_EQ(linked.size(), 1u);
  EXPECT_FALSE(home->presentedViewController());
  // The indicator ends hidden even though the flow has closed.
  EXPECT_EQ(landing->spinner()->alpha(), 0);
}

TEST_F(LandingTest, ARefusedExchangeLeadsWhereTheReplySays) {
  enum class Then { CreatePassword, AccountExists, Alert };
  struct Case {
    const char* fixture;
    Then then;
    const char* message;
  };
  // Each fixture is an exchange reply body served with status 200, so where the refusal leads is
  // read from the body, not from the status.
  const std::vector<Case> cases = {
      {"without-email-account.json", Then::CreatePassword, nullptr},
      {"legacy-user.json", Then::CreatePassword, nullptr},
      {"email-account-exists.json", Then::AccountExists, nullptr},
      {"invalid-token.json", Then::Alert, "Your Facebook session has expired. Please try again."},
      {"not-found.json", Then::Alert, "No Zarn account is linked to this Facebook account."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    // A fresh home and landing screen per case, so a screen pushed in one case never sits under
    // the next.
    home = std::make_shared<ui::ViewController>();
    landing = ZarnLoginViewController::create();
    service.replaceFixture("POST", kExchange, std::string("v1/user/facebookAuthentication/") + c.fixture, 200);
    auto nav = present();
    signInWithFacebook();
    // None of these replies signs anyone in, and each one clears the indicator.
    EXPECT_FALSE(ZMSession::sharedInstance().isLoggedIntoZARN());
    EXPECT_EQ(landing->spinner()->alpha(), 0);
    switch (c.then) {
      case Then::CreatePassword:
        EXPECT_TRUE(top<ZarnCreatePasswordViewController>(nav));
        break;
      case Then::AccountExists: {
        const auto exists = top<ZarnAccountExistsViewController>(nav);
        ASSERT_TRUE(exists);
        // The account-exists screen takes its e-mail from the stored Facebook user info, and that
        // e-mail must be set.
        EXPECT_EQ(exists->email(), ZMSession::sharedInstance().facebookUserInfo()->emailAddress);
        EXPECT_TRUE(exists->email());
        // The screen is set up to link the Facebook account, and not as opened from settings.
        EXPECT_TRUE(exists->needsLinkFBAccount());
        EXPECT_FALSE(exists->isFromSetting());
        break;
      }
      case Then::Alert: {
        EXPECT_EQ(nav->topViewController(), landing);
        const auto alert = alertUp();
        ASSERT_TRUE(alert);
        // The alert shows the fixture's own message while the landing screen stays on top.
        EXPECT_EQ(alert->message(), c.message);
        // Dismissed so the alert does not carry over into the next case.
        alert->pressButtonWithTitle(ns::localizedString("alert_button_ok"));
        finishAnimations();
        break;
      }
    }
    // Signed out between cases, so the next exchange starts from a signed-out session.
    ZMSession::sharedInstance().logoutAndWipeUserData();
    finishAnimations();
  }
}

TEST_F(LandingTest, AFailedFacebookConnectionOnlyTakesTheIndicatorAway) {
  auto nav = present();
  ASSERT_TRUE(tap(upper("registration_connect_with_facebook")));
  // Settled only, so the indicator can be caught while it is showing.
  settle();
  env.fastForwardBy(std::chrono::milliseconds(100));
  EXPECT_NE(landing->spinner()->alpha(), 0);
  // The Facebook login fails before any exchange is sent.
  facebook::Session::activeSession().closeLoginFailedForTesting();
  finishAnimations();
  EXPECT_EQ(landing->spinner()->alpha(), 0);
  // No exchange is attempted, and the landing screen stays on top.
  EXPECT_TRUE(service.requestsTo(kExchange).empty());
  EXPECT_EQ(nav->topViewController(), landing);
}

TEST_F(LandingTest, TheLoginFormsFacebookSignInNeverShowsThePostLoginScreen) {
  auto nav = present();
  ASSERT_TRUE(tap(upper("registration_tap_here")));
  finishAnimations();
  ASSERT_TRUE(top<ZarnLoginFormViewController>(nav));
  // A Facebook sign-in started on the login form closes the whole flow with no post-login screen.
  signInWithFacebook();
  EXPECT_TRUE(ZMSession::sharedInstance().isLoggedIntoZARN());
  EXPECT_FALSE(home->presentedViewController());

  // From settings, a refusal carries the opener along.
  home = std::make_shared<ui::ViewController>();
  ZMSession::sharedInstance().logoutAndWipeUserData();
  // From now on the exchange answers that an e-mail account already exists.
  service.replaceFixture("POST", kExchange, "v1/user/facebookAuthentication/email-account-exists.json", 200);
  auto form = ZarnLoginFormViewController::create();
  // This form counts as opened from settings and is pushed on the app's own stack.
  form->setIsFromSetting(true);
  nav = pushFromApp(form);
  signInWithFacebook();
  const auto exists = top<ZarnAccountExistsViewController>(nav);
  ASSERT_TRUE(exists);
  // The account-exists screen inherits the settings flag from the form.
  EXPECT_TRUE(exists->isFromSetting());
}

}  // namespace

}  // namespace landing_test
