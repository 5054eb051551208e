/*
 * Checks how member readings convert each kind of JSON value, and that values which are not
 * objects, and a null pointer, give no members.
 */
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

namespace {

TEST(ValueTest, TypedReadingsOfMembers) {
  const ns::Value record = ns::Value::parse(R"({
    "text": "hello", "empty": "", "number": 42, "real": 2.75, "whole": 3.0, "flagTrue": true,
    "flagFalse": false, "null": null, "numericText": " 17 apples", "yesText": "Yes", "zeroText": "000",
    "array": [1, 2], "object": {"a": 1}, "big": 1e30, "negative": -3.9, "hugeUnsigned": 18446744073709551615
  })");
  struct Case {
    const char* key;
    std::optional<std::string> text;
    bool flag;
    std::int64_t integer;
    double real;
  };
  // Numbers become text in their shortest form ("3.0" gives "3", 1e30 gives "1e+30"). Text reads
  // as a number from its leading digits after spaces (" 17 apples" gives 17). "Yes" counts as true
  // but as 0. Values beyond int64 clamp to INT64_MAX, and -3.9 gives -3 as an integer.
  const Case cases[] = {
      {"text", "hello", false, 0, 0},
      {"empty", "", false, 0, 0},
      {"number", "42", true, 42, 42},
      {"real", "2.75", true, 2, 2.75},
      {"whole", "3", true, 3, 3},
      {"flagTrue", "1", true, 1, 1},  // a flag is the number 1 or 0, as text too
      {"flagFalse", "0", false, 0, 0},
      {"null", std::nullopt, false, 0, 0},
      {"absent", std::nullopt, false, 0, 0},
      {"numericText", " 17 apples", true, 17, 17},
      {"yesText", "Yes", true, 0, 0},
      {"zeroText", "000", false, 0, 0},
      {"array", std::nullopt, false, 0, 0},
      {"object", std::nullopt, false, 0, 0},
      {"big", "1e+30", true, INT64_MAX, 1e30},
      {"negative", "-3.9", true, -3, -3.9},
      {"hugeUnsigned", "18446744073709551615", true, INT64_MAX, 18446744073709551615.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ns::stringForKey(record, c.key), c.text);
    EXPECT_EQ(ns::boolForKey(record, c.key), c.flag);
    EXPECT_EQ(ns::integerForKey(record, c.key), c.integer);
    EXPECT_DOUBLE_EQ(ns::doubleForKey(record, c.key), c.real);
  }
}

TEST(ValueTest, ValuesThatAreNotObjectsHaveNoMembers) {
  // Null, an array, text and a number all report no member "a" and give no text for it.
  for (const auto& v : {ns::Value(nullptr), ns::Value::array({1}), ns::Value("text"), ns::Value(3)}) {
    EXPECT_FALSE(ns::hasMember(v, "a"));
    EXPECT_EQ(ns::stringForKey(v, "a"), std::nullopt);
  }
  // A null pointer to a Value is accepted and reads as an absent member.
  const ns::Value* absent = nullptr;
  EXPECT_EQ(ns::stringForKey(absent, "a"), std::nullopt);
}

}  // namespace
