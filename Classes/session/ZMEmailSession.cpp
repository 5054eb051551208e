/*
 * Implements the e-mail account calls: availability checks, registration, sign-in, password reset,
 * verification mail and Facebook linking. Each call is checked by refuse, built by accountRequest
 * from flag bits and started detached. Registration and sign-in go through AccountCall, which
 * judges the reply, replaces the stored user record in user defaults, hands the session token to
 * the delegate and posts the log-in notification. The simpler calls go through startPlainCall or
 * startLinkCall. The handlers capture the caller's blocks, so the blocks stay alive until the
 * request ends.
 */
#include "Classes/session/ZMEmailSession.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "Classes/api/AccountRequests.h"
#include "Classes/api/ZMError.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/model/CollectionHelpers.h"
#include "Classes/session/ZMEmailUser.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"

namespace {

constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded";

void logFailure(std::string_view text) { ns::log(std::string("***ZMEmailSession: ").append(text)); }

// Refuses a call whose required arguments are missing: true (after one log line) when refused.
// `checks` pairs what is required with whether it is there, in the order they are checked.
bool refuse(std::string_view operation, std::initializer_list<std::pair<std::string_view, bool>> checks) {
  // Checks run in list order, and only the first missing item is logged. A refused call starts no
  // request and runs none of its blocks, since the blocks themselves may be what is missing.
  for (auto& [what, present] : checks) {
    if (present) continue;
    logFailure(std::string("Failed to ").append(operation).append(". ").append(what).append(" is missing or empty."));
    return true;
  }
  return false;
}

// The request flags of the account calls.
enum RequestFlag : unsigned {
  // Each flag is one bit, so a call's options combine with |, as in kSecure | kApiProxy.
  kSecure = 1u << 0,
  kApiProxy = 1u << 1,
  kPrivateKey = 1u << 2,
  kSessionToken = 1u << 3,
  kFullResult = 1u << 4,
  kIgnoreStatus = 1u << 5,
};

std::shared_ptr<ZMRequest> accountRequest(const std::string& pathAndQuery, unsigned flags) {
  auto request = ZMRequest::requestWithRelativeURL(pathAndQuery);
  // Every setter is called, so an unset bit turns its option off and a request's options depend
  // only on the flags given.
  request->setSecure(flags & kSecure);
  request->setUseApiProxy(flags & kApiProxy);
  request->setAddMediaAPIKeyHeader(flags & kPrivateKey);
  request->setAddSessionToken(flags & kSessionToken);
  request->setReturnFullResultInSuccessBlock(flags & kFullResult);
  request->setIgnoreStatusCodeReturnSuccessBlock(flags & kIgnoreStatus);
  return request;
}

// A form body: each name and value percent-encoded (UTF-8, "&", "=" and "+" included).
std::string formBody(std::initializer_list<std::pair<std::string_view, std::string_view>> fields) {
  std::string body;
  for (auto& [name, value] : fields) {
    // The '&' goes before every field but the first. An empty value still yields "name=". Example:
    // {{"username","a+b"},{"password","p&q"}} gives "username=a%2Bb&password=p%26q".
    if (!body.empty()) body += '&';
    body += ns::escapeQueryValue(name);
    body += '=';
    body += ns::escapeQueryValue(value);
  }
  return body;
}

// "success" present and true.
bool succeeded(const ns::Value& reply) { return ns::boolForKey(reply, "success"); }

// "success" present and false: the service said no.
bool refusedExplicitly(const ns::Value& reply) {
  const ns::Value* success = ns::member(reply, "success");
  // An absent or null "success" is not a refusal, so startPlainCall treats a reply without it as a
  // success. Only a present, non-null value that reads false counts.
  return success && !success->is_null() && !ns::boolValue(*success);
}

// What a refusal says: the service's "message", else the server-error text, so that a refusal
// never passes unseen.
std::string refusalMessage(const ns::Value& reply) {
  const auto message = ns::stringForKey(reply, "message");
  // An empty "message" falls back to the server-error text too.
  return message && !message->empty() ? *message : ns::localizedString("alert_msg_server_error");
}

// The service's refusal: "error_code" (0 when absent) and its message.
zarn::Error refusalError(const ns::Value& reply) {
  // A negative or absent "error_code" becomes 0.
  const std::int64_t code = std::max<std::int64_t>(0, ns::integerForKey(reply, "error_code"));
  return ZMError::errorWithCode(code, refusalMessage(reply));
}

// A flag of the availability replies: JSON true, false or a number.
const ns::Value* flagMember(const ns::Value& result, std::string_view key) {
  const ns::Value* value = ns::member(result, key);
  // A string, object or absent member yields nullptr, which the e-mail check reports as no answer.
  return value && (value->is_boolean() || value->is_number()) ? value : nullptr;
}

void storeUser(const ns::Value& userRecord) {
  // The record is converted to a ZMEmailUser and stored archived under kEmailUserKey, the same key
  // deleteStoredUser removes.
  ns::UserDefaults::standard().setObject(ZMEmailUser::fromUserRecord(userRecord).archive(), kEmailUserKey);
  ns::UserDefaults::standard().synchronize();
}

void deleteStoredUser() {
  ns::UserDefaults::standard().removeObjectForKey(kEmailUserKey);
  ns::UserDefaults::standard().synchronize();
}

// A registration or sign-in in flight: what its reply is judged with.
struct AccountCall {
  enum class Kind { Registration, SignIn };
  Kind kind;
  std::string email;
  // A sign-in always records the Facebook id of the record; a registration only when it carried
  // a Facebook token.
  bool recordsFacebookLink;
  // Held weakly: if the session is gone before the reply comes, the token handoff is skipped and
  // the call still completes.
  std::weak_ptr<ZMEmailSessionDelegate> delegate;
  ZMEmailSession::SuccessBlock successBlock;
  ZMEmailSession::FailureBlock failureBlock;

  std::string_view name() const { return kind == Kind::SignIn ? "Login" : "Registration"; }

  // Paths: no true "success" fails with the service's error. A sign-in without a record object
  // fails with storage untouched. A registration without one deletes the stored user and goes on.
  // A missing user id or token then fails with the record kept. Otherwise the token goes to the
  // delegate, the logged-in flag is set and success runs.
  void judge(const ns::Value& reply) const {
    if (!succeeded(reply)) {
      failureBlock(refusalError(reply));
      return;
    }
    const ns::Value* record = ns::member(reply, "result");
    const bool hasRecord = record && record->is_object();
    if (!hasRecord) logFailure(std::string(name()) + " reply holds no user record.");
    if (!hasRecord && kind == Kind::SignIn) {
      // Nobody to sign in: what is stored stays as it was.
      failureBlock(ZMError::apiRequestNullResultError());
      return;
    }
    // The old record is deleted before the new one is written, so a registration whose reply has
    // no record leaves no stored user.
    deleteStoredUser();
    if (hasRecord) storeUser(*record);
    // The Facebook account is recorded only when the record has an "fbid" text and this call
    // records links. A registration made without a Facebook token never records one.
    if (const auto fbid = ns::stringForKey(record, "fbid"); fbid && recordsFacebookLink) {
      ZMSession::sharedInstance().setFacebookAccount(fbid, email);
    }

    const auto userID = ns::stringForKey(reply, "user_id");
    const auto token = ns::stringForKey(reply, "session_token");
    // An empty user id or token counts as missing, just like an absent one.
    if (!userID || userID->empty() || !token || token->empty()) {
      // The profile stored above stays: without a token it signs nobody in, and the next sign-in
      // replaces it.
      logFailure(std::string(name()) + " reply holds no session token or user id.");
      failureBlock(ZMError::apiRequestNullResultError());
      return;
    }

    // The token is wrapped as a Secret before the delegate sees it. A delegate already gone is
    // skipped without failing the call.
    if (const auto listener = delegate.lock())
      listener->emailSessionDidReceiveSessionToken(ns::Secret(*token), *userID);
    auto& center = ns::NotificationCenter::defaultCenter();
    if (kind == Kind::SignIn) {
      // Observers of the sign-in run before the caller's success block.
      center.post(kZMUserDidLogInToZarnNotification);
      ns::log("ZMEmailSession: Login success!");
      ZMSession::sharedInstance().setHasEverLoggedInBefore(true);
      successBlock();
    } else {
      ns::log("ZMEmailSession: Registration success!");
      ZMSession::sharedInstance().setHasEverLoggedInBefore(true);
      successBlock();
      // Unlike a sign-in, a registration posts the log-in notification only after the caller's
      // success block has run.
      center.post(kZMUserDidLogInToZarnNotification);
    }
  }

  // Transport and request-layer errors reach the failure block unchanged, after their description
  // is logged.
  void fail(const zarn::Error& error) const {
    logFailure(std::string(name()) + " failed: " + error.localizedDescription().value_or("no description"));
    failureBlock(error);
  }
};

// Both handlers share the call object, which keeps its blocks and delegate alive until the request
// ends.
void startAccountCall(const std::shared_ptr<ZMRequest>& request, std::shared_ptr<AccountCall> call) {
  // Nobody holds an account call: the caller's blocks hear its end.
  request
      ->startAsyncWithCompletion([call](const ns::Value& reply) { call->judge(reply); },
                                 [call](const zarn::Error& error) { call->fail(error); })
      .detach();
}

// Password reset, verification mail and the session-token forms: any reply the request layer
// accepts is a success, unless the service says "success": false.
void startPlainCall(const std::shared_ptr<ZMRequest>& request, std::string_view operation,
                    ZMEmailSession::SuccessBlock successBlock, ZMEmailSession::FailureBlock failureBlock) {
  // The whole reply is needed to see "success"; a reply that is not a dictionary is no answer.
  request->setReturnFullResultInSuccessBlock(true);
  // The failure block is shared because both handlers need it, while the success block moves into
  // the reply handler alone.
  auto failure = std::make_shared<ZMEmailSession::FailureBlock>(std::move(failureBlock));
  // Nobody holds an account call: the caller's blocks hear its end.
  request
      ->startAsyncWithCompletion(
          [operation, successBlock = std::move(successBlock), failure](const ns::Value& reply) {
            // A reply that is not an object counts as no result, even though the request layer
            // accepted it.
            if (!reply.is_object()) {
              logFailure(std::string(operation) + ": the reply is not a dictionary.");
              (*failure)(ZMError::apiRequestNullResultError());
            } else if (refusedExplicitly(reply)) {
              logFailure(std::string(operation) + ": the service refused.");
              (*failure)(refusalError(reply));
            } else {
              successBlock();
            }
          },
          [operation, failure](const zarn::Error& error) {
            logFailure(std::string(operation) + " failed: " + error.localizedDescription().value_or("no description"));
            (*failure)(error);
          })
      .detach();
}

// Linking with the Facebook token: "success" true, else an error of `domain` with "status_code".
void startLinkCall(const std::shared_ptr<ZMRequest>& request, std::string_view domain,
                   ZMEmailSession::LinkCompletion completion) {
  // Shared so that the completion is available to whichever handler the request runs.
  auto done = std::make_shared<ZMEmailSession::LinkCompletion>(std::move(completion));
  // Nobody holds an account call: the caller's blocks hear its end.
  request
      ->startAsyncWithCompletion(
          [domain, done](const ns::Value& reply) {
            // Only a present true "success" counts as linked. Any other reply fails with the given
            // domain, its "status_code" and the refusal message.
            if (succeeded(reply)) {
              (*done)(true, std::nullopt);
              return;
            }
            (*done)(false,
                    zarn::Error(std::string(domain), ns::integerForKey(reply, "status_code"), refusalMessage(reply)));
          },
          [domain, done](const zarn::Error& error) {
            logFailure(std::string(domain) + " failed: " + error.localizedDescription().value_or("no description"));
            (*done)(false, error);
          })
      .detach();
}

}  // namespace

// Only kApiProxy is set: the check is not secure and carries no key or token.
void ZMEmailSession::isUsernameAvailable(const std::string& username, AvailabilityHandler completionHandler,
                                         ErrorBlock errorBlock) {
  if (refuse("check the user name", {{"The user name", !username.empty()},
                                     {"The completion handler", bool(completionHandler)},
                                     {"The error block", bool(errorBlock)}})) {
    return;
  }
  auto request = accountRequest(accountrequests::usernameAvailablePath(username), kApiProxy);
  auto failure = std::make_shared<ErrorBlock>(std::move(errorBlock));
  // Nobody holds an account call: the caller's blocks hear its end.
  request
      ->startAsyncWithCompletion(
          [completionHandler = std::move(completionHandler), failure](const ns::Value& result) {
            // Without kFullResult the handler gets the request layer's result, which must itself
            // be a boolean or a number. Anything else, such as a string or an object, is reported
            // as no result.
            if (!result.is_boolean() && !result.is_number()) {
              logFailure("The user-name check gave no answer.");
              (*failure)(ZMError::apiRequestNullResultError());
              return;
            }
            completionHandler(ns::boolValue(result));
          },
          [failure](const zarn::Error& error) {
            logFailure("The user-name check failed: " + error.localizedDescription().value_or("no description"));
            (*failure)(error);
          })
      .detach();
}

void ZMEmailSession::isEmailAvailable(const std::string& email, EmailAvailabilityHandler completionHandler,
                                      ErrorBlock errorBlock) {
  if (refuse("check the e-mail address", {{"The e-mail address", !email.empty()},
                                          {"The completion handler", bool(completionHandler)},
                                          {"The error block", bool(errorBlock)}})) {
    return;
  }
  auto request = accountRequest(accountrequests::emailAvailablePath(email), kApiProxy);
  auto failure = std::make_shared<ErrorBlock>(std::move(errorBlock));
  // Nobody holds an account call: the caller's blocks hear its end.
  request
      ->startAsyncWithCompletion(
          [completionHandler = std::move(completionHandler), failure](const ns::Value& result) {
            const ns::Value* foundEmail = flagMember(result, "found_email");
            const ns::Value* foundFacebook = flagMember(result, "found_facebook");
            // Both flags must be present as booleans or numbers. If one is missing, the whole
            // check fails instead of defaulting to false.
            if (!foundEmail || !foundFacebook) {
              logFailure("The e-mail check gave no answer.");
              (*failure)(ZMError::apiRequestNullResultError());
              return;
            }
            completionHandler(ns::boolValue(*foundEmail), ns::boolValue(*foundFacebook));
          },
          [failure](const zarn::Error& error) {
            logFailure("The e-mail check failed: " + error.localizedDescription().value_or("no description"));
            (*failure)(error);
          })
      .detach();
}

void ZMEmailSession::registerWithUsername(const std::string& username, const ns::Secret& password,
                                          const std::string& email, const std::string& birthday,
                                          const std::string& firstName, const std::string& lastName, const std::string&,
                                          const ns::Secret& fbToken, SuccessBlock successBlock,
                                          FailureBlock failureBlock) {
  // First and last name may be empty and are sent as empty fields. The Facebook field is always
  // sent, and is empty when no token was given.
  if (refuse("register", {{"The success block", bool(successBlock)},
                          {"The failure block", bool(failureBlock)},
                          {"The user name", !username.empty()},
                          {"The password", !password.empty()},
                          {"The e-mail address", !email.empty()},
                          {"The birthday", !birthday.empty()}})) {
    return;
  }
  // Secure, proxied, with the private key and the full reply, because AccountCall reads "success",
  // "result", "user_id" and "session_token" from the top level.
  auto request = accountRequest(accountrequests::registerPath(), kSecure | kApiProxy | kPrivateKey | kFullResult);
  request->setHttpVerb("POST");
  request->setContentType(std::string(kFormContentType));
  request->setPostData(formBody({{"username", email},
                                 {"password", password.reveal()},
                                 {"email", email},
                                 {"birthday", birthday},
                                 {"firstname", firstName},
                                 {"lastname", lastName},
                                 {"deviceid", "0"},
                                 {"locale", ns::Locale::currentIdentifier()},
                                 {"facebook", fbToken.reveal()}}));
  // recordsFacebookLink is true exactly when a Facebook token was given.
  startAccountCall(
      request, std::make_shared<AccountCall>(AccountCall{AccountCall::Kind::Registration, email, !fbToken.empty(),
                                                         delegate_, std::move(successBlock), std::move(failureBlock)}));
}

void ZMEmailSession::loginWithEmail(const std::string& email, const ns::Secret& password, SuccessBlock successBlock,
                                    FailureBlock failureBlock) {
  if (refuse("log in", {{"The success block", bool(successBlock)},
                        {"The failure block", bool(failureBlock)},
                        {"The e-mail address", !email.empty()},
                        {"The password", !password.empty()}})) {
    return;
  }
  // A refused sign-in comes with an HTTP error status and the service's reasons in the body.
  auto request =
      accountRequest(accountrequests::loginPath(), kSecure | kApiProxy | kPrivateKey | kFullResult | kIgnoreStatus);
  request->setHttpVerb("POST");
  request->setContentType(std::string(kFormContentType));
  request->setPostData(formBody({{"username", email}, {"password", password.reveal()}}));
  startAccountCall(request,
                   std::make_shared<AccountCall>(AccountCall{AccountCall::Kind::SignIn, email, true, delegate_,
                                                             std::move(successBlock), std::move(failureBlock)}));
}

void ZMEmailSession::resetPasswordForEmail(const std::string& email, SuccessBlock successBlock,
                                           FailureBlock failureBlock) {
  if (refuse("reset the password", {{"The e-mail address", !email.empty()},
                                    {"The success block", bool(successBlock)},
                                    {"The failure block", bool(failureBlock)}})) {
    return;
  }
  // No key or session token: only the address goes to the path builder, and the reply is judged by
  // startPlainCall.
  startPlainCall(accountRequest(accountrequests::resetPasswordPath(email), kApiProxy), "Password reset",
                 std::move(successBlock), std::move(failureBlock));
}

void ZMEmailSession::resendVerificationForEmail(const std::string& email, SuccessBlock successBlock,
                                                FailureBlock failureBlock) {
  if (refuse("resend the verification", {{"The e-mail address", !email.empty()},
                                         {"The success block", bool(successBlock)},
                                         {"The failure block", bool(failureBlock)}})) {
    return;
  }
  startPlainCall(accountRequest(accountrequests::resendVerificationPath(email), kApiProxy), "Verification mail",
                 std::move(successBlock), std::move(failureBlock));
}

void ZMEmailSession::linkFBAccount(const std::optional<std::string>&, const ns::Secret& accessToken,
                                   LinkCompletion completion) {
  if (refuse("link the Facebook account", {{"The completion", bool(completion)}})) return;
  // The Facebook token goes to the path builder rather than into a form body. kSessionToken makes
  // the request layer add the user's session token.
  auto request = accountRequest(accountrequests::linkFacebookPath(accessToken.reveal()),
                                kSecure | kApiProxy | kSessionToken | kFullResult);
  request->setContentType(std::string(kFormContentType));
  startLinkCall(request, kLinkFacebookErrorDomain, std::move(completion));
}

void ZMEmailSession::unlinkFBAccount(const std::optional<std::string>&, LinkCompletion completion) {
  if (refuse("unlink the Facebook account", {{"The completion", bool(completion)}})) return;
  // Same options as linking, so its reply is judged the same way, under the unlink error domain.
  auto request =
      accountRequest(accountrequests::unlinkFacebookPath(), kSecure | kApiProxy | kSessionToken | kFullResult);
  request->setContentType(std::string(kFormContentType));
  startLinkCall(request, kUnlinkFacebookErrorDomain, std::move(completion));
}

void ZMEmailSession::linkFacebookAccountWithSessionToken(const ns::Secret& sessionToken,
                                                         const ns::Secret& fbAccessToken, SuccessBlock successBlock,
                                                         FailureBlock failureBlock) {
  if (refuse("link the Facebook account", {{"The session token", !sessionToken.empty()},
                                           {"The Facebook access token", !fbAccessToken.empty()},
                                           {"The success block", bool(successBlock)},
                                           {"The failure block", bool(failureBlock)}})) {
    return;
  }
  // Unlike linkFBAccount, this form judges its reply through startPlainCall, so a reply without
  // "success" still counts as linked. Its request is also not marked secure.
  startPlainCall(accountRequest(accountrequests::linkFacebookPath(fbAccessToken.reveal()), kApiProxy | kSessionToken),
                 "Facebook link", std::move(successBlock), std::move(failureBlock));
}

void ZMEmailSession::unlinkFacebookAccountWithSessionToken(const ns::Secret& sessionToken, SuccessBlock successBlock,
                                                           FailureBlock failureBlock) {
  if (refuse("unlink the Facebook account", {{"The session token", !sessionToken.empty()},
                                             {"The success block", bool(successBlock)},
                                             {"The failure block", bool(failureBlock)}})) {
    return;
  }
  // Judged like the link form above: only an explicit false "success" or a non-object reply fails.
  startPlainCall(accountRequest(accountrequests::unlinkFacebookPath(), kApiProxy | kSessionToken), "Facebook unlink",
                 std::move(successBlock), std::move(failureBlock));
}

// Signing out only removes the stored user record; it sends no request and posts no notification.
void ZMEmailSession::logout() { deleteUserInfo(); }

// Public forms of the helpers the account calls use, so outside callers write and delete the same
// kEmailUserKey entry.
void ZMEmailSession::storeUserInfoDictionary(const ns::Value& userRecord) { storeUser(userRecord); }

void ZMEmailSession::deleteUserInfo() { deleteStoredUser(); }
