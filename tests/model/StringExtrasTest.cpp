/*
 * Covers the free text helpers in StringExtras: HTML entity decoding, grouping characters by
 * three, whole-text email matching, apostrophe escaping, UUID generation, query string parsing and
 * Base64 with UTF-8 checks. Most tests are tables of inputs and expected outputs, each input
 * streamed into the failure message so a failing row names itself.
 */
#include "Classes/model/StringExtras.h"

#include <cctype>
#include <set>

#include <gtest/gtest.h>

namespace {

// decode handles &quot;, &lt;, &gt;, &#39; and &#039; but leaves &amp; untouched, as the second
// line expects.
TEST(StringExtrasTest, DecodesTheFiveEntitiesOnly) {
  EXPECT_EQ(zarn::decode("&quot;Hi&quot; &lt;3"), "Hi <3");
  EXPECT_EQ(zarn::decode("Rock &amp; Roll"), "Rock &amp; Roll");
  EXPECT_EQ(zarn::decode("It&#39;s &#039;on&#039; &gt;"), "It's 'on' >");
  // One pass per entity, in order: removing &quot; can form a later entity.
  EXPECT_EQ(zarn::decode("&&quot;lt;"), "<");
  // A tweet's text also has its "&" back, once.
  EXPECT_EQ(zarn::decodeTweetText("Rock &amp; Roll &lt;3 &amp;amp;"), "Rock & Roll <3 &amp;");
}

// Grouping counts characters, not digits or bytes. The minus sign in "-123456" is a character and
// gets its own group, and "éé€€" is four characters, split one and three even though each is
// several UTF-8 bytes.
TEST(StringExtrasTest, GroupsCharactersByThreeFromTheEnd) {
  struct Case {
    const char* text;
    const char* grouped;
  };
  for (const auto& c :
       {Case{"", ""}, Case{"1", "1"}, Case{"123", "123"}, Case{"1234", "1,234"}, Case{"123456", "123,456"},
        Case{"1234567", "1,234,567"}, Case{"-123456", "-,123,456"}, Case{"abcd", "a,bcd"}, Case{"éé€€", "é,é€€"}}) {
    EXPECT_EQ(zarn::formattedNumberFormat(c.text), c.grouped) << c.text;
  }
}

TEST(StringExtrasTest, EmailPatternCoversTheWholeText) {
  for (const char* valid : {"ada@example.com", "a.b+c%d@sub.example.io", "X_Y-1@host.info"}) {
    EXPECT_TRUE(zarn::isValidEmail(valid)) << valid;
  }
  for (const char* invalid : {"", "ada@example", "ada@example.museum", "ada example@x.com", "@example.com",
                              "ada@example.com ", "adé@example.com", "a@b.c", "a@b@c.com"}) {
    EXPECT_FALSE(zarn::isValidEmail(invalid)) << invalid;
  }
}

TEST(StringExtrasTest, EscapedApostropheKeepsTheText) { EXPECT_EQ(zarn::stringWithEscapedApostrophe("It's"), "It's"); }

}  // namespace

namespace {

using Query = std::map<std::string, std::string>;

// Across 200 calls, each UUID must be 36 characters with hyphens at 8, 13, 18 and 23 and
// upper-case hex digits elsewhere. The set insertion fails on any repeat within the run.
TEST(StringExtrasTest, UuidsAreUpperCaseCanonicalAndNeverRepeat) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const auto uuid = zarn::uuidString();
    ASSERT_EQ(uuid.size(), 36u);
    for (std::size_t j = 0; j < uuid.size(); ++j) {
      if (j == 8 || j == 13 || j == 18 || j == 23) {
        EXPECT_EQ(uuid[j], '-');
      } else {
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(uuid[j])) || (uuid[j] >= 'A' && uuid[j] <= 'F')) << uuid;
      }
    }
    EXPECT_TRUE(seen.insert(uuid).second);
  }
}

// A repeated key keeps its last value, and text after a second "=" in a part is dropped. An empty
// value is allowed. Keys and values are percent-decoded, but "+" stays "+". A part without "="
// (including an empty trailing part or empty input), a bad escape, or bytes that are not UTF-8
// make the whole result absent.
TEST(StringExtrasTest, QueryStringsNeedAnEqualsSignInEveryPart) {
  struct Case {
    const char* text;
    std::optional<Query> result;
  };
  const Case cases[] = {
      {"a=1&b=2", Query{{"a", "1"}, {"b", "2"}}},
      {"a=1&a=2", Query{{"a", "2"}}},
      {"a=1=2&b=", Query{{"a", "1"}, {"b", ""}}},
      {"name=Caf%C3%A9+Bar&%26=%3D", Query{{"name", "Café+Bar"}, {"&", "="}}},
      {"a=1&b", std::nullopt},
      {"a=1&", std::nullopt},
      {"", std::nullopt},
      {"a=%FF", std::nullopt},  // not UTF-8
      {"a=%zz", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(zarn::parseQueryString(c.text), c.result) << c.text;
}

// The long case expects one unbroken Base64 line, since the two literals concatenate. Each row is
// checked in both directions.
TEST(StringExtrasTest, Base64RoundTripsUtf8Text) {
  struct Case {
    const char* text;
    const char* base64;
  };
  for (const auto& c :
       {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"}, Case{"Café ♫", "Q2Fmw6kg4pmr"},
        Case{"a longer line that would wrap at seventy-six characters in MIME",
             "YSBsb25nZXIgbGluZSB0aGF0IHdvdWxkIHdyYXAgYXQgc2V2ZW50eS1zaXggY2hhcmFjdGVy"
             "cyBpbiBNSU1F"}}) {
    EXPECT_EQ(zarn::toBase64String(c.text), c.base64) << c.text;
    EXPECT_EQ(zarn::decodeFromBase64String(c.base64), c.text) << c.base64;
  }
  EXPECT_EQ(zarn::toBase64String("f\xFFo"), "Zm8=");               // the stray byte is dropped
  EXPECT_EQ(zarn::decodeFromBase64String("/w=="), std::nullopt);   // decodes to a non-UTF-8 byte
  EXPECT_EQ(zarn::decodeFromBase64String("Zm9v!"), std::nullopt);  // not Base64
}

}  // namespace
