// zarn-service's accounts as requests change them: a Facebook profile is held by one account at
// most, whatever kind of account took it and in whatever order the requests arrive, and the user
// name check agrees with registration.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/JSON.h"
#include "platform/foundation/Settings.h"
#include "service/Accounts.h"
#include "service/Facebook.h"
#include "service/Service.h"
#include "service/UserAccounts.h"
#include "tests/net/ServiceCalls.h"
#include "tests/support/TestEnvironment.h"

namespace {

constexpr const char* kAlreadyLinked = "This Facebook account is already linked to another Zarn account.";
constexpr const char* kFanSession = "st-1001-9f2c";   // fan@example.com, no Facebook account
constexpr const char* kRockSession = "st-1002-41be";  // the other e-mail account, linked to a profile of its own

// A service of its own with the account calls and the Facebook exchange, answered in this process.
class AccountsService {
public:
  AccountsService() {
    service.serveWithoutSocket("http://127.0.0.1:9");
    zarn::service::addFacebookRoutes(service);
    zarn::service::addUserAccountRoutes(service);
  }

  ns::Value send(const std::string& method, const std::string& target, const std::string& session = {},
                 const std::string& body = {}) {
    return zarn::test::callService(service, method, target, session, body);
  }
  ns::Value exchange(const std::string& facebookToken) {
    return send("POST", "/v1/user/facebookAuthentication.json", {}, R"({"accessToken": ")" + facebookToken + R"("})");
  }
  ns::Value link(const std::string& session, const std::string& facebookToken) {
    return send("GET", "/v1/user/LinkAccount.json?facebookToken=" + facebookToken, session);
  }
  ns::Value registration(const std::string& email, const std::string& facebookToken, const std::string& username = {}) {
    return send(
        "POST", "/v1/user/register.json", {},
        "username=" + (username.empty() ? email : username) + "&password=secret1&email=" + email +
            "&birthday=01%2F02%2F1990&firstname=Nia&lastname=New&deviceid=d1&locale=en_US&facebook=" + facebookToken);
  }
  ns::Value signIn(const std::string& email) {
    return send("POST", "/v1/user/login.json", {}, "username=" + email + "&password=secret1");
  }
  // The user id of the account the profile's Facebook sign-in opens.
  std::string userOfProfile(const std::string& facebookToken) { return exchange(facebookToken).value("user_id", ""); }

  zarn::service::Service service;
};

// One thread for each request, the same threads every round, so that a round's requests start
// together: playRound() starts them all and returns once each has answered.
class RequestsTogether {
public:
  explicit RequestsTogether(const std::vector<std::function<void()>>& requests)
      : sync_(static_cast<std::ptrdiff_t>(requests.size() + 1)) {
    for (const auto& request : requests) {
      threads_.emplace_back([this, request] {
        for (;;) {
          sync_.arrive_and_wait();
          if (!playing_) return;
          request();
          sync_.arrive_and_wait();
        }
      });
    }
  }
  ~RequestsTogether() {
    playing_ = false;
    sync_.arrive_and_wait();
    for (auto& thread : threads_) thread.join();
  }
  void playRound() {
    sync_.arrive_and_wait();
    sync_.arrive_and_wait();
  }

private:
  std::barrier<> sync_;
  std::atomic<bool> playing_ = true;
  std::vector<std::thread> threads_;
};

class ServiceAccountsTest : public zarn::test::EnvironmentTest {};

// A link with a profile another account holds gets the "already linked" reply, and so does a
// registration with a profile an e-mail account holds; a registration with a profile its own
// account holds gives that account the e-mail sign-in (the person had signed in with Facebook
// alone). Either way the profile's sign-in still opens its holder; a free profile is taken.
TEST_F(ServiceAccountsTest, ALinkOrRegistrationWithAHeldProfileLeavesItWithItsHolder) {
  enum class Holder { OwnAccountSeeded, OwnAccountMadeBySignIn, EmailAccount, None };
  struct Case {
    const char* name;
    Holder holder;
    std::string token;
    int linkRefusal;          // the link's "status_code"; 0: linked; -1: not tried
    int registrationRefusal;  // the registration's "error_code"; 0: registered
    std::string email = "nia%40example.com";
  };
  const Case cases[] = {
      {"its own account, from the tables", Holder::OwnAccountSeeded, "EAAmaren", 409, 0},
      {"its own account, made by a sign-in", Holder::OwnAccountMadeBySignIn, "sam-rivers.EAAsam", 409, 0},
      {"its own account, an e-mail account's address given", Holder::OwnAccountSeeded, "EAAmaren", -1, 20,
       "fan%40example.com"},
      {"an e-mail account that linked it", Holder::EmailAccount, "fay-fan.EAAfay", 409, 21},
      {"no account", Holder::None, "sam-rivers.EAAsam", 0, 0},
  };
  for (const auto& c : cases) {
    for (const bool byLink : {true, false}) {
      if (byLink && c.linkRefusal < 0) continue;
      SCOPED_TRACE(std::string(c.name) + (byLink ? ", a link" : ", a registration"));
      AccountsService service;
      std::string holder;
      switch (c.holder) {
        case Holder::OwnAccountSeeded:
          holder = "5521907";
          break;
        case Holder::OwnAccountMadeBySignIn:
          holder = service.userOfProfile(c.token);
          ASSERT_FALSE(holder.empty());
          break;
        case Holder::EmailAccount:
          ASSERT_EQ(service.link(kFanSession, c.token)["success"], true);
          holder = "1001";
          ASSERT_EQ(service.link(kFanSession, c.token)["success"], true) << "the holder links it again";
          break;
        case Holder::None:
          break;
      }

      const ns::Value reply = byLink ? service.link(kRockSession, c.token) : service.registration(c.email, c.token);
      const int refusal = byLink ? c.linkRefusal : c.registrationRefusal;
      if (refusal != 0) {
        EXPECT_EQ(reply["success"], false) << reply;
        EXPECT_EQ(reply[byLink ? "status_code" : "error_code"], refusal);
        if (refusal != 20) EXPECT_EQ(reply["message"], kAlreadyLinked);
        EXPECT_EQ(service.userOfProfile(c.token), holder) << "the profile's sign-in opens its own account";
        if (!byLink && c.email != "fan%40example.com") {
          EXPECT_EQ(service.signIn(c.email)["success"], false) << "nothing half-registered";
        }
        continue;
      }
      ASSERT_EQ(reply["success"], true) << reply;
      const std::string taker = byLink ? "1002" : reply.value("user_id", "");
      if (!holder.empty()) EXPECT_EQ(taker, holder) << "the profile's own account gains the e-mail sign-in";
      EXPECT_EQ(service.userOfProfile(c.token), taker);
      if (byLink) continue;
      EXPECT_EQ(service.signIn(c.email).value("user_id", ""), taker);
      const std::string session = reply.value("session_token", "");
      EXPECT_EQ(service.link(session, c.token)["success"], true) << "the session is the account's, linkable now";
      const ns::Value again = service.registration("noa%40example.com", c.token);
      EXPECT_EQ(again["error_code"], 21) << "an account with an e-mail sign-in keeps the profile: " << again;
    }
  }
}

// Sign-ins, links and registrations of one free profile, all at once: the profile ends up held by
// one account, every sign-in opens that one, and every account a registration reported is there.
TEST_F(ServiceAccountsTest, OneProfileRacedFromManyThreadsEndsUpWithOneHolder) {
  constexpr int kRounds = 300;
  const std::string token = "sam-rivers.EAAsam";
  std::unique_ptr<AccountsService> service;
  std::mutex mutex;
  std::set<std::string> takers;         // every user a request reported as holding the profile
  std::vector<std::string> registered;  // the addresses registered
  const auto took = [&](const std::string& user) {
    std::lock_guard lock(mutex);
    takers.insert(user);
  };
  const auto registration = [&](const std::string& email) {
    const ns::Value reply = service->registration(email, token);
    if (reply["success"] != true) return;
    took(reply.value("user_id", ""));
    std::lock_guard lock(mutex);
    registered.push_back(email);
  };
  const std::vector<std::function<void()>> requests = {
      [&] { took(service->userOfProfile(token)); },
      [&] { took(service->userOfProfile(token)); },
      [&] {
        if (service->link(kFanSession, token)["success"] == true) took("1001");
      },
      [&] {
        if (service->link(kRockSession, token)["success"] == true) took("1002");
      },
      [&] { registration("one%40example.com"); },
      [&] { registration("two%40example.com"); },
  };
  RequestsTogether together(requests);
  for (int round = 0; round < kRounds && !HasFailure(); ++round) {
    service = std::make_unique<AccountsService>();
    takers.clear();
    registered.clear();
    together.playRound();

    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_EQ(takers.size(), 1u) << "a profile held by more than one account";
    const std::string holder = takers.empty() ? std::string() : *takers.begin();
    const auto held = service->service.accounts().byFacebookId("100009912004417");
    EXPECT_EQ(held ? held->userID : std::string(), holder);
    EXPECT_EQ(service->userOfProfile(token), holder);
    for (const auto& email : registered) EXPECT_EQ(service->signIn(email)["success"], true) << email;
    EXPECT_TRUE(service->service.accounts().byUserID("1001") && service->service.accounts().byUserID("1002"));
  }
}

// One account's link and unlinks of its profile, all at once, round after round: whatever order
// they come in, every answer about the link agrees with the account's: the address check's
// "found_facebook", the profile's holder (whom its Facebook sign-in opens) and a later unlink
// (undone, or nothing to undo).
TEST_F(ServiceAccountsTest, LinksAndUnlinksAtOnceLeaveOneAnswerToWhetherTheAccountIsLinked) {
  constexpr int kRounds = 1000;
  const std::string token = "sam-rivers.EAAsam";
  const std::string profile = "100009912004417";
  AccountsService service;
  const auto unlink = [&] { return service.send("GET", "/v1/user/UnlinkAccount.json?provider=1", kFanSession); };
  // Each thread sends its request a few times a round, and the address check reads the link
  // meanwhile, so that many overlaps are tried between two looks at the outcome.
  const auto repeated = [](std::function<void()> request) {
    return [request] {
      for (int i = 0; i < 4; ++i) request();
    };
  };
  const auto link = repeated([&] { service.link(kFanSession, token); });
  const auto check = repeated([&] { service.send("GET", "/v1/user/IsEmailAvailable.json?email=fan%40example.com"); });
  const auto unlinks = repeated([&] { unlink(); });
  const std::vector<std::function<void()>> requests = {link, unlinks, link, unlinks, check, check};
  RequestsTogether together(requests);
  for (int round = 0; round < kRounds && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Each round starts linked, so that the unlinks have something to undo while the links run.
    ASSERT_EQ(service.link(kFanSession, token)["success"], true);
    together.playRound();

    const auto holder = service.service.accounts().byFacebookId(profile);
    const bool linked = holder && holder->userID == "1001";
    EXPECT_TRUE(!holder || linked) << "the profile went to another account";
    const ns::Value found = service.send("GET", "/v1/user/IsEmailAvailable.json?email=fan%40example.com");
    EXPECT_EQ(found["result"]["found_facebook"], linked) << found;
    const ns::Value undone = unlink();
    if (linked) {
      EXPECT_EQ(undone["success"], true) << undone;
    } else {
      EXPECT_EQ(undone["status_code"], 404) << "nothing linked to undo: " << undone;
    }
    EXPECT_FALSE(service.service.accounts().byFacebookId(profile)) << "an unlink leaves the profile free";
  }
}

// The user name check and registration agree: a name the check calls taken is refused, one it
// calls free is registered, letter case aside.
TEST_F(ServiceAccountsTest, RegistrationTakesTheUserNamesTheCheckCallsFree) {
  AccountsService service;
  int made = 0;
  for (const std::string name : {"fan%40example.com", "FAN%40Example.com", "marenoslund", "someone-new"}) {
    SCOPED_TRACE(name);
    const bool free = service.send("GET", "/v1/user/IsUsernameAvailable.json?username=" + name)["result"] == true;
    const ns::Value reply = service.registration("user" + std::to_string(++made) + "%40example.com", "", name);
    EXPECT_EQ(reply["success"] == true, free) << reply;
    if (!free) EXPECT_EQ(reply["error_code"], 22);
  }
}

// An unlink takes the profile off an e-mail account, and the profile's sign-in no longer opens it;
// a profile that is its account's only sign-in stays, and the unlink says so rather than succeed.
TEST_F(ServiceAccountsTest, AnUnlinkLeavesEveryAccountASignIn) {
  constexpr const char* kOnlySignIn = "Facebook is the only way to sign in to this account, so it stays linked.";
  enum class Account { OwnSeeded, OwnMadeBySignIn, EmailLinked, OwnGivenAPassword };
  struct Case {
    const char* name;
    Account account;
    const char* token;
    bool unlinked;
  };
  const Case cases[] = {
      {"its own account, from the tables", Account::OwnSeeded, "EAAmaren", false},
      {"its own account, made by a sign-in", Account::OwnMadeBySignIn, "sam-rivers.EAAsam", false},
      {"an e-mail account that linked it", Account::EmailLinked, "sam-rivers.EAAsam", true},
      {"its own account, given an e-mail sign-in", Account::OwnGivenAPassword, "sam-rivers.EAAsam", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AccountsService service;
    std::string session;
    switch (c.account) {
      case Account::OwnSeeded:
      case Account::OwnMadeBySignIn:
        session = service.exchange(c.token).value("session_token", "");
        break;
      case Account::EmailLinked:
        session = kFanSession;
        ASSERT_EQ(service.link(session, c.token)["success"], true);
        break;
      case Account::OwnGivenAPassword:
        ASSERT_EQ(service.exchange(c.token)["success"], true);
        session = service.registration("sam%40example.com", c.token).value("session_token", "");
        break;
    }
    ASSERT_FALSE(session.empty());
    const std::string holder = service.userOfProfile(c.token);
    ASSERT_FALSE(holder.empty());

    const ns::Value reply = service.send("GET", "/v1/user/UnlinkAccount.json?provider=1", session);
    if (!c.unlinked) {
      EXPECT_EQ(reply["success"], false) << reply;
      EXPECT_EQ(reply["status_code"], 409);
      EXPECT_EQ(reply["message"], kOnlySignIn);
      EXPECT_EQ(service.userOfProfile(c.token), holder) << "the profile's sign-in still opens its account";
      EXPECT_EQ(service.send("GET", "/v1/user/UnlinkAccount.json?provider=1", session)["message"], kOnlySignIn)
          << "refused again, not taken as undone";
      continue;
    }
    EXPECT_EQ(reply["success"], true) << reply;
    EXPECT_NE(service.userOfProfile(c.token), holder) << "the profile no longer opens the account";
    EXPECT_EQ(service.send("GET", "/v1/user/UnlinkAccount.json?provider=1", session)["status_code"], 404);
  }
}

}  // namespace
