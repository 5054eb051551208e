#include "service/Accounts.h"

#include "platform/foundation/JSON.h"
#include "platform/foundation/TextCase.h"

namespace zarn::service {

namespace {

std::string text(const ns::Value& object, const char* key) { return ns::stringForKey(object, key).value_or(""); }

}  // namespace

std::string Account::facebookId() const { return record.is_object() ? text(record, "fbid") : std::string(); }

std::string Account::username() const { return record.is_object() ? text(record, "username") : std::string(); }

Accounts::Accounts(const ns::Value& emailAccounts, const ns::Value& facebookAccounts) {
  if (emailAccounts.is_object()) {
    for (const auto& [email, entry] : emailAccounts.items()) {
      if (!entry.is_object()) continue;
      add({email, text(entry, "password"), text(entry, "user_id"), text(entry, "session_token"),
           entry.value("result", ns::Value::object())});
    }
  }
  if (!facebookAccounts.is_object()) return;
  for (const auto& [facebookId, entry] : facebookAccounts.items()) {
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
  for (const auto* accounts : {&byEmail_, &byFacebookOnly_}) {
    for (const auto& [key, account] : *accounts) {
      if (!userID.empty() && account.userID == userID) return account;
    }
  }
  return std::nullopt;
}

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

bool Accounts::usernameTakenLocked(const std::string& username) const {
  if (username.empty()) return false;
  const std::string wanted = ns::lowercased(username);
  for (const auto* accounts : {&byEmail_, &byFacebookOnly_}) {
    for (const auto& [key, account] : *accounts) {
      if (ns::lowercased(account.username()) == wanted) return true;
    }
  }
  return false;
}

bool Accounts::usernameTaken(const std::string& username) const {
  std::lock_guard lock(mutex_);
  return usernameTakenLocked(username);
}

Accounts::Registration Accounts::add(Account account) {
  const std::string key = ns::lowercased(account.email);
  std::lock_guard lock(mutex_);
  if (key.empty() || byEmail_.contains(key)) return Registration::EmailTaken;
  if (usernameTakenLocked(account.username())) return Registration::UsernameTaken;
  if (holderOf(account.facebookId())) return Registration::ProfileTaken;
  byEmail_.emplace(key, std::move(account));
  return Registration::Added;
}

std::optional<Account> Accounts::signInOfProfile(const ns::Value& profile,
                                                 const std::function<std::string()>& newUserID) {
  const std::string facebookId = text(profile, "id");
  const std::string email = text(profile, "email");
  std::lock_guard lock(mutex_);
  if (const Account* holder = holderOf(facebookId)) return *holder;
  if (byEmail_.contains(ns::lowercased(email))) return std::nullopt;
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
  if (holder && !userID.empty() && holder->userID == userID) return Link::Linked;
  if (holder) return Link::ProfileTaken;
  for (auto& [key, account] : byEmail_) {
    if (userID.empty() || account.userID != userID) continue;
    if (!account.record.is_object()) account.record = ns::Value::object();
    account.record["fbid"] = facebookId;
    return Link::Linked;
  }
  return Link::NotLinkable;
}

void Accounts::unlink(const std::string& userID) {
  std::lock_guard lock(mutex_);
  for (auto& [email, account] : byEmail_) {
    if (userID.empty() || account.userID != userID) continue;
    if (!account.record.is_object()) account.record = ns::Value::object();
    account.record["fbid"] = ns::Value();
  }
}

}  // namespace zarn::service
