#include "Classes/session/ZMTwitterConnection.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Classes/api/ZMRequest.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/Settings.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace twitter_connection_test {

using zarn::service::Fault;

ZMSession& session() { return ZMSession::sharedInstance(); }

// The bearer token of service/fixtures/oauth2/token.json.
constexpr char kIssuedToken[] = "AAAAAAAAAAAAAAAAAAAAAPz7Kc0AAAAAzarn%2Fservice%3Dbearer";

// Every call of one completion.
struct Outcome {
  int calls = 0;
  bool success = false;
  std::optional<zarn::Error> error;
  ns::Value statuses;

  ZMTwitterConnection::AuthenticationCompletion authentication() {
    return [this](bool ok, const std::optional<zarn::Error>& e) {
      ++calls;
      success = ok;
      error = e;
    };
  }
  ZMTwitterConnection::StatusesCompletion timeline() {
    return [this](bool ok, const std::optional<zarn::Error>& e, const ns::Value& list) {
      ++calls;
      success = ok;
      error = e;
      statuses = list;
    };
  }
};

class TwitterConnectionTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();

  Outcome authenticate() {
    Outcome outcome;
    session().authenticationApplicationWithTwitter(outcome.authentication());
    EXPECT_EQ(outcome.calls, 0) << "completed before the call returned";
    settle(outcome);
    return outcome;
  }

  Outcome timeline(const std::string& screenName) {
    Outcome outcome;
    session().getUserTwitterStatusesFromTimeline(screenName, outcome.timeline());
    EXPECT_EQ(outcome.calls, 0) << "completed before the call returned";
    settle(outcome);
    return outcome;
  }

  void settle(const Outcome& outcome) {
    env.runUntil([&] { return outcome.calls > 0; });
    env.runUntilIdle();
  }
};

TEST_F(TwitterConnectionTest, TheTokenRequestSendsTheConsumerCredentialsAndHoldsTheBearerToken) {
  ns::Settings::setForTesting(kTwitterConsumerKeySetting, "zk-key");
  ns::Settings::setForTesting(kTwitterConsumerSecretSetting, "zs+secret/1");
  EXPECT_FALSE(session().isZarnTwitterAppAuthenticated());

  const Outcome outcome = authenticate();
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_TRUE(outcome.success);
  EXPECT_EQ(outcome.error, std::nullopt);
  EXPECT_TRUE(session().isZarnTwitterAppAuthenticated());
  EXPECT_EQ(session().twitterConnection().bearerToken().reveal(), kIssuedToken);

  const auto sent = service.requestsTo("/oauth2/token");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].header("Authorization"), "Basic emsta2V5OnpzK3NlY3JldC8x");  // "zk-key:zs+secret/1"
  EXPECT_EQ(sent[0].header("Content-Type"), "application/x-www-form-urlencoded;charset=UTF-8");
  EXPECT_EQ(sent[0].body, "grant_type=client_credentials");
  for (const std::string& line : env.logs().lines()) {
    EXPECT_EQ(line.find("AAAAAAAAAAAAAAAAAAAAAPz7Kc0"), std::string::npos) << line;
    EXPECT_EQ(line.find("zs+secret"), std::string::npos) << line;
  }
}

TEST_F(TwitterConnectionTest, ATokenReplyThatIsNotExactlyABearerTokenIsRefusedAndChangesNothingHeld) {
  struct Case {
    const char* name;
    std::function<void()> serve;
    bool withError;  // a request error, not a refusal
  };
  const Case cases[] = {
      {"\"Bearer\" with a capital B",
       [&] { service.replaceFixture("POST", "/oauth2/token", "oauth2/token/capital-bearer.json"); }, false},
      {"null access token",
       [&] { service.replaceFixture("POST", "/oauth2/token", "oauth2/token/null-access-token.json"); }, false},
      {"Twitter's error object (HTTP 403)",
       [&] {
         service.inject(
             "POST", "/oauth2/token",
             Fault::status(403, R"({"errors":[{"code":99,"message":"Unable to verify your credentials"}]})"));
       },
       false},
      {"connection dropped", [&] { service.inject("POST", "/oauth2/token", Fault::dropped()); }, true},
  };
  for (const bool tokenHeldBefore : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (tokenHeldBefore ? ", token held" : ""));
      session().twitterConnection().setBearerToken(ns::Secret(tokenHeldBefore ? "earlier" : ""));
      c.serve();

      const Outcome outcome = authenticate();
      EXPECT_EQ(outcome.calls, 1);
      EXPECT_FALSE(outcome.success);
      EXPECT_EQ(outcome.error.has_value(), c.withError);
      EXPECT_EQ(session().twitterConnection().bearerToken().reveal(), tokenHeldBefore ? "earlier" : "");
      EXPECT_EQ(session().isZarnTwitterAppAuthenticated(), tokenHeldBefore);

      service.clearFaults();
      service.replaceFixture("POST", "/oauth2/token", "oauth2/token.json");
    }
  }
}

TEST_F(TwitterConnectionTest, ATimelineOfStatusesCompletesOnceWithTheList) {
  ASSERT_TRUE(authenticate().success);
  const Outcome outcome = timeline("zarnartist");

  EXPECT_EQ(outcome.calls, 1);
  EXPECT_TRUE(outcome.success);
  EXPECT_EQ(outcome.error, std::nullopt);
  ASSERT_EQ(outcome.statuses.size(), 2u);
  EXPECT_EQ(outcome.statuses[0]["text"], "New video out now on Zarn!");

  const auto sent = service.requestsTo("/1.1/statuses/user_timeline.json");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].query("count"), "10");
  EXPECT_EQ(sent[0].query("screen_name"), "zarnartist");
  EXPECT_EQ(sent[0].header("Authorization"), std::string("Bearer ") + kIssuedToken);
}

TEST_F(TwitterConnectionTest, EveryOtherTimelineReplyCompletesOnceWithNo) {
  struct Case {
    const char* name;
    std::string screenName;
    bool authenticated;
    bool withError;
  };
  const Case cases[] = {
      {"an empty list", "quietartist", true, false},
      {"the error object of a refused token (HTTP 401)", "zarnartist", false, false},
      // Escaped as a query value, the name reaches Twitter whole and is refused as unknown.
      {"a name holding separators", "zarn&count=200 #x", true, false},
      {"connection dropped", "zarnartist", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.clearRequests();
    session().twitterConnection().setBearerToken(ns::Secret(c.authenticated ? kIssuedToken : ""));
    if (c.withError) service.inject("GET", "/1.1/statuses/user_timeline.json", Fault::dropped());

    const Outcome outcome = timeline(c.screenName);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.error.has_value(), c.withError);
    EXPECT_TRUE(outcome.statuses.is_null());
    const auto sent = service.requestsTo("/1.1/statuses/user_timeline.json");
    ASSERT_FALSE(sent.empty());  // a dropped connection may be tried again
    EXPECT_EQ(sent.back().query("screen_name"), c.screenName);
    EXPECT_EQ(sent.back().query("count"), "10");
    service.clearFaults();
  }
}

}  // namespace twitter_connection_test
