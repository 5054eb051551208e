/*
 * Tests the text helpers in StringHelpers and TextUnits: presence checks and fallbacks for JSON
 * members and optional strings, repeated prefix stripping, searches that report positions in
 * UTF-16 units, containment controlled by SearchOptions flags, UTF-16 length and prefix cutting,
 * and MD5 hashing. Most cases are tables traced by key or text so a failing row is identified.
 */
#include "Classes/model/StringHelpers.h"

#include <gtest/gtest.h>

#include "Classes/model/TextUnits.h"

namespace {

using zarn::SearchOptions;

// Only a non-empty string counts as having characters. Empty text, numbers, null, arrays and
// missing keys all report none and take the "-" fallback.
TEST(StringHelpersTest, AbsentAndNonTextValuesHaveNoChars) {
  const ns::Value record =
      ns::Value::parse(R"({"name": "Ada", "empty": "", "number": 42, "null": null, "list": ["x"]})");
  struct Case {
    const char* key;
    bool hasChars;
    std::string orFallback;
  };
  for (const auto& c : {Case{"name", true, "Ada"}, Case{"empty", false, "-"}, Case{"number", false, "-"},
                        Case{"null", false, "-"}, Case{"list", false, "-"}, Case{"absent", false, "-"}}) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(zarn::hasChars(ns::member(record, c.key)), c.hasChars);
    EXPECT_EQ(zarn::charsOr(ns::member(record, c.key), "-"), c.orFallback);
  }

  // The optional and plain string overloads treat an empty string the same as an absent value.
  const std::optional<std::string> absent;
  EXPECT_FALSE(zarn::hasChars(absent));
  EXPECT_FALSE(zarn::hasChars(std::optional<std::string>("")));
  EXPECT_TRUE(zarn::hasChars(std::optional<std::string>("a")));
  EXPECT_EQ(zarn::charsOrEmpty(absent), "");
  EXPECT_EQ(zarn::charsOr(absent, "fallback"), "fallback");
  EXPECT_EQ(zarn::charsOrEmpty(""), "");
  EXPECT_EQ(zarn::charsOrEmpty(std::string("text")), "text");
  EXPECT_EQ(zarn::charsOr("", "fallback"), "fallback");
}

TEST(StringHelpersTest, StartWithoutRemovesEveryLeadingCopy) {
  EXPECT_EQ(zarn::startWithout("///path/", "/"), "path/");
  EXPECT_EQ(zarn::startWithout("path/", "/"), "path/");
  EXPECT_EQ(zarn::startWithout("zarn:zarn://video/1", "zarn:"), "//video/1");
  EXPECT_EQ(zarn::startWithout("abc", ""), "abc");
  EXPECT_EQ(zarn::startWithout("aaa", "a"), "");
}

// before and after split around the first match, so "abcabc" on "c" gives index 2 and "abc" after
// it. A missing match or an empty search gives -1 and no text. Case folding covers accented
// letters: ignoring case, "école" matches "ÉCOLE" at 1.
TEST(StringHelpersTest, SearchesCountPositionsInUtf16Units) {
  struct Case {
    const char* text;
    const char* search;
    bool ignoreCase;
    std::int64_t index;
    std::optional<std::string> before;
    std::optional<std::string> after;
  };
  const Case cases[] = {
      {"Artist: Title", ": ", false, 6, "Artist", "Title"},
      {"abcabc", "c", false, 2, "ab", "abc"},
      {"Hello World", "world", false, -1, std::nullopt, std::nullopt},
      {"Hello World", "world", true, 6, "Hello ", ""},
      {"ÉCOLE école", "école", false, 6, "ÉCOLE ", ""},
      {"xÉCOLE", "école", true, 1, "x", ""},
      // The emoji is two UTF-16 units, the accented letter one.
      {"😀é-tail", "-", false, 3, "😀é", "tail"},
      {"anything", "", false, -1, std::nullopt, std::nullopt},
      {"", "x", true, -1, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.search);
    EXPECT_EQ(zarn::indexOf(c.text, c.search, c.ignoreCase), c.index);
    EXPECT_EQ(zarn::before(c.text, c.search, c.ignoreCase), c.before);
    EXPECT_EQ(zarn::after(c.text, c.search, c.ignoreCase), c.after);
  }
  EXPECT_EQ(zarn::indexOf("Hello", "l"), 2);  // literal by default
}

// With no options the search ignores case. An empty search never matches. Anchored alone requires
// a prefix match, while Anchored with Backwards requires a suffix match.
TEST(StringHelpersTest, ContainsStringIgnoresCaseUnlessOptionsSayOtherwise) {
  EXPECT_TRUE(zarn::containsString("The Beatles", "beatles"));
  EXPECT_FALSE(zarn::containsString("The Beatles", "stones"));
  EXPECT_FALSE(zarn::containsString("The Beatles", ""));
  EXPECT_FALSE(zarn::containsString("The Beatles", "beatles", SearchOptions::Literal));
  EXPECT_TRUE(zarn::containsString("The Beatles", "the", SearchOptions::CaseInsensitive | SearchOptions::Anchored));
  EXPECT_FALSE(zarn::containsString("The Beatles", "Beatles", SearchOptions::Anchored));
  EXPECT_TRUE(zarn::containsString("The Beatles", "Beatles", SearchOptions::Anchored | SearchOptions::Backwards));
}

// "é😀" is 3 units because the emoji is a surrogate pair. A 3-unit prefix of "ab😀c" stops at "ab"
// rather than cut the pair, and a limit past the end returns the whole text.
TEST(TextUnitsTest, LengthAndPrefixNeverSplitACharacter) {
  EXPECT_EQ(zarn::utf16Length(""), 0u);
  EXPECT_EQ(zarn::utf16Length("abc"), 3u);
  EXPECT_EQ(zarn::utf16Length("é😀"), 3u);
  EXPECT_EQ(zarn::utf16Length("a\xFF"
                              "b"),
            3u);  // a stray byte counts once
  EXPECT_EQ(zarn::utf16Prefix("ab😀c", 3), "ab");
  EXPECT_EQ(zarn::utf16Prefix("ab😀c", 4), "ab😀");
  EXPECT_EQ(zarn::utf16Prefix("ab", 10), "ab");
}

}  // namespace

namespace {

// The digest of "abc\0def" must equal the digest of "abc", so hashing reads the input only up to
// its first zero byte.
TEST(StringHelpersTest, Md5HashStopsAtTheFirstZeroByte) {
  EXPECT_EQ(zarn::MD5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(zarn::MD5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(zarn::MD5Hash(std::string_view("abc\0def", 7)), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
