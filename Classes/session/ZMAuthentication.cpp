/*
 * Runs the start-up authentication request and turns its reply into alerts, stored defaults and
 * one of the caller's two blocks. authenticateWithSuccessBlock builds the request from requestPath
 * and shares the caller's blocks between the reply and error handlers. The reply goes to judge,
 * which checks the verdict's rules in order. A passed check calls storeCountryCode, which reads
 * the Base64 user information through decodeUserInfo and splitOnce. Every failure path shows an
 * alert before calling the failure block with false.
 */
#include "Classes/session/ZMAuthentication.h"

#include <memory>
#include <utility>

#include "Classes/api/AccountRequests.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/interface/StandardAlerts.h"
#include "Classes/model/DeviceTraits.h"
#include "Classes/model/StringExtras.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Encoding.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Redact.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/Reachability.h"

namespace {

using SuccessBlock = std::function<void()>;
using FailureBlock = std::function<void(bool)>;

// Asks for a fresh reachability object on each call. Any status other than Wi-Fi, unreachable
// included, counts as not on Wi-Fi.
bool isOnWiFi() {
  return sys::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus() == sys::ReachableViaWiFi;
}

void failWithServerNotAvailable(const FailureBlock& failure) {
  StandardAlerts::current()->showServerNotAvailableAlert();
  failure(false);
}

// The reply of the request, on the main queue.
void judge(const ns::Value& reply, const SuccessBlock& success, const FailureBlock& failure) {
  if (!reply.is_object()) {
    ns::logf("***ZMAuthentication: The reply is not a JSON object.");
    failWithServerNotAvailable(failure);
    return;
  }
  // A missing "result" becomes an empty Value, so every flag below reads false and the region
  // check fails first.
  const ns::Value* found = ns::member(reply, "result");
  const ns::Value verdict = found ? *found : ns::Value();
  ns::logf(ns::LogLevel::Debug, "auth return: {}", ns::redact::json(ns::writeJSON(verdict)));
  auto& defaults = ns::UserDefaults::standard();

  // The stored country is removed before the alert, so later readers of kCountryCodeKey find none
  // after a refused region.
  if (!ns::boolForKey(verdict, "country_allowed")) {
    defaults.removeObjectForKey(kCountryCodeKey);
    defaults.synchronize();
    StandardAlerts::current()->showWrongCountryAlertWithMessage(ns::stringForKey(verdict, "message").value_or(""));
    failure(false);
    return;
  }
  if (ns::boolForKey(verdict, "requires_update")) {
    StandardAlerts::current()->showiTunesUpdateAlertWithMessage(ns::stringForKey(reply, "message").value_or(""),
                                                                ns::stringForKey(verdict, "update_link").value_or(""));
    failure(false);
    return;
  }
  if (ns::boolForKey(verdict, "wifi_only") && !isOnWiFi()) {
    StandardAlerts::current()->showNoWiFiAlertWithMessage(ns::stringForKey(verdict, "message").value_or(""));
    failure(false);
    return;
  }

  // Only a passed check stores the country and the date. Both are synchronised before success
  // runs, so the success block already reads the new values.
  ZMAuthentication::storeCountryCode(verdict);
  defaults.setDate(ns::Clock::current().now(), kLastAuthenticationDateKey);
  defaults.synchronize();
  success();
}

// The text up to the first `separator` and what follows it (nothing when there is no separator).
std::pair<std::string_view, std::optional<std::string_view>> splitOnce(std::string_view text, char separator) {
  // For "a=b,c" and ',' this gives "a=b" and "c"; for "a=b" it gives "a=b" and nothing; for "a=b,"
  // it gives "a=b" and an empty rest.
  const std::size_t at = text.find(separator);
  if (at == std::string_view::npos) return {text, std::nullopt};
  return {text.substr(0, at), text.substr(at + 1)};
}

}  // namespace

std::string ZMAuthentication::requestPath() {
  return ns::UrlBuilder(accountrequests::authenticationPath())
      .query("v", ns::Bundle::mainBundle().shortVersionString())
      .query("p", zarn::DeviceTraits::isTabletIdiom() ? "iPad" : "iPhone")
      .string();
}

void ZMAuthentication::authenticateWithSuccessBlock(SuccessBlock successBlock, FailureBlock failureBlock) {
  auto request = ZMRequest::requestWithRelativeURL(requestPath());
  request->setAddMediaAPIKeyHeader(true);
  request->setReturnFullResultInSuccessBlock(true);
  request->setSecure(true);
  request->setHttpVerb("GET");

  // One request runs exactly one of its blocks; both hold the caller's blocks.
  auto blocks =
      std::make_shared<std::pair<SuccessBlock, FailureBlock>>(std::move(successBlock), std::move(failureBlock));
  // Nobody holds the check: the caller's blocks hear its end.
  request
      ->startAsyncWithCompletion([blocks](const ns::Value& reply) { judge(reply, blocks->first, blocks->second); },
                                 [blocks](const zarn::Error& error) {
                                   ns::logf("***ZMAuthentication: Request failed: {}",
                                            error.localizedDescription().value_or(""));
                                   failWithServerNotAvailable(blocks->second);
                                 })
      .detach();
}

// Example: decoded text "country_code=SE,x=a%20b" splits at ',' into two pairs, each pair at its
// first '=', and percent-decoding gives country_code → SE and x → "a b".
std::optional<std::map<std::string, std::string>> ZMAuthentication::decodeUserInfo(std::string_view userInfo) {
  const std::optional<std::string> text = zarn::decodeFromBase64String(userInfo);
  if (!text) return std::nullopt;

  std::map<std::string, std::string> pairs;
  std::string_view rest = *text;
  for (;;) {
    const auto [pair, next] = splitOnce(rest, ',');
    const auto [rawKey, afterKey] = splitOnce(pair, '=');
    // A pair without '=' rejects the whole text. That includes an empty decoded text and a
    // trailing comma, whose last pair is empty.
    if (!afterKey) return std::nullopt;
    // A value is cut at any further '=': "k=v=w" stores v under k.
    const std::string_view rawValue = splitOnce(*afterKey, '=').first;
    auto key = ns::percentDecode(rawKey);
    auto value = ns::percentDecode(rawValue);
    if (!key || !value) return std::nullopt;
    pairs[std::move(*key)] = std::move(*value);
    if (!next) return pairs;
    rest = *next;
  }
}

void ZMAuthentication::storeCountryCode(const ns::Value& verdict) {
  const ns::Value* userInfo = ns::member(verdict, "user_info");
  if (!userInfo || userInfo->is_null()) return;

  auto& defaults = ns::UserDefaults::standard();
  // A non-string "user_info" is handled like unreadable text and leads to the fallback country.
  const auto pairs = userInfo->is_string() ? decodeUserInfo(userInfo->get<std::string>()) : std::nullopt;
  if (!pairs) {
    ns::logf("***ZMAuthentication: Could not read the user information; the country is {}.", kFallbackCountryCode);
    defaults.setObject(std::string(kFallbackCountryCode), kCountryCodeKey);
  } else if (const auto country = pairs->find("country_code"); country != pairs->end()) {
    defaults.setObject(country->second, kCountryCodeKey);
  } else {
    // Readable pairs without a country code remove any stored one instead of keeping the earlier
    // value.
    defaults.removeObjectForKey(kCountryCodeKey);
  }
  defaults.synchronize();
}
