#pragma once
// The service's accounts as zarn-service keeps them while it runs: the e-mail accounts of
// fixtures/private/accounts.json (e-mail address -> password, user id, session token and the user
// record "result"), then each one a registration adds; and the accounts of Facebook profiles that
// have no e-mail account, those of fixtures/private/facebook-accounts.json (Facebook id -> user
// id, session token and user record), then each one a Facebook sign-in of a new profile makes.
// An address names one e-mail account (letter case aside). A Facebook profile belongs to one
// account at most: an account's Facebook id (its record's "fbid") is the profile it registered or
// linked with, so that a later Facebook sign-in of that profile finds it. Linking an e-mail account
// to a profile that has an account of its own moves the profile over (the person holds both);
// linking it to a profile another e-mail account holds is refused.

#include <functional>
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
  ns::Value record;            // the user record the account calls answer ("fbid" included)
  bool ofProfileOnly = false;  // a Facebook profile's own account, without an e-mail sign-in

  std::string facebookId() const;
};

class Accounts {
public:
  enum class Link {
    Linked,        // the account holds the profile now (in place of any it held before)
    ProfileTaken,  // another e-mail account holds the profile
  };

  // `emailAccounts` is accounts.json's object, `facebookAccounts` facebook-accounts.json's.
  explicit Accounts(const ns::Value& emailAccounts, const ns::Value& facebookAccounts = ns::Value::object());

  std::optional<Account> byEmail(const std::string& email) const;
  std::optional<Account> byUserID(const std::string& userID) const;
  // The account, of either kind, that holds the profile.
  std::optional<Account> byFacebookId(const std::string& facebookId) const;
  bool usernameTaken(const std::string& username) const;

  // Adds the e-mail account; false (and nothing added) when its address is taken, or when its
  // Facebook id is held by another e-mail account. A profile with an account of its own moves to it.
  bool add(Account account);
  // The account of a Facebook profile ("id", "username", "email", "first_name", "last_name") that
  // no account holds yet, made with the user id `newUserID` gives; the holder's when there is one.
  Account accountOfProfile(const ns::Value& profile, const std::function<std::string()>& newUserID);
  // Links the user's e-mail account to the profile (see Link). The user id of the account of the
  // profile's own the link took it from, if any, is written to `movedFrom`.
  Link link(const std::string& userID, const std::string& facebookId, std::string& movedFrom);
  // Clears the Facebook id of the user's account, if it has one.
  void unlink(const std::string& userID);

private:
  std::optional<std::string> emailHolderOf(const std::string& facebookId) const;  // the key in byEmail_

  mutable std::mutex mutex_;
  std::map<std::string, Account> byEmail_;         // by the lower-cased address
  std::map<std::string, Account> byFacebookOnly_;  // the profiles' own accounts, by Facebook id
};

}  // namespace zarn::service
