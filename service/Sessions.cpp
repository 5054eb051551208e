/*
 * Keeps a mutex-guarded map from session token to user id. issue writes to it; both userOf
 * overloads read it, the request one through the "X-ZARN-Session-Token" header; issueFromReply
 * pulls a token and a user out of a sign-in reply's JSON before calling issue.
 */
#include "service/Sessions.h"

#include "platform/foundation/JSON.h"
#include "service/Service.h"

namespace zarn::service {

namespace {

// An id may be a string or an integer (42 becomes "42"); a missing member or any other type gives
// an empty string, which callers take as no user.
std::string sessionUserId(const ns::Value* id) {
  if (!id) return {};
  if (id->is_string()) return id->get<std::string>();
  if (id->is_number_integer()) return std::to_string(id->get<std::int64_t>());
  return {};
}

}  // namespace

void Sessions::issue(const std::string& token, const std::string& userID) {
  // Empty input is dropped before locking, so no entry has an empty token or user.
  if (token.empty() || userID.empty()) return;
  std::lock_guard lock(mutex_);
  userByToken_[token] = userID;
}

std::optional<std::string> Sessions::userOf(const std::string& token) const {
  std::lock_guard lock(mutex_);
  const auto found = userByToken_.find(token);
  if (found == userByToken_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> Sessions::userOf(const Request& request) const {
  const auto token = request.header("X-ZARN-Session-Token");
  // The header is read without the lock; the string overload takes it.
  return token ? userOf(*token) : std::nullopt;
}

std::optional<std::string> Sessions::issueFromReply(const std::string& replyBody) {
  const auto parsed = ns::readJSONLenient(replyBody);
  if (!parsed || !parsed.value.is_object()) return std::nullopt;
  const ns::Value& reply = parsed.value;
  const std::string token = ns::stringForKey(reply, "session_token").value_or("");
  std::string user = sessionUserId(ns::member(reply, "user_id"));
  // A top-level "user_id" wins; "result" -> "user" -> "id" is tried only when that is absent or
  // unusable.
  if (user.empty()) {
    const ns::Value* result = ns::member(reply, "result");
    const ns::Value* record = result && result->is_object() ? ns::member(*result, "user") : nullptr;
    if (record && record->is_object()) user = sessionUserId(ns::member(*record, "id"));
  }
  if (token.empty() || user.empty()) return std::nullopt;
  issue(token, user);
  return user;
}

std::string Sessions::newUserID() {
  std::lock_guard lock(mutex_);
  // Post-increment under the lock: the first call returns "3001", the next "3002", even across
  // threads.
  return std::to_string(nextUserID_++);
}

}  // namespace zarn::service
