/*
 * Drives lastfm::WebServiceClient against the local test service, which answers the Last.fm API
 * methods used here. The fixture stores an API key and secret in settings for each test, and
 * call() sends one POST method and runs the environment until its callback fires. The first tests
 * check the pure helpers (authentication token, signature, form body) against fixed digests and
 * strings. The rest check what the service received and replied: sessions granted or refused, a
 * dropped connection, cancellation, and track calls that need a session key the service issued.
 */
#include "platform/vendor/lastfm/WebServiceClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/JSON.h"
#include "platform/foundation/Settings.h"
#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using lastfm::CallId;
using lastfm::CallReply;
using lastfm::WebServiceClient;

// The secret the fixture puts in settings and the tests sign with; the expected signature digest
// below depends on it.
constexpr const char* kSecret = "0123456789abcdef0123456789abcdef";

class LastFmWebServiceTest : public zarn::test::EnvironmentTest {
protected:
  void SetUp() override {
    // SetUp runs before each test, so a secret changed by one test does not carry into the next.
    ns::Settings::setForTesting("lastFmApiKey", "fedcba9876543210fedcba9876543210");
    ns::Settings::setForTesting("lastFmApiSecret", kSecret);
  }
  // Starting the local service in the member initializer gives each test a service whose received
  // requests, faults and announcer the tests use.
  zarn::service::Service& service = zarn::test::LocalService::start();

  // Parameters for auth.getMobileSession: only the token derived by authToken from the name and
  // password is sent, never the password itself.
  lastfm::Parameters mobileSession(const std::string& username, const std::string& password) {
    return {{"username", username},
            {"authToken", WebServiceClient::authToken(username, password)},
            {"api_key", lastfm::apiKeyFromSettings()}};
  }

  // Performs one call and waits for its reply.
  std::optional<CallReply> call(WebServiceClient& client, const std::string& method, lastfm::Parameters parameters) {
    std::optional<CallReply> received;
    // The callback captures id by reference, so it must not run before performMethod has returned
    // and set id; the check below confirms it has not.
    const CallId id =
        client.performMethod(method, std::move(parameters), true, "POST", [&](CallId answered, const CallReply& reply) {
          EXPECT_FALSE(received.has_value()) << "called back twice";
          EXPECT_EQ(answered, id);
          received = reply;
        });
    EXPECT_FALSE(received.has_value()) << "called back before the call returned";
    // runUntil spins the environment until a reply arrives; the optional is returned as it stands,
    // so callers assert has_value.
    env.runUntil([&] { return received.has_value(); });
    return received;
  }

  // Gives an empty Value when no reply came, so callers can index into the result either way.
  static ns::Value json(const std::optional<CallReply>& reply) {
    return reply ? ns::readJSON(reply->data).value : ns::Value();
  }
};

TEST_F(LastFmWebServiceTest, TheAuthenticationTokenIsTheDigestOfTheNameAndThePasswordDigest) {
  EXPECT_EQ(WebServiceClient::authToken("zarnfan", "correct horse"), "ce91a771d89f0287382388deabfc5bed");
  EXPECT_EQ(WebServiceClient::authToken("björk", "pässword"), "83e9b53ca57c0b6d0c8ba80a817a82d4");  // UTF-8 bytes
}

TEST_F(LastFmWebServiceTest, SignatureAndBodyOrderNamesWithoutRegardToCase) {
  // Mixed-case names and a stale api_sig: the signature ignores api_sig and signs the raw values,
  // while formText sorts names without regard to case, so "Zeta" comes after "method" though an
  // uppercase Z sorts first by byte value, and it percent-encodes each value.
  const lastfm::Parameters parameters{{"Zeta", "1 +2"}, {"alpha", "a&b=c"}, {"method", "x.y"}, {"api_sig", "old"}};
  // Raw values signed, the signature itself left out.
  EXPECT_EQ(WebServiceClient::signature(parameters, kSecret), "e284e13321b229b2c0ed291fc4ccc0d7");
  // Values form-encoded in the body.
  EXPECT_EQ(WebServiceClient::formText(parameters), "&alpha=a%26b%3Dc&api_sig=old&method=x.y&Zeta=1%20%2B2");
}

TEST_F(LastFmWebServiceTest, ASignedCallIsAcceptedAndSentAsLastFmExpects) {
  WebServiceClient client;
  const auto reply = call(client, "auth.getMobileSession", mobileSession("zarnfan", "correct-horse"));

  ASSERT_TRUE(reply.has_value());
  EXPECT_FALSE(reply->error);
  EXPECT_EQ(json(reply)["session"]["name"], "zarnfan");
  const auto sent = service.requestsTo("/2.0/");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  // The format goes in the query string while every signed parameter travels in the body.
  EXPECT_EQ(sent[0].target, "/2.0/?format=json");
  const std::string token = WebServiceClient::authToken("zarnfan", "correct-horse");
  // Recomputing the signature from the four parameters shows the client added api_sig itself and
  // placed it in sorted order in the body.
  const std::string signature = WebServiceClient::signature({{"api_key", lastfm::apiKeyFromSettings()},
                                                             {"authToken", token},
                                                             {"method", "auth.getMobileSession"},
                                                             {"username", "zarnfan"}},
                                                            kSecret);
  EXPECT_EQ(sent[0].body, "&api_key=" + lastfm::apiKeyFromSettings() + "&api_sig=" + signature + "&authToken=" + token +
                              "&method=auth.getMobileSession&username=zarnfan");
}

TEST_F(LastFmWebServiceTest, TheServiceRefusesWhatLastFmRefuses) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string password;
    int error;
  };
  // Both refusals still arrive as successful transport with no error flag; the refusal is only the
  // numeric error in the JSON body, and no session is returned.
  const Case cases[] = {
      {"wrong password", [] {}, "wrong horse", 4},
      {"signed with another secret",
       [] { ns::Settings::setForTesting("lastFmApiSecret", "ffffffffffffffffffffffffffffffff"); }, "correct-horse", 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    WebServiceClient client;  // takes the secret it signs with at creation
    // Restoring the secret right after creating the client leaves only that client signing with
    // the other secret, and the next case starting from the right one.
    ns::Settings::setForTesting("lastFmApiSecret", kSecret);
    const auto reply = call(client, "auth.getMobileSession", mobileSession("zarnfan", c.password));
    ASSERT_TRUE(reply.has_value());
    EXPECT_FALSE(reply->error);
    EXPECT_EQ(json(reply)["error"], c.error);
    EXPECT_FALSE(json(reply).contains("session"));
  }
}

TEST_F(LastFmWebServiceTest, ATransportFailureReachesTheCallbackAsAnError) {
  // The dropped fault on this route makes the client report an error with empty data rather than a
  // service reply.
  service.inject("POST", "/2.0/", zarn::service::Fault::dropped());
  WebServiceClient client;
  const auto reply = call(client, "auth.getMobileSession", mobileSession("zarnfan", "correct-horse"));
  ASSERT_TRUE(reply.has_value());
  EXPECT_TRUE(reply->error);
  EXPECT_TRUE(reply->data.empty());
}

TEST_F(LastFmWebServiceTest, ACancelledCallOrOneOutlivingItsClientNeverCallsBack) {
  int callbacks = 0;
  // Two pending calls: one cancelled explicitly, one left running when its client is destroyed;
  // neither callback may ever run.
  auto client = std::make_unique<WebServiceClient>();
  const CallId cancelled = client->performMethod("auth.getMobileSession", mobileSession("zarnfan", "correct-horse"),
                                                 true, "POST", [&](CallId, const CallReply&) { ++callbacks; });
  client->cancel(cancelled);
  client->performMethod("auth.getMobileSession", mobileSession("zarnfan", "correct-horse"), true, "POST",
                        [&](CallId, const CallReply&) { ++callbacks; });
  client.reset();

  // A later call on a new client shows the earlier replies had every chance to arrive.
  WebServiceClient later;
  ASSERT_TRUE(call(later, "auth.getMobileSession", mobileSession("zarnfan", "correct-horse")).has_value());
  // Drains any work still queued before the callbacks are counted.
  env.runUntilIdle();
  EXPECT_EQ(callbacks, 0);
}

TEST_F(LastFmWebServiceTest, TrackCallsNeedASessionKeyTheServiceIssuedAndEchoWhatTheyGot) {
  WebServiceClient client;
  const auto issued = json(call(client, "auth.getMobileSession", mobileSession("zarnfan", "correct-horse")));
  // The session key issued here is the one the track calls must carry.
  const std::string key = issued["session"]["key"];
  const auto nowPlaying = [&](const std::string& sessionKey) {
    return json(call(client, "track.updateNowPlaying",
                     {{"track", "Rock and Roll"},
                      {"artist", "ATandT"},
                      {"duration", "215"},
                      {"api_key", lastfm::apiKeyFromSettings()},
                      {"sk", sessionKey}}));
  };

  const auto scrobble = [&](const std::string& sessionKey) {
    return json(call(client, "track.scrobble",
                     {{"track[0]", "1+1=Zwei"},
                      {"artist[0]", "ATandT"},
                      {"timestamp[0]", "1700000000"},
                      {"duration[0]", "215"},
                      {"api_key", lastfm::apiKeyFromSettings()},
                      {"sk", sessionKey}}));
  };
  // The service announces each scrobble it accepts, and only those.
  std::mutex announcing;
  std::vector<std::string> announced;
  service.setAnnouncer([&](const std::string& line) {
    std::lock_guard lock(announcing);
    announced.push_back(line);
  });

  // A well-formed 32-character key the service never issued is refused with the same error number
  // by both track methods.
  EXPECT_EQ(nowPlaying(std::string(32, 'a'))["error"], 9);
  EXPECT_EQ(nowPlaying(key)["nowplaying"]["track"]["#text"], "Rock and Roll");
  EXPECT_EQ(scrobble(std::string(32, 'a'))["error"], 9);
  const auto scrobbled = scrobble(key);
  EXPECT_EQ(scrobbled["scrobbles"]["@attr"]["accepted"], 1);
  EXPECT_EQ(scrobbled["scrobbles"]["scrobble"]["track"]["#text"], "1+1=Zwei");
  EXPECT_EQ(scrobbled["scrobbles"]["scrobble"]["timestamp"], "1700000000");

  // The announcer is cleared before the vector is read, so no more lines can arrive during the
  // check.
  service.setAnnouncer(nullptr);
  std::lock_guard lock(announcing);
  // Exactly one line: the scrobble refused for its unknown key announced nothing.
  EXPECT_EQ(announced, std::vector<std::string>{"Last.fm scrobble recorded: \"ATandT\" - \"1+1=Zwei\" at 1700000000"});
}

}  // namespace
