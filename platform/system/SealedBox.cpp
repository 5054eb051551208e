/*
 * Seals and opens secrets with AES-256-GCM through OpenSSL's EVP interface. The sealed form is
 * Base64 of a 12-byte random nonce, then ciphertext as long as the secret, then a 16-byte tag. The
 * associated data is authenticated but not stored, so the opener has to pass the same bytes.
 * Sealing throws on any failure, while opening returns nullopt for a bad key length, malformed
 * Base64, short input or failed authentication.
 */
#include "platform/system/SealedBox.h"

#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "platform/foundation/Encoding.h"

namespace sys {

namespace {

constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

// Frees the cipher context on every exit path, including the exceptions thrown below.
struct CipherFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

const unsigned char* bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }
unsigned char* bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

std::string randomBytes(std::size_t count) {
  std::string out(count, '\0');
  // Throws rather than returning zero-filled bytes for use as a key or nonce.
  if (RAND_bytes(bytes(out), static_cast<int>(count)) != 1) throw std::runtime_error("no random bytes");
  return out;
}

}  // namespace

std::string newSealKey() { return randomBytes(kSealKeyBytes); }

std::string sealSecret(std::string_view key, std::string_view secret, std::string_view associatedData) {
  const std::string nonce = randomBytes(kNonceBytes);
  // For a 5-byte secret this holds 12 + 5 + 16 = 33 raw bytes before Base64. The tag goes directly
  // after the ciphertext.
  std::string out = nonce + std::string(secret.size() + kTagBytes, '\0');
  unsigned char* cipherText = bytes(out) + kNonceBytes;
  Cipher context(EVP_CIPHER_CTX_new());
  int length = 0;
  // The chain stops at the first failing step. The key length is checked before init because
  // AES-256 reads 32 key bytes. The associated data is fed as an update with no output buffer.
  const bool ok =
      context && key.size() == kSealKeyBytes &&
      EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) == 1 &&
      EVP_EncryptUpdate(context.get(), nullptr, &length, bytes(associatedData),
                        static_cast<int>(associatedData.size())) == 1 &&
      EVP_EncryptUpdate(context.get(), cipherText, &length, bytes(secret), static_cast<int>(secret.size())) == 1 &&
      EVP_EncryptFinal_ex(context.get(), cipherText + length, &length) == 1 &&
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, cipherText + secret.size()) == 1;
  if (!ok) throw std::runtime_error("sealing failed");
  return ns::base64Encode(out);
}

std::optional<std::string> openSealedSecret(std::string_view key, std::string_view sealed,
                                            std::string_view associatedData) {
  auto raw = ns::base64Decode(sealed);
  // Anything under 28 raw bytes cannot hold a nonce and a tag. An empty secret seals to exactly
  // 28.
  if (!raw || key.size() != kSealKeyBytes || raw->size() < kNonceBytes + kTagBytes) return std::nullopt;
  const std::string_view all(*raw);
  const std::string_view nonce = all.substr(0, kNonceBytes);
  const std::string_view cipherText = all.substr(kNonceBytes, all.size() - kNonceBytes - kTagBytes);
  // Copied into a mutable string because the SET_TAG control takes a non-const buffer.
  std::string tag(all.substr(all.size() - kTagBytes));
  std::string secret(cipherText.size(), '\0');
  Cipher context(EVP_CIPHER_CTX_new());
  int length = 0;
  const bool ok = context &&
                  EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) == 1 &&
                  EVP_DecryptUpdate(context.get(), nullptr, &length, bytes(associatedData),
                                    static_cast<int>(associatedData.size())) == 1 &&
                  EVP_DecryptUpdate(context.get(), bytes(secret), &length, bytes(cipherText),
                                    static_cast<int>(cipherText.size())) == 1 &&
                  EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, bytes(tag)) == 1 &&
                  EVP_DecryptFinal_ex(context.get(), bytes(secret) + length, &length) == 1;
  if (!ok) return std::nullopt;
  return secret;
}

}  // namespace sys
