/*
 * Tests ZMGooglePlus, the wrapper over the SignIn and Share singletons, together with ZMSession's
 * forwarding to it. With an authorisation already stored, sign-in succeeds silently. Otherwise it
 * opens an accounts URL and ends only when the return link reaches handleURL. A share needs both a
 * connection and a URL, and it ends when the dialog shown over the test window is closed by a tap.
 * Every outcome a block receives is recorded, so each test can check that a request ends with one
 * Succeeded, Failed or Superseded.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Classes/session/ZMGooglePlus.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/Settings.h"
#include "platform/system/Reachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Find.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/vendor/googleplus/Share.h"
#include "platform/vendor/googleplus/SignIn.h"
#include "tests/support/TestEnvironment.h"

namespace {

googleplus::SignIn& signIn() { return googleplus::SignIn::sharedInstance(); }
googleplus::Share& share() { return googleplus::Share::sharedInstance(); }
// Builds the link the browser sends back after sign-in: the return scheme, the oauth2callback path
// and the given query, such as code=4/abc or error=access_denied.
std::string returnLink(const std::string& query) {
  return googleplus::SignIn::returnURLScheme() + ":/oauth2callback?" + query;
}

constexpr auto kSucceeded = GooglePlusOutcome::Succeeded;
constexpr auto kFailed = GooglePlusOutcome::Failed;
constexpr auto kSuperseded = GooglePlusOutcome::Superseded;
using Outcomes = std::vector<GooglePlusOutcome>;

// Every outcome a block was called with.
struct Calls {
  Outcomes values;
  // The block captures this, so a Calls must outlive every call the code under test makes to it.
  std::function<void(GooglePlusOutcome)> block() {
    return [this](GooglePlusOutcome value) { values.push_back(value); };
  }
};

class GooglePlusTest : public zarn::test::EnvironmentTest {
protected:
  std::shared_ptr<ui::Window> window = ui::Window::create(ui::Screen::mainScreen()->bounds());

  void SetUp() override {
    // The same client id is checked later in SignIn and in the opened sign-in URL.
    ns::Settings::setForTesting("googlePlusClientId", "123456789012.apps.googleusercontent.com");
    ZMSession::sharedInstance();  // the facade's wrapper comes first, as at launch
    // The share dialog comes up over the screen on show.
    window->setRootViewController(std::make_shared<ui::ViewController>());
    window->makeKeyAndVisible();
  }
  // The person presses a button of the share dialog on show, once it is up; it closes.
  void press(const char* title) {
    // Runs pending work and waits a second for the dialog to come up, then taps. It waits a second
    // more for the dialog to close and runs the work that leaves behind. ASSERT_TRUE inside this
    // void helper returns only from press, so the calling test carries on after a failed tap.
    env.runUntilIdle();
    env.fastForwardBy(std::chrono::seconds(1));
    ASSERT_TRUE(ui::tapShowing(title)) << title;
    env.fastForwardBy(std::chrono::seconds(1));
    env.runUntilIdle();
  }
  ZMGooglePlus& googlePlus() { return ZMGooglePlus::sharedInstance(); }
  const std::vector<std::string>& openedURLs() { return ui::Application::sharedApplication().openedURLs(); }
};

TEST_F(GooglePlusTest, AUserWhoAuthorisedEarlierIsSignedInSilently) {
  // With an authorisation already stored, no browser URL is opened, and the block gets Succeeded
  // once the loop runs.
  signIn().storeAuthorizationForTesting();
  Calls signedIn;
  googlePlus().verifySignIn(signedIn.block());
  EXPECT_TRUE(signedIn.values.empty());  // never before the call returns
  env.runUntilIdle();

  EXPECT_EQ(signedIn.values, Outcomes{kSucceeded});
  EXPECT_TRUE(openedURLs().empty());
  EXPECT_EQ(signIn().clientID(), "123456789012.apps.googleusercontent.com");
  // The wrapper also configures SignIn with the client id and both plus scopes.
  EXPECT_EQ(signIn().scopes(), (std::vector<std::string>{"https://www.googleapis.com/auth/plus.login",
                                                         "https://www.googleapis.com/auth/plus.me"}));
}

TEST_F(GooglePlusTest, AnInteractiveSignInLeavesTheAppAndEndsWithTheReturnLink) {
  struct Case {
    const char* name;
    std::string query;
    sys::NetworkStatus network;
    bool granted;
  };
  // Without the network the code cannot be exchanged for the authorisation: the sign-in fails.
  for (const Case& c : {Case{"granted", "code=4/abc", sys::ReachableViaWiFi, true},
                        Case{"refused", "error=access_denied", sys::ReachableViaWiFi, false},
                        Case{"granted offline", "code=4/abc", sys::NotReachable, false}}) {
    SCOPED_TRACE(c.name);
    // Signing out first makes each case take the interactive path, rather than the silent path
    // opened by the previous case's grant.
    signIn().signOut();
    sys::Reachability::setDeviceNetwork(c.network);
    Calls signedIn;
    googlePlus().verifySignIn(signedIn.block());
    env.runUntilIdle();
    ASSERT_FALSE(openedURLs().empty());
    // Calling rfind at position 0 checks that the opened URL begins with the accounts address.
    EXPECT_EQ(openedURLs().back().rfind("https://accounts.google.com/", 0), 0u) << openedURLs().back();
    EXPECT_NE(openedURLs().back().find("client_id=123456789012.apps.googleusercontent.com"), std::string::npos);
    EXPECT_TRUE(signedIn.values.empty());

    // handleURL accepts the return link, but the block still runs only when the loop runs next.
    EXPECT_TRUE(signIn().handleURL(returnLink(c.query), "com.google.chrome.ios", nullptr));
    env.runUntilIdle();
    EXPECT_EQ(signedIn.values, Outcomes{c.granted ? kSucceeded : kFailed});
    EXPECT_EQ(googlePlus().isConnected(), c.granted);
  }
  // A link with another scheme is not taken as a sign-in link, so handleURL returns false.
  EXPECT_FALSE(signIn().handleURL("zarn://video/USUV71300001", "", nullptr));  // not a sign-in link
}

TEST_F(GooglePlusTest, ShareNeedsAConnectionAndAURLAndEndsWithTheDialog) {
  Calls shared;
  // The first share is refused because no authorisation is stored yet. Once one is stored, a
  // missing URL is refused too. Neither refusal opens a dialog or calls the block, as the single
  // outcome checked after the share shows.
  EXPECT_FALSE(googlePlus().shareURL(ns::URL::parse("https://www.zarn.com/watch/1"), shared.block()));
  signIn().storeAuthorizationForTesting();
  EXPECT_FALSE(googlePlus().shareURL(std::nullopt, shared.block()));
  EXPECT_EQ(share().dialogsOpened(), 0);

  ASSERT_TRUE(googlePlus().shareURL(ns::URL::parse("https://www.zarn.com/watch/1"), shared.block()));
  EXPECT_EQ(share().openDialogURL(), "https://www.zarn.com/watch/1");
  press("Share");
  EXPECT_FALSE(ui::tapShowing("Share"));  // nothing on show any more
  env.runUntilIdle();
  EXPECT_EQ(shared.values, Outcomes{kSucceeded});
  EXPECT_EQ(share().openDialogURL(), std::nullopt);
}

TEST_F(GooglePlusTest, EachPendingBlockRunsOnce) {
  // A newer sign-in ends the one it replaces as superseded; a disconnect ends the pending one, and
  // a later authentication finds nothing to call.
  Calls first;
  Calls second;
  googlePlus().verifySignIn(first.block());
  googlePlus().verifySignIn(second.block());
  // Superseded reaches the first block at once, inside the second verifySignIn and before any loop
  // run.
  EXPECT_EQ(first.values, Outcomes{kSuperseded});
  // Disconnecting ends the pending second sign-in with Failed. The later return link finds no
  // block waiting: it is still accepted, and the only effect is a log line.
  signIn().disconnectForTesting(googleplus::Error{"com.google.signin", -2, "revoked"});
  env.runUntilIdle();
  EXPECT_TRUE(signIn().handleURL(returnLink("code=4/abc"), "", nullptr));
  env.runUntilIdle();
  EXPECT_EQ(first.values, Outcomes{kSuperseded});
  EXPECT_EQ(second.values, Outcomes{kFailed});
  EXPECT_TRUE(env.logs().contains("***ZMGooglePlusSession: Authentication finished with no sign-in waiting for it."));

  // The same for shares.
  signIn().storeAuthorizationForTesting();
  Calls firstShare;
  Calls secondShare;
  ASSERT_TRUE(googlePlus().shareURL(ns::URL::parse("https://www.zarn.com/a"), firstShare.block()));
  ASSERT_TRUE(googlePlus().shareURL(ns::URL::parse("https://www.zarn.com/b"), secondShare.block()));
  // The second share replaces the first one's dialog. Cancel on it ends the second share with
  // Failed, while the first share was already ended as Superseded.
  EXPECT_EQ(share().openDialogURL(), "https://www.zarn.com/b");
  press("Cancel");
  EXPECT_EQ(firstShare.values, Outcomes{kSuperseded});
  EXPECT_EQ(secondShare.values, Outcomes{kFailed});
  EXPECT_EQ(share().openDialogURL(), std::nullopt);
}

TEST_F(GooglePlusTest, TheFacadeForwardsToItsOwnWrapperWhileItIsTheDelegate) {
  auto& session = ZMSession::sharedInstance();
  // The facade reports the wrapper's connection state, which follows the stored authorisation.
  EXPECT_FALSE(session.isConnectedToGooglePlus());
  signIn().storeAuthorizationForTesting();
  EXPECT_TRUE(session.isConnectedToGooglePlus());
  Calls signedIn;
  session.verifyConnectionToGooglePlus(signedIn.block());
  env.runUntilIdle();
  EXPECT_EQ(signedIn.values, Outcomes{kSucceeded});
  Calls shared;
  EXPECT_TRUE(session.shareURLToGooglePlus(ns::URL::parse("https://www.zarn.com/c"), shared.block()));
  press("Share");
  EXPECT_EQ(shared.values, Outcomes{kSucceeded});
}

TEST_F(GooglePlusTest, ASignInWithoutABlockIsRefused) {
  // A null block is refused and logged before any browser URL is opened.
  googlePlus().verifySignIn(nullptr);
  env.runUntilIdle();
  EXPECT_TRUE(openedURLs().empty());
  EXPECT_TRUE(env.logs().contains("***ZMGooglePlusSession: Failed to verifySignIn. Completion block is NULL!"));
}

}  // namespace
