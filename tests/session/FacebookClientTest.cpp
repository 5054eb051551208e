// The Facebook client stand-in (session, Graph calls, errors, older facade) and the device accounts.
#include <gtest/gtest.h>

#include <filesystem>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Secret.h"
#include "platform/foundation/Singleton.h"
#include "platform/system/AccountStore.h"
#include "platform/ui/Application.h"
#include "platform/vendor/facebook/GraphRequest.h"
#include "platform/vendor/facebook/LegacyFacade.h"
#include "platform/vendor/facebook/Session.h"
#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using facebook::ErrorCategory;
using facebook::Session;
using facebook::SessionState;

// One call of the session handler: the state it reported and its error, if any. Tests read these
// in the order the handler ran.
struct Report {
  SessionState state;
  std::optional<facebook::Error> error;
};

class FacebookClientTest : public zarn::test::EnvironmentTest {
protected:
  // Every helper goes through the process-wide active session, so the opens, return links and
  // token checks in one test all act on the same object.
  Session& session() { return Session::activeSession(); }

  // Opens the session and collects what its handler hears.
  bool open(bool allowLoginUI) {
    // The returned bool is the open call's immediate answer. The handler's reports arrive only
    // when the environment runs queued work, which is why the tests call runUntilIdle before
    // reading reports. The two permissions asked for here are the ones the interactive test finds
    // in the sign-in page's scope.
    return session().openActiveSessionWithReadPermissions(
        {"email", "user_about_me"}, allowLoginUI,
        [this](Session&, SessionState state, const std::optional<facebook::Error>& error) {
          reports.push_back({state, error});
        });
  }
  // Builds a link in this application's own return scheme. rest carries either a fragment such as
  // "#access_token=...&expires_in=3600" or a query such as "?error=access_denied".
  std::string returnLink(const std::string& rest) { return Session::returnURLScheme() + "://authorize" + rest; }
  // Taken from the environment's clock, the same clock the session uses when it turns
  // expires_in=3600 into an expiration date. That is why the interactive test can compare the two
  // exactly.
  ns::WallTime inOneHour() { return env.clock().now() + std::chrono::hours(1); }

  // Filled by the handler that open registers. Tests that loop over cases clear it each time,
  // because the fixture and the session persist across the loop.
  std::vector<Report> reports;
};

TEST_F(FacebookClientTest, ACachedTokenOpensAtOnceAndNothingElseDoes) {
  // With no cached token and no interface allowed, open returns false, never calls the handler,
  // and leaves the state at Created.
  EXPECT_FALSE(open(false));  // no token, no interface: nothing happens
  env.runUntilIdle();
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(session().state(), SessionState::Created);

  // The token lives exactly 10 s, so fast-forwarding by 10 s below lands the clock on the
  // expiration itself.
  Session::cacheTokenForTesting(ns::Secret("cached-token"), env.clock().now() + std::chrono::seconds(10));
  EXPECT_TRUE(open(false));
  // The handler is dispatched rather than called inline, even when a cached token lets the open
  // succeed during the call.
  EXPECT_TRUE(reports.empty());  // never before the call returns
  env.runUntilIdle();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].state, SessionState::Open);
  EXPECT_TRUE(session().isOpen());
  EXPECT_EQ(session().accessToken().reveal(), "cached-token");
  // The session records each open with its permissions and its allowLoginUI flag, so the exact
  // arguments can be compared.
  EXPECT_EQ(session().openRequestsForTesting().back(), (Session::OpenRequest{{"email", "user_about_me"}, false}));

  // An expired token does not open; closing forgets the cached one.
  env.fastForwardBy(std::chrono::seconds(10));
  // Now equals the expiration, and open refuses. A token that expires at this very instant counts
  // as expired.
  EXPECT_FALSE(open(false));
  Session::cacheTokenForTesting(ns::Secret("cached-token"), inOneHour());
  // A fresh token is cached first, so the false result below can only come from
  // closeAndClearTokenInformation wiping the cache.
  session().closeAndClearTokenInformation();
  EXPECT_FALSE(open(false));
  EXPECT_TRUE(session().accessToken().empty());
}

TEST_F(FacebookClientTest, AnInteractiveSignInLeavesTheAppAndEndsWithTheReturnLink) {
  // Interactive open returns false because the outcome waits on the user. The sign-in page is
  // handed to the shared application, which records each URL it is asked to open.
  EXPECT_FALSE(open(true));
  ASSERT_EQ(ui::Application::sharedApplication().openedURLs().size(), 1u);
  const std::string page = ui::Application::sharedApplication().openedURLs()[0];
  // rfind with position 0 tests for a prefix: the OAuth dialog address followed by this
  // application's default id.
  EXPECT_EQ(page.rfind("https://m.facebook.com/dialog/oauth?client_id=" + Session::defaultAppID(), 0), 0u) << page;
  EXPECT_NE(page.find("scope=email,user_about_me"), std::string::npos) << page;
  // CreatedOpening is the waiting state. Only while in it does a matching return link get
  // accepted.
  EXPECT_EQ(session().state(), SessionState::CreatedOpening);

  // The scheme is not this application's return scheme, so the link is declined and the sign-in
  // keeps waiting.
  EXPECT_FALSE(session().handleOpenURL("fb999://authorize#access_token=x"));  // another application's
  // The token in the fragment is percent-decoded (%2D becomes '-'), and expires_in=3600 is added
  // to the clock's now. The next three assertions check both results.
  EXPECT_TRUE(session().handleOpenURL(returnLink("#access_token=fresh%2Dtoken&expires_in=3600")));
  env.runUntilIdle();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].state, SessionState::Open);
  EXPECT_EQ(session().accessToken().reveal(), "fresh-token");
  EXPECT_EQ(session().expirationDate(), inOneHour());

  // The token is cached for the next launch, sealed: the keychain file never holds it in clear.
  const auto keychainFile = ns::readFile(env.home() / "Library" / "keychain.json");
  // Searching the stored file for the plain token shows it is kept in a form that does not contain
  // it. The open(false) that follows shows the cache still gives the token back.
  ASSERT_TRUE(keychainFile.has_value());
  EXPECT_EQ(keychainFile->find("fresh-token"), std::string::npos);
  EXPECT_TRUE(open(false));

  // A return that no sign-in waits for is ignored.
  EXPECT_FALSE(session().handleOpenURL(returnLink("#access_token=planted&expires_in=3600")));
  env.runUntilIdle();
  EXPECT_EQ(session().accessToken().reveal(), "fresh-token");
}

TEST_F(FacebookClientTest, AReturnLinkWithoutATokenEndsTheSignInAsAFailure) {
  struct Case {
    const char* rest;
    ErrorCategory category;
  };
  // Each case starts a fresh interactive open and answers it with a query error instead of a token
  // fragment. access_denied with user_denied maps to UserCancelled, while server_error maps to
  // FacebookOther. Either way the session ends in ClosedLoginFailed.
  for (const Case& c : {Case{"?error=access_denied&error_reason=user_denied", ErrorCategory::UserCancelled},
                        Case{"?error=server_error", ErrorCategory::FacebookOther}}) {
    SCOPED_TRACE(c.rest);
    reports.clear();
    open(true);
    EXPECT_TRUE(session().handleOpenURL(returnLink(c.rest)));
    env.runUntilIdle();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].state, SessionState::ClosedLoginFailed);
    ASSERT_TRUE(reports[0].error.has_value());
    EXPECT_EQ(reports[0].error->category, c.category);
    EXPECT_FALSE(session().isOpen());
  }
}

TEST_F(FacebookClientTest, ANewerOpenSilencesWhatTheEarlierSessionWouldStillReport) {
  // The first open is given a token and then closed. Only the second open's handler should hear
  // anything: the Closed report of the replaced session is dropped, and the later failure is
  // reported once.
  open(true);
  session().openWithTokenForTesting(ns::Secret("first"), inOneHour());
  session().closeAndClearTokenInformation();  // would report Closed...
  open(true);                                 // ...but a newer open replaced that session
  env.runUntilIdle();
  EXPECT_TRUE(reports.empty());
  session().failWithErrorForTesting(facebook::Error::userCancelledLogin());
  env.runUntilIdle();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].state, SessionState::ClosedLoginFailed);
}

TEST_F(FacebookClientTest, GraphErrorsAreClassifiedByTheirCode) {
  struct Case {
    int status;
    ns::Value body;
    ErrorCategory category;
  };
  // Wraps fields in the {"error": ...} envelope that Graph error replies use.
  auto graph = [](ns::Value error) { return ns::Value{{"error", std::move(error)}}; };
  // Each row pairs an HTTP status and a Graph error body with the category it should get. Where a
  // Graph code is present, it picks the category across statuses 400, 403 and 500. Without a code,
  // the status decides: 503 gives Server, and 404 with a null body gives BadRequest. No row
  // carries a user message, so none notifies the user.
  const std::vector<Case> cases = {
      {400, graph({{"code", 190}, {"error_subcode", 463}}), ErrorCategory::AuthenticationReopenSession},
      {400, graph({{"code", 102}}), ErrorCategory::AuthenticationReopenSession},
      {400, graph({{"code", 4}}), ErrorCategory::Throttling},
      {400, graph({{"code", 613}}), ErrorCategory::Throttling},
      {500, graph({{"code", 2}}), ErrorCategory::Retry},
      {403, graph({{"code", 10}}), ErrorCategory::Permissions},
      {403, graph({{"code", 299}}), ErrorCategory::Permissions},
      {400, graph({{"code", 100}}), ErrorCategory::BadRequest},
      {400, graph({{"code", 2500}}), ErrorCategory::FacebookOther},
      {503, graph({{"message", "down"}}), ErrorCategory::Server},
      {404, nullptr, ErrorCategory::BadRequest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    const auto error = facebook::Error::fromGraphReply(c.status, c.body);
    EXPECT_EQ(error.category, c.category);
    EXPECT_FALSE(error.shouldNotifyUser);
  }
  // A reply that carries error_user_msg sets shouldNotifyUser and copies that text to userMessage.
  // graphErrorValue reads fields inside the error object, while parsedJSONResponse["code"] holds
  // the HTTP status 400, not the Graph code 190.
  const auto error = facebook::Error::fromGraphReply(
      400, graph({{"code", 190}, {"error_subcode", 458}, {"error_user_msg", "Please sign in again."}}));
  EXPECT_EQ(error.graphErrorValue("code"), 190);
  EXPECT_EQ(error.graphErrorValue("error_subcode"), 458);
  EXPECT_EQ(error.parsedJSONResponse["code"], 400);
  EXPECT_TRUE(error.shouldNotifyUser);
  EXPECT_EQ(error.userMessage, "Please sign in again.");
}

class GraphRequestTest : public FacebookClientTest {
protected:
  // Each GraphRequestTest starts the local service that answers the Graph and service requests
  // from fixtures and records what was sent.
  zarn::service::Service& service = zarn::test::LocalService::start();

  struct Answer {
    ns::Value result;
    std::optional<facebook::Error> error;
  };
  std::optional<Answer> requestMe(const std::string& token) {
    // Starts a /me request with the given token and runs the environment until the completion has
    // fired. It returns nullopt only if runUntil gives up first. The EXPECT inside the completion
    // catches a second call. The handle stays in scope until the wait ends.
    std::optional<Answer> answer;
    ns::URLTaskHandle handle = facebook::GraphRequest::requestForMe(ns::Secret(token))
                                   .start([&](const ns::Value& result, const std::optional<facebook::Error>& error) {
                                     EXPECT_FALSE(answer.has_value()) << "answered twice";
                                     answer = Answer{result, error};
                                   });
    env.runUntil([&] { return answer.has_value(); });
    return answer;
  }
};

TEST_F(GraphRequestTest, MeIsAskedWithTheTokenInAHeaderAndAnswersTheProfileOrAGraphError) {
  // The token must travel as a Bearer Authorization header and never appear in the request target.
  auto answer = requestMe("graph-token");
  ASSERT_TRUE(answer.has_value());
  ASSERT_FALSE(answer->error.has_value());
  EXPECT_EQ(answer->result["id"], "100004729251734");
  const auto sent = service.requestsTo("/me");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].header("Authorization"), "Bearer graph-token");
  EXPECT_EQ(sent[0].target.find("graph-token"), std::string::npos);

  // Swapping in the expired-token body with status 400 yields AuthenticationReopenSession, Graph
  // code 190, and Graph's message as localizedDescription.
  service.replaceFixture("GET", "/me", "graph/me/expired-token.json", 400);
  answer = requestMe("graph-token");
  ASSERT_TRUE(answer.has_value() && answer->error.has_value());
  EXPECT_EQ(answer->error->category, ErrorCategory::AuthenticationReopenSession);
  EXPECT_EQ(answer->error->graphErrorValue("code"), 190);
  EXPECT_EQ(answer->error->localizedDescription, "Error validating access token: Session has expired.");

  // A 200 reply without a result gives a null result and no error. Callers must handle this case
  // themselves, as the connection's no-result test shows.
  service.replaceFixture("GET", "/me", "graph/me/no-result.json");
  answer = requestMe("graph-token");
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->error.has_value());
  EXPECT_TRUE(answer->result.is_null());

  // A dropped connection leaves no Graph body to read, so the error has category Invalid and no
  // code.
  service.inject("GET", "/me", zarn::service::Fault::dropped());
  answer = requestMe("graph-token");
  ASSERT_TRUE(answer.has_value() && answer->error.has_value());
  EXPECT_EQ(answer->error->category, ErrorCategory::Invalid);
  EXPECT_FALSE(answer->error->graphErrorValue("code").has_value());
}

TEST_F(GraphRequestTest, WithoutATokenTheServiceRefusesAsGraphDoes) {
  // With an empty token the local service refuses the request with Graph code 2500.
  const auto answer = requestMe("");
  ASSERT_TRUE(answer.has_value() && answer->error.has_value());
  EXPECT_EQ(answer->error->graphErrorValue("code"), 2500);
}

TEST_F(FacebookClientTest, TheLegacyFacadeKnowsTheApplicationsOwnLinks) {
  // The facade accepts its own return scheme, including with the "free" suffix. A digit suffix
  // names another application id and is refused, as is an unrelated scheme. The session counts as
  // valid once a token is set and the expiration lies ahead of the clock.
  facebook::LegacyFacade facade(Session::defaultAppID());
  const std::string scheme = Session::returnURLScheme();
  EXPECT_TRUE(facade.handleOpenURL(scheme + "://authorize#target_url=x"));
  EXPECT_TRUE(facade.handleOpenURL(scheme + "free://authorize"));
  EXPECT_FALSE(facade.handleOpenURL(scheme + "1://authorize"));  // another application's id
  EXPECT_FALSE(facade.handleOpenURL("zarn://video/1"));
  EXPECT_FALSE(facade.isSessionValid());
  facade.setAccessToken(ns::Secret("t"));
  facade.setExpirationDate(env.clock().now() + std::chrono::seconds(1));
  EXPECT_TRUE(facade.isSessionValid());
}

TEST_F(FacebookClientTest, TheDeviceAccountsAnswerOffTheMainThreadAsScripted) {
  struct Case {
    const char* name;
    std::optional<sys::AccountStore::AccessAnswer> answer;
    bool granted;
    std::optional<std::int64_t> errorCode;
  };
  // The options are compared at the end against the last access request the store recorded.
  const sys::FacebookAccessOptions options{"42", {"email"}, sys::FacebookAudience::Everyone};
  // The first case relies on no answer having been scripted yet and no account added, so the store
  // answers AccountNotFound. Later cases script their answer before making the store. Refused
  // carries no error, Error carries Unknown, and Granted carries none.
  for (const Case& c : {Case{"unscripted, no account", std::nullopt, false,
                             static_cast<std::int64_t>(sys::AccountsErrorCode::AccountNotFound)},
                        Case{"refused", sys::AccountStore::AccessAnswer::Refused, false, std::nullopt},
                        Case{"error", sys::AccountStore::AccessAnswer::Error, false,
                             static_cast<std::int64_t>(sys::AccountsErrorCode::Unknown)},
                        Case{"granted", sys::AccountStore::AccessAnswer::Granted, true, std::nullopt}}) {
    SCOPED_TRACE(c.name);
    if (c.answer) sys::AccountStore::setAccessAnswerForTesting(*c.answer);
    sys::AccountStore store;
    std::optional<bool> granted;
    std::optional<sys::AccountsError> error;
    // Starts true, so the off-main check only passes if the completion actually ran on another
    // thread.
    bool onMain = true;
    store.requestAccessToAccountsWithType(sys::kAccountTypeFacebook, options,
                                          [&](bool g, const std::optional<sys::AccountsError>& e) {
                                            onMain = ns::isMainThread();
                                            error = e;
                                            granted = g;
                                          });
    env.runUntilIdle();
    ASSERT_TRUE(granted.has_value());
    EXPECT_FALSE(onMain);
    EXPECT_EQ(*granted, c.granted);
    // Both sides are compared as optionals, so "no error" matches a case whose errorCode is
    // nullopt.
    EXPECT_EQ(error ? std::optional(error->code) : std::nullopt, c.errorCode);
  }
  EXPECT_EQ(sys::AccountStore::accessRequestsForTesting().back().options, options);
}

TEST_F(FacebookClientTest, AccountsShowAndRenewOnlyOnceAccessIsGranted) {
  const sys::Account account{"acc-1", std::string(sys::kAccountTypeFacebook), "maren"};
  sys::AccountStore::addAccountForTesting(account);
  sys::AccountStore store;
  // An added device account stays hidden until access has been granted.
  EXPECT_TRUE(store.accountsWithAccountType(sys::kAccountTypeFacebook).empty());
  // Empty options and an ignored completion: only the grant that follows matters here.
  store.requestAccessToAccountsWithType(sys::kAccountTypeFacebook, {}, [](bool, const auto&) {});
  env.runUntilIdle();
  EXPECT_EQ(store.accountsWithAccountType(sys::kAccountTypeFacebook), std::vector<sys::Account>{account});

  // A scripted Failed renewal reaches the completion with an error. The store still records the
  // account among its renewals.
  sys::AccountStore::setRenewAnswerForTesting(sys::CredentialRenewResult::Failed);
  std::optional<sys::CredentialRenewResult> result;
  std::optional<sys::AccountsError> error;
  store.renewCredentialsForAccount(account, [&](sys::CredentialRenewResult r, const auto& e) {
    error = e;
    result = r;
  });
  env.runUntilIdle();
  EXPECT_EQ(result, sys::CredentialRenewResult::Failed);
  EXPECT_TRUE(error.has_value());
  EXPECT_EQ(sys::AccountStore::renewalsForTesting(), std::vector<sys::Account>{account});
}

TEST_F(FacebookClientTest, TheDeviceRemembersAGrantAcrossLaunches) {
  const sys::Account account{"acc-1", std::string(sys::kAccountTypeFacebook), "maren"};
  // The grant is kept in the home directory, which relaunch leaves in place, while
  // resetAllSingletons drops what the process held.
  const auto grantFile = env.home() / "Library" / "account-access.json";
  const auto relaunch = [&] {
    ns::resetAllSingletons();                          // what the process held goes; the home stays
    sys::AccountStore::addAccountForTesting(account);  // the device's settings hold the account
  };
  relaunch();
  // A file the store cannot read is set aside, never overwritten, and grants nothing.
  ASSERT_TRUE(ns::writeFileAtomically(grantFile, "{\"facebook\": true}"));
  EXPECT_TRUE(sys::AccountStore().accountsWithAccountType(sys::kAccountTypeFacebook).empty());
  EXPECT_FALSE(std::filesystem::exists(grantFile));

  sys::AccountStore().requestAccessToAccountsWithType(sys::kAccountTypeFacebook, {}, [](bool, const auto&) {});
  env.runUntilIdle();
  // After access is granted, the file holds a JSON array of the granted account types, and a
  // relaunch reads the grant back from it.
  EXPECT_EQ(ns::readFile(grantFile), std::optional<std::string>(R"(["facebook"])"));
  relaunch();
  EXPECT_EQ(sys::AccountStore().accountsWithAccountType(sys::kAccountTypeFacebook), std::vector<sys::Account>{account});
  // The application's data removed, the grant goes with it.
  std::filesystem::remove(grantFile);
  relaunch();
  EXPECT_TRUE(sys::AccountStore().accountsWithAccountType(sys::kAccountTypeFacebook).empty());
}

}  // namespace
