#include "platform/foundation/JSON.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/SourceFiles.h"

namespace {

// The platform's own tree parser, for the value a text must read as.
std::string treeReading(const std::string& text) {
  return ns::writeJSON(ns::Value::parse(text.begin(), text.end(), nullptr, true, false));
}

// The parsing cases of the public JSON test suite: "y_" texts must be read, "n_" texts refused,
// and the "i_" texts (left to each reader) as the platform has always read them. The strict reader
// takes only an object or an array at the top. Every text read gives the tree parser's value.
TEST(JSONTest, ReadsTheJSONTestSuiteAsTheTreeParserDoes) {
  const std::set<std::string> acceptedToo = {
      "i_number_double_huge_neg_exp.json",
      "i_number_real_underflow.json",
      "i_number_too_big_neg_int.json",
      "i_number_too_big_pos_int.json",
      "i_number_very_big_negative_int.json",
      "i_structure_UTF-8_BOM_empty_object.json",
      "i_string_UTF-8_invalid_sequence.json",
      "i_string_UTF8_surrogate_U+D800.json",
      "i_string_invalid_utf-8.json",
      "i_string_iso_latin_1.json",
      "i_string_lone_utf8_continuation_byte.json",
      "i_string_not_in_unicode_range.json",
      "i_string_overlong_sequence_2_bytes.json",
      "i_string_overlong_sequence_6_bytes.json",
      "i_string_overlong_sequence_6_bytes_null.json",
      "i_string_truncated-utf-8.json",
  };
  const auto folder = zarn::test::sourceRoot() / "tests/net/json-suite";
  int read = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(name);
    const std::string text = zarn::test::readSourceFile("tests/net/json-suite/" + name);
    const bool scalarAtTop = name.rfind("y_structure_lonely_", 0) == 0 || name == "y_string_space.json" ||
                             name == "y_structure_string_empty.json";
    const bool expected = name[0] == 'y' ? !scalarAtTop : name[0] == 'i' && acceptedToo.count(name) > 0;
    const ns::JSONResult result = ns::readJSON(text);
    ASSERT_EQ(result.ok(), expected) << result.error;
    if (result.ok()) {
      EXPECT_EQ(ns::writeJSON(result.value), treeReading(text));
      ++read;
    } else {
      EXPECT_TRUE(result.value.is_null());
    }
  }
  EXPECT_GT(read, 0);
}

// What the suite's text files cannot carry (bytes that are not UTF-8), and the limits of the
// platform's reader: nesting, number ranges, the kinds of numbers kept, repeated keys.
TEST(JSONTest, KeepsTheTreeParsersRefusalsAndValues) {
  const std::string nested256 = std::string(256, '[') + std::string(256, ']');
  const std::string nested257 = std::string(257, '[') + std::string(257, ']');
  struct Case {
    std::string text;
    bool read;
  };
  const Case cases[] = {
      {"[\"\xFF\"]", false},
      {"[\"\xC0\xAF\"]", false},
      {"[\"\xED\xA0\x80\"]", false},
      {"[\"\xE2\x82\"]", false},
      {"[\"\\uD800\"]", false},
      {"{\"\\uDFAA\": 0}", false},
      {"[\"\\uD834\\uDD1E\"]", true},
      {"[\"a\\u0000b\"]", true},
      {nested256, true},
      {nested257, false},
      {"[1e400]", false},
      {"[-1e400]", false},
      {"[1e-400, -0, -0.0, 0, 18446744073709551615, -9223372036854775808, 0.1, 2.5e-3]", true},
      // "-0" within strings is text; after an escaped backslash or quote the number is one again.
      {R"(["part-0", 0, "\"", "x\\", -0])", true},
      {R"({"a\"-0": -0, "b": "-0"})", true},
      // "-0" placed as a number would be, but inside a string, beside a zero; and the number after
      // spaces and line breaks.
      {R"({"date": "2013-05-14", "title": "a, -0", "list": "[-0]", "key": "x: -0", "n": 0})", true},
      {"{\"date\": \"2013-05-14\", \"n\": 0, \"z\": [ \n\t-0 , 0]}", true},
      {"[18446744073709551616, -9223372036854775809]", true},
      {"[9223372036854775807, 9223372036854775808, 1.5, -2, 100000000000000000000]", true},
      {"{\"a\": 1, \"b\": [true, false, null], \"a\": {\"c\": \"d\"}}", true},
      {"\xEF\xBB\xBF[1]", true},
      {"[1] x", false},
      {"[1,]", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    const ns::JSONResult result = ns::readJSON(c.text);
    ASSERT_EQ(result.ok(), c.read) << result.error;
    if (!c.read) continue;
    EXPECT_EQ(ns::writeJSON(result.value), treeReading(c.text));
    // The kinds of numbers too, which writing does not show.
    std::function<void(const ns::Value&, const ns::Value&)> sameKinds = [&](const ns::Value& a, const ns::Value& b) {
      ASSERT_EQ(a.type(), b.type()) << a.dump() << " vs " << b.dump();
      if (a.is_structured()) {
        auto ia = a.begin();
        for (auto ib = b.begin(); ib != b.end(); ++ia, ++ib) sameKinds(*ia, *ib);
      }
    };
    sameKinds(result.value, ns::Value::parse(c.text));
  }
}

// An object of `members` members whose keys come in reverse order, so that reading it sorts them.
std::string reversedObject(int members) {
  std::string text = "{";
  for (int i = members; i > 0; --i) text += "\"m" + std::to_string(1000000 + i) + "\":1,";
  text.back() = '}';
  return text;
}

// The reader keeps the buffers of the replies the app meets (up to kLargeJSONTextBytes) from
// one read to the next, and gives back everything a larger text took, however that text ended:
// read by the fast reader, refused, or handed to the tree reader. The next text reads as before.
TEST(JSONTest, TheReaderKeepsItsBuffersForUsualRepliesAndGivesBackThoseOfLargerOnes) {
  const std::string record = R"({"id": 123456, "title": "A video title", "date": "2013-05-14", "views": 0},)";
  std::string list = "[";
  while (list.size() < ns::kLargeJSONTextBytes / 2) list += record;
  list.back() = ']';
  // A reply past the kept size, with a wide object that the sort's buffer grows for.
  std::string large = R"({"list": [)";
  while (large.size() < ns::kLargeJSONTextBytes) large += record;
  large.back() = ']';
  const std::string wide = reversedObject(5000);
  large += ", \"wide\": " + wide + "}";
  const std::size_t records = (large.size() - wide.size()) / record.size();
  const std::string small = reversedObject(40);
  const std::string smallRead = ns::writeJSON(ns::Value::parse(small));

  struct Large {
    std::string text;
    bool read;
  };
  const Large larges[] = {
      {large, true},
      {large + " x", false},
      {large.substr(0, large.size() - 1) + ", \"z\": -0}", true},  // the tree reader's
  };
  for (const auto& each : larges) {
    SCOPED_TRACE(each.text.substr(each.text.size() - 20));
    const ns::JSONResult result = ns::readJSON(each.text);
    ASSERT_EQ(result.ok(), each.read) << result.error;
    if (each.read) {
      EXPECT_EQ(result.value["list"].size(), records);
      EXPECT_EQ(result.value["wide"].size(), 5000u);
      EXPECT_EQ(result.value["wide"].begin().key(), "m1000001");
    }
    EXPECT_EQ(ns::jsonReaderBufferBytes(), 0u);

    const ns::JSONResult next = ns::readJSON(small);
    ASSERT_TRUE(next.ok()) << next.error;
    EXPECT_EQ(ns::writeJSON(next.value), smallRead);
  }

  // A usual reply's buffers are kept: reading it again, or a smaller text, makes none anew.
  const ns::JSONResult first = ns::readJSON(list);
  ASSERT_TRUE(first.ok()) << first.error;
  EXPECT_EQ(first.value.size(), (list.size() - 1) / record.size());
  EXPECT_TRUE(ns::readJSON(small).ok());
  const std::size_t kept = ns::jsonReaderBufferBytes();
  EXPECT_GT(kept, list.size());
  EXPECT_LE(kept, list.size() * ns::kJSONReaderBytesPerTextByte);
  EXPECT_TRUE(ns::readJSON(list).ok());
  EXPECT_TRUE(ns::readJSON(small).ok());
  EXPECT_EQ(ns::jsonReaderBufferBytes(), kept);
}

TEST(JSONTest, StrictAndLenientReaders) {
  struct Case {
    std::string text;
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
      // A NUL byte, after the value or in a comment, ends nothing: the text is refused.
      {std::string("{\"success\":false}\0{\"success\":true}", 34), false, false},
      {std::string("{\"a\": 1}\0", 9), false, false},
      {std::string("{\"a\": 1} /* \0 */", 16), false, false},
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
  // A repeated key keeps its last value, as in the strict reader.
  EXPECT_EQ(ns::readJSONLenient("{\"b\": 1, \"a\": [2,], \"b\": 3,}").value,
            ns::Value({{"a", ns::Value::array({2})}, {"b", 3}}));
}

// A wide object, its keys in reverse order and some repeated, reads alike on each path: the fast
// reader, the tree reader (which a -0 anywhere hands the text to) and the lenient reader; as the
// platform's tree parser reads it, member by member.
TEST(JSONTest, AWideObjectInAnyKeyOrderReadsAlikeOnEveryPath) {
  std::string text = "{";
  for (int i = 3000; i > 0; --i) text += "\"key" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
  for (int i = 1; i <= 3000; i += 7) text += "\"key" + std::to_string(i) + "\": \"again " + std::to_string(i) + "\", ";
  const std::string fast = text + "\"last\": 0}";
  const std::string tree = text + "\"last\": -0}";
  const std::string lenient = text + "\"last\": 0,}";
  const ns::Value expected = ns::Value::parse(fast);
  ASSERT_EQ(expected.size(), 3001u);
  ASSERT_EQ(expected["key8"], "again 8");
  for (const auto& read : {ns::readJSON(fast), ns::readJSON(tree), ns::readJSONLenient(lenient)}) {
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.value, expected);
  }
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
