#pragma once
// The sessions zarn-service has issued, known to every route that checks the
// "X-ZARN-Session-Token" header: the seeded accounts' (fixtures/private/accounts.json and
// fixtures/private/facebook-accounts.json) and each one a sign-in,
// a registration or an exchange hands out while the service runs. Whether a user's account is
// linked to Facebook is the account's own record (Accounts.h), not the sessions'.

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace zarn::service {

struct Request;

class Sessions {
public:
  // Registers `token` as a session of `userID` (a token given again moves to the new user).
  void issue(const std::string& token, const std::string& userID);
  std::optional<std::string> userOf(const std::string& token) const;
  // The user of the request's "X-ZARN-Session-Token" header.
  std::optional<std::string> userOf(const Request& request) const;
  // Registers the session a sign-in reply hands out ({"session_token", "user_id"}, or the user
  // under "result" -> "user" -> "id") and gives its user; a reply without one registers nothing.
  std::optional<std::string> issueFromReply(const std::string& replyBody);

  // A user id no one has yet, for a registration: 3001, 3002 and on.
  std::string newUserID();

private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> userByToken_;
  int nextUserID_ = 3001;
};

}  // namespace zarn::service
