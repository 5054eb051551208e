#pragma once
// The provider behind the service's own accounts: availability checks, registration, sign-in with
// e-mail and password, password reset, verification mail, and linking the signed-in account to a
// Facebook identity. The session facade owns the one instance and is its delegate.
//
// Every operation first checks its arguments: a missing block or an empty required value writes
// one line starting "***ZMEmailSession: " and nothing is sent or called. Otherwise exactly one of
// the blocks runs, once, on the main queue. Form and query values are percent-encoded (UTF-8, "&",
// "=", "+", "%", "#" and spaces included), so they reach the service unchanged. Every request
// goes through the API proxy; registration, sign-in and the Facebook-token forms of linking use
// the secure base.
//
// Outcomes:
// - Registration and sign-in succeed when the reply's "success" is true and it holds a non-empty
//   "user_id" and "session_token": the previous stored profile is replaced by the reply's
//   "result", the link to Facebook recorded when the record names one, the delegate handed the
//   token and id, "has ever logged in" set and ZM_USER_DID_LOG_IN_TO_ZARN_NOTIFICATION posted
//   (before the success block after a sign-in, after it after a registration). A reply claiming
//   success without the token or id fails with ZMError's null-result error, the profile already
//   stored. Other replies fail with ZMError ("error_code", "message"). A sign-in is judged by its
//   reply whatever the HTTP status; a registration that gets an HTTP error fails with the request
//   layer's error and stores nothing.
// - Password reset, verification mail and the session-token forms of linking succeed on any
//   dictionary the request layer accepts, except one whose "success" is explicitly false: that
//   fails with ZMError ("error_code", "message"); a reply that is not a dictionary fails with the
//   null-result error.
// - Linking and unlinking with the Facebook token complete with YES when "success" is true, else
//   with an error of the domain "zarn.linkFacebook" or "zarn.unlinkFacebook" whose code is the
//   reply's "status_code" (0 when absent). Request errors reach every failure block as they are.
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/ValueFwd.h"

#include "Classes/api/ZarnError.h"
#include "platform/foundation/Secret.h"

class ZMEmailUser;

// The user-defaults key of the signed-in account's stored profile (ZMEmailUser::archive()).
inline constexpr std::string_view kEmailUserKey = "email-user";
// The domains of the errors of refused Facebook links.
inline constexpr std::string_view kLinkFacebookErrorDomain = "zarn.linkFacebook";
inline constexpr std::string_view kUnlinkFacebookErrorDomain = "zarn.unlinkFacebook";

class ZMEmailSessionDelegate {
public:
  virtual ~ZMEmailSessionDelegate() = default;
  // A sign-in or registration gave the service's session token and user id.
  virtual void emailSessionDidReceiveSessionToken(const ns::Secret& sessionToken, const std::string& zarnID) = 0;
};

class ZMEmailSession {
public:
  using AvailabilityHandler = std::function<void(bool available)>;
  using EmailAvailabilityHandler = std::function<void(bool emailFound, bool facebookFound)>;
  using ErrorBlock = std::function<void(const zarn::Error& error)>;
  using SuccessBlock = std::function<void()>;
  using FailureBlock = std::function<void(const zarn::Error& error)>;
  using LinkCompletion = std::function<void(bool success, const std::optional<zarn::Error>& error)>;

  const std::weak_ptr<ZMEmailSessionDelegate>& delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<ZMEmailSessionDelegate> delegate) { delegate_ = std::move(delegate); }
  // A holder the provider never fills: the signed-in profile is read back from the user defaults
  // (ZMSession::emailUserInfo).
  const std::shared_ptr<ZMEmailUser>& user() const { return user_; }
  void setUser(std::shared_ptr<ZMEmailUser> user) { user_ = std::move(user); }

  void isUsernameAvailable(const std::string& username, AvailabilityHandler completionHandler, ErrorBlock errorBlock);
  void isEmailAvailable(const std::string& email, EmailAvailabilityHandler completionHandler, ErrorBlock errorBlock);
  // The e-mail address is the account's user name too; `username` is checked but not sent, and
  // `gender` is not sent. An empty Facebook token sends "facebook=" empty.
  void registerWithUsername(const std::string& username, const ns::Secret& password, const std::string& email,
                            const std::string& birthday, const std::string& firstName, const std::string& lastName,
                            const std::string& gender, const ns::Secret& fbToken, SuccessBlock successBlock,
                            FailureBlock failureBlock);
  void loginWithEmail(const std::string& email, const ns::Secret& password, SuccessBlock successBlock,
                      FailureBlock failureBlock);
  void resetPasswordForEmail(const std::string& email, SuccessBlock successBlock, FailureBlock failureBlock);
  void resendVerificationForEmail(const std::string& email, SuccessBlock successBlock, FailureBlock failureBlock);
  // Linking the signed-in account (its session token goes with the request). The Facebook id is
  // not sent; the Facebook token goes to the service.
  void linkFBAccount(const std::optional<std::string>& facebookID, const ns::Secret& accessToken,
                     LinkCompletion completion);
  void unlinkFBAccount(const std::optional<std::string>& facebookID, LinkCompletion completion);
  // The same with success and failure blocks. The session token is checked but not sent: the
  // request carries the session's own token.
  void linkFacebookAccountWithSessionToken(const ns::Secret& sessionToken, const ns::Secret& fbAccessToken,
                                           SuccessBlock successBlock, FailureBlock failureBlock);
  void unlinkFacebookAccountWithSessionToken(const ns::Secret& sessionToken, SuccessBlock successBlock,
                                             FailureBlock failureBlock);

  // Removes the stored profile ("email-user").
  void logout();
  // Stores the profile of a user record (ZMEmailUser::fromUserRecord) under "email-user".
  void storeUserInfoDictionary(const ns::Value& userRecord);
  void deleteUserInfo();

private:
  std::shared_ptr<ZMEmailUser> user_;
  std::weak_ptr<ZMEmailSessionDelegate> delegate_;
};
