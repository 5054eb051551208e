#pragma once
// Where the characters a person sees begin in UTF-8 text: grapheme clusters by the Unicode rules
// (a letter and its accents, an emoji with its skin tone, a family of emoji joined into one), so
// that a key press types one and the delete key removes one.

#include <cstddef>
#include <string_view>
#include <vector>

namespace ns {

// The byte offsets where each user-perceived character of `utf8` begins, in order (none for "").
std::vector<std::size_t> characterStarts(std::string_view utf8);
// The byte offset where the last user-perceived character begins (0 for "").
std::size_t lastCharacterStart(std::string_view utf8);

}  // namespace ns
