/*
 * Holds the service's accounts in two maps guarded by one mutex: e-mail accounts keyed by
 * lower-cased address and profile-only accounts keyed by Facebook id. Every lookup and change
 * finds a profile's holder through holderOf, which reads the records' "fbid", so a link, unlink or
 * upgrade is seen at once by every later sign-in. The constructor loads both fixture objects,
 * e-mail accounts first, so a profile an e-mail account already holds gets no account of its own.
 */
#include "service/Accounts.h"

#include <charconv>
#include <cstdint>

#include "platform/foundation/JSON.h"
#include "platform/foundation/TextCase.h"

namespace zarn::service {

namespace {

// A field for which stringForKey gives no string reads as the empty string.
std::string text(const ns::Value& object, const char* key) { return ns::stringForKey(object, key).value_or(""); }

// A user id as the records' "uid" number, null when it is not one.
ns::Value numericID(const std::string& userID) {
  std::int64_t number = 0;
  // The whole text must parse as a 64-bit integer: "42" gives 42, while "42a", "" or a number out
  // of range gives null.
  const auto [end, error] = std::from_chars(userID.data(), userID.data() + userID.size(), number);
  if (error != std::errc() || end != userID.data() + userID.size()) return ns::Value();
  return ns::Value(number);
}

}  // namespace

// A record that is not an object reads as having no Facebook id.
std::string Account::facebookId() const { return record.is_object() ? text(record, "fbid") : std::string(); }

std::string Account::username() const { return record.is_object() ? text(record, "username") : std::string(); }

Accounts::Accounts(const ns::Value& emailAccounts, const ns::Value& facebookAccounts) {
  if (emailAccounts.is_object()) {
    for (const auto& [email, entry] : emailAccounts.items()) {
      if (!entry.is_object()) continue;
      // Fields the entry lacks become empty text, and a missing "result" becomes an empty object.
      Account account{email, text(entry, "password"), text(entry, "user_id"), text(entry, "session_token"),
                      entry.value("result", ns::Value::object())};
      // The result of add() is ignored here: an entry whose address or user name is already taken
      // is dropped.
      add(account);
    }
  }
  if (!facebookAccounts.is_object()) return;
  for (const auto& [facebookId, entry] : facebookAccounts.items()) {
    // Profiles with no id, or held by an e-mail account loaded above, are skipped; the id is then
    // written into the record so holderOf and facebookId() agree with the map key.
    if (!entry.is_object() || facebookId.empty() || holderOf(facebookId)) continue;
    Account account{
        {}, {}, text(entry, "user_id"), text(entry, "session_token"), entry.value("result", ns::Value::object())};
    account.email = text(account.record, "email");
    account.record["fbid"] = facebookId;
    account.ofProfileOnly = true;
    byFacebookOnly_.emplace(facebookId, std::move(account));
  }
}

std::optional<Account> Accounts::byEmail(const std::string& email) const {
  std::lock_guard lock(mutex_);
  const auto found = byEmail_.find(ns::lowercased(email));
  if (found == byEmail_.end()) return std::nullopt;
  return found->second;
}

std::optional<Account> Accounts::byUserID(const std::string& userID) const {
  std::lock_guard lock(mutex_);
  // E-mail accounts are searched before profile-only ones; an empty id never matches.
  for (const auto* accounts : {&byEmail_, &byFacebookOnly_}) {
    for (const auto& [key, account] : *accounts) {
      if (!userID.empty() && account.userID == userID) return account;
    }
  }
  return std::nullopt;
}

// E-mail accounts are checked by their record's "fbid" before profile-only accounts by map key;
// the pointer points into a map and stays valid only until that map changes.
const Account* Accounts::holderOf(const std::string& facebookId) const {
  if (facebookId.empty()) return nullptr;
  for (const auto& [key, account] : byEmail_) {
    if (account.facebookId() == facebookId) return &account;
  }
  const auto own = byFacebookOnly_.find(facebookId);
  return own == byFacebookOnly_.end() ? nullptr : &own->second;
}

std::optional<Account> Accounts::byFacebookId(const std::string& facebookId) const {
  std::lock_guard lock(mutex_);
  if (const Account* holder = holderOf(facebookId)) return *holder;
  return std::nullopt;
}

// Letter case is ignored; `except` is skipped by identity, so a profile's own account being
// upgraded does not clash with its own user name.
bool Accounts::usernameTakenLocked(const std::string& username, const Account* except) const {
  if (username.empty()) return false;
  const std::string wanted = ns::lowercased(username);
  for (const auto* accounts : {&byEmail_, &byFacebookOnly_}) {
    for (const auto& [key, account] : *accounts) {
      if (&account != except && ns::lowercased(account.username()) == wanted) return true;
    }
  }
  return false;
}

bool Accounts::usernameTaken(const std::string& username) const {
  std::lock_guard lock(mutex_);
  return usernameTakenLocked(username);
}

Accounts::Registration Accounts::add(Account& account) {
  const std::string key = ns::lowercased(account.email);
  std::lock_guard lock(mutex_);
  // An empty address is refused as taken.
  if (key.empty() || byEmail_.contains(key)) return Registration::EmailTaken;
  const Account* holder = holderOf(account.facebookId());
  const Account* ownAccount = holder && holder->ofProfileOnly ? holder : nullptr;
  // The user name is checked before the profile, so a registration with both a taken user name and
  // a held profile reports UsernameTaken.
  if (usernameTakenLocked(account.username(), ownAccount)) return Registration::UsernameTaken;
  if (holder && !ownAccount) return Registration::ProfileTaken;
  if (!ownAccount) {
    byEmail_.emplace(key, account);
    return Registration::Added;
  }
  // The profile's own account keeps its user id, session and record, and gains the sign-in.
  Account upgraded = *ownAccount;
  // The holder was copied first because `ownAccount` points into byFacebookOnly_ and dangles once
  // this entry is erased.
  byFacebookOnly_.erase(account.facebookId());
  if (!upgraded.record.is_object()) upgraded.record = ns::Value::object();
  for (const auto& [field, value] : account.record.items()) {
    // The registration's fields overwrite the stored ones, except the id fields, which stay those
    // of the profile's account.
    if (field != "uid" && field != "id") upgraded.record[field] = value;
  }
  // A "uid" is set only when the registration carried one, and then from the kept user id, so "42"
  // becomes 42.
  if (ns::member(account.record, "uid")) upgraded.record["uid"] = numericID(upgraded.userID);
  upgraded.email = account.email;
  upgraded.password = account.password;
  upgraded.ofProfileOnly = false;
  // The caller's account is replaced by the stored result, so it sees the kept user id and session
  // token.
  account = byEmail_.emplace(key, std::move(upgraded)).first->second;
  return Registration::SignInAdded;
}

std::optional<Account> Accounts::signInOfProfile(const ns::Value& profile,
                                                 const std::function<std::string()>& newUserID) {
  const std::string facebookId = text(profile, "id");
  const std::string email = text(profile, "email");
  std::lock_guard lock(mutex_);
  if (const Account* holder = holderOf(facebookId)) return *holder;
  // No account holds the profile but its address is an e-mail account's, compared lower-cased as
  // in byEmail_, so no account is made.
  if (byEmail_.contains(ns::lowercased(email))) return std::nullopt;
  // A new user id is asked for only when an account is really made; a user id of "7" gives the
  // session token "st-7-fb".
  const std::string userID = newUserID();
  Account account{email,
                  {},
                  userID,
                  "st-" + userID + "-fb",
                  ns::Value{{"id", userID},
                            {"username", text(profile, "username")},
                            {"email", email},
                            {"firstname", text(profile, "first_name")},
                            {"lastname", text(profile, "last_name")},
                            {"fbid", facebookId}},
                  true};
  return byFacebookOnly_.try_emplace(facebookId, std::move(account)).first->second;
}

Accounts::Link Accounts::link(const std::string& userID, const std::string& facebookId) {
  std::lock_guard lock(mutex_);
  const Account* holder = holderOf(facebookId);
  // Linking a profile the same user already holds succeeds again without change.
  if (holder && !userID.empty() && holder->userID == userID) return Link::Linked;
  if (holder) return Link::ProfileTaken;
  // Only e-mail accounts can link; the new id replaces any profile the account held before, which
  // no longer has a holder.
  for (auto& [key, account] : byEmail_) {
    if (userID.empty() || account.userID != userID) continue;
    if (!account.record.is_object()) account.record = ns::Value::object();
    account.record["fbid"] = facebookId;
    return Link::Linked;
  }
  return Link::NotLinkable;
}

Accounts::Unlink Accounts::unlink(const std::string& userID) {
  std::lock_guard lock(mutex_);
  // Profile-only accounts are checked first: their profile is their one sign-in, so it stays.
  for (const auto& [facebookId, account] : byFacebookOnly_) {
    if (!userID.empty() && account.userID == userID) return Unlink::OnlySignIn;
  }
  for (auto& [email, account] : byEmail_) {
    if (userID.empty() || account.userID != userID) continue;
    if (account.facebookId().empty()) return Unlink::NotLinked;
    // Once "fbid" is null, holderOf no longer finds this account for the profile.
    account.record["fbid"] = ns::Value();
    return Unlink::Unlinked;
  }
  return Unlink::NotLinked;
}

}  // namespace zarn::service
