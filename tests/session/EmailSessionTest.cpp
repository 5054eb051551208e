/*
 * Exercises the e-mail side of the session against a local service: sign-in, registration, the
 * e-mail and user-name checks, password reset and verification resend, linking and unlinking a
 * Facebook account, and how the user profile is kept. An Events recorder collects, in order, which
 * block of a call ran and the sign-in notification, so tests can check both the outcome and where
 * the notification falls relative to the block. A typical test issues a call, runs the loop with
 * settle until a block has run, then checks the requests the service saw, the session state, user
 * defaults and the log. Several tests walk small case tables under SCOPED_TRACE and reset Events
 * between cases.
 */
#include "Classes/session/ZMEmailSession.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Classes/api/ZMError.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/session/ZMEmailUser.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::service::Fault;
using zarn::service::Reply;
using zarn::service::Request;

// Shorthands for the shared stores every test reads.
ns::UserDefaults& defaults() { return ns::UserDefaults::standard(); }
ZMSession& session() { return ZMSession::sharedInstance(); }

// The accounts of the service's fixture (service/fixtures/v1/user/accounts.json).
constexpr char kPlainEmail[] = "fan@example.com";
// The password that signs kPlainEmail in; the refused sign-in test sends a different one.
constexpr char kPlainPassword[] = "correct-horse";
// An address the sign-in forms accept that still needs escaping, and a password with every
// character a form or query could take for a separator or an escape.
constexpr char kAwkwardEmail[] = "rock+roll%co-1@example.com";
// The password mixes form separators with a percent escape, so any missing escaping or extra
// decoding shows up as a changed value on the service side.
constexpr char kAwkwardPassword[] = "p&ss=w+rd%41#1";
// The session token the service issues for the kAwkwardEmail account, whose id is 1002.
constexpr char kAwkwardToken[] = "st-1002-41be";

// What the blocks of one call, and the sign-in notification, saw, in the order they saw it.
struct Events {
  // Entries are "success", "failure", "linked", "not linked" or "notification", in arrival order.
  std::vector<std::string> seen;
  // Holds the last error handed to a block; the link completion overwrites it, with nullopt on
  // success.
  std::optional<zarn::Error> error;

  // The blocks capture this, not a copy, so after events = Events() an earlier call's blocks still
  // write into the fresh record.
  ZMEmailSession::SuccessBlock success() {
    return [this] { seen.push_back("success"); };
  }
  ZMEmailSession::FailureBlock failure() {
    return [this](const zarn::Error& e) {
      seen.push_back("failure");
      error = e;
    };
  }
  ZMEmailSession::LinkCompletion link() {
    return [this](bool ok, const std::optional<zarn::Error>& e) {
      seen.push_back(ok ? "linked" : "not linked");
      error = e;
    };
  }
};

class EmailSessionTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();
  Events events;
  // Every sign-in notification is appended to the same list as the blocks, so its order against
  // success can be asserted.
  ns::ObserverToken signInObserver = ns::NotificationCenter::defaultCenter().addObserver(
      kZMUserDidLogInToZarnNotification, [this](const ns::Notification&) { events.seen.push_back("notification"); });

  // Runs the main loop until a block of the call has run and everything settled.
  void settle() {
    // Waits for an entry other than the notification, because the notification comes before the
    // block on sign-in but after it on registration; runUntilIdle then lets that trailing
    // notification arrive.
    env.runUntil([&] {
      return std::any_of(events.seen.begin(), events.seen.end(), [](auto& e) { return e != "notification"; });
    });
    env.runUntilIdle();
  }

  void login(const std::string& email, const std::string& password) {
    session().loginWithEmail(email, ns::Secret(password), events.success(), events.failure());
    // The blocks must be deferred: none may run inside loginWithEmail itself.
    EXPECT_TRUE(events.seen.empty()) << "a block ran before the call returned";
    settle();
  }

  void registerAccount(const std::string& email, const std::string& fbToken = "") {
    // The registration test below expects the e-mail address in the username field, not this first
    // argument, and no gender field; an empty fbToken sends no Facebook token.
    session().registerWithUsername("newfan", ns::Secret("pw 1&2"), email, "05/06/1995", "Nia", "New", "f",
                                   ns::Secret(fbToken), events.success(), events.failure());
    settle();
  }

  std::shared_ptr<ZMEmailUser> storedUser() const {
    // Tests read the archived profile back to see whether a call replaced it.
    return ZMEmailUser::unarchive(defaults().objectForKey(kEmailUserKey));
  }

  // Seeds a profile with only an e-mail address, so a test can tell whether a call overwrote it.
  void storeProfileOf(const std::string& email) {
    ZMEmailUser user;
    user.emailAddress = email;
    defaults().setObject(user.archive(), kEmailUserKey);
  }
};

TEST_F(EmailSessionTest, ASignInSendsEveryValueUnchangedAndSignsTheAccountIn) {
  login(kAwkwardEmail, kAwkwardPassword);

  // On sign-in the notification arrives before the success block.
  ASSERT_EQ(events.seen, (std::vector<std::string>{"notification", "success"}));
  const auto sent = service.requestsTo("/v1/user/login.json");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_TRUE(sent[0].header("X-ZARN-Private-Key").has_value());
  // The decoded form equals the raw values, so the awkward characters were escaped and unescaped
  // exactly once.
  EXPECT_EQ(sent[0].form(),
            (std::map<std::string, std::string>{{"username", kAwkwardEmail}, {"password", kAwkwardPassword}}));

  EXPECT_TRUE(session().isLoggedIntoZARN());
  EXPECT_EQ(session().sessionToken().reveal(), kAwkwardToken);
  EXPECT_EQ(session().zarnID(), "1002");
  EXPECT_TRUE(session().hasEverLoggedInBefore());
  const auto user = session().emailUserInfo();
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->emailAddress, kAwkwardEmail);
  EXPECT_EQ(user->uid, 1002u);
  EXPECT_EQ(user->fbId, "555000111");
  // The record names a Facebook id, so the account counts as linked.
  EXPECT_TRUE(session().isCurrentLoggedInAccountLinkedToFacebook());
  EXPECT_TRUE(env.logs().contains("ZMEmailSession: Login success!"));
  // Scans every log line so neither the session token nor the password can appear in the log.
  for (const std::string& line : env.logs().lines()) {
    EXPECT_EQ(line.find(kAwkwardToken), std::string::npos) << line;
    EXPECT_EQ(line.find("p&ss"), std::string::npos) << line;
  }
}

TEST_F(EmailSessionTest, ARegistrationSendsItsFormInOrderAndAnnouncesTheSignInAfterItsSuccessBlock) {
  registerAccount("new+fan&co@example.com", "sam-rivers.fb-token&=1");

  // Registration is the reverse of sign-in: the success block runs before the notification.
  EXPECT_EQ(events.seen, (std::vector<std::string>{"success", "notification"}));
  const auto sent = service.requestsTo("/v1/user/register.json");
  ASSERT_EQ(sent.size(), 1u);
  // The fields in their order; the e-mail address is the user name too, and the gender is not sent.
  std::vector<std::string> names;
  // Splits the raw body on '&' and keeps the text before each '='; values are escaped, so no raw
  // '&' splits a field. For "username=a&password=b" this gives "username" then "password".
  for (std::size_t at = 0; at < sent[0].body.size();) {
    const std::size_t end = std::min(sent[0].body.find('&', at), sent[0].body.size());
    names.push_back(sent[0].body.substr(at, sent[0].body.find('=', at) - at));
    at = end + 1;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"username", "password", "email", "birthday", "firstname", "lastname",
                                             "deviceid", "locale", "facebook"}));
  EXPECT_EQ(sent[0].form(), (std::map<std::string, std::string>{{"username", "new+fan&co@example.com"},
                                                                {"password", "pw 1&2"},
                                                                {"email", "new+fan&co@example.com"},
                                                                {"birthday", "05/06/1995"},
                                                                {"firstname", "Nia"},
                                                                {"lastname", "New"},
                                                                {"deviceid", "0"},
                                                                {"locale", "en_US"},
                                                                {"facebook", "sam-rivers.fb-token&=1"}}));
  EXPECT_TRUE(session().isLoggedIntoZARN());
  // 3001 is the id the local service gives its first registration.
  EXPECT_EQ(session().zarnID(), "3001");  // the service's first new user
  EXPECT_TRUE(env.logs().contains("ZMEmailSession: Registration success!"));
  // A registration with a Facebook token records the link the record names: the token's profile's id.
  EXPECT_EQ(defaults().dictionaryForKey(kLinkedAccountInfoKey),
            (ns::Value{{"new+fan&co@example.com", "100009912004417"}}));
}

TEST_F(EmailSessionTest, ARegistrationWithoutAFacebookTokenRecordsNoLinkEvenWhenTheRecordNamesOne) {
  // The reply's record names Facebook id 999, but since the registration sent no token, no link
  // may be recorded.
  service.replaceRoute("POST", "/v1/user/register.json", [](const Request&) {
    return Reply::json({{"success", true},
                        {"user_id", "2002"},
                        {"session_token", "st-2002"},
                        {"result", {{"email", "x@example.com"}, {"fbid", "999"}}}});
  });
  registerAccount("x@example.com");

  EXPECT_EQ(events.seen, (std::vector<std::string>{"success", "notification"}));
  EXPECT_FALSE(defaults().hasKey(kLinkedAccountInfoKey));
}

// The error code and message come from the service's reply, not from the HTTP status; the seeded
// profile stays and the account does not count as ever signed in.
TEST_F(EmailSessionTest, ARefusedSignInFailsWithTheServiceReasonsWhateverTheHttpStatus) {
  storeProfileOf("earlier@example.com");
  login(kPlainEmail, "wrong horse");

  ASSERT_EQ(events.seen, (std::vector<std::string>{"failure"}));
  EXPECT_EQ(service.requestsTo("/v1/user/login.json").size(), 1u);
  EXPECT_EQ(events.error, ZMError::errorWithCode(12, "Wrong e-mail address or password."));
  EXPECT_FALSE(session().isLoggedIntoZARN());
  EXPECT_EQ(storedUser()->emailAddress, "earlier@example.com");
  EXPECT_FALSE(session().hasEverLoggedInBefore());
}

// An HTTP 500 reply fails with an error in the request domain whose code is the status and whose
// description is the status text.
TEST_F(EmailSessionTest, ARegistrationAnsweredWithAnHttpErrorFailsWithTheRequestErrorAndLeavesTheStoredUser) {
  storeProfileOf("earlier@example.com");
  service.replaceFixture("POST", "/v1/user/register.json", "v1/user/server-error.json", 500);
  registerAccount("new@example.com");

  ASSERT_EQ(events.seen, (std::vector<std::string>{"failure"}));
  EXPECT_EQ(events.error->domain(), ZMRequest::kErrorDomain);
  EXPECT_EQ(events.error->code(), 500);
  EXPECT_EQ(events.error->localizedDescription(), "Internal server error");
  EXPECT_EQ(storedUser()->emailAddress, "earlier@example.com");
  EXPECT_FALSE(session().isLoggedIntoZARN());
}

// For both sign-in and registration, a success reply with an empty session token fails with the
// null-result error. The profile in the fixture's record is still stored, as its address replacing
// the seeded one shows.
TEST_F(EmailSessionTest, ASuccessWithoutASessionTokenFailsButKeepsTheProfileItStored) {
  const struct {
    const char* path;
    std::function<void()> call;
  } cases[] = {
      {"/v1/user/login.json", [this] { login(kPlainEmail, kPlainPassword); }},
      {"/v1/user/register.json", [this] { registerAccount("half@example.com"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Resets the record and reseeds the profile, so each case starts from the same state.
    events = Events();
    storeProfileOf("earlier@example.com");
    service.replaceFixture("POST", c.path, "v1/user/login/empty-session-token.json");
    c.call();

    ASSERT_EQ(events.seen, (std::vector<std::string>{"failure"}));
    EXPECT_EQ(events.error, ZMError::apiRequestNullResultError());
    EXPECT_FALSE(session().isLoggedIntoZARN());
    EXPECT_EQ(storedUser()->emailAddress, "half@example.com");
  }
}

TEST_F(EmailSessionTest, TheEmailCheckAnswersBothFlagsOrFails) {
  struct Case {
    const char* name;
    std::string email;
    const char* replacement;  // fixture answering instead of the accounts
    std::vector<std::string> seen;
    std::optional<std::int64_t> errorCode;
  };
  // Each flag is printed as 0 or 1, so "found 1 0" means the address is known and not linked to
  // Facebook. A reply without found_facebook fails with the null-result code instead of defaulting
  // the flag.
  const Case cases[] = {
      {"known, linked to Facebook", kAwkwardEmail, nullptr, {"found 1 1"}, std::nullopt},
      {"known", kPlainEmail, nullptr, {"found 1 0"}, std::nullopt},
      {"unknown", "nobody@example.com", nullptr, {"found 0 0"}, std::nullopt},
      {"without found_facebook",
       kPlainEmail,
       "v1/user/IsEmailAvailable/without-found-facebook.json",
       {"error"},
       ZMError::kApiRequestNullResultCode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events = Events();
    // A replacement is not undone afterwards, so it stays for any later case; it is only used by
    // the last one.
    if (c.replacement) service.replaceFixture("GET", "/v1/user/IsEmailAvailable.json", c.replacement);
    session().isEmailAvailable(
        c.email,
        [&](bool email, bool facebook) { events.seen.push_back(fmt::format("found {:d} {:d}", email, facebook)); },
        [&](const zarn::Error& e) {
          events.seen.push_back("error");
          events.error = e;
        });
    settle();
    EXPECT_EQ(events.seen, c.seen);
    if (c.errorCode) {
      EXPECT_EQ(events.error->code(), *c.errorCode);
    }
  }
}

// The check must answer a number; a success reply whose result is "yes" fails with the null-result
// error.
TEST_F(EmailSessionTest, TheUserNameCheckAnswersANumberAndNothingElse) {
  const auto check = [&](const std::string& name) {
    events = Events();
    session().isUsernameAvailable(
        name, [&](bool available) { events.seen.push_back(available ? "available" : "taken"); },
        [&](const zarn::Error& e) {
          events.seen.push_back("error");
          events.error = e;
        });
    settle();
    return events.seen;
  };
  EXPECT_EQ(check("someone new"), std::vector<std::string>{"available"});
  EXPECT_EQ(check(kPlainEmail), std::vector<std::string>{"taken"});
  // The name arrives at the service as sent, space included, once the query is decoded.
  EXPECT_EQ(service.requestsTo("/v1/user/IsUsernameAvailable.json")[0].query("username"), "someone new");

  service.replaceRoute("GET", "/v1/user/IsUsernameAvailable.json", [](const Request&) {
    return Reply::json({{"success", true}, {"result", "yes"}});
  });
  EXPECT_EQ(check("someone new"), std::vector<std::string>{"error"});
  EXPECT_EQ(events.error, ZMError::apiRequestNullResultError());
}

TEST_F(EmailSessionTest, ResetAndVerificationFailOnAnExplicitRefusalOrARequestError) {
  using Call = void (ZMSession::*)(const std::string&, ZMEmailSession::SuccessBlock, ZMEmailSession::FailureBlock);
  const struct {
    const char* path;
    Call call;
  } operations[] = {{"/v1/user/ResetPassword.json", &ZMSession::resetPasswordForEmail},
                    {"/v1/user/ResendVerification.json", &ZMSession::resendVerificationForEmail}};
  for (const auto& operation : operations) {
    SCOPED_TRACE(operation.path);
    const auto run = [&](const std::string& email) {
      events = Events();
      (session().*operation.call)(email, events.success(), events.failure());
      settle();
      return events.seen;
    };
    EXPECT_EQ(run(kAwkwardEmail), std::vector<std::string>{"success"});
    EXPECT_EQ(service.requestsTo(operation.path).back().query("email"), kAwkwardEmail);

    EXPECT_EQ(run("nobody@example.com"), std::vector<std::string>{"failure"});
    // An unknown address fails with the service's code 14 and its message.
    EXPECT_EQ(events.error, ZMError::errorWithCode(14, "No account uses this e-mail address."));

    // A dropped connection fails in the request domain with code 0.
    service.inject("GET", operation.path, Fault::dropped());
    EXPECT_EQ(run(kPlainEmail), std::vector<std::string>{"failure"});
    EXPECT_EQ(events.error->domain(), ZMRequest::kErrorDomain);
    EXPECT_EQ(events.error->code(), 0);
    // Clears the fault so the next operation starts with a working route.
    service.clearFaults();
  }
}

// Link and unlink errors carry the service's status code in their own domains, not the request
// domain.
TEST_F(EmailSessionTest, LinkingAnswersTheServiceStatusInItsOwnDomain) {
  ZMEmailSession& provider = session().emailSession();
  const auto run = [&](const std::function<void()>& call) {
    events = Events();
    call();
    settle();
    return events.seen;
  };

  // Not signed in: the service does not know the session.
  EXPECT_EQ(run([&] { provider.linkFBAccount("555", ns::Secret("fb&token=1"), events.link()); }),
            std::vector<std::string>{"not linked"});
  EXPECT_EQ(events.error, zarn::Error(std::string(kLinkFacebookErrorDomain), 401, "Unknown session."));

  // Signs in as account 1001, which has no Facebook id, so the unlink below is refused and later
  // requests carry this token.
  session().writeSessionToken(ns::Secret("st-1001-9f2c"), "1001");
  // This account has no Facebook id to unlink yet.
  EXPECT_EQ(run([&] { provider.unlinkFBAccount("555", events.link()); }), std::vector<std::string>{"not linked"});
  EXPECT_EQ(events.error, zarn::Error(std::string(kUnlinkFacebookErrorDomain), 404, "No Facebook account is linked."));
  // The unlink request names the provider as "1".
  EXPECT_EQ(service.requestsTo("/v1/user/UnlinkAccount.json").back().query("provider"), "1");

  EXPECT_EQ(run([&] { provider.linkFBAccount("555", ns::Secret("sam-rivers.fb&token=1"), events.link()); }),
            std::vector<std::string>{"linked"});
  const auto linked = service.requestsTo("/v1/user/LinkAccount.json").back();
  // The Facebook token reaches the service unchanged, even with '&' and '=' in it.
  EXPECT_EQ(linked.query("facebookToken"), "sam-rivers.fb&token=1");
  EXPECT_EQ(linked.header("X-ZARN-Session-Token"), "st-1001-9f2c");
  // No log line may contain the Facebook token.
  for (const std::string& line : env.logs().lines()) EXPECT_EQ(line.find("fb&token"), std::string::npos) << line;

  // Without "success", "status_code" and "message": NO with code 0, still saying it failed.
  service.replaceRoute("GET", "/v1/user/UnlinkAccount.json", [](const Request&) { return Reply::json({{"ok", 1}}); });
  EXPECT_EQ(run([&] { provider.unlinkFBAccount(std::nullopt, events.link()); }),
            std::vector<std::string>{"not linked"});
  EXPECT_EQ(events.error,
            zarn::Error(std::string(kUnlinkFacebookErrorDomain), 0, ns::localizedString("alert_msg_server_error")));
}

// Here the outcome follows the signed-in account: 1002 has a Facebook id, so unlinking succeeds.
// 1001 has none, so it fails with code 0 and the service's message.
TEST_F(EmailSessionTest, TheSessionTokenFormsSucceedUnlessTheServiceRefuses) {
  ZMEmailSession& provider = session().emailSession();
  session().writeSessionToken(ns::Secret(kAwkwardToken), "1002");
  provider.unlinkFacebookAccountWithSessionToken(ns::Secret("any"), events.success(), events.failure());
  settle();
  EXPECT_EQ(events.seen, std::vector<std::string>{"success"});

  events = Events();
  session().writeSessionToken(ns::Secret("st-1001-9f2c"), "1001");  // nothing to unlink
  provider.unlinkFacebookAccountWithSessionToken(ns::Secret("any"), events.success(), events.failure());
  settle();
  EXPECT_EQ(events.seen, std::vector<std::string>{"failure"});
  EXPECT_EQ(events.error, ZMError::errorWithCode(0, "No Facebook account is linked."));

  events = Events();
  provider.linkFacebookAccountWithSessionToken(ns::Secret("any"), ns::Secret("sam-rivers.fb-token"), events.success(),
                                               events.failure());
  settle();
  EXPECT_EQ(events.seen, std::vector<std::string>{"success"});
}

// Each case leaves out one required value or block; none may send a request or run a block, and
// each must log exactly one line.
TEST_F(EmailSessionTest, CallsWithoutTheirBlocksOrValuesSendNothingAndCallNothing) {
  ZMEmailSession& provider = session().emailSession();  // made before the logs are counted
  const ns::Secret pw("pw");
  const struct {
    const char* name;
    std::function<void()> call;
  } cases[] = {
      {"register without a birthday",
       [&] {
         session().registerWithUsername("u", pw, "e@example.com", "", "f", "l", "", ns::Secret(), events.success(),
                                        events.failure());
       }},
      {"register without a success block",
       [&] {
         session().registerWithUsername("u", pw, "e@example.com", "b", "f", "l", "", ns::Secret(), nullptr,
                                        events.failure());
       }},
      {"log in without a password",
       [&] { session().loginWithEmail(kPlainEmail, ns::Secret(), events.success(), events.failure()); }},
      {"log in without a failure block", [&] { session().loginWithEmail(kPlainEmail, pw, events.success(), nullptr); }},
      {"reset with an empty e-mail", [&] { session().resetPasswordForEmail("", events.success(), events.failure()); }},
      {"verification without a success block",
       [&] { session().resendVerificationForEmail(kPlainEmail, nullptr, events.failure()); }},
      {"e-mail check without an error block",
       [&] {
         session().isEmailAvailable(
             kPlainEmail, [](bool, bool) {}, nullptr);
       }},
      {"user-name check with an empty name",
       [&] {
         session().isUsernameAvailable(
             "", [](bool) {}, events.failure());
       }},
      {"link without a completion", [&] { provider.linkFBAccount("1", ns::Secret("t"), nullptr); }},
      {"token link without a Facebook token",
       [&] {
         provider.linkFacebookAccountWithSessionToken(ns::Secret("s"), ns::Secret(), events.success(),
                                                      events.failure());
       }},
      {"token unlink without a session token",
       [&] { provider.unlinkFacebookAccountWithSessionToken(ns::Secret(), events.success(), events.failure()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the log per case, so the one-line count covers only that call.
    env.logs().clear();
    c.call();
    env.runUntilIdle();
    EXPECT_TRUE(events.seen.empty());
    EXPECT_TRUE(service.requests().empty());
    ASSERT_EQ(env.logs().lines().size(), 1u);
    // rfind at position 0 checks a prefix: the single line must start with the session's error
    // marker.
    EXPECT_EQ(env.logs().lines()[0].rfind("***ZMEmailSession: ", 0), 0u) << env.logs().lines()[0];
  }
}

TEST_F(EmailSessionTest, AStoredProfileKeepsWhatTheRecordSaysAndAnswersNothingForNull) {
  session().writeSessionToken(ns::Secret("t"), "1");
  // The record mixes a null gender and null picture with a numeric Facebook id and a picture value
  // that is not a URL.
  const ns::Value record = {{"email", "fan@example.com"},
                            {"gender", nullptr},
                            {"fbid", 12345},
                            {"uid", 77},
                            {"pic_small", "https://images.zarn.com/s.jpg"},
                            {"pic_large", nullptr},
                            {"pic_medium", "not a url"}};
  const ZMEmailUser built = ZMEmailUser::fromUserRecord(record);
  session().emailSession().storeUserInfoDictionary(record);
  const auto stored = session().emailUserInfo();
  ASSERT_NE(stored, nullptr);
  // Checks both the user built straight from the record and the one stored through the session and
  // read back, so archiving loses nothing.
  for (const ZMEmailUser* user : std::vector<const ZMEmailUser*>{&built, stored.get()}) {
    EXPECT_EQ(user->gender, std::nullopt);
    EXPECT_EQ(user->emailAddress, "fan@example.com");
    EXPECT_EQ(user->fbId, "12345");
    EXPECT_EQ(user->uid, 77u);
    ASSERT_TRUE(user->smallPictureURL.has_value());
    EXPECT_EQ(user->smallPictureURL->absoluteString(), "https://images.zarn.com/s.jpg");
    EXPECT_EQ(user->largePictureURL, std::nullopt);
    EXPECT_EQ(user->mediumPictureURL, std::nullopt);
  }

  // Only a number the field can hold is an id.
  for (const ns::Value& uid : {ns::Value(nullptr), ns::Value("77"), ns::Value(-1), ns::Value(4294967296LL)}) {
    EXPECT_EQ(ZMEmailUser::fromUserRecord({{"uid", uid}}).uid, 0u) << uid.dump();
  }

  // Signing out of the e-mail session removes the stored profile.
  session().emailSession().logout();
  EXPECT_EQ(session().emailUserInfo(), nullptr);
}

}  // namespace
