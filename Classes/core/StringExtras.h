#pragma once
// Text operations of the application: HTML entities, digit grouping, the e-mail pattern and the
// apostrophe pass used by the analytics labels.

#include <string>
#include <string_view>

namespace zarn {

// Replaces, in this order, "&quot;" by nothing, "&#39;" and "&#039;" by "'", "&lt;" by "<" and
// "&gt;" by ">". No other entity is decoded ("&amp;" stays).
std::string decode(std::string_view text);

// Groups of three characters counted from the end, joined with ",": "1234567" -> "1,234,567".
// Any character is grouped, so "-123456" gives "-,123,456".
std::string formattedNumberFormat(std::string_view text);

// The whole text matches [A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4}.
bool isValidEmail(std::string_view text);

// A copy of the text; apostrophes are kept as they are.
std::string stringWithEscapedApostrophe(std::string_view text);

}  // namespace zarn
