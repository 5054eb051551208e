#pragma once
// The provider behind the service's own accounts: availability checks, registration, sign-in with
// e-mail and password, password reset, verification mail, and linking the signed-in account to a
// Facebook identity. The session facade owns the one instance and is its delegate.
//
// In this version only the stored profile is kept here (logout removes it); every web-API
// operation completes with the "not available" error (ProviderAvailability.h). Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Classes/core/ZarnError.h"
#include "platform/foundation/Secret.h"

// The user-defaults key of the signed-in account's stored profile (ZMEmailUser::archive()).
inline constexpr std::string_view kEmailUserKey = "email-user";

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

  void isUsernameAvailable(const std::string& username, AvailabilityHandler completionHandler, ErrorBlock errorBlock);
  void isEmailAvailable(const std::string& email, EmailAvailabilityHandler completionHandler, ErrorBlock errorBlock);
  void registerWithUsername(const std::string& username, const ns::Secret& password, const std::string& email,
                            const std::string& birthday, const std::string& firstName, const std::string& lastName,
                            const std::string& gender, const ns::Secret& fbToken, SuccessBlock successBlock,
                            FailureBlock failureBlock);
  void loginWithEmail(const std::string& email, const ns::Secret& password, SuccessBlock successBlock,
                      FailureBlock failureBlock);
  void resetPasswordForEmail(const std::string& email, SuccessBlock successBlock, FailureBlock failureBlock);
  void resendVerificationForEmail(const std::string& email, SuccessBlock successBlock, FailureBlock failureBlock);
  // The Facebook id is not sent; the token goes to the service.
  void linkFBAccount(const std::optional<std::string>& facebookID, const ns::Secret& accessToken,
                     LinkCompletion completion);
  void unlinkFBAccount(const std::optional<std::string>& facebookID, LinkCompletion completion);

  // Removes the stored profile ("email-user").
  void logout();
  void deleteUserInfo();

private:
  std::weak_ptr<ZMEmailSessionDelegate> delegate_;
};
