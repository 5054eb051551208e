#pragma once
// The service's accounts as zarn-service keeps them while it runs: those of
// fixtures/v1/user/accounts.json (e-mail address -> password, user id, session token and the user
// record "result"), then each one a registration adds. An address names one account (letter case
// aside); an account's Facebook id (its record's "fbid") is the profile of the Facebook token it
// registered or linked with, so that a later Facebook sign-in of that profile finds it.

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace zarn::service {

struct Account {
  std::string email;
  std::string password;
  std::string userID;
  std::string sessionToken;
  ns::Value record;  // the user record the account calls answer ("fbid" included)

  std::string facebookId() const;
};

class Accounts {
public:
  // `fixture` is accounts.json's object.
  explicit Accounts(const ns::Value& fixture);

  std::optional<Account> byEmail(const std::string& email) const;
  std::optional<Account> byUserID(const std::string& userID) const;
  std::optional<Account> byFacebookId(const std::string& facebookId) const;
  bool usernameTaken(const std::string& username) const;

  // Adds the account; false (and nothing added) when its address is taken.
  bool add(Account account);
  // Sets or (with an empty id) clears the Facebook id of the user's account, if it has one.
  void setFacebookId(const std::string& userID, const std::string& facebookId);

private:
  mutable std::mutex mutex_;
  std::map<std::string, Account> byEmail_;  // by the lower-cased address
};

}  // namespace zarn::service
