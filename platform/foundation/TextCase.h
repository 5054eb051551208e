#pragma once
// Case rules in one place.
//
// Protocol names (HTTP header names, schemes, methods) compare ASCII letters without regard to
// case and leave every other byte alone. Text people read changes case by the characters' own
// Unicode mappings, whatever the user's locale (no Turkish dotless i surprises).

#include <string>
#include <string_view>

namespace ns {

// ASCII letters compared without regard to case; other bytes must be equal.
bool equalsIgnoringCase(std::string_view a, std::string_view b);
// ASCII letters lower-cased; other bytes unchanged.
std::string asciiLowercased(std::string_view text);

// Unicode case mappings of UTF-8 text, independent of the user's locale.
std::string uppercased(std::string_view text);
std::string lowercased(std::string_view text);
// The simple case folding of one code point, for comparisons that ignore case.
char32_t foldCase(char32_t codePoint);

}  // namespace ns
