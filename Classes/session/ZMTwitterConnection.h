#pragma once
// Twitter without a user sign-in: the application-only bearer token and an account's timeline.
// The session facade owns the one instance.
//
// The token request posts "grant_type=client_credentials" to "<twitterApiBaseUrl>/oauth2/token"
// with "Authorization: Basic <Base64 of key:secret>" (the consumer key and secret are settings).
// Only a reply whose "token_type" is exactly "bearer" and whose "access_token" is non-empty text is
// taken: the token is then held for the rest of the process (never renewed) and the block gets
// YES; any other reply gives NO without an error and leaves the held token as it was; a request
// error gives NO with that error.
//
// The timeline asks "<twitterApiBaseUrl>/1.1/statuses/user_timeline.json" for the newest 10
// statuses of a screen name (escaped as a query value) with "Authorization: Bearer <token>". A
// non-empty list gives YES and the list; an empty list or anything else (Twitter's error object,
// which comes when the token is refused) gives NO; a request error gives NO with that error.
//
// Both judge the reply whatever its HTTP status. Each block, when given, runs exactly once on the
// main queue. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/ValueFwd.h"

#include "Classes/api/ZarnError.h"
#include "platform/foundation/Secret.h"

// Settings of the Twitter connection.
inline constexpr std::string_view kTwitterApiBaseUrlSetting = "twitterApiBaseUrl";
inline constexpr std::string_view kTwitterConsumerKeySetting = "twitterConsumerKey";
inline constexpr std::string_view kTwitterConsumerSecretSetting = "twitterConsumerSecret";
// How many statuses a timeline request asks for.
inline constexpr int kTwitterTimelineCount = 10;

class ZMTwitterConnection {
public:
  using AuthenticationCompletion = std::function<void(bool success, const std::optional<zarn::Error>& error)>;
  // (success, error, the list of statuses)
  using StatusesCompletion =
      std::function<void(bool success, const std::optional<zarn::Error>& error, const ns::Value& statuses)>;

  ZMTwitterConnection();

  void authenticateApplicationWithCompletion(AuthenticationCompletion completion);
  void getStatusForUser(const std::string& screenName, StatusesCompletion completion);

  // The application-only token; empty until a token request succeeded.
  const ns::Secret& bearerToken() const { return *bearerToken_; }
  void setBearerToken(ns::Secret token) { *bearerToken_ = std::move(token); }

private:
  // Shared with the token request in flight, which may answer after the connection is gone.
  std::shared_ptr<ns::Secret> bearerToken_;
};
