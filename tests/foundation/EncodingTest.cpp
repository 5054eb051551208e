/*
 * Checks the text encodings and digests against fixed expected values. These cover base64 both
 * ways with strict decoding, lower-case MD5 and SHA-256 hex, the shape and uniqueness of generated
 * UUIDs, percent escaping against a caller-given set of allowed characters, and UTF-8 validation.
 * Each refused input is expected to give an empty optional-like result.
 */
#include "platform/foundation/Encoding.h"

#include <set>

#include <gtest/gtest.h>

namespace {

// Each pair is checked both ways. One, two and three input bytes give two, three and four output
// characters, padded with "==", "=" and nothing. The long case is over 76 characters, yet its
// expected text has no line breaks.
TEST(EncodingTest, Base64FollowsTheStandardAlphabetAndPadding) {
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {std::string("\x00\xfb\xff", 3), "APv/"},
      {"Zo\xC3\xAB 1234567890 abcdefghijklmnopqrstuvwxyz 1234567890 abcdefghijklmnopqrstuvwxyz",
       "Wm/DqyAxMjM0NTY3ODkwIGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6IDEyMzQ1Njc4OTAgYWJjZGVmZ2hpamtsbW5vcHFyc3R1dnd4eXo="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ns::base64Encode(c.bytes), c.text);
    EXPECT_EQ(ns::base64Decode(c.text), c.bytes) << c.text;
  }
}

TEST(EncodingTest, Base64DecodingRefusesAnythingButStrictText) {
  for (std::string_view bad :
       {"Zg", "Zg=", "Zm9v\n", " Zm9v", "Zm 9v", "Zm9v====", "Z===", "Zg=a", "Zm-v", "Zm9_", "===="}) {
    EXPECT_FALSE(ns::base64Decode(bad)) << bad;
  }
}

// MD5 gives 32 hex digits and SHA-256 gives 64, all in lower case.
TEST(EncodingTest, DigestsAreLowerCaseHex) {
  EXPECT_EQ(ns::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(ns::md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
  EXPECT_EQ(ns::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// 8-4-4-4-12 upper-case hex digits, version 4, RFC 4122 variant.
bool hasUUIDShape(const std::string& uuid) {
  // Index 14 is the first digit of the third group and must be '4'. Index 19 is the first digit of
  // the fourth group and must be one of 8, 9, A or B.
  if (uuid.size() != 36 || uuid[14] != '4' || std::string_view("89AB").find(uuid[19]) == std::string_view::npos)
    return false;
  for (std::size_t i = 0; i < uuid.size(); ++i) {
    // Dashes at 8, 13, 18 and 23 give groups of 8, 4, 4, 4 and 12 digits.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (uuid[i] == '-')) return false;
    if (!dash && std::string_view("0123456789ABCDEF").find(uuid[i]) == std::string_view::npos) return false;
  }
  return true;
}

TEST(EncodingTest, UUIDsAreUpperCaseVersion4AndNeverRepeat) {
  // A lower-case UUID is rejected, which shows the helper can tell the case of the digits.
  EXPECT_FALSE(hasUUIDShape("0f8fad5b-d9cb-469f-a165-70867728950e"));
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    auto uuid = ns::uuidString();
    EXPECT_TRUE(hasUUIDShape(uuid)) << uuid;
    // insert returns false in `.second` for a string already seen, so any repeat among the 200
    // fails.
    EXPECT_TRUE(seen.insert(uuid).second) << uuid;
  }
}

// The allowed set is taken exactly as given: with "abc+/" allowed, "a+b/c" comes out unchanged.
// Escapes use upper-case hex digits.
TEST(EncodingTest, PercentEscapesRoundTripUTF8) {
  const struct {
    std::string text;
    std::string allowed;
    std::string escaped;
  } cases[] = {
      {"Beyoncé & Jay-Z", std::string(ns::kUnreservedCharacters), "Beyonc%C3%A9%20%26%20Jay-Z"},
      {"a+b=c/d?e#f%g~h", std::string(ns::kUnreservedCharacters), "a%2Bb%3Dc%2Fd%3Fe%23f%25g~h"},
      {"a+b/c", "abc+/", "a+b/c"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ns::percentEncode(c.text, c.allowed), c.escaped);
    EXPECT_EQ(ns::percentDecode(c.escaped), c.text);
  }
  // Decoding also takes lower-case hex, and it leaves '+' as '+' rather than turning it into a
  // space.
  EXPECT_EQ(ns::percentDecode("a+b%2bc%2Fd"), "a+b+c/d");
}

TEST(EncodingTest, PercentDecodingRefusesBadSequencesAndNonUTF8Bytes) {
  // A lone or short escape, non-hex digits and "%%" are refused. So are escapes whose decoded
  // bytes do not form valid UTF-8.
  for (std::string_view bad : {"%", "%4", "abc%G1", "%%", "%C3", "%FF%FE", "%C0%AF", "%ED%A0%80"}) {
    EXPECT_FALSE(ns::percentDecode(bad)) << bad;
  }
}

TEST(EncodingTest, UTF8Validation) {
  // The empty string counts as valid.
  for (std::string_view good : {"", "plain", "caf\xC3\xA9", "\xE2\x99\xAB", "\xF0\x9F\x8E\xB5", "\xF4\x8F\xBF\xBF"}) {
    EXPECT_TRUE(ns::isValidUTF8(good)) << good;
  }
  for (std::string_view bad :
       {"\x80", "\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80"}) {
    EXPECT_FALSE(ns::isValidUTF8(bad)) << bad;
  }
}

}  // namespace
