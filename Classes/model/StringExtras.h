#pragma once
// Text operations of the application: identifiers, HTML entities, query strings, Base64, digit
// grouping, the e-mail pattern and the apostrophe pass used by the analytics labels.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zarn {

// A new UUID: 36 characters, upper-case hexadecimal digits in groups of 8-4-4-4-12 joined by "-".
std::string uuidString();

// Replaces, in this order, "&quot;" by nothing, "&#39;" and "&#039;" by "'", "&lt;" by "<" and
// "&gt;" by ">". No other entity is decoded ("&amp;" stays).
std::string decode(std::string_view text);

// A tweet's text as written: `decode`, then "&amp;" by "&" (Twitter escapes "&", "<" and ">" in
// the texts it sends, so "&amp;lt;" stands for the typed "&lt;").
std::string decodeTweetText(std::string_view text);

// "a=1&b=2" as a dictionary: the text is split at "&", each part at "="; key and value are
// percent-decoded UTF-8 ("+" stays "+"); a later key replaces an earlier one; pieces after the
// second "=" are ignored. Nothing when the text is empty, a part has no "=", or a piece does not
// decode to UTF-8 text.
std::optional<std::map<std::string, std::string>> parseQueryString(std::string_view text);

// Standard Base64 of the text's UTF-8 bytes (bytes that are not UTF-8 are dropped).
std::string toBase64String(std::string_view text);
// The UTF-8 text that Base64 `text` encodes; nothing for invalid Base64 or bytes that are not UTF-8.
std::optional<std::string> decodeFromBase64String(std::string_view text);

// Groups of three characters counted from the end, joined with ",": "1234567" -> "1,234,567".
// Any character is grouped, so "-123456" gives "-,123,456".
std::string formattedNumberFormat(std::string_view text);

// The whole text matches [A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4}.
bool isValidEmail(std::string_view text);

// A copy of the text; apostrophes are kept as they are.
std::string stringWithEscapedApostrophe(std::string_view text);

}  // namespace zarn
