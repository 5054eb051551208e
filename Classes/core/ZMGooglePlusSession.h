#pragma once
// The Google+ sign-in and share wrapper that the session facade owns.
//
// In this version no Google+ authorisation can be held: the wrapper is never connected, a sign-in
// completes with false, and a share answers false without calling its block (as a share does
// while not connected). Main thread only.

#include <functional>
#include <optional>

#include "platform/foundation/URL.h"

class ZMGooglePlusSession {
public:
  using SignInCompletion = std::function<void(bool success)>;
  using ShareCompletion = std::function<void(bool shared)>;

  bool isConnected() const { return false; }
  void verifySignIn(SignInCompletion completion);
  // True when the share dialog was opened.
  bool shareURL(const std::optional<ns::URL>& url, ShareCompletion completionBlock);
};
