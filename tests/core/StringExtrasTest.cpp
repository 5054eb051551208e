/*
 * Pins the string helpers against exact expected text: entity decoding, digit grouping, email
 * matching and apostrophe escaping.
 */
#include "Classes/core/StringExtras.h"

#include <gtest/gtest.h>

namespace {

TEST(StringExtrasTest, DecodesTheFiveEntitiesOnly) {
  EXPECT_EQ(zarn::decode("&quot;Hi&quot; &lt;3"), "Hi <3");
  EXPECT_EQ(zarn::decode("Rock &amp; Roll"), "Rock &amp; Roll");
  EXPECT_EQ(zarn::decode("It&#39;s &#039;on&#039; &gt;"), "It's 'on' >");
  // One pass per entity, in order: removing &quot; can form a later entity.
  EXPECT_EQ(zarn::decode("&&quot;lt;"), "<");
}

TEST(StringExtrasTest, GroupsCharactersByThreeFromTheEnd) {
  struct Case {
    const char* text;
    const char* grouped;
  };
  // Grouping counts characters, not bytes or digits: a comma goes every three from the right
  // whatever they are, so "-123456" gets one after the sign and "éé€€" splits as "é,é€€".
  for (const auto& c : {Case{"", ""}, Case{"1", "1"}, Case{"123", "123"}, Case{"1234", "1,234"},
                        Case{"123456", "123,456"}, Case{"1234567", "1,234,567"},
                        Case{"-123456", "-,123,456"}, Case{"abcd", "a,bcd"},
                        Case{"éé€€", "é,é€€"}}) {
    EXPECT_EQ(zarn::formattedNumberFormat(c.text), c.grouped) << c.text;
  }
}

TEST(StringExtrasTest, EmailPatternCoversTheWholeText) {
  for (const char* valid : {"ada@example.com", "a.b+c%d@sub.example.io", "X_Y-1@host.info"}) {
    EXPECT_TRUE(zarn::isValidEmail(valid)) << valid;
  }
  // Each case breaks the pattern in one place: a domain ending not accepted, a space inside, an
  // empty or one-letter part, a trailing space, a non-ASCII letter or a second @.
  for (const char* invalid : {"", "ada@example", "ada@example.museum", "ada example@x.com",
                              "@example.com", "ada@example.com ", "adé@example.com", "a@b.c",
                              "a@b@c.com"}) {
    EXPECT_FALSE(zarn::isValidEmail(invalid)) << invalid;
  }
}

TEST(StringExtrasTest, EscapedApostropheKeepsTheText) {
  EXPECT_EQ(zarn::stringWithEscapedApostrophe("It's"), "It's");
}

}  // namespace
