/*
 * Builds the client's Error values. fromGraphReply wraps the status and body into
 * parsedJSONResponse, then takes the message, the user message and the category from the Graph
 * error object inside it. graphErrorValue reads "body"/"error"/<name> in that wrapped form.
 */
#include "platform/vendor/facebook/Error.h"

#include <utility>

namespace facebook {

namespace {

// Only an object under "error" counts; a string or other value there is ignored.
const ns::Value* graphError(const ns::Value& body) {
  const ns::Value* error = ns::member(body, "error");
  return error && error->is_object() ? error : nullptr;
}

ErrorCategory categoryOfGraphCode(std::int64_t code) {
  switch (code) {
    case 190:
    case 102:
      return ErrorCategory::AuthenticationReopenSession;
    case 4:
    case 17:
    case 341:
    case 613:
      return ErrorCategory::Throttling;
    case 1:
    case 2:
      return ErrorCategory::Retry;
    case 10:
      return ErrorCategory::Permissions;
    case 100:
      return ErrorCategory::BadRequest;
    default:
      // For example, code 250 is Permissions and code 300 is FacebookOther.
      return code >= 200 && code <= 299 ? ErrorCategory::Permissions : ErrorCategory::FacebookOther;
  }
}

}  // namespace

std::optional<std::int64_t> Error::graphErrorValue(std::string_view name) const {
  const ns::Value* body = ns::member(parsedJSONResponse, "body");
  const ns::Value* error = body ? graphError(*body) : nullptr;
  const ns::Value* value = error ? ns::member(*error, name) : nullptr;
  // Numbers and strings are both accepted and converted with ns::integerValue.
  if (!value || !(value->is_number() || value->is_string())) return std::nullopt;
  return ns::integerValue(*value);
}

Error Error::fromGraphReply(int status, const ns::Value& body) {
  Error error;
  error.code = static_cast<std::int64_t>(ErrorCode::RequestConnection);
  error.parsedJSONResponse = ns::Value{{"code", status}, {"body", body}};
  const ns::Value* graph = graphError(body);
  // A missing message leaves the description empty, and the fallback below then names the status.
  if (graph) error.localizedDescription = ns::stringForKey(*graph, "message").value_or("");
  if (error.localizedDescription.empty()) {
    error.localizedDescription = "The Facebook request failed with HTTP status " + std::to_string(status) + ".";
  }
  if (graph) {
    if (std::string message = ns::stringForKey(*graph, "error_user_msg").value_or(""); !message.empty()) {
      error.shouldNotifyUser = true;
      error.userMessage = std::move(message);
    }
  }
  // A Graph code takes precedence over the status. Status 400 with code 190 gives
  // AuthenticationReopenSession, 503 without a code gives Server, and 302 without a code stays
  // Invalid.
  if (const auto code = error.graphErrorValue("code")) {
    error.category = categoryOfGraphCode(*code);
  } else if (status >= 500) {
    error.category = ErrorCategory::Server;
  } else if (status >= 400) {
    error.category = ErrorCategory::BadRequest;
  }
  return error;
}

// The category is left Invalid and parsedJSONResponse stays null.
Error Error::requestFailed(std::string description) {
  Error error;
  error.code = static_cast<std::int64_t>(ErrorCode::RequestConnection);
  error.localizedDescription = std::move(description);
  return error;
}

Error Error::userCancelledLogin() {
  Error error;
  error.code = static_cast<std::int64_t>(ErrorCode::LoginFailed);
  error.localizedDescription = "The user cancelled the Facebook sign-in.";
  error.category = ErrorCategory::UserCancelled;
  return error;
}

Error Error::loginFailed(std::string reason) {
  Error error;
  error.code = static_cast<std::int64_t>(ErrorCode::LoginFailed);
  error.localizedDescription = "The Facebook sign-in failed: " + reason;
  error.category = ErrorCategory::FacebookOther;
  return error;
}

}  // namespace facebook
