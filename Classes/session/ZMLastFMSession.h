#pragma once
// The user's connection to Last.fm: sign-in with a Last.fm user name and password through the web
// service's mobile-session call, the stored credentials, the scrobbling switch and the login-state
// number. It does not scrobble: the player's scrobbler reads what is stored here. The session
// facade owns the one instance in use; `sharedInstance` is a separate instance nothing uses.
//
// Stored: the user name under "lastFMUsername", the switch under "lastFMScrobblingEnabled", the
// state under "kLastFMState" (user defaults), and the password in the keychain (service: the bundle
// identifier; account: the user name). Signing out removes all but the state, which becomes 1.
//
// Every sign-in completes exactly once, on the main queue: YES when the service gave a session;
// NO without an error when it refused; NO with a ZMError when the reply had neither a session nor
// an error, or when no reply came; NO with kLastFMLoginSupersededCode when a newer sign-in started
// before the reply (that reply is then dropped). Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Classes/api/ZarnError.h"
#include "platform/foundation/Secret.h"
#include "platform/vendor/lastfm/WebServiceClient.h"

inline constexpr std::string_view kLastFMUsernameKey = "lastFMUsername";
inline constexpr std::string_view kLastFMScrobblingEnabledKey = "lastFMScrobblingEnabled";
// 0 never set, 1 signed out, 2 signed in.
inline constexpr std::string_view kLastFMStateKey = "kLastFMState";
inline constexpr std::int64_t kLastFMStateSignedOut = 1;
inline constexpr std::int64_t kLastFMStateSignedIn = 2;
// The ZMError code of a sign-in that a newer one replaced (the platform's "cancelled").
inline constexpr std::int64_t kLastFMLoginSupersededCode = -999;

class ZMLastFMSession {
public:
  using LoginCompletion = std::function<void(bool success, const std::optional<zarn::Error>& error)>;

  // Makes the Last.fm client, then loads the stored credentials.
  ZMLastFMSession();
  static ZMLastFMSession& sharedInstance();

  void loginWithUsername(const std::string& username, const ns::Secret& password, LoginCompletion completion);
  // The client's callback of the sign-in call.
  void loginCallback(lastfm::CallId call, const lastfm::CallReply& reply);
  void logout();

  void loadLastFMCredential();
  void saveLastFMCredential();
  void clearLoginHistory();

  // The scrobbling switch (with a log line).
  bool isScrobbling() const;
  bool isScrobblingOn() const { return isScrobblingOn_; }
  void setIsScrobblingOn(bool on);
  std::int64_t lastFMState() const;
  void setLastFMState(std::int64_t state);

  // The keychain password stored for `username` (empty when there is none, or on a keychain error).
  static ns::Secret storedPassword(const std::string& username);

  bool isLoggedIn() const { return isLoggedIn_; }
  const std::string& username() const { return username_; }
  const ns::Secret& password() const { return password_; }

private:
  // Ends the pending sign-in: its block runs once and is forgotten.
  void completeLogin(bool success, const std::optional<zarn::Error>& error);

  std::string tmpUsername_;
  ns::Secret tmpPassword_;
  std::unique_ptr<lastfm::WebServiceClient> client_;
  bool isScrobblingOn_ = false;
  LoginCompletion loginCompletionBlock_;
  std::optional<lastfm::CallId> loginCall_;
  bool isLoggedIn_ = false;
  std::string username_;
  ns::Secret password_;
};
