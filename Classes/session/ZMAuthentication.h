#pragma once
// The start-up authentication: asks the service whether this client may run here and now (is the
// user's country served, must this version be updated, is playback allowed off Wi-Fi) and learns
// the country code that the TV channel, the analytics and the push channels read afterwards.
//
// GET "/v2/authentication.json?v=<short version>&p=<iPad|iPhone>" with the private key, on the
// secure base. On the reply, in this order (the first rule that holds decides):
//   outcome                                 alert                         stored                   block
//   request failed, or a reply that is      server unavailable            nothing                  failure
//     not a JSON object
//   "country_allowed" not true (no result)  wrong region, verdict message "country_code" removed   failure
//   "requires_update" true                  update, top-level message     nothing                  failure
//                                             and "update_link"
//   "wifi_only" true and not on Wi-Fi       Wi-Fi required, verdict msg   nothing                  failure
//   passed                                  none                          "country_code" (from     success
//                                                                           "user_info"), the date
// The verdict is the reply's "result"; booleans are read with their boolean value (absent is
// false). The alerts are the standard ones (StandardAlerts), shown before the block runs. Each call
// sends its own request and runs exactly one block, once, on the main queue.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

// The country code of the last passed check (user defaults).
inline constexpr std::string_view kCountryCodeKey = "country_code";
// The moment of the last passed check (user defaults, a date).
inline constexpr std::string_view kLastAuthenticationDateKey = "kLastAuthenticationDateKey";
// Stored when the reply's user information cannot be read.
inline constexpr std::string_view kFallbackCountryCode = "US";

class ZMAuthentication {
public:
  ZMAuthentication() = delete;

  // The failure block always receives false.
  static void authenticateWithSuccessBlock(std::function<void()> successBlock, std::function<void(bool)> failureBlock);

  // The request's relative path with its query.
  static std::string requestPath();

  // The pairs of a "user_info" text: Base64 of UTF-8 text holding "key=value" pairs separated by
  // ","; keys and values are percent-decoded ("+" stays "+"); a later key replaces an earlier one.
  // Nothing when the text cannot be read (bad Base64, a pair without "=", a bad escape).
  static std::optional<std::map<std::string, std::string>> decodeUserInfo(std::string_view userInfo);

  // What a passed check stores from the verdict's "user_info": nothing when it is absent or null;
  // otherwise its "country_code", removed when the pairs hold none, "US" when they cannot be read
  // (or "user_info" is not text).
  static void storeCountryCode(const ns::Value& verdict);
};
