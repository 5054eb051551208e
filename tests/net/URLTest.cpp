/*
 * Tests ns::URL parsing, its part accessors and resolution against a base, then the two escaping
 * helpers and UrlBuilder. Each table row runs under SCOPED_TRACE, so a failure names the text or
 * value that caused it.
 */
#include "platform/foundation/URL.h"

#include <gtest/gtest.h>

namespace {

// Each row gives a text, whether it should parse, and the scheme to report. Relative references
// parse with an empty scheme. A space, angle brackets, a pipe, a bad or short percent escape, raw
// bytes above ASCII, a second '#' and the empty string all fail.
TEST(URLTest, ParsesLikeThePlatform) {
  struct Case {
    const char* text;
    bool parses;
    const char* scheme;
  };
  const Case cases[] = {
      {"http://api.zarn.example/mobile/v1/genre/list.json", true, "http"},
      {"HTTPS://api.zarn.example:8443/a?b=c#d", true, "https"},
      {"v1/genre/list.json?x=1", true, ""},
      {"/v2/authentication.json?v=1.0&p=iPhone", true, ""},
      {"mailto:someone@zarn.example", true, "mailto"},
      {"zarn://video/USUV71200345", true, "zarn"},
      {"http://api.zarn.example/v1/search.json?q=a%20b", true, "http"},
      {"http://api.zarn.example/v1/search.json?q=a b", false, ""},
      {"v1/search.json?q=two words", false, ""},
      {"http://api.zarn.example/<tag>", false, ""},
      {"http://api.zarn.example/a|b", false, ""},
      {"http://api.zarn.example/%zz", false, ""},
      {"http://api.zarn.example/%4", false, ""},
      {"http://api.zarn.example/caf\xC3\xA9", false, ""},
      {"http://api.zarn.example/a#b#c", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto url = ns::URL::parse(c.text);
    // ASSERT ends the whole test at the first row whose outcome differs, so later rows go
    // unchecked until it passes.
    ASSERT_EQ(url.has_value(), c.parses);
    if (!url) continue;
    EXPECT_EQ(url->absoluteString(), c.text);
    EXPECT_EQ(url->scheme(), c.scheme);
    // hasScheme must agree with scheme() being non-empty, so relative rows expect false.
    EXPECT_EQ(url->hasScheme(), std::string(c.scheme) != "");
  }
}

// Raw and decoded forms differ: path() keeps "%20" and decodedPath() turns it into a space.
// query() keeps "x%26y" while queryValue("q") yields "x&y".
TEST(URLTest, ReadsTheParts) {
  auto url = ns::URL::parse("https://api.zarn.example:8443/mobile/v1/a%20b.json?q=x%26y&max=20#top");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->host(), "api.zarn.example");
  EXPECT_EQ(url->port(), 8443);
  EXPECT_EQ(url->path(), "/mobile/v1/a%20b.json");
  EXPECT_EQ(url->decodedPath(), "/mobile/v1/a b.json");
  EXPECT_EQ(url->query(), "q=x%26y&max=20");
  EXPECT_EQ(url->queryValue("q"), "x&y");
  EXPECT_EQ(url->fragment(), "top");

  auto noPort = ns::URL::parse("http://127.0.0.1/x");
  // With no ":port" part, port() is an empty optional; with no '?', hasQuery is false.
  EXPECT_FALSE(noPort->port().has_value());
  EXPECT_FALSE(noPort->hasQuery());

  auto opaque = ns::URL::parse("mailto:someone@zarn.example");
  // "mailto:" has no "//" authority, so the URL is opaque and resourceSpecifier is everything
  // after the scheme's colon.
  EXPECT_FALSE(opaque->isHierarchical());
  EXPECT_EQ(opaque->resourceSpecifier(), "someone@zarn.example");
}

// "other.json" replaces the base's last segment "list.json" and drops its query "x=1".
// "/v2/a.json" keeps only the scheme, host and port. A full URL replaces the base entirely. Text
// that fails alone also fails with a base.
TEST(URLTest, ResolvesAReferenceAgainstABase) {
  auto base = ns::URL::parse("http://127.0.0.1:8080/mobile/v1/list.json?x=1");
  ASSERT_TRUE(base);
  EXPECT_EQ(ns::URL::parse("other.json", *base)->absoluteString(), "http://127.0.0.1:8080/mobile/v1/other.json");
  EXPECT_EQ(ns::URL::parse("/v2/a.json", *base)->absoluteString(), "http://127.0.0.1:8080/v2/a.json");
  EXPECT_EQ(ns::URL::parse("https://elsewhere.example/", *base)->host(), "elsewhere.example");
  EXPECT_FALSE(ns::URL::parse("bad path", *base));
}

// Both helpers percent-encode '/', '?', '#', '%', space, newline and each byte above ASCII as
// uppercase hex, and keep "-._~". They differ only on '&', '=' and '+': a segment keeps them,
// while a query value encodes them because they split query pairs.
TEST(URLTest, EscapesSegmentsAndQueryValues) {
  struct Case {
    const char* value;
    const char* segment;
    const char* query;
  };
  const Case cases[] = {
      {"USUV71200345", "USUV71200345", "USUV71200345"},
      {"a b", "a%20b", "a%20b"},
      {"../etc/passwd", "..%2Fetc%2Fpasswd", "..%2Fetc%2Fpasswd"},
      {"what?#now", "what%3F%23now", "what%3F%23now"},
      {"100%", "100%25", "100%25"},
      {"R&B=soul+funk", "R&B=soul+funk", "R%26B%3Dsoul%2Bfunk"},
      {"-._~", "-._~", "-._~"},
      {"caf\xC3\xA9", "caf%C3%A9", "caf%C3%A9"},
      {"line\nbreak", "line%0Abreak", "line%0Abreak"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ns::escapePathSegment(c.value), c.segment);
    EXPECT_EQ(ns::escapeQueryValue(c.value), c.query);
  }
}

// path() appends text as given. segment() escapes, so "a/b c" stays one segment, "a%2Fb%20c".
// query() escapes its value and formats numbers in decimal. The result must itself parse.
TEST(URLTest, BuilderEscapesEveryOutsideValue) {
  const std::string built = ns::UrlBuilder("http://127.0.0.1:9/mobile")
                                .path("/v1/video/")
                                .segment("a/b c")
                                .path(".json")
                                .query("q", "R&B")
                                .query("max", 20)
                                .string();
  EXPECT_EQ(built, "http://127.0.0.1:9/mobile/v1/video/a%2Fb%20c.json?q=R%26B&max=20");
  EXPECT_TRUE(ns::URL::parse(built));

  // A base that already has a query gets "&", not a second "?".
  EXPECT_EQ(ns::UrlBuilder("http://h/p?quality=90").query("w", 320).string(), "http://h/p?quality=90&w=320");
  EXPECT_EQ(ns::UrlBuilder("http://h/v1").segment("x").segment(7).string(), "http://h/v1/x/7");
}

}  // namespace
