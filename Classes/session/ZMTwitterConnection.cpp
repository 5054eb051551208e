/*
 * Talks to the Twitter API with an application-only token. One call posts the client credentials
 * and keeps the token from a well-formed reply; the other fetches a screen name's timeline with
 * whatever token is held at that moment. Both build their request through twitterRequest, which
 * returns null when the base URL setting yields no URL; the completion then hears of it on the
 * main queue and nothing is sent. The token sits behind a shared pointer that the token request's
 * success block captures, so a reply that arrives late still has somewhere to store it.
 */
#include "Classes/session/ZMTwitterConnection.h"

#include <utility>

#include "Classes/api/ZMRequest.h"
#include "Classes/model/CollectionHelpers.h"
#include "Classes/model/StringExtras.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace {

constexpr std::string_view kTokenContentType = "application/x-www-form-urlencoded;charset=UTF-8";
constexpr std::string_view kGrantBody = "grant_type=client_credentials";

// A request to the Twitter API that is judged whatever its HTTP status, or nothing when the base
// URL setting does not make a URL.
std::shared_ptr<ZMRequest> twitterRequest(const ns::UrlBuilder& url, std::string_view authorization) {
  auto request = ZMRequest::requestWithAbsoluteURL(url.url());
  if (!request) return nullptr;
  request->addHeaderValue(authorization, "Authorization");
  // Both flags hand every reply in full to the success block, error statuses included, so the
  // callers judge the body alone.
  request->setReturnFullResultInSuccessBlock(true);
  request->setIgnoreStatusCodeReturnSuccessBlock(true);
  return request;
}

zarn::Error noURLError() {
  ns::log("***ZMTwitterConnection: The Twitter API base URL is not a URL.");
  return ZMRequest::errorForCode(400, "The URL is nil in invalid.");
}

// The held token of a token reply: "token_type" exactly "bearer" and "access_token" non-empty text.
std::optional<ns::Secret> bearerTokenOf(const ns::Value& reply) {
  const ns::Value* type = ns::member(reply, "token_type");
  const ns::Value* token = ns::member(reply, "access_token");
  // Both checks must pass, and the type must equal "bearer" exactly, so "Bearer" is rejected; a
  // rejected reply leaves the caller's held token untouched.
  if (!type || !type->is_string() || type->get<std::string>() != "bearer") return std::nullopt;
  if (!token || !token->is_string() || token->get<std::string>().empty()) return std::nullopt;
  return ns::Secret(token->get<std::string>());
}

}  // namespace

ZMTwitterConnection::ZMTwitterConnection() : bearerToken_(std::make_shared<ns::Secret>()) {}

void ZMTwitterConnection::authenticateApplicationWithCompletion(AuthenticationCompletion completion) {
  // The key and secret are joined with a colon and Base64-encoded for Basic authorization; both
  // are read from settings on every call, so a changed setting takes effect on the next request.
  const ns::Secret credentials(ns::Settings::string(kTwitterConsumerKeySetting) + ":" +
                               ns::Settings::string(kTwitterConsumerSecretSetting));
  const ns::Secret authorization("Basic " + zarn::toBase64String(credentials.reveal()));
  auto request = twitterRequest(ns::UrlBuilder(ns::Settings::string(kTwitterApiBaseUrlSetting)).path("/oauth2/token"),
                                authorization.reveal());
  if (!request) {
    if (completion) ns::dispatchMain([completion, error = noURLError()] { completion(false, error); });
    return;
  }
  request->setHttpVerb("POST");
  request->setContentType(std::string(kTokenContentType));
  request->setPostData(std::string(kGrantBody));

  // The completion moves into a shared pointer so the success and failure blocks share one copy
  // instead of each holding its own.
  auto done = std::make_shared<AuthenticationCompletion>(std::move(completion));
  // Nobody holds the request: the caller's completion hears its end.
  request
      ->startAsyncWithCompletion(
          [held = bearerToken_, done](const ns::Value& reply) {
            std::optional<ns::Secret> token = bearerTokenOf(reply);
            if (token) *held = std::move(*token);
            // A false here comes with no error, which tells a malformed reply apart from a failed
            // request.
            if (*done) (*done)(token.has_value(), std::nullopt);
          },
          [done](const zarn::Error& error) {
            if (*done) (*done)(false, error);
          })
      .detach();
}

void ZMTwitterConnection::getStatusForUser(const std::string& screenName, StatusesCompletion completion) {
  // The token is read when the request is built, so before a successful authentication the header
  // is just "Bearer " with nothing after it.
  auto request = twitterRequest(ns::UrlBuilder(ns::Settings::string(kTwitterApiBaseUrlSetting))
                                    .path("/1.1/statuses/user_timeline.json")
                                    .query("count", kTwitterTimelineCount)
                                    .query("screen_name", screenName),
                                "Bearer " + bearerToken_->reveal());
  if (!request) {
    if (completion) ns::dispatchMain([completion, error = noURLError()] { completion(false, error, ns::Value()); });
    return;
  }

  auto done = std::make_shared<StatusesCompletion>(std::move(completion));
  // Nobody holds the request: the caller's completion hears its end.
  request
      ->startAsyncWithCompletion(
          [done](const ns::Value& reply) {
            if (!*done) return;
            // Only a reply that zarn::hasItems accepts counts as success; any other body, such as
            // an empty list or an error object, gives false with no error and an empty value.
            if (zarn::hasItems(reply)) {
              (*done)(true, std::nullopt, reply);
            } else {
              (*done)(false, std::nullopt, ns::Value());
            }
          },
          [done](const zarn::Error& error) {
            if (*done) (*done)(false, error, ns::Value());
          })
      .detach();
}
