#pragma once
// The Facebook sign-in: the Facebook session (platform/vendor/facebook), the user's Facebook
// profile, the exchange of the Facebook access token for the service's session, disconnection,
// credential renewal and the social-sharing switch. The session facade owns the one instance and
// is its delegate.
//
// Connecting asks the device for access to its Facebook account first (system version 6 and
// later; whatever the answer, the session opens with its sign-in interface 0.1 s after it), then
// opens the session, fetches the profile ("me") and tells the delegate and the caller. Sign-in
// errors are handled with a retry budget of two reopenings, shared by every retry path and
// restored only by a profile that arrives; the user sees plain English alerts ("Error" / "OK").
//
// The three blocks of a connect call are one-shot: exactly one of them runs, once, and a later
// state change (a silent reconnect included) never runs them again; a newer connect call ends the
// blocks it replaces with their failure. The cancelled block never runs: a cancel is a failure.
// The access token is never logged, only its presence. Main thread only; the device accounts'
// answers arrive on a queue of their own and move to the main queue first.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Classes/api/ZarnError.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Secret.h"
#include "platform/foundation/URLLoader.h"
#include "platform/foundation/Value.h"
#include "platform/system/AccountStore.h"

class ZMFacebookUser;

namespace facebook {
class LegacyFacade;
class Session;
enum class SessionState;
struct Error;
}  // namespace facebook

// Posted (no object) when the Facebook connection is dropped.
inline constexpr std::string_view kFacebookLoggedOutNotification = "facebookLoggedOutNotification";
// The Facebook user dictionary that the session facade rebuilds a profile from.
inline constexpr std::string_view kFBUserInfoKey = "FBUserInfo";
// The user's social-sharing switch (absent means on).
inline constexpr std::string_view kSocialEnabledKey = "socialEnabled";

class ZMFacebookConnectionDelegate {
public:
  virtual ~ZMFacebookConnectionDelegate() = default;
  virtual void facebookConnectionDidConnectToFacebook() = 0;
  virtual void facebookConnectionDidDisconnectFromFacebook() = 0;
  virtual void facebookConnectionDidReceiveSessionToken(const ns::Secret& sessionToken, const std::string& zarnID) = 0;
};

class ZMFacebookConnection : public std::enable_shared_from_this<ZMFacebookConnection> {
public:
  using Block = std::function<void()>;
  // (success, the reply's "result", error)
  using AuthenticationCompletion =
      std::function<void(bool success, const ns::Value& result, const std::optional<zarn::Error>& error)>;
  using LoginCompletion = std::function<void(bool success, const std::optional<zarn::Error>& error)>;

  // The alert texts of the sign-in errors (English, not localised).
  static constexpr std::string_view kAppRemovedMessage =
      "The ZANR app was removed from your Facebook Account Settings -> Apps. Please log in again.";
  static constexpr std::string_view kSessionNoLongerValidMessage =
      "Your current Facebook session is no longer valid. Please log in again.";
  static constexpr std::string_view kFacebookErrorMessage =
      "Sorry, looks like there's a Facebook error, please try again in a few minutes.";
  // How long after the device accounts' answer the session opens.
  static constexpr double kOpenDelayAfterAccountsAnswerSeconds = 0.1;

  ZMFacebookConnection();
  ~ZMFacebookConnection();

  const std::weak_ptr<ZMFacebookConnectionDelegate>& delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<ZMFacebookConnectionDelegate> delegate) { delegate_ = std::move(delegate); }

  // The signed-in Facebook user's profile; nothing while not connected.
  std::shared_ptr<ZMFacebookUser> userInfo() const { return userInfo_; }
  ns::Secret facebookAccessToken() const { return facebookAccessToken_; }
  // Made at the first opening; it takes the token and expiry of every opening.
  std::shared_ptr<facebook::LegacyFacade> facebookDeprecated() const { return facebookDeprecated_; }
  // Set by the session facade; the connection itself never reads it.
  bool requestSessionToken() const { return requestSessionToken_; }
  void setRequestSessionToken(bool request) { requestSessionToken_ = request; }
  // The device account chosen by the last renewal.
  const std::optional<sys::Account>& facebookAccount() const { return facebookAccount_; }
  std::int32_t numOfFBLoginRetries() const { return numOfFBLoginRetries_; }

  // Opens the Facebook session and fetches the profile. A missing block is refused with a log
  // line. With a non-empty analytics source the timed event "facebook_login" begins.
  void connectWithCompletionBlock(Block completionBlock, Block failureBlock, Block cancelledBlock,
                                  const std::optional<std::string>& analyticsSource);
  // Opens the session without its sign-in interface; true when a cached session opened at once.
  bool attemptSilentFacebookConnection();
  bool openSessionWithAllowLoginUI(bool allowLoginUI);
  // The Facebook session's state handler.
  void sessionStateChanged(facebook::Session& session, facebook::SessionState state,
                           const std::optional<facebook::Error>& error);
  // Retries within the budget, or tells the user; never runs a block itself.
  void handleAuthError(const facebook::Error& error);
  // Drops the user information and the session, tells the delegate and posts
  // kFacebookLoggedOutNotification, whether or not a session was open.
  void disconnect();
  // From system version 6 on: asks the device to renew its last Facebook account's credentials;
  // the answer is only logged.
  void renewFacebookCredentials();
  // Exchanges the Facebook access token for the service's session. A reply without a session
  // token or user id is a failure and posts no sign-in notification.
  void authenticationFromFacebookWithCompletion(AuthenticationCompletion completion);
  // The older exchange; nothing calls it.
  void loginFromFacebookWithCompletion(LoginCompletion completion);

  bool isConnected() const;
  // The stored "FBUserInfo" dictionary, or null.
  ns::Value facebookUserInfo() const;
  // The stored switch; true when nothing is stored.
  bool isSocialEnabled() const;
  void setIsSocialEnabled(bool enabled);
  void clearFBLoginRetryHistory() { numOfFBLoginRetries_ = 0; }
  // Always false; nothing calls it.
  static bool isUserFromMENA() { return false; }

private:
  void requestDeviceAccountAccess();
  void sessionDidOpen(facebook::Session& session);
  void profileRequestDidFinish(const ns::Value& result, const std::optional<facebook::Error>& error);
  // Counts one reopening when the budget allows it; false when it is spent.
  bool takeRetry();
  void reopenWithLoginUI();
  // Runs the stored completion (or failure) block and forgets all three.
  void runCompletionBlock();
  void runFailureBlock();
  // Closes the session and clears its cached token, quietly: the service refused that token.
  void forgetToken();
  // A service-session reply with a token and user id: the delegate and the caller are told.
  bool acceptSessionReply(const ns::Value& reply);

  std::weak_ptr<ZMFacebookConnectionDelegate> delegate_;
  std::shared_ptr<ZMFacebookUser> userInfo_;
  std::shared_ptr<facebook::LegacyFacade> facebookDeprecated_;
  ns::Secret facebookAccessToken_;
  Block completionBlock_;
  Block failureBlock_;
  Block cancelledBlock_;
  std::shared_ptr<sys::AccountStore> accountStore_;
  std::optional<sys::Account> facebookAccount_;
  std::int32_t numOfFBLoginRetries_ = 0;
  bool requestSessionToken_ = true;
  // The opening that waits for the device accounts' answer, and the profile request in flight.
  ns::TimerHandle pendingOpen_;
  ns::URLTaskHandle profileRequest_;
};
