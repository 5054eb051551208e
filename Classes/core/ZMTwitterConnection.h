#pragma once
// Twitter without a user sign-in: the application-only bearer token and an account's timeline.
// The session facade owns the one instance.
//
// In this version the token request and the timeline complete with the "not available" error
// (ProviderAvailability.h). Main thread only.

#include <functional>
#include <optional>
#include <string>

#include "Classes/core/ZarnError.h"
#include "platform/foundation/Secret.h"
#include "platform/foundation/Value.h"

class ZMTwitterConnection {
public:
  using AuthenticationCompletion = std::function<void(bool success, const std::optional<zarn::Error>& error)>;
  // (success, error, the list of statuses)
  using StatusesCompletion =
      std::function<void(bool success, const std::optional<zarn::Error>& error, const ns::Value& statuses)>;

  void authenticateApplicationWithCompletion(AuthenticationCompletion completion);
  void getStatusForUser(const std::string& screenName, StatusesCompletion completion);

  // The application-only token; empty until a token request succeeded.
  const ns::Secret& bearerToken() const { return bearerToken_; }
  void setBearerToken(ns::Secret token) { bearerToken_ = std::move(token); }

private:
  ns::Secret bearerToken_;
};
