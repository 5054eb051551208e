#pragma once
// What may be written to a log about replies, request bodies, URLs and secrets.
//
// Reply and request bodies are logged only at debug level and only through json(): the values of
// secret members (session_token, token, access_token, accessToken, facebookToken, authToken,
// password, secret, sk, api_key, api_sig; names compared without regard to case) become
// "<redacted>", at any depth, and the text is cut at 2 KB. URLs are logged only through url(),
// which masks the same names in query items and any user information. A secret itself is logged
// only as its presence.
//
//   ns::logf(ns::LogLevel::Debug, "return string: {}", ns::redact::json(response.body));
//   ns::logf("url: {}", ns::redact::url(url.absoluteString()));
//   ns::logf("session token: {}", ns::redact::presence(token));

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/foundation/Secret.h"

namespace ns::redact {

inline constexpr std::size_t kMaxLoggedBytes = 2048;
inline constexpr std::string_view kMask = "<redacted>";

// True for the name of a member, query item or form field whose value is secret.
bool isSecretName(std::string_view name);

// A body for a debug log line: JSON with its secret members masked (compact), or any other text
// with "name=value" and "name": value pairs of secret names masked; at most kMaxLoggedBytes bytes
// (cut on a character boundary, "...(truncated)" appended).
std::string json(std::string_view body);

// A URL for a log line: secret query items and user information masked.
std::string url(std::string_view url);

// "(set)" or "(unset)".
std::string presence(const Secret& secret);

}  // namespace ns::redact
