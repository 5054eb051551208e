#pragma once
// The Facebook client's errors, with what the application needs to decide what to do about one:
// whether the user should be told (and the message to show), a category, and the parsed reply
// body of a failed Graph call ({"code": <HTTP status>, "body": <the reply's JSON>}), from which the
// Graph error's "code" and "error_subcode" are read at "body", "error".
//
// The category of a Graph error follows its code: 190 and 102 (the token is no longer valid) ask
// to reopen the session; 4, 17, 341 and 613 are throttling; 1 and 2 are worth a retry; 10 and
// 200-299 are missing permissions; 100 is a bad request; any other code is another Facebook error.
// Without a Graph code a 5xx reply is a server error and a 4xx reply a bad request; a transport
// failure or an unreadable reply has no category of its own (Invalid). The user is told when the
// Graph error carries a message meant for people ("error_user_msg"), which is then the message.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace facebook {

inline constexpr std::string_view kErrorDomain = "facebook.sdk";

enum class ErrorCode : std::int64_t {
  LoginFailed = 2,        // the sign-in did not end with a session (cancelled or refused)
  RequestConnection = 5,  // a Graph call failed: the transport, the reply or the Graph error
};

enum class ErrorCategory {
  Invalid,
  Retry,
  AuthenticationReopenSession,
  Permissions,
  Server,
  Throttling,
  UserCancelled,
  BadRequest,
  FacebookOther,
};

struct Error {
  std::string domain = std::string(kErrorDomain);
  std::int64_t code = 0;
  std::string localizedDescription;
  ErrorCategory category = ErrorCategory::Invalid;
  bool shouldNotifyUser = false;
  std::string userMessage;
  ns::Value parsedJSONResponse;  // null when there was no reply

  // A member of the Graph error object ("code", "error_subcode") as an integer; nothing when the
  // reply carries no such member.
  std::optional<std::int64_t> graphErrorValue(std::string_view name) const;

  // A Graph call answered with `status` and the parsed `body` (null when unreadable).
  static Error fromGraphReply(int status, const ns::Value& body);
  // A Graph call that got no usable reply.
  static Error requestFailed(std::string description);
  // The user left the sign-in without signing in.
  static Error userCancelledLogin();
  // The sign-in ended in a refusal with this reason.
  static Error loginFailed(std::string reason);
};

}  // namespace facebook
