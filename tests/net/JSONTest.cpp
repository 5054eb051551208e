#include "platform/foundation/JSON.h"

#include <gtest/gtest.h>

namespace {

TEST(JSONTest, StrictAndLenientReaders) {
  struct Case {
    const char* text;
    bool strict;
    bool lenient;
  };
  const Case cases[] = {
      {R"({"success": true, "result": [1, 2]})", true, true},
      {R"([{"Key": "pop", "Value": "Pop"}])", true, true},
      {"\xEF\xBB\xBF{\"a\": 1}", true, true},
      {R"({"a": 1} // trailing comment)", false, true},
      {"/* header */ {\"a\": \"// not a comment\"}", false, true},
      {R"({"a": [1, 2,], "b": 3,})", false, true},
      {R"("just a string")", false, true},
      {"42", false, true},
      {"{\"name\": \"caf\xE9\"}", false, true},
      {R"({"a": })", false, false},
      {"<html><body>Internal Error</body></html>", false, false},
      {"", false, false},
      {R"({"a": 1)", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto strict = ns::readJSON(c.text);
    EXPECT_EQ(strict.ok(), c.strict) << strict.error;
    EXPECT_EQ(strict.ok(), strict.error.empty());
    if (!strict.ok()) {
      EXPECT_TRUE(strict.value.is_null());
    }
    EXPECT_EQ(ns::readJSONLenient(c.text).ok(), c.lenient);
  }
}

TEST(JSONTest, LenientReaderKeepsStringsAndRepairsText) {
  auto result = ns::readJSONLenient("{\"url\": \"http://x/*y*/\", // note\n \"n\": [1,], \"bad\": \"a\xFFz\"}");
  ASSERT_TRUE(result) << result.error;
  EXPECT_EQ(result.value["url"], "http://x/*y*/");
  EXPECT_EQ(result.value["n"], ns::Value::array({1}));
  EXPECT_EQ(result.value["bad"], "a\xEF\xBF\xBDz");
}

TEST(JSONTest, ErrorSaysWhere) {
  auto result = ns::readJSON("{\"a\": tru}");
  ASSERT_FALSE(result);
  EXPECT_NE(result.error.find("column"), std::string::npos) << result.error;
  EXPECT_EQ(result.error.find("[json.exception"), std::string::npos);
}

TEST(JSONTest, WriterRoundTrips) {
  const ns::Value value = {{"title", "R&B \"classics\" / caf\xC3\xA9"}, {"ids", {1, 2, 3}}, {"empty", nullptr}};
  const std::string text = ns::writeJSON(value);
  EXPECT_EQ(ns::readJSON(text).value, value);
  EXPECT_EQ(ns::readJSON(ns::writeJSON(value, true)).value, value);
  EXPECT_EQ(ns::writeJSON(ns::Value("bad\xFF")), "\"bad\xEF\xBF\xBD\"");
}

}  // namespace
