/*
 * Decodes UTF-8 one character at a time and counts the result in UTF-16 units. decodeUtf8At never
 * fails: a byte that cannot start or complete a valid sequence becomes a one-byte character above
 * the Unicode range. As a result, utf16Length and utf16Prefix always move forward and count such a
 * byte as one unit.
 */
#include "Classes/model/TextUnits.h"

namespace zarn {

namespace {

constexpr char32_t kInvalidByteBase = 0x110000;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

std::size_t utf16Units(const DecodedChar& c) {
  if (c.codePoint >= kInvalidByteBase) return 1;
  return c.codePoint > 0xFFFF ? 2 : 1;
}

}  // namespace

DecodedChar decodeUtf8At(std::string_view utf8, std::size_t offset) {
  // The caller must pass an offset inside the text, because utf8[offset] is read without a check.
  const auto lead = static_cast<unsigned char>(utf8[offset]);
  const DecodedChar invalid{kInvalidByteBase + lead, 1};
  if (lead < 0x80) return {lead, 1};
  std::size_t size;
  char32_t value;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    size = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    size = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    size = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return invalid;
  }
  if (offset + size > utf8.size()) return invalid;
  for (std::size_t i = 1; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(utf8[offset + i]);
    if (!isContinuation(byte)) return invalid;
    value = (value << 6) | (byte & 0x3F);
  }
  // Rejects overlong forms (below minimum), values past 0x10FFFF and UTF-16 surrogates, so each
  // accepted character has exactly one encoding.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return invalid;
  return {value, size};
}

std::size_t utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (std::size_t offset = 0; offset < utf8.size();) {
    const auto c = decodeUtf8At(utf8, offset);
    units += utf16Units(c);
    offset += c.size;
  }
  return units;
}

std::string_view utf16Prefix(std::string_view utf8, std::size_t units) {
  std::size_t taken = 0;
  std::size_t offset = 0;
  while (offset < utf8.size()) {
    const auto c = decodeUtf8At(utf8, offset);
    // A character that would pass the limit ends the prefix. For "a" followed by an emoji with
    // units 2, "a" takes 1 and the emoji would make 3, so only "a" is kept.
    if (taken + utf16Units(c) > units) break;
    taken += utf16Units(c);
    offset += c.size;
  }
  return utf8.substr(0, offset);
}

}  // namespace zarn
