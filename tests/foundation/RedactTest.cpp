#include "platform/foundation/Redact.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(RedactTest, MasksSecretMembersOfJSONAtAnyDepth) {
  EXPECT_EQ(ns::redact::json(R"({"result": {"session_token": "abc", "user": {"Password": 12}},
                                  "items": [{"access_token": {"x": 1}}, {"name": "Ann"}]})"),
            R"({"items":[{"access_token":"<redacted>"},{"name":"Ann"}],)"
            R"("result":{"session_token":"<redacted>","user":{"Password":"<redacted>"}}})");
  EXPECT_EQ(ns::redact::json(R"(["token", {"tokens": "kept"}])"), R"(["token",{"tokens":"kept"}])");
}

TEST(RedactTest, MasksPairsInTextThatIsNotJSON) {
  EXPECT_EQ(ns::redact::json("password=hunter2&user=ann&api_sig=ff00"),
            "password=<redacted>&user=ann&api_sig=<redacted>");
  EXPECT_EQ(ns::redact::json(R"(<p>{"sk": "k\"ey", "facebookToken" : [1, "]"], "n": 1</p>)"),
            R"(<p>{"sk": "<redacted>", "facebookToken" : <redacted>, "n": 1</p>)");
  EXPECT_EQ(ns::redact::json("the token of the day"), "the token of the day");
}

TEST(RedactTest, CutsLongBodiesAtTwoKilobytesOnACharacterBoundary) {
  const std::string body = "{\"name\": \"" + std::string(3000, 'x') + "\"}";
  const std::string logged = ns::redact::json(body);
  EXPECT_EQ(logged.size(), ns::redact::kMaxLoggedBytes);
  EXPECT_TRUE(logged.ends_with("...(truncated)"));

  std::string text = std::string(2031, 'a');
  for (int i = 0; i < 10; ++i) text += "\xC3\xA9";  // é
  const std::string cut = ns::redact::json(text);
  EXPECT_LE(cut.size(), ns::redact::kMaxLoggedBytes);
  EXPECT_EQ(cut.substr(cut.size() - 16), "\xC3\xA9...(truncated)");

  // A secret cut off by the limit is masked to the end, never shown in part.
  const std::string longSecret = "{\"token\": \"" + std::string(4000, 's') + "\"}";
  EXPECT_EQ(ns::redact::json(longSecret), "{\"token\": \"<redacted>...(truncated)");
}

TEST(RedactTest, MasksSecretQueryItemsAndUserInformationInURLs) {
  EXPECT_EQ(ns::redact::url("https://ann:pw@api.zarn.example/v1/user/link.json?facebookToken=EAAB&id=7"),
            "https://ann:<redacted>@api.zarn.example/v1/user/link.json?facebookToken=<redacted>&id=7");
  EXPECT_EQ(ns::redact::url("https://api.zarn.example/v1/genre/list.json"),
            "https://api.zarn.example/v1/genre/list.json");
}

TEST(RedactTest, SecretsPrintOnlyTheirPresence) {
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
