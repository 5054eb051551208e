#pragma once
// What may be written to a log about replies, request bodies, URLs and secrets.
//
// Reply and request bodies are logged only at debug level and only through json(): the values of
// secret members become "<redacted>", at any depth, also inside string values that hold JSON or
// "name=value" text, and the text is cut at 2 KB. A name is secret when, compared without regard
// to case, word separators and percent escapes, it contains token, secret, passw, pwd, key,
// signature, session, cookie, credential, authorization or bearer, ends in "sig", or is sk, auth,
// pin or pass ("session_token", "sessionToken", "X-ZARN-Private-Key", "api%5Fkey"). Masking errs on
// the side of hiding: "tokens" or "keyword" are masked too. URLs are logged only through url(), which
// masks the same names in the query, path parameters (";token=..."), the path segment after a
// segment of such a name ("/api_key/<value>/") and any user information. A secret itself is
// logged only as its presence.
//
//   ns::logf(ns::LogLevel::Debug, "return string: {}", ns::redact::json(response.body));
//   ns::logf("url: {}", ns::redact::url(url.absoluteString()));
//   ns::logf("session token: {}", ns::redact::presence(token));

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/foundation/ValueFwd.h"

#include "platform/foundation/Secret.h"

namespace ns::redact {

inline constexpr std::size_t kMaxLoggedBytes = 2048;
inline constexpr std::string_view kMask = "<redacted>";

// True for the name of a member, query item or form field whose value is secret.
bool isSecretName(std::string_view name);

// A body for a debug log line: JSON with its secret members masked (compact), or any other text
// with "name=value", "name": value and header-line ("Name: value" to the end of the line) pairs of
// secret names masked, also where the quotes are escaped once more; at most kMaxLoggedBytes bytes
// (cut on a character boundary, "...(truncated)" appended).
std::string json(std::string_view body);
// The same for a parsed value (a reply, a push payload): the one way such a value reaches a log line.
// (A template, so that text keeps choosing the overload above.)
std::string parsedValue(const ns::Value& value);
template <class Parsed>
requires std::is_same_v<Parsed, ns::Value> std::string json(const Parsed& value) { return parsedValue(value); }

// A URL for a log line: secret query items, path parameters, path segments after a secret name and
// user information masked.
std::string url(std::string_view url);

// "(set)" or "(unset)".
std::string presence(const Secret& secret);

}  // namespace ns::redact
