#pragma once
// The service's accounts as zarn-service keeps them while it runs: the e-mail accounts of
// fixtures/private/accounts.json (e-mail address -> password, user id, session token and the user
// record "result"), then each one a registration adds; and the accounts of Facebook profiles that
// have no e-mail account, those of fixtures/private/facebook-accounts.json (Facebook id -> user
// id, session token and user record), then each one a Facebook sign-in of a new profile makes.
// An address names one e-mail account and a user name one account (letter case aside). A Facebook
// profile belongs to one account at most, whichever made or linked it: an account's Facebook id
// (its record's "fbid") is the profile it registered, linked or was made with, so that every later
// Facebook sign-in of that profile opens that account. A link with a profile another account
// holds is refused, whatever kind of account holds it; so is a registration with a profile an
// e-mail account holds. A registration with a profile whose own account holds it (a person who so
// far signed in with Facebook alone) adds the e-mail sign-in to that account instead of making a
// new one: the profile stays with it, now reachable by address and password too.
//
// The account's Facebook id is the one record of its link: whether it is linked, what a Facebook
// sign-in of the profile opens, what an unlink undoes and what the address check reports all read
// it. Every call checks and changes the tables under one lock, so that requests that arrive
// together never leave a profile with two holders, nor an address or a user name with two accounts,
// nor two answers to whether an account is linked.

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
  std::string username() const;
};

class Accounts {
public:
  enum class Registration {
    Added,          // a new e-mail account
    SignInAdded,    // the e-mail sign-in added to the profile's own account
    EmailTaken,     // an e-mail account uses the address
    UsernameTaken,  // another account has the user name
    ProfileTaken,   // an e-mail account holds the Facebook profile
  };
  enum class Link {
    Linked,        // the account holds the profile now (in place of any it held before)
    ProfileTaken,  // another account holds the profile
    NotLinkable,   // the user has no e-mail account: a profile's own account keeps its profile
  };

  // `emailAccounts` is accounts.json's object, `facebookAccounts` facebook-accounts.json's.
  explicit Accounts(const ns::Value& emailAccounts, const ns::Value& facebookAccounts = ns::Value::object());

  std::optional<Account> byEmail(const std::string& email) const;
  std::optional<Account> byUserID(const std::string& userID) const;
  // The account, of either kind, that holds the profile.
  std::optional<Account> byFacebookId(const std::string& facebookId) const;
  bool usernameTaken(const std::string& username) const;

  // Adds the e-mail account, or, when its Facebook id is a profile's own account's, gives that
  // account the address, password and user name of `account` (which then becomes the account as
  // stored, with its own user id and session). Nothing changes when the address or user name is
  // taken or an e-mail account holds the Facebook id.
  Registration add(Account& account);
  // The account a Facebook sign-in of the profile ("id", "username", "email", "first_name",
  // "last_name") opens: the one that holds it; for a profile no account holds, a new account of its
  // own, with the user id `newUserID` gives. Nothing when no account holds it and its e-mail address
  // is an e-mail account's: the person is to sign in to that account and link the profile.
  std::optional<Account> signInOfProfile(const ns::Value& profile, const std::function<std::string()>& newUserID);
  // Links the user's e-mail account to the profile (see Link).
  Link link(const std::string& userID, const std::string& facebookId);
  enum class Unlink {
    Unlinked,    // the e-mail account holds no profile now
    NotLinked,   // the user's account holds no profile (or the user has no account): nothing to undo
    OnlySignIn,  // the profile is how the account signs in, the account's only sign-in: it stays
  };
  // Clears the Facebook id of the user's e-mail account. A profile's own account keeps its
  // profile: without it nobody could sign in to the account again.
  Unlink unlink(const std::string& userID);

private:
  // Under `mutex_`.
  const Account* holderOf(const std::string& facebookId) const;
  bool usernameTakenLocked(const std::string& username, const Account* except = nullptr) const;

  mutable std::mutex mutex_;
  std::map<std::string, Account> byEmail_;         // by the lower-cased address
  std::map<std::string, Account> byFacebookOnly_;  // the profiles' own accounts, by Facebook id
};

}  // namespace zarn::service
