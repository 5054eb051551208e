#pragma once
// Lengths and positions of text counted as the platform counts them: in UTF-16 code units, so that
// an emoji counts two and an "é" one, whatever its UTF-8 size. Every length or position that users
// of the string helpers see goes through here.

#include <cstddef>
#include <string_view>

namespace zarn {

// One decoded character of UTF-8 text. A byte that does not start a valid sequence decodes on its
// own to a value above the Unicode range, so it only ever equals the same byte.
struct DecodedChar {
  char32_t codePoint;
  std::size_t size;  // bytes taken from the text
};
DecodedChar decodeUtf8At(std::string_view utf8, std::size_t offset);

std::size_t utf16Length(std::string_view utf8);

// The longest prefix of at most `units` UTF-16 units that does not split a character.
std::string_view utf16Prefix(std::string_view utf8, std::size_t units);

}  // namespace zarn
