/*
 * Implements Base64 with OpenSSL's EVP block functions, hexadecimal MD5 and SHA-256 digests,
 * version-4 UUIDs from RAND_bytes, percent escaping, and a strict UTF-8 check. hex() turns bytes
 * into text for both the digests and the UUIDs. percentDecode runs isValidUTF8 on its whole
 * result.
 */
#include "platform/foundation/Encoding.h"

#include <array>
#include <cstdint>
#include <random>

#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/md5.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace ns {

namespace {

constexpr char kHexUpper[] = "0123456789ABCDEF";
constexpr char kHexLower[] = "0123456789abcdef";

// Writes two digits per byte, high nibble first: with the lower-case table, byte 0xA7 gives "a7".
std::string hex(const unsigned char* bytes, std::size_t length, const char* digits) {
  std::string out;
  out.reserve(length * 2);
  for (std::size_t i = 0; i < length; ++i) {
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 0x0f]);
  }
  return out;
}

// The digests are computed with OpenSSL's direct functions, not through EVP: the first EVP digest
// of a process fetches the algorithm from the default provider, which loads the configuration and
// builds the provider's tables (some 3 ms), and the image cache names its first file with a digest
// while the first screen waits for its pictures. The direct functions are deprecated in OpenSSL 3
// but kept, and give the same digests.
template <typename Context, std::size_t kLength>
std::string digestHex(std::string_view bytes, int (*init)(Context*), int (*update)(Context*, const void*, std::size_t),
                      int (*final)(unsigned char*, Context*)) {
  Context context;
  unsigned char digest[kLength];
  // If any of the three steps fails, the result is an empty string, never a partial digest.
  if (init(&context) != 1 || update(&context, bytes.data(), bytes.size()) != 1 || final(digest, &context) != 1) {
    return {};
  }
  return hex(digest, kLength, kHexLower);
}

bool isBase64Character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
  // EVP_EncodeBlock writes 4 characters per started group of 3 bytes, plus a terminating NUL. For
  // example, 4 bytes make 2 groups, so the buffer holds 8 + 1. The resize drops the NUL.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  // The empty text passes this check. Any non-empty text that passes has at least 4 characters, so
  // reading text[size - 2] below stays in range.
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  // Only the characters before the padding are checked; isBase64Character rejects '=', so an '='
  // anywhere else fails. For example, a final "=" after a non-'=' counts as 1 padding, and an
  // earlier '=' is still caught.
  for (std::size_t i = 0; i < text.size() - padding; ++i) {
    if (!isBase64Character(text[i])) return std::nullopt;
  }
  if (text.empty()) return std::string();
  // EVP_DecodeBlock turns each group of 4 characters into 3 bytes and counts padded positions as
  // zero bytes. For example, 8 characters ending in one '=' report 6 bytes, and 5 are kept.
  std::string out(text.size() / 4 * 3, '\0');
  const int length =
      EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
  if (length < 0) return std::nullopt;
  out.resize(static_cast<std::size_t>(length) - padding);  // EVP counts the padding as zero bytes
  return out;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
std::string md5Hex(std::string_view bytes) {
  return digestHex<MD5_CTX, MD5_DIGEST_LENGTH>(bytes, MD5_Init, MD5_Update, MD5_Final);
}
std::string sha256Hex(std::string_view bytes) {
  return digestHex<SHA256_CTX, SHA256_DIGEST_LENGTH>(bytes, SHA256_Init, SHA256_Update, SHA256_Final);
}
#pragma GCC diagnostic pop

std::string uuidString() {
  std::array<unsigned char, 16> bytes{};
  // If RAND_bytes fails, std::random_device fills the bytes instead, keeping only the low byte of
  // each draw.
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    std::random_device random;
    for (auto& b : bytes) b = static_cast<unsigned char>(random());
  }
  // Sets the high nibble of byte 6 to 4.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
  // Sets the top two bits of byte 8 to binary 10.
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  const std::string h = hex(bytes.data(), bytes.size(), kHexUpper);
  // Splits the 32 digits into groups of 8, 4, 4, 4 and 12.
  return fmt::format("{}-{}-{}-{}-{}", h.substr(0, 8), h.substr(8, 4), h.substr(12, 4), h.substr(16, 4), h.substr(20));
}

std::string percentEncode(std::string_view text, std::string_view allowedCharacters) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up are always escaped, even when allowedCharacters contains them. For
    // example, a space (0x20) becomes "%20".
    if (byte < 0x80 && allowedCharacters.find(c) != std::string_view::npos) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHexUpper[byte >> 4]);
      out.push_back(kHexUpper[byte & 0x0f]);
    }
  }
  return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Two characters must follow the '%', so a "%4" at the end of the text fails.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hexDigit(text[i + 1]);
    const int low = hexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // For example, "%2F" gives 2 * 16 + 15 = 47.
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  // Escapes can produce any bytes, so the whole decoded result must be UTF-8.
  if (!isValidUTF8(out)) return std::nullopt;
  return out;
}

bool isValidUTF8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    std::uint32_t code;
    // Lead bytes 0xC0 and 0xC1 are excluded because they can only start overlong two-byte forms.
    // Lead bytes above 0xF4 are excluded because they would exceed U+10FFFF.
    if (b0 >= 0xc2 && b0 <= 0xdf) {
      length = 2;
      code = b0 & 0x1f;
    } else if (b0 >= 0xe0 && b0 <= 0xef) {
      length = 3;
      code = b0 & 0x0f;
    } else if (b0 >= 0xf0 && b0 <= 0xf4) {
      length = 4;
      code = b0 & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text fails.
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xc0) != 0x80) return false;
      code = (code << 6) | (b & 0x3f);
    }
    // Rejects overlong three- and four-byte forms and surrogates. For example, E0 80 80 decodes to
    // 0, which is below 0x800, so it is rejected.
    if ((length == 3 && (code < 0x800 || (code >= 0xd800 && code <= 0xdfff))) ||
        (length == 4 && (code < 0x10000 || code > 0x10ffff))) {
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace ns
