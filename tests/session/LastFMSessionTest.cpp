/*
 * Tests the Last.fm sign-in held by ZMSession against a local service that answers /2.0/. A good
 * sign-in stores the username and a state number in user defaults, and the password in the
 * keychain under the bundle identifier. restart rebuilds every singleton, so checks made after it
 * read only what was stored. stored() snapshots that state, which lets failing sign-ins be shown
 * to change nothing. Other tests cover a newer sign-in superseding one in flight, logout, and
 * keeping Last.fm data apart from the service's own session.
 */
#include "Classes/session/ZMLastFMSession.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Classes/api/ZMError.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/Keychain.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace last_fm_session_test {

namespace {

using zarn::service::Fault;

ns::UserDefaults& defaults() { return ns::UserDefaults::standard(); }
// The keychain entry is looked up with the bundle identifier as the service and the username as
// the account.
std::optional<std::string> keychainPassword(const std::string& username) {
  return sys::Keychain::genericPassword(ns::Bundle::mainBundle().bundleIdentifier(), username);
}
// A new run of the application: every process-wide object is made again from what is stored.
void restart() { ns::resetAllSingletons(); }

// Every call of one sign-in's completion.
struct Outcome {
  // calls lets each test check that the completion ran exactly once; success and error keep the
  // values from the last call.
  int calls = 0;
  bool success = false;
  std::optional<zarn::Error> error;

  ZMLastFMSession::LoginCompletion block() {
    // The completion captures this, so the Outcome must stay alive until it runs.
    return [this](bool ok, const std::optional<zarn::Error>& e) {
      ++calls;
      success = ok;
      error = e;
    };
  }
};

class LastFMSessionTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();
  ZMSession& session() { return ZMSession::sharedInstance(); }

  Outcome connect(const std::string& username, const std::string& password) {
    // The completion must not run inside the call, so calls is 0 when the call returns. The loop
    // then runs until the completion has run, and on to idle so stored state has settled.
    // runUntil's result is not checked, so a completion that never runs shows up as calls equal to
    // 0 in the returned Outcome.
    Outcome outcome;
    session().connectWithLastFmWithUsername(username, ns::Secret(password), outcome.block());
    EXPECT_EQ(outcome.calls, 0) << "completed before the call returned";
    env.runUntil([&] { return outcome.calls > 0; });
    env.runUntilIdle();
    return outcome;
  }

  // What is stored about Last.fm.
  std::vector<std::string> stored() {
    // Returns four values, with "-" where one is absent: the username, the scrobbling flag, the
    // state number, and the keychain password for zarnfan only.
    return {defaults().stringForKey(kLastFMUsernameKey).value_or("-"),
            defaults().hasKey(kLastFMScrobblingEnabledKey)
                ? std::to_string(defaults().boolForKey(kLastFMScrobblingEnabledKey))
                : "-",
            std::to_string(defaults().integerForKey(kLastFMStateKey)), keychainPassword("zarnfan").value_or("-")};
  }
};

TEST_F(LastFMSessionTest, AFreshInstallIsNeverConnectedWithScrobblingOff) {
  // State is 0 before any sign-in; the tests below see 2 after a good sign-in and 1 after logout.
  EXPECT_EQ(session().lastFmState(), 0);
  EXPECT_FALSE(session().isConnectedToLastFm());
  EXPECT_FALSE(session().isLastFmScrobblingEnabled());
  EXPECT_TRUE(env.logs().contains("Is Last FM Scrobbling On: 0"));
}

TEST_F(LastFMSessionTest, ASignInStoresTheCredentialsAndSurvivesRestartsAndTheAppSignOut) {
  session().setIsLastFmScrobblingEnabled(true);
  // The username and password carry &, =, + and #, which must be encoded in the request body yet
  // stored unchanged.
  const Outcome outcome = connect("rock&roll=fan", "p&ss=w+rd#1");

  EXPECT_EQ(outcome.calls, 1);
  EXPECT_TRUE(outcome.success);
  EXPECT_EQ(outcome.error, std::nullopt);
  EXPECT_TRUE(session().isConnectedToLastFm());
  EXPECT_EQ(session().lastFmState(), 2);
  EXPECT_EQ(defaults().stringForKey(kLastFMUsernameKey), "rock&roll=fan");
  EXPECT_TRUE(defaults().boolForKey(kLastFMScrobblingEnabledKey));  // as it was before
  EXPECT_EQ(keychainPassword("rock&roll=fan"), "p&ss=w+rd#1");
  // The service checked the signature over the raw values; the body carries them form-encoded.
  const auto sent = service.requestsTo("/2.0/");
  ASSERT_EQ(sent.size(), 1u);
  // The username is form-encoded, with & sent as %26 and = as %3D.
  EXPECT_NE(sent[0].body.find("&username=rock%26roll%3Dfan"), std::string::npos) << sent[0].body;
  EXPECT_EQ(sent[0].body.find("p&ss"), std::string::npos);  // only the token goes out

  // Signing out of the app and then restarting keeps the Last.fm user, password and scrobbling
  // flag.
  session().logoutAndWipeUserData();
  restart();
  EXPECT_TRUE(session().isConnectedToLastFm());
  EXPECT_EQ(session().lastFMSession().username(), "rock&roll=fan");
  EXPECT_EQ(session().lastFMSession().password().reveal(), "p&ss=w+rd#1");
  EXPECT_TRUE(session().isLastFmScrobblingEnabled());
}

TEST_F(LastFMSessionTest, ARefusedSignInFailsWithoutAnErrorAndChangesNothingStored) {
  // A good sign-in comes first, so the refused one has stored state it could disturb.
  ASSERT_TRUE(connect("zarnfan", "correct-horse").success);
  const auto before = stored();
  // The refused sign-in reports failure with no error and leaves the session unconnected. The
  // stored values and the earlier password stay as they were.
  const Outcome outcome = connect("zarnfan", "wrong horse");

  EXPECT_EQ(outcome.calls, 1);
  EXPECT_FALSE(outcome.success);
  EXPECT_EQ(outcome.error, std::nullopt);
  EXPECT_FALSE(session().isConnectedToLastFm());
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(keychainPassword("zarnfan"), "correct-horse");
}

TEST_F(LastFMSessionTest, AReplyWithoutSessionOrErrorAndALostConnectionFailOnceWithAnError) {
  struct Case {
    const char* name;
    Fault fault;
  };
  // Both 200 replies lack a usable session or error, and the dropped connection brings no reply at
  // all. Each must end in one failing call that carries an error in the ZMError domain.
  const Case cases[] = {
      {"neither member", Fault::status(200, R"({"status":"ok"})")},
      {"not JSON", Fault::status(200, "<lfm status=\"ok\"/>", "text/xml")},
      {"connection dropped", Fault::dropped()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.clearFaults();
    service.inject("POST", "/2.0/", c.fault);
    const auto before = stored();

    const Outcome outcome = connect("zarnfan", "correct-horse");
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.success);
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->domain(), ZMError::kDomain);
    EXPECT_FALSE(session().isConnectedToLastFm());
    EXPECT_EQ(stored(), before);
  }
}

TEST_F(LastFMSessionTest, ANewerSignInCancelsTheOneInFlight) {
  // Every request waits 200 ms at the service, so the first sign-in is still in flight when the
  // second one starts.
  service.inject("POST", "/2.0/", Fault::delayed(std::chrono::milliseconds(200)));
  Outcome first;
  Outcome second;
  session().connectWithLastFmWithUsername("rock&roll=fan", ns::Secret("p&ss=w+rd#1"), first.block());
  session().connectWithLastFmWithUsername("zarnfan", ns::Secret("correct-horse"), second.block());

  // The first completion is called during the second connect call, with the superseded code.
  EXPECT_EQ(first.calls, 1);  // at once
  EXPECT_FALSE(first.success);
  ASSERT_TRUE(first.error.has_value());
  EXPECT_EQ(first.error->code(), kLastFMLoginSupersededCode);

  // Both requests wait as long at the service, so the first one's late reply has come by now.
  env.runUntil([&] { return second.calls > 0; });
  env.runUntilIdle();
  // The first request's late reply does not call its completion again or store its user; only the
  // second user's password is in the keychain.
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 1);
  EXPECT_TRUE(second.success);
  EXPECT_EQ(session().lastFMSession().username(), "zarnfan");
  EXPECT_EQ(keychainPassword("zarnfan"), "correct-horse");
  EXPECT_EQ(keychainPassword("rock&roll=fan"), std::nullopt);
}

TEST_F(LastFMSessionTest, LogOutForgetsTheUserAndThePassword) {
  session().setIsLastFmScrobblingEnabled(true);
  ASSERT_TRUE(connect("rock&roll=fan", "p&ss=w+rd#1").success);
  ASSERT_TRUE(connect("zarnfan", "correct-horse").success);
  EXPECT_EQ(keychainPassword("rock&roll=fan"), std::nullopt);  // the earlier user's password goes

  // Logout removes the username, the scrobbling flag and the password, and it sets the state to 1,
  // which survives a restart.
  session().logoutFromLastFm();
  EXPECT_FALSE(session().isConnectedToLastFm());
  EXPECT_FALSE(session().isLastFmScrobblingEnabled());
  EXPECT_EQ(stored(), (std::vector<std::string>{"-", "-", "1", "-"}));

  restart();
  EXPECT_FALSE(session().isConnectedToLastFm());
  EXPECT_EQ(session().lastFmState(), 1);
  EXPECT_EQ(session().lastFMSession().username(), "");
}

TEST_F(LastFMSessionTest, ALastFmUserNamedLikeTheSessionTokenLeavesTheSessionAlone) {
  // A service session token is stored first, and the Last.fm user is named session_token. Logging
  // out of Last.fm must remove only Last.fm data, so after a restart the service is still logged
  // in with its token.
  session().writeSessionToken(ns::Secret("service-token"), "1234");
  ASSERT_TRUE(connect("session_token", "another-horse").success);
  session().logoutFromLastFm();

  restart();
  EXPECT_TRUE(session().isLoggedIntoZARN());
  EXPECT_EQ(session().sessionToken().reveal(), "service-token");
}

}  // namespace

}  // namespace last_fm_session_test
