#include "service/Accounts.h"

#include "platform/foundation/JSON.h"
#include "platform/foundation/TextCase.h"

namespace zarn::service {

namespace {

std::string text(const ns::Value& object, const char* key) { return ns::stringForKey(object, key).value_or(""); }

}  // namespace

std::string Account::facebookId() const { return record.is_object() ? text(record, "fbid") : std::string(); }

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
    if (!entry.is_object() || facebookId.empty() || byFacebookId(facebookId)) continue;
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

std::optional<std::string> Accounts::emailHolderOf(const std::string& facebookId) const {
  for (const auto& [key, account] : byEmail_) {
    if (!facebookId.empty() && account.facebookId() == facebookId) return key;
  }
  return std::nullopt;
}

std::optional<Account> Accounts::byFacebookId(const std::string& facebookId) const {
  std::lock_guard lock(mutex_);
  if (const auto key = emailHolderOf(facebookId)) return byEmail_.at(*key);
  const auto own = byFacebookOnly_.find(facebookId);
  if (own != byFacebookOnly_.end()) return own->second;
  return std::nullopt;
}

bool Accounts::usernameTaken(const std::string& username) const {
  std::lock_guard lock(mutex_);
  for (const auto& [email, account] : byEmail_) {
    if (account.record.is_object() && text(account.record, "username") == username) return true;
  }
  return false;
}

bool Accounts::add(Account account) {
  if (account.email.empty()) return false;
  std::lock_guard lock(mutex_);
  const std::string key = ns::lowercased(account.email);
  const std::string facebookId = account.facebookId();
  if (byEmail_.contains(key) || emailHolderOf(facebookId)) return false;
  byEmail_.emplace(key, std::move(account));
  byFacebookOnly_.erase(facebookId);
  return true;
}

Account Accounts::accountOfProfile(const ns::Value& profile, const std::function<std::string()>& newUserID) {
  const std::string facebookId = text(profile, "id");
  if (auto holder = byFacebookId(facebookId)) return *holder;
  std::lock_guard lock(mutex_);
  const std::string userID = newUserID();
  Account account{text(profile, "email"),
                  {},
                  userID,
                  "st-" + userID + "-fb",
                  ns::Value{{"id", userID},
                            {"username", text(profile, "username")},
                            {"email", text(profile, "email")},
                            {"firstname", text(profile, "first_name")},
                            {"lastname", text(profile, "last_name")},
                            {"fbid", facebookId}},
                  true};
  return byFacebookOnly_.try_emplace(facebookId, std::move(account)).first->second;
}

Accounts::Link Accounts::link(const std::string& userID, const std::string& facebookId, std::string& movedFrom) {
  std::lock_guard lock(mutex_);
  const auto holder = emailHolderOf(facebookId);
  for (auto& [key, account] : byEmail_) {
    if (userID.empty() || account.userID != userID) continue;
    if (holder && *holder != key) return Link::ProfileTaken;
    if (!account.record.is_object()) account.record = ns::Value::object();
    account.record["fbid"] = facebookId;
    if (const auto own = byFacebookOnly_.find(facebookId); own != byFacebookOnly_.end()) {
      movedFrom = own->second.userID;
      byFacebookOnly_.erase(own);
    }
    return Link::Linked;
  }
  return holder ? Link::ProfileTaken : Link::Linked;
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
