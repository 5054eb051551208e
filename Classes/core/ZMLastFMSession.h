#pragma once
// The user's connection to Last.fm: sign-in with a Last.fm user name and password, the stored
// credentials, the scrobbling switch and the login-state number. The session facade owns the one
// instance in use.
//
// In this version nobody can sign in to Last.fm: the sign-in completes with the "not available"
// error (ProviderAvailability.h), nobody is signed in, and logout only logs. The scrobbling switch
// and the login-state number are read and written as usual. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Classes/core/ZarnError.h"
#include "platform/foundation/Secret.h"

inline constexpr std::string_view kLastFMScrobblingEnabledKey = "lastFMScrobblingEnabled";
// 0 never set, 1 signed out, 2 signed in.
inline constexpr std::string_view kLastFMStateKey = "kLastFMState";

class ZMLastFMSession {
public:
  using LoginCompletion = std::function<void(bool success, const std::optional<zarn::Error>& error)>;

  void loginWithUsername(const std::string& username, const ns::Secret& password, LoginCompletion completion);
  void logout();

  bool isLoggedIn() const { return false; }
  // The scrobbling switch (with a log line).
  bool isScrobbling() const;
  bool isScrobblingOn() const;
  void setIsScrobblingOn(bool on);
  std::int64_t lastFMState() const;
  void setLastFMState(std::int64_t state);
};
