#pragma once
// The Facebook sign-in: the Facebook session, the user's Facebook profile, the exchange of the
// Facebook access token for the service's session, disconnection, credential renewal and the
// social-sharing switch. The session facade owns the one instance and is its delegate.
//
// In this version no Facebook session can be opened: the connection is never connected, a connect
// call fails, the token exchanges complete with the "not available" error (ProviderAvailability.h),
// and disconnect does what it does without an open session. The stored user dictionary and the
// social-sharing switch are read and written as usual. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Classes/core/ZarnError.h"
#include "platform/foundation/Secret.h"
#include "platform/foundation/Value.h"

class ZMFacebookUser;

namespace facebook {
// The Facebook client's older facade object, used by feed dialogs and older Graph calls.
class LegacyFacade;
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

class ZMFacebookConnection {
public:
  using Block = std::function<void()>;
  // (success, the reply's "result", error)
  using AuthenticationCompletion =
      std::function<void(bool success, const ns::Value& result, const std::optional<zarn::Error>& error)>;
  using LoginCompletion = std::function<void(bool success, const std::optional<zarn::Error>& error)>;

  const std::weak_ptr<ZMFacebookConnectionDelegate>& delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<ZMFacebookConnectionDelegate> delegate) { delegate_ = std::move(delegate); }

  // The signed-in Facebook user's profile; nothing while not connected.
  std::shared_ptr<ZMFacebookUser> userInfo() const { return userInfo_; }
  ns::Secret facebookAccessToken() const { return facebookAccessToken_; }
  std::shared_ptr<facebook::LegacyFacade> facebookDeprecated() const { return facebookDeprecated_; }
  // Set by the session facade; the connection itself never reads it.
  bool requestSessionToken() const { return requestSessionToken_; }
  void setRequestSessionToken(bool request) { requestSessionToken_ = request; }

  // Opens the Facebook session; exactly one of the blocks runs. A user who cancels reaches the
  // caller through the failure block.
  void connectWithCompletionBlock(Block completionBlock, Block failureBlock, Block cancelledBlock,
                                  const std::optional<std::string>& analyticsSource);
  // True when a cached Facebook session opened at once.
  bool attemptSilentFacebookConnection();
  // Drops the user information and the session, tells the delegate and posts
  // kFacebookLoggedOutNotification, whether or not a session was open.
  void disconnect();
  void renewFacebookCredentials();
  // Exchanges the Facebook access token for the service's session.
  void authenticationFromFacebookWithCompletion(AuthenticationCompletion completion);
  void loginFromFacebookWithCompletion(LoginCompletion completion);

  bool isConnected() const;
  // The stored "FBUserInfo" dictionary, or null.
  ns::Value facebookUserInfo() const;
  // The stored switch; true when nothing is stored.
  bool isSocialEnabled() const;
  void setIsSocialEnabled(bool enabled);

private:
  std::weak_ptr<ZMFacebookConnectionDelegate> delegate_;
  std::shared_ptr<ZMFacebookUser> userInfo_;
  ns::Secret facebookAccessToken_;
  std::shared_ptr<facebook::LegacyFacade> facebookDeprecated_;
  bool requestSessionToken_ = true;
};
