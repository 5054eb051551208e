/*
 * Tests ns::redact, which masks secrets in text before it is logged. redact::json rewrites
 * parseable JSON compactly with members sorted, replacing each value whose member name is in a
 * secret family with "<redacted>". Text that is not JSON is masked pair by pair, with its spacing
 * kept. redact::url masks secret query items, path parameters, the segment after a secret-named
 * segment, and the password in user information. Output is capped at kMaxLoggedBytes, and
 * ns::Secret prints only "<redacted>".
 */
#include "platform/foundation/Redact.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(RedactTest, MasksSecretMembersOfJSONAtAnyDepth) {
  // Names match whatever their case ("Password"), and a whole object value is replaced. Compact,
  // sorted rewriting moves "items" before "result".
  EXPECT_EQ(ns::redact::json(R"({"result": {"session_token": "abc", "user": {"Password": 12}},
                                  "items": [{"access_token": {"x": 1}}, {"name": "Ann"}]})"),
            R"({"items":[{"access_token":"<redacted>"},{"name":"Ann"}],)"
            R"("result":{"session_token":"<redacted>","user":{"Password":"<redacted>"}}})");
  // A secret name that appears only as an array element, not as a member name, is kept.
  EXPECT_EQ(ns::redact::json(R"(["token", {"title": "kept"}])"), R"(["token",{"title":"kept"}])");
}

TEST(RedactTest, MasksPairsInTextThatIsNotJSON) {
  // In text that is not JSON, a name=value pair is masked up to the next '&'; api_sig counts as
  // secret, user does not.
  EXPECT_EQ(ns::redact::json("password=hunter2&user=ann&api_sig=ff00"),
            "password=<redacted>&user=ann&api_sig=<redacted>");
  // Text inside markup fails to parse, so masking is done in place. The escaped quote does not end
  // the "sk" value, and a "]" inside a string does not end the array, which is replaced as a
  // whole.
  EXPECT_EQ(ns::redact::json(R"(<p>{"sk": "k\"ey", "facebookToken" : [1, "]"], "n": 1</p>)"),
            R"(<p>{"sk": "<redacted>", "facebookToken" : <redacted>, "n": 1</p>)");
  // "token" without a following '=' or ':' is prose and is kept.
  EXPECT_EQ(ns::redact::json("the token of the day"), "the token of the day");
}

TEST(RedactTest, SecretsHideUnderAnyNameFormAndEncoding) {
  const struct {
    const char* body;
    const char* logged;
  } cases[] = {
      // Names of the sensitive families, whatever their case and word separators.
      {R"({"sessionToken": "a", "refresh_token": "b", "ID-Token": "c", "private_key": "d", "apiKey": "e",
           "oauth_signature": "f", "X-ZARN-Session-Token": "g", "Cookie": "h", "user": "ann"})",
       R"({"Cookie":"<redacted>","ID-Token":"<redacted>","X-ZARN-Session-Token":"<redacted>","apiKey":"<redacted>",)"
       R"("oauth_signature":"<redacted>","private_key":"<redacted>","refresh_token":"<redacted>",)"
       R"("sessionToken":"<redacted>","user":"ann"})"},
      // Inside string values: JSON encoded once more, and pairs in text.
      {R"({"payload": "{\"session_token\": \"s3\", \"n\": 1}", "note": "sent password=hunter2 today"})",
       R"({"note":"sent password=<redacted> today","payload":"{\"n\":1,\"session_token\":\"<redacted>\"}"})"},
      {R"("{\"token\": \"t\"}")", R"("{\"token\":\"<redacted>\"}")"},
      // Header lines: the value runs to the end of the line.
      {"Authorization: Bearer abc def\nX-ZARN-Private-Key: k1\nAccept: */*",
       "Authorization: <redacted>\nX-ZARN-Private-Key: <redacted>\nAccept: */*"},
      // Escaped quotes and percent-encoded names.
      {R"(body={\"session_token\":\"s3\",\"n\":1)", R"(body={\"session_token\":\"<redacted>\",\"n\":1)"},
      {"api%5Fkey=k&session%255Ftoken=t&q=rock", "api%5Fkey=<redacted>&session%255Ftoken=<redacted>&q=rock"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(ns::redact::json(c.body), c.logged);
  }
  // The host is kept even though it contains "key"; only the accessToken query item is masked.
  EXPECT_EQ(ns::redact::url("https://key.zarn.example:8443/v1/list.json?accessToken=x&page=2"),
            "https://key.zarn.example:8443/v1/list.json?accessToken=<redacted>&page=2");
}

TEST(RedactTest, CutsLongBodiesAtTwoKilobytesOnACharacterBoundary) {
  // No secret here; the 3000-byte value just makes the output exceed the limit, so it is cut to
  // exactly kMaxLoggedBytes, marker included.
  const std::string body = "{\"name\": \"" + std::string(3000, 'x') + "\"}";
  const std::string logged = ns::redact::json(body);
  EXPECT_EQ(logged.size(), ns::redact::kMaxLoggedBytes);
  EXPECT_TRUE(logged.ends_with("...(truncated)"));

  // After 2031 ASCII bytes, ten two-byte characters push the output over the limit. The cut keeps
  // whole characters only, so the output ends with a complete character and the 14-byte marker: 16
  // bytes.
  std::string text = std::string(2031, 'a');
  for (int i = 0; i < 10; ++i) text += "\xC3\xA9";  // é
  const std::string cut = ns::redact::json(text);
  EXPECT_LE(cut.size(), ns::redact::kMaxLoggedBytes);
  EXPECT_EQ(cut.substr(cut.size() - 16), "\xC3\xA9...(truncated)");

  // A secret cut off by the limit is masked to the end, never shown in part.
  const std::string longSecret = "{\"token\": \"" + std::string(4000, 's') + "\"}";
  // The masked value runs to the cut, so no part of the secret shows; its closing quote and brace
  // fall beyond the limit.
  EXPECT_EQ(ns::redact::json(longSecret), "{\"token\": \"<redacted>...(truncated)");
}

TEST(RedactTest, MasksSecretQueryItemsAndUserInformationInURLs) {
  // Only the password of the user information is masked; the user name is kept.
  EXPECT_EQ(ns::redact::url("https://ann:pw@api.zarn.example/v1/user/link.json?facebookToken=EAAB&id=7"),
            "https://ann:<redacted>@api.zarn.example/v1/user/link.json?facebookToken=<redacted>&id=7");
  EXPECT_EQ(ns::redact::url("https://api.zarn.example/v1/genre/list.json"),
            "https://api.zarn.example/v1/genre/list.json");
}

// Path parameters with secret names are masked up to the next ';', '/' or '?'. A segment following
// a secret-named segment is masked whole, path parameters included, but only if it exists.
// Percent-encoded names and relative URLs are handled the same way.
TEST(RedactTest, MasksSecretsInURLPathsAndTheNamePass) {
  const struct {
    const char* url;
    const char* logged;
  } cases[] = {
      // Path parameters of a secret name.
      {"https://api.zarn.example/v1/list.json;token=abc?page=2",
       "https://api.zarn.example/v1/list.json;token=<redacted>?page=2"},
      {"https://api.zarn.example/v1/a;jsessionid=F00;lang=en/b",
       "https://api.zarn.example/v1/a;jsessionid=<redacted>;lang=en/b"},
      // The segment after a segment of a secret name.
      {"https://api.zarn.example/api_key/k3y/videos.json", "https://api.zarn.example/api_key/<redacted>/videos.json"},
      {"https://api.zarn.example/v1/session/9f8e7d", "https://api.zarn.example/v1/session/<redacted>"},
      {"https://api.zarn.example/v1/Access%2DToken/abc;x=1/list",
       "https://api.zarn.example/v1/Access%2DToken/<redacted>/list"},
      {"https://api.zarn.example/v1/api_key/", "https://api.zarn.example/v1/api_key/"},
      {"/relative/api_key/k3y?pass=hunter2", "/relative/api_key/<redacted>?pass=<redacted>"},
      // "pass" as a whole name; a host or a plain path is kept.
      {"https://api.zarn.example/v1/login?user=ann&pass=hunter2",
       "https://api.zarn.example/v1/login?user=ann&pass=<redacted>"},
      {"https://key.zarn.example/v1/passage/list.json", "https://key.zarn.example/v1/passage/list.json"},
  };
  for (const auto& c : cases) EXPECT_EQ(ns::redact::url(c.url), c.logged) << c.url;
  // "pass" is secret only as a whole name, so "passage" is kept, in JSON as in URL paths.
  EXPECT_EQ(ns::redact::json(R"({"pass": "hunter2", "passage": "kept"})"), R"({"pass":"<redacted>","passage":"kept"})");
}

TEST(RedactTest, SecretsPrintOnlyTheirPresence) {
  // A Secret formats through fmt and through ostream as "<redacted>", presence tells set from
  // unset, and only reveal gives back the raw text.
  const ns::Secret token("abc123");
  EXPECT_EQ(fmt::format("token {}", token), "token <redacted>");
  std::ostringstream out;
  out << token;
  EXPECT_EQ(out.str(), "<redacted>");
  EXPECT_EQ(ns::redact::presence(token), "(set)");
  EXPECT_EQ(ns::redact::presence(ns::Secret()), "(unset)");
  EXPECT_EQ(token.reveal(), "abc123");
}

}  // namespace
