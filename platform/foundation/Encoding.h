#pragma once
// Byte and text encodings: Base64, digests, UUIDs, percent escapes, UTF-8 validation.
// Bytes are carried in std::string, as everywhere in the platform layer.

#include <optional>
#include <string>
#include <string_view>

namespace ns {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string base64Encode(std::string_view bytes);
// The strict reading of the platform's default decoder: the standard alphabet with correct padding
// and nothing else. White space, line breaks, a missing "=" or any other character give nullopt.
std::optional<std::string> base64Decode(std::string_view text);

// Digests as lower-case hexadecimal text (32 and 64 digits).
std::string md5Hex(std::string_view bytes);
std::string sha256Hex(std::string_view bytes);

// A new random (version 4) UUID in the platform's text form: 36 characters, upper-case
// hexadecimal digits in groups of 8-4-4-4-12 joined by "-".
std::string uuidString();

// RFC 3986 unreserved characters: letters, digits and "-._~".
inline constexpr std::string_view kUnreservedCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";

// The general percent-escaping primitive (URL pieces have their own rules in ns::URL):
// every byte of the UTF-8 text that is not one of `allowedCharacters` (ASCII) becomes "%XX"
// with upper-case hexadecimal digits.
std::string percentEncode(std::string_view text, std::string_view allowedCharacters = kUnreservedCharacters);
// Replaces every "%XX" by its byte. "+" stays "+" (it is not a space). nullopt when a "%" is not
// followed by two hexadecimal digits or when the bytes are not UTF-8 text.
std::optional<std::string> percentDecode(std::string_view text);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool isValidUTF8(std::string_view text);

}  // namespace ns
