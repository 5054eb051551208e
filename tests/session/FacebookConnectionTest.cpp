// The Facebook sign-in over the Facebook client stand-in, the device accounts and zarn-service.
#include "Classes/session/ZMFacebookConnection.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/api/CoreAnalytics.h"
#include "Classes/session/ZMFacebookUser.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/AccountStore.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Device.h"
#include "platform/vendor/crash/CrashReporter.h"
#include "platform/vendor/facebook/LegacyFacade.h"
#include "platform/vendor/facebook/LoginPage.h"
#include "platform/vendor/facebook/Session.h"
#include "service/Service.h"
#include "tests/session/RecordingAlerts.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using facebook::Session;

// Records every delegate call as a string, with the token revealed, so a test can compare the
// whole sequence of calls in order.
class RecordingDelegate : public ZMFacebookConnectionDelegate {
public:
  void facebookConnectionDidConnectToFacebook() override { events.push_back("connected"); }
  void facebookConnectionDidDisconnectFromFacebook() override { events.push_back("disconnected"); }
  void facebookConnectionDidReceiveSessionToken(const ns::Secret& token, const std::string& zarnID) override {
    events.push_back("session " + token.reveal() + " " + zarnID);
  }
  std::vector<std::string> events;
};

// How often each block of one connect call ran.
struct Blocks {
  int completed = 0;
  int failed = 0;
  int cancelled = 0;
  // A total above zero means the connect call has ended. Tests expect exactly one so that no
  // second block runs later.
  int total() const { return completed + failed + cancelled; }
};

// Builds the {"error": ...} envelope of a Graph error reply.
ns::Value graphError(ns::Value error) { return ns::Value{{"error", std::move(error)}}; }
facebook::Error throttling() {
  // Graph code 4 is classified as Throttling, which the connection counts against its retry
  // budget.
  return facebook::Error::fromGraphReply(400,
                                         graphError({{"code", 4}, {"message", "Application request limit reached"}}));
}

class FacebookConnectionTest : public zarn::test::EnvironmentTest {
protected:
  // Each test gets a fresh local service, a fresh connection, and recording alerts and analytics
  // that capture what the connection shows and reports.
  zarn::service::Service& service = zarn::test::LocalService::start();
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  std::shared_ptr<ZMFacebookConnection> connection = std::make_shared<ZMFacebookConnection>();
  std::shared_ptr<zarn::test::RecordingAlerts> alerts = zarn::test::RecordingAlerts::install();
  std::shared_ptr<RecordingCoreAnalytics> analytics = RecordingCoreAnalytics::install();

  // The delegate is set before any test connects, so no delegate call is missed.
  void SetUp() override { connection->setDelegate(delegate); }

  Session& session() { return Session::activeSession(); }
  // Counts the open requests the session has recorded. Both a first opening and every retry
  // reopening add one.
  std::size_t opens() { return session().openRequestsForTesting().size(); }
  ns::WallTime inOneHour() { return env.clock().now() + 1h; }

  // The person approves on Facebook's sign-in page, and Facebook's return link reaches the session
  // as the application hands it on; the token Facebook gave.
  // As `account` (a profile of service/fixtures/graph/me/), or the usual profile.
  std::string approveOnFacebooksPage(std::string_view account = {}) {
    // The page is closed before it is approved, and the return link that approve produces is
    // handed to the session the way the application would. The result is the token the session
    // then holds. If no page is on show, the test fails and an empty string is returned.
    const auto page = facebook::LoginPage::onShow();
    if (!page) {
      ADD_FAILURE() << "no Facebook sign-in page is on show";
      return {};
    }
    page->close();
    const auto returnLink = page->approve(account);
    // Fails when approve yields no link, and also when the session refuses the link.
    EXPECT_TRUE(returnLink && session().handleOpenURL(returnLink->reveal()));
    return session().accessToken().reveal();
  }

  // Starts a connect call; the blocks it ran are counted in the returned record.
  std::shared_ptr<Blocks> connect(std::optional<std::string> source = std::nullopt) {
    // The three blocks share one Blocks record through a shared_ptr, so the counts outlive this
    // call and whichever block runs can be read afterwards.
    auto blocks = std::make_shared<Blocks>();
    connection->connectWithCompletionBlock([blocks] { ++blocks->completed; }, [blocks] { ++blocks->failed; },
                                           [blocks] { ++blocks->cancelled; }, source);
    return blocks;
  }
  // A connect call that waits for the user at Facebook's sign-in (the device answered, 0.1 s passed).
  std::shared_ptr<Blocks> connectToTheSignIn() {
    // runUntilIdle lets the device-account request answer. Then the 100 ms delay passes, after
    // which the session opens with its interface and waits at the sign-in.
    auto blocks = connect();
    env.runUntilIdle();
    env.fastForwardBy(100ms);
    EXPECT_TRUE(session().isWaitingForLoginForTesting());
    return blocks;
  }
  // Runs until the connect call ended.
  void waitFor(const std::shared_ptr<Blocks>& blocks) {
    // runUntil is true only if some block ran. runUntilIdle then drains follow-up work such as
    // delegate calls and alerts.
    EXPECT_TRUE(env.runUntil([&] { return blocks->total() > 0; }));
    env.runUntilIdle();
  }
  // The user answers every "Error" alert on show.
  static void tapOK() {
    for (const auto& alert : ui::AlertView::visibleAlerts()) {
      // Dismissing earlier alerts keeps them from being counted by errorAlerts in a later step or
      // case.
      if (alert->title() == "Error") alert->pressButtonWithTitle("OK");
    }
  }
  // The plain "Error" alerts on show, by message.
  static std::vector<std::string> errorAlerts() {
    std::vector<std::string> messages;
    for (const auto& alert : ui::AlertView::visibleAlerts()) {
      if (alert->title() == "Error") {
        // Each "Error" alert's cancel button must be titled OK.
        EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "OK");
        messages.push_back(alert->message());
      }
    }
    return messages;
  }
};

TEST_F(FacebookConnectionTest, BeforeSystemVersion6TheSessionOpensAtOnceWithItsInterface) {
  // With system version 5.1, connect skips the device accounts and the delay, and opens at once
  // with the interface allowed and three read permissions.
  auto profile = ui::DeviceProfile::phone320x480at2();
  profile.systemVersion = "5.1";
  ui::useDeviceProfile(profile);
  connect();
  EXPECT_EQ(session().openRequestsForTesting(),
            (std::vector<Session::OpenRequest>{{{"email", "user_about_me", "user_birthday"}, true}}));
  EXPECT_TRUE(sys::AccountStore::accessRequestsForTesting().empty());
}

TEST_F(FacebookConnectionTest, FromSystemVersion6ARefusedAccountRequestStillOpensTheSession) {
  // From version 6 on, the device accounts are asked first, with a wider permission list. Even a
  // refusal leads to an interactive open. The 99 ms and 1 ms steps pin the delay to exactly 100
  // ms.
  sys::AccountStore::setAccessAnswerForTesting(sys::AccountStore::AccessAnswer::Refused);
  connect();
  env.runUntilIdle();
  const auto requests = sys::AccountStore::accessRequestsForTesting();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].accountType, sys::kAccountTypeFacebook);
  EXPECT_EQ(requests[0].options,
            (sys::FacebookAccessOptions{Session::defaultAppID(),
                                        {"email", "user_birthday", "user_interests", "user_likes", "read_friendlists"},
                                        sys::FacebookAudience::Everyone}));
  env.fastForwardBy(99ms);
  EXPECT_EQ(opens(), 0u);
  env.fastForwardBy(1ms);
  ASSERT_EQ(opens(), 1u);
  EXPECT_TRUE(session().openRequestsForTesting()[0].allowLoginUI);
}

TEST_F(FacebookConnectionTest, ASignInFetchesTheProfileAndTellsTheDelegateAndTheCallerOnce) {
  // The full path: the token opens the session, /me is fetched with the Bearer header, userInfo is
  // filled, the delegate hears "connected", and the completion runs once. Analytics time the login
  // with its source, and the log only says the token is set.
  auto blocks = connect("settings");
  env.runUntilIdle();
  env.fastForwardBy(100ms);
  session().openWithTokenForTesting(ns::Secret("fb-token-1"), inOneHour());
  waitFor(blocks);

  EXPECT_EQ(blocks->completed, 1);
  EXPECT_EQ(blocks->total(), 1);
  EXPECT_EQ(delegate->events, std::vector<std::string>{"connected"});
  EXPECT_TRUE(connection->isConnected());
  ASSERT_NE(connection->userInfo(), nullptr);
  EXPECT_EQ(connection->userInfo()->facebookID, "100004729251734");
  EXPECT_EQ(connection->userInfo()->emailAddress, "maren.oslund@example.com");
  EXPECT_EQ(service.requestsTo("/me").at(0).header("Authorization"), "Bearer fb-token-1");
  EXPECT_EQ(connection->facebookAccessToken().reveal(), "fb-token-1");
  EXPECT_TRUE(env.logs().contains("facebook access token: (set)"));
  EXPECT_EQ(analytics->reports(), (std::vector<std::string>{"logEvent facebook_login source=settings timed",
                                                            "endTimedEvent facebook_login result=success"}));
  // Every log line is scanned, so the token may appear in none of them.
  for (const auto& line : env.logs().lines()) EXPECT_EQ(line.find("fb-token-1"), std::string::npos) << line;
}

TEST_F(FacebookConnectionTest, AUserWhoCancelsSeesNoAlertAndTheCallerHearsOneFailure) {
  // A cancel returned through the link ends the call as one failure with no alert. The reason goes
  // to the log and to a crash breadcrumb.
  auto blocks = connectToTheSignIn();
  EXPECT_TRUE(session().handleOpenURL(Session::returnURLScheme() +
                                      "://authorize?error=access_denied&error_reason=user_denied"));
  env.runUntilIdle();
  EXPECT_EQ(blocks->failed, 1);
  EXPECT_EQ(blocks->total(), 1);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  EXPECT_TRUE(env.logs().contains("user cancelled login"));
  EXPECT_EQ(crash::Reporter::shared().breadcrumbs(),
            std::vector<std::string>{"FB Login Failed. Error: The user cancelled the Facebook sign-in."});
}

TEST_F(FacebookConnectionTest, AProfileRefusedWithCode190ReopensTwiceThenFailsOnce) {
  // Every /me reply carries code 190, which is reopen-worthy. The connection reopens from the
  // cached token and fetches again twice, then fails: 3 opens, 3 /me requests, a retry count of 2,
  // and no alert.
  service.replaceFixture("GET", "/me", "graph/me/expired-token.json", 400);
  auto blocks = connectToTheSignIn();
  session().openWithTokenForTesting(ns::Secret("stale-token"), inOneHour());
  waitFor(blocks);

  EXPECT_EQ(opens(), 3u);  // the first opening and two reopenings from the cached token
  EXPECT_EQ(service.requestsTo("/me").size(), 3u);
  EXPECT_EQ(blocks->failed, 1);
  EXPECT_EQ(blocks->total(), 1);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  EXPECT_EQ(connection->numOfFBLoginRetries(), 2);
}

TEST_F(FacebookConnectionTest, AProfileFailureWithoutAGraphCodeIsASignInError) {
  struct Case {
    const char* name;
    std::optional<zarn::service::Fault> fault;
  };
  for (const Case& c :
       {Case{"server error", zarn::service::Fault::status(500)}, Case{"network", zarn::service::Fault::dropped()}}) {
    SCOPED_TRACE(c.name);
    service.replaceFixture("GET", "/me", "graph/me/error-without-code.json");
    service.clearFaults();
    service.inject("GET", "/me", *c.fault);
    // Clears the previous case's alert, so errorAlerts sees exactly the one this case raises.
    tapOK();
    auto blocks = connectToTheSignIn();
    session().openWithTokenForTesting(ns::Secret("fb-token"), inOneHour());
    waitFor(blocks);
    EXPECT_EQ(blocks->failed, 1);
    EXPECT_EQ(blocks->total(), 1);
    EXPECT_EQ(errorAlerts(), std::vector<std::string>{std::string(ZMFacebookConnection::kFacebookErrorMessage)});
    EXPECT_TRUE(env.logs().contains("Unexpected error:"));
    EXPECT_EQ(crash::Reporter::shared().breadcrumbs().back().rfind("FB Login Failed. Error: ", 0), 0u);
    // Without this, the next case would start from the still-open session and its cached token.
    session().closeAndClearTokenInformation();
  }
}

TEST_F(FacebookConnectionTest, AProfileWithoutAResultShowsTheRequestFailedAlert) {
  // A /me reply without a result ends as a failure with the request-failed alert. No userInfo is
  // kept, no delegate call is made, and the analytics list holds only this end event.
  service.replaceFixture("GET", "/me", "graph/me/no-result.json");
  auto blocks = connectToTheSignIn();
  session().openWithTokenForTesting(ns::Secret("fb-token"), inOneHour());
  waitFor(blocks);
  EXPECT_EQ(blocks->failed, 1);
  ASSERT_EQ(alerts->shown.size(), 1u);
  EXPECT_EQ(alerts->shown[0].alert, "request-failed");
  EXPECT_EQ(analytics->reports(),
            std::vector<std::string>{"endTimedEvent facebook_5login result=zarnSessionRequestFailed"});
  EXPECT_EQ(connection->userInfo(), nullptr);
  EXPECT_TRUE(delegate->events.empty());
}

TEST_F(FacebookConnectionTest, Subcode458DisconnectsAndSaysTheAppWasRemoved) {
  int loggedOut = 0;
  auto observer =
      ns::NotificationCenter::defaultCenter().addObserver(kFacebookLoggedOutNotification, [&](auto&) { ++loggedOut; });
  auto blocks = connectToTheSignIn();
  // Code 190 with subcode 458 does not reopen, unlike the 190 profile failure above. It posts the
  // logged-out notification once, tells the delegate it disconnected, shows the app-removed alert
  // and fails once.
  session().failWithErrorForTesting(facebook::Error::fromGraphReply(
      400,
      graphError({{"code", 190}, {"error_subcode", 458}, {"message", "The user has not authorized application"}})));
  env.runUntilIdle();
  EXPECT_EQ(loggedOut, 1);
  EXPECT_EQ(delegate->events, std::vector<std::string>{"disconnected"});
  EXPECT_EQ(errorAlerts(), std::vector<std::string>{std::string(ZMFacebookConnection::kAppRemovedMessage)});
  EXPECT_EQ(blocks->failed, 1);
  EXPECT_EQ(blocks->total(), 1);
  EXPECT_EQ(opens(), 1u);  // no retry
}

TEST_F(FacebookConnectionTest, TheRetryBudgetIsSharedAcrossConnectsAndRestoredByAProfile) {
  // Two throttled sign-ins reopen the session and spend the budget.
  auto first = connectToTheSignIn();
  // The retry budget belongs to the connection, not to one connect call. After two throttling
  // errors the session has been opened 3 times, the first call has failed once, and no alert is
  // shown.
  session().failWithErrorForTesting(throttling());
  env.runUntilIdle();
  session().failWithErrorForTesting(throttling());
  env.runUntilIdle();
  EXPECT_EQ(opens(), 3u);
  EXPECT_EQ(first->failed, 1);
  EXPECT_TRUE(errorAlerts().empty());

  // A later connect meets the next throttling error with the alert at once.
  auto second = connectToTheSignIn();
  const std::size_t opensBefore = opens();
  // The budget is spent, so this throttling error reopens nothing and goes straight to the alert.
  session().failWithErrorForTesting(throttling());
  env.runUntilIdle();
  EXPECT_EQ(opens(), opensBefore);
  EXPECT_EQ(second->failed, 1);
  EXPECT_EQ(errorAlerts(), std::vector<std::string>{std::string(ZMFacebookConnection::kFacebookErrorMessage)});

  // A profile that arrives restores the budget: the next throttling error reopens again.
  tapOK();
  auto third = connectToTheSignIn();
  // A profile that arrives resets numOfFBLoginRetries to 0, and the next throttling error reopens
  // again without an alert.
  session().openWithTokenForTesting(ns::Secret("fb-token"), inOneHour());
  waitFor(third);
  EXPECT_EQ(third->completed, 1);
  EXPECT_EQ(connection->numOfFBLoginRetries(), 0);
  // Closing and clearing forces the fourth connect back through the interactive sign-in instead of
  // the cached token.
  session().closeAndClearTokenInformation();
  auto fourth = connectToTheSignIn();
  session().failWithErrorForTesting(throttling());
  env.runUntilIdle();
  EXPECT_TRUE(errorAlerts().empty());
  EXPECT_TRUE(session().isWaitingForLoginForTesting());  // reopened
  EXPECT_EQ(fourth->failed, 1);
}

TEST_F(FacebookConnectionTest, ALaterReconnectNeverRunsAnEarlierConnectsBlocksAgain) {
  auto blocks = connectToTheSignIn();
  session().openWithTokenForTesting(ns::Secret("first-token"), inOneHour());
  waitFor(blocks);
  ASSERT_EQ(blocks->completed, 1);
  // The older facade is created for the connection and reused. Later sign-ins update its token and
  // expiration instead of replacing it.
  const auto facade = connection->facebookDeprecated();
  ASSERT_NE(facade, nullptr);
  EXPECT_EQ(facade->appId(), Session::defaultAppID());
  EXPECT_EQ(facade->accessToken().reveal(), "first-token");

  // The silent reconnect at start-up opens from the cached token and fetches the profile again.
  EXPECT_TRUE(connection->attemptSilentFacebookConnection());
  EXPECT_TRUE(env.runUntil([&] { return service.requestsTo("/me").size() == 2; }));
  env.runUntilIdle();
  EXPECT_EQ(blocks->total(), 1);
  EXPECT_EQ(session().openRequestsForTesting().back().allowLoginUI, false);

  // A new sign-in with another token: the older facade follows it.
  session().closeAndClearTokenInformation();
  auto again = connectToTheSignIn();
  session().openWithTokenForTesting(ns::Secret("second-token"), inOneHour() + 1h);
  waitFor(again);
  EXPECT_EQ(connection->facebookDeprecated(), facade);
  EXPECT_EQ(facade->accessToken().reveal(), "second-token");
  EXPECT_EQ(facade->expirationDate(), inOneHour() + 1h);
  EXPECT_EQ(blocks->total(), 1);
}

TEST_F(FacebookConnectionTest, ANewerConnectEndsTheOneItReplacesAsAFailure) {
  // The second connect ends the first as one failure before the first's delayed open ran, so only
  // the second's open is recorded.
  auto first = connect();
  auto second = connectToTheSignIn();
  EXPECT_EQ(first->failed, 1);
  EXPECT_EQ(second->total(), 0);
  EXPECT_EQ(opens(), 1u);  // the first connect's pending opening was replaced too

  // Missing blocks are refused and change nothing.
  connection->connectWithCompletionBlock(
      nullptr, [] {}, [] {}, std::nullopt);
  EXPECT_TRUE(env.logs().contains("***ZMFacebookSession: Failed to connect. Completion block is NULL!"));
  EXPECT_EQ(second->total(), 0);
}

TEST_F(FacebookConnectionTest, DisconnectClosesTheSessionTellsTheDelegateAndPostsOnce) {
  int loggedOut = 0;
  auto observer =
      ns::NotificationCenter::defaultCenter().addObserver(kFacebookLoggedOutNotification, [&](auto&) { ++loggedOut; });
  auto blocks = connectToTheSignIn();
  session().openWithTokenForTesting(ns::Secret("fb-token"), inOneHour());
  waitFor(blocks);
  // disconnect clears the connection's token and userInfo, tells the delegate, and posts the
  // logged-out notification once. It also clears the cached token, so the silent reconnect
  // afterwards returns false.
  connection->disconnect();
  env.runUntilIdle();
  EXPECT_FALSE(connection->isConnected());
  EXPECT_EQ(connection->userInfo(), nullptr);
  EXPECT_TRUE(connection->facebookAccessToken().empty());
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"connected", "disconnected"}));
  EXPECT_EQ(loggedOut, 1);
  EXPECT_FALSE(connection->attemptSilentFacebookConnection());  // the cached token is gone too
}

TEST_F(FacebookConnectionTest, RenewalAsksForTheLastDeviceAccountAndOnlyLogsTheAnswer) {
  const sys::Account older{"acc-1", std::string(sys::kAccountTypeFacebook), "maren.old"};
  const sys::Account newer{"acc-2", std::string(sys::kAccountTypeFacebook), "maren"};
  sys::AccountStore::addAccountForTesting(older);
  sys::AccountStore::addAccountForTesting(newer);
  // Before any access grant the store shows no accounts, so there is nothing to renew.
  connection->renewFacebookCredentials();  // no access yet: no account to renew
  env.runUntilIdle();
  EXPECT_TRUE(sys::AccountStore::renewalsForTesting().empty());

  connect();  // access granted: the device holds accounts
  env.runUntilIdle();
  // The last account added, here newer, is the one renewed and kept as facebookAccount. The
  // renewal result only reaches the log.
  connection->renewFacebookCredentials();
  env.runUntilIdle();
  EXPECT_EQ(sys::AccountStore::renewalsForTesting(), std::vector<sys::Account>{newer});
  EXPECT_EQ(connection->facebookAccount(), newer);
  EXPECT_TRUE(env.logs().contains("Renew credential succeeded."));

  sys::AccountStore::setRenewAnswerForTesting(sys::CredentialRenewResult::Failed);
  connection->renewFacebookCredentials();
  env.runUntilIdle();
  EXPECT_TRUE(
      env.logs().contains("Renew Facebook Credentials Failed: The account's credentials could not be renewed."));
}

TEST_F(FacebookConnectionTest, TheProfilePicturesAreOnTheGraphHost) {
  // Picture URLs are built from the configured Graph base and the facebookID. With no id set there
  // is none.
  ns::Settings::setForTesting("facebookGraphBaseUrl", "https://graph.facebook.com");
  ZMFacebookUser user;
  EXPECT_FALSE(user.headshotUrl().has_value());
  user.facebookID = "100004729251734";
  EXPECT_EQ(user.headshotUrl()->absoluteString(), "https://graph.facebook.com/100004729251734/picture");
  EXPECT_EQ(user.largeImageUrl()->absoluteString(), "https://graph.facebook.com/100004729251734/picture?type=large");
  user.facebookID = "1/../me";
  // The id is percent-encoded as one path segment, so '/' becomes %2F and the URL keeps the
  // /{id}/picture shape.
  EXPECT_EQ(user.headshotUrl()->absoluteString(), "https://graph.facebook.com/1%2F..%2Fme/picture");
  EXPECT_FALSE(ZMFacebookConnection::isUserFromMENA());
}

// The session facade's forwards, and the exchange of the Facebook token for the service's session.
class FacebookExchangeTest : public FacebookConnectionTest {
protected:
  ZMSession& facade() { return ZMSession::sharedInstance(); }

  // Connected through the facade's silent reconnect with a cached token.
  void connectSilently(const std::string& token) {
    // Caches a token, connects through the session facade's silent path, and checks that the
    // facade reports the connection and that token.
    Session::cacheTokenForTesting(ns::Secret(token), inOneHour());
    EXPECT_TRUE(facade().attemptSilentFacebookConnection());
    env.runUntilIdle();
    EXPECT_TRUE(facade().isConnectedToFacebook());
    EXPECT_EQ(facade().facebookAccessToken().reveal(), token);
  }
};

TEST_F(FacebookExchangeTest, TheServiceSessionFollowsTheReplyAndOnlyAWholeOneSignsIn) {
  struct Case {
    const char* name;
    std::optional<std::string> fixture;
    int status;
    bool success;
    std::int64_t errorCode;
    std::optional<std::string> errorDescription;
  };
  // An exchange succeeds only when the reply carries a whole session: a 200 without a session
  // token fails with code -1. A 404 fails with code 404 and its description, but still hands back
  // the reply's found_email field.
  const std::vector<Case> cases = {
      {"signed in", std::nullopt, 200, true, 0, std::nullopt},
      {"no account", "v1/user/facebookAuthentication/not-found.json", 404, false, 404,
       "No Zarn account is linked to this Facebook account."},
      {"no session token", "v1/user/facebookAuthentication/without-session-token.json", 200, false, -1, std::nullopt},
  };
  connectSilently("fb-exchange-token");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Logging out and connecting again for each case keeps the previous case's sign-in from
    // carrying over.
    facade().logoutAndWipeUserData();
    connectSilently("fb-exchange-token");
    if (c.fixture) service.replaceFixture("POST", "/v1/user/facebookAuthentication.json", *c.fixture, c.status);
    // Clearing the recorded requests makes the count below cover only this case's exchange.
    service.clearRequests();
    int signedIn = 0;
    auto observer = ns::NotificationCenter::defaultCenter().addObserver(kZMUserDidLogInToZarnNotification,
                                                                        [&](auto&) { ++signedIn; });
    struct Outcome {
      bool success;
      ns::Value result;
      std::optional<zarn::Error> error;
    };
    std::optional<Outcome> outcome;
    facade().authenticationFromFacebookWithCompletion(
        [&](bool success, const ns::Value& result, const std::optional<zarn::Error>& error) {
          EXPECT_FALSE(outcome.has_value()) << "completed twice";
          outcome = Outcome{success, result, error};
        });
    ASSERT_TRUE(env.runUntil([&] { return outcome.has_value(); }));

    const auto sent = service.requestsTo("/v1/user/facebookAuthentication.json");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    // The POST body holds only the Facebook token, and the private-key header is present.
    EXPECT_EQ(sent[0].jsonBody(), (ns::Value{{"accessToken", "fb-exchange-token"}}));
    EXPECT_TRUE(sent[0].header("X-ZARN-Private-Key").has_value());

    EXPECT_EQ(outcome->success, c.success);
    EXPECT_EQ(facade().isLoggedIntoZARN(), c.success);
    EXPECT_EQ(signedIn, c.success ? 1 : 0);
    EXPECT_EQ(outcome->error.has_value(), !c.success);
    if (outcome->error) {
      EXPECT_EQ(outcome->error->code(), c.errorCode);
      if (c.errorDescription) {
        EXPECT_EQ(outcome->error->localizedDescription(), c.errorDescription);
      }
    }
    if (c.success) {
      EXPECT_EQ(facade().zarnID(), "5521907");
      EXPECT_EQ(facade().sessionToken().reveal(), "7c1d2e9a-4b6f-4f0e-9a51-3d8c2b7e6f10");
      EXPECT_TRUE(facade().hasEverLoggedInBefore());
      EXPECT_EQ(outcome->result["user"]["id"], "5521907");
    }
    if (c.status == 404) {
      EXPECT_EQ(outcome->result["found_email"], true);
    }
  }
  // Neither the service session token nor the Facebook token may appear in any log line.
  for (const auto& line : env.logs().lines()) {
    EXPECT_EQ(line.find("7c1d2e9a-4b6f-4f0e-9a51-3d8c2b7e6f10"), std::string::npos) << line;
    EXPECT_EQ(line.find("fb-exchange-token"), std::string::npos) << line;
  }
}

TEST_F(FacebookExchangeTest, AFailedExchangeRequestEndsWithItsErrorAndNoSession) {
  // A dropped exchange request completes with a null result, an error and no sign-in. Analytics
  // record the session request as failed.
  connectSilently("fb-token");
  service.inject("POST", "/v1/user/facebookAuthentication.json", zarn::service::Fault::dropped());
  std::optional<bool> success;
  facade().authenticationFromFacebookWithCompletion(
      [&](bool ok, const ns::Value& result, const std::optional<zarn::Error>& error) {
        EXPECT_TRUE(result.is_null());
        EXPECT_TRUE(error.has_value());
        success = ok;
      });
  ASSERT_TRUE(env.runUntil([&] { return success.has_value(); }));
  EXPECT_FALSE(*success);
  EXPECT_FALSE(facade().isLoggedIntoZARN());
  EXPECT_EQ(analytics->reports().back(), "endTimedEvent facebook_5login result=zarnSessionRequestFailed");
}

TEST_F(FacebookExchangeTest, ATokenTheServiceCallsInvalidIsForgottenSoTheNextTryAsksFacebookAgain) {
  // Kept, the refused token would be sent again at every try and refused again, for as long as it lives.
  struct Case {
    const char* fixture;
    int status;
    bool forgotten;
  };
  // A 401 invalid-token reply makes the facade forget the token and disconnect. A 404 keeps both,
  // so the silent reconnect still works in that case.
  for (const Case& c : std::vector<Case>{{"v1/user/facebookAuthentication/invalid-token.json", 401, true},
                                         {"v1/user/facebookAuthentication/not-found.json", 404, false}}) {
    SCOPED_TRACE(c.fixture);
    connectSilently("fb-refused-token");
    service.replaceFixture("POST", "/v1/user/facebookAuthentication.json", c.fixture, c.status);
    std::optional<bool> success;
    facade().authenticationFromFacebookWithCompletion(
        [&](bool ok, const ns::Value&, const std::optional<zarn::Error>&) { success = ok; });
    ASSERT_TRUE(env.runUntil([&] { return success.has_value(); }));
    env.runUntilIdle();
    EXPECT_FALSE(*success);
    EXPECT_EQ(facade().isConnectedToFacebook(), !c.forgotten);
    EXPECT_EQ(facade().facebookAccessToken().empty(), c.forgotten);
    // The next open finds no cached token: with the interface allowed it would ask Facebook's page.
    EXPECT_EQ(facade().attemptSilentFacebookConnection(), !c.forgotten);
    env.runUntilIdle();
  }
}

TEST_F(FacebookExchangeTest, LinkingSignsInToFacebookFirstAndLinksTheProfilesId) {
  bool signedIn = false;
  // Linking needs a signed-in service account first.
  facade().loginWithEmail(
      "fan@example.com", ns::Secret("correct-horse"), [&] { signedIn = true; }, [](const zarn::Error&) { FAIL(); });
  ASSERT_TRUE(env.runUntil([&] { return signedIn; }));

  std::optional<int> status;
  facade().linkFacebookAccount([&](bool, int s, const std::optional<zarn::Error>&) { status = s; });
  env.runUntilIdle();
  // The account request and the 100 ms delay bring up Facebook's page. Its approval then yields
  // the token that the LinkAccount request carries as a query parameter.
  env.fastForwardBy(100ms);
  const std::string token = approveOnFacebooksPage("fay-fan");  // fan's own, held by no account yet
  ASSERT_TRUE(env.runUntil([&] { return status.has_value(); }));

  EXPECT_EQ(status, ZMSession::kLinkStatusSuccess);
  const auto sent = service.requestsTo("/v1/user/LinkAccount.json");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].query("facebookToken"), token);
  // The user defaults map the signed-in address to the linked profile's id.
  EXPECT_EQ(ns::UserDefaults::standard().dictionaryForKey(kLinkedAccountInfoKey),
            (ns::Value{{"fan@example.com", "100007731900412"}}));
  EXPECT_TRUE(facade().isCurrentLoggedInAccountLinkedToFacebook());
}

TEST_F(FacebookExchangeTest, ALinkWhoseProfileFailedSignsInAgainWhenTriedOnceMore) {
  // The network gone while linking: Facebook's token arrives, the profile does not. The session stays
  // open on the cached token, but without a profile there is no Facebook id to record the link under.
  bool signedIn = false;
  facade().loginWithEmail(
      "fan@example.com", ns::Secret("correct-horse"), [&] { signedIn = true; }, [](const zarn::Error&) { FAIL(); });
  ASSERT_TRUE(env.runUntil([&] { return signedIn; }));
  service.inject("GET", "/me", zarn::service::Fault::dropped());
  std::optional<int> status;
  // Each try resets status first, so the wait below sees only this try's answer. It then passes
  // the account request and the 100 ms delay, as a first sign-in needs.
  const auto link = [&] {
    status.reset();
    facade().linkFacebookAccount([&](bool, int s, const std::optional<zarn::Error>&) { status = s; });
    env.runUntilIdle();
    env.fastForwardBy(100ms);
  };
  link();
  const std::string token = approveOnFacebooksPage("fay-fan");  // fan's own, held by no account yet
  ASSERT_TRUE(env.runUntil([&] { return status.has_value(); }));
  EXPECT_EQ(status, ZMSession::kLinkStatusFacebookConnectionFailed);
  EXPECT_TRUE(facade().isConnectedToFacebook());
  tapOK();

  // The network back: the second try reopens the session from its cached token, with no page to
  // sign in on, fetches the profile and links under its id.
  service.clearFaults();
  service.clearRequests();
  // The second try adds exactly one open, from the cached token, shows no page and fetches /me
  // once.
  const std::size_t opensBefore = opens();
  link();
  ASSERT_TRUE(env.runUntil([&] { return status.has_value(); }));
  EXPECT_EQ(status, ZMSession::kLinkStatusSuccess);
  EXPECT_EQ(opens(), opensBefore + 1);
  EXPECT_FALSE(facebook::LoginPage::onShow()) << "a sign-in page was shown";
  EXPECT_EQ(service.requestsTo("/me").size(), 1u);
  const auto sent = service.requestsTo("/v1/user/LinkAccount.json");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].query("facebookToken"), token);
  EXPECT_EQ(ns::UserDefaults::standard().dictionaryForKey(kLinkedAccountInfoKey),
            (ns::Value{{"fan@example.com", "100007731900412"}}));
  EXPECT_TRUE(facade().isCurrentLoggedInAccountLinkedToFacebook());
}

TEST_F(FacebookExchangeTest, TheOlderExchangeSignsInOverTheSecureBase) {
  // The older exchange signs in through the facebookauth.json path.
  connectSilently("fb-token");
  std::optional<bool> success;
  facade().loginFromFacebookWithCompletion([&](bool ok, const std::optional<zarn::Error>&) { success = ok; });
  ASSERT_TRUE(env.runUntil([&] { return success.has_value(); }));
  EXPECT_TRUE(*success);
  EXPECT_EQ(service.requestsTo("/v1/user/facebookauth.json").size(), 1u);
  EXPECT_TRUE(facade().isLoggedIntoZARN());
}

}  // namespace
