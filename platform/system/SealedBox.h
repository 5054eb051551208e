#pragma once
// Authenticated encryption for secrets kept in files (AES-256-GCM over OpenSSL).
//
// sealSecret() gives Base64 text of a fresh random nonce, the ciphertext and the tag; openSealedSecret() gives the
// secret back only when the key, the text and the associated data (what the secret belongs to)
// are exactly those it was sealed with.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sys {

inline constexpr std::size_t kSealKeyBytes = 32;

// kSealKeyBytes random bytes for a new key.
std::string newSealKey();
std::string sealSecret(std::string_view key, std::string_view secret, std::string_view associatedData);
std::optional<std::string> openSealedSecret(std::string_view key, std::string_view sealed,
                                            std::string_view associatedData);

}  // namespace sys
