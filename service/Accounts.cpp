#include "service/Accounts.h"

#include "platform/foundation/JSON.h"
#include "platform/foundation/TextCase.h"

namespace zarn::service {

namespace {

std::string text(const ns::Value& object, const char* key) { return ns::stringForKey(object, key).value_or(""); }

}  // namespace

std::string Account::facebookId() const { return record.is_object() ? text(record, "fbid") : std::string(); }

Accounts::Accounts(const ns::Value& fixture) {
  if (!fixture.is_object()) return;
  for (const auto& [email, entry] : fixture.items()) {
    if (!entry.is_object()) continue;
    add({email, text(entry, "password"), text(entry, "user_id"), text(entry, "session_token"),
         entry.value("result", ns::Value::object())});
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
  for (const auto& [email, account] : byEmail_) {
    if (!userID.empty() && account.userID == userID) return account;
  }
  return std::nullopt;
}

std::optional<Account> Accounts::byFacebookId(const std::string& facebookId) const {
  std::lock_guard lock(mutex_);
  for (const auto& [email, account] : byEmail_) {
    if (!facebookId.empty() && account.facebookId() == facebookId) return account;
  }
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
  return byEmail_.try_emplace(key, std::move(account)).second;
}

void Accounts::setFacebookId(const std::string& userID, const std::string& facebookId) {
  std::lock_guard lock(mutex_);
  for (auto& [email, account] : byEmail_) {
    if (userID.empty() || account.userID != userID) continue;
    if (!account.record.is_object()) account.record = ns::Value::object();
    account.record["fbid"] = facebookId.empty() ? ns::Value() : ns::Value(facebookId);
  }
}

}  // namespace zarn::service
