// A fixed table of JSON texts and exactly what reading each gives: the value as written back, the
// kind of each number, the typed readings of a few members, or the refusal. The table does not
// consult any other parser, so a change of the reader or of the value's layout that reads
// anything differently fails here.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/foundation/JSON.h"
#include "platform/foundation/Value.h"

namespace {

// The value's layout as text: each number tagged with its kind (u unsigned, i signed, f floating),
// members in the order the value iterates them.
std::string shape(const ns::Value& v) {
  switch (v.type()) {
    case ns::Value::value_t::object: {
      std::string out = "{";
      for (const auto& [key, member] : v.items()) out += (out.size() > 1 ? "," : "") + key + ":" + shape(member);
      return out + "}";
    }
    case ns::Value::value_t::array: {
      std::string out = "[";
      for (const auto& item : v) out += (out.size() > 1 ? "," : "") + shape(item);
      return out + "]";
    }
    case ns::Value::value_t::number_unsigned:
      return "u" + v.dump();
    case ns::Value::value_t::number_integer:
      return "i" + v.dump();
    case ns::Value::value_t::number_float:
      return "f" + v.dump();
    default:
      return v.dump();
  }
}

struct Case {
  std::string text;
  std::string written;  // writeJSON of the value read; empty when the text is refused
  std::string layout;   // shape() of the value read
};

std::string nestedAround(int depth, const std::string& inner) {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(JSONEdgeCasesTest, EachTextReadsAsItAlwaysHas) {
  const Case cases[] = {
      // Nesting: 256 levels are taken, 257 refused, objects and arrays alike.
      {nestedAround(256, "7"), nestedAround(256, "7"), nestedAround(256, "u7")},
      {nestedAround(257, ""), "", ""},
      {std::string(128, '[') + R"({"a":)" + nestedAround(126, "{}") + "}" + std::string(128, ']'),
       std::string(128, '[') + R"({"a":)" + nestedAround(126, "{}") + "}" + std::string(128, ']'),
       std::string(128, '[') + R"({a:)" + nestedAround(126, "{}") + "}" + std::string(128, ']')},
      // Huge numbers and the edges of 64 bits.
      {"[18446744073709551615,18446744073709551616,-9223372036854775808,-9223372036854775809]",
       "[18446744073709551615,1.8446744073709552e+19,-9223372036854775808,-9.223372036854776e+18]",
       "[u18446744073709551615,f1.8446744073709552e+19,i-9223372036854775808,f-9.223372036854776e+18]"},
      {"[1e308,1.7976931348623157e308,4.9e-324,1e-400,100000000000000000000]",
       "[1e+308,1.7976931348623157e+308,5e-324,0.0,1e+20]", "[f1e+308,f1.7976931348623157e+308,f5e-324,f0.0,f1e+20]"},
      {"[1e400]", "", ""},
      {"[-1e400]", "", ""},
      // Zeros: -0 stays a signed integer, -0.0 a negative floating zero.
      {"[-0,0,-0.0,0.0,0e0,-0E-0]", "[0,0,-0.0,0.0,0.0,-0.0]", "[i0,u0,f-0.0,f0.0,f0.0,f-0.0]"},
      {R"({"n":-0,"s":"-0","d":"2013-05-14"})", R"({"d":"2013-05-14","n":0,"s":"-0"})",
       R"({d:"2013-05-14",n:i0,s:"-0"})"},
      // Escapes, surrogate pairs and the characters that must be escaped when written.
      {R"(["\"\\\/\b\f\n\r\t","\u00e9\u20AC","\ud834\udd1e","a\u0000b","\u001f"])",
       R"(["\"\\/\b\f\n\r\t","é€","𝄞","a\u0000b","\u001f"])", R"(["\"\\/\b\f\n\r\t","é€","𝄞","a\u0000b","\u001f"])"},
      {R"(["\ud800"])", "", ""},
      {R"(["\udc00\ud800"])", "", ""},
      {R"(["\x"])", "", ""},
      // Invalid UTF-8 is refused by the strict reader, wherever it stands.
      {"[\"\xFF\"]", "", ""},
      {"{\"\xC3\": 1}", "", ""},
      {"[\"\xC0\xAF\"]", "", ""},
      {"[\"\xED\xA0\x80\"]", "", ""},
      {"[\"\xF4\x90\x80\x80\"]", "", ""},
      {"[\"caf\xC3\xA9 \xF0\x9F\x8E\xB5\"]", "[\"caf\xC3\xA9 \xF0\x9F\x8E\xB5\"]",
       "[\"caf\xC3\xA9 \xF0\x9F\x8E\xB5\"]"},
      // Repeated keys: the last value wins, in place of the first; members read in key order.
      {R"({"b":1,"a":2,"b":{"c":3},"a":[4]})", R"({"a":[4],"b":{"c":3}})", "{a:[u4],b:{c:u3}}"},
      // The same, and keys in reverse order, where a -0 hands the text to the tree reader.
      {R"({"b":1,"a":2,"b":{"c":3},"a":[-0]})", R"({"a":[0],"b":{"c":3}})", "{a:[i0],b:{c:u3}}"},
      {R"({"c":{"z":1,"y":-0},"b":2,"a":3,"c":{"x":4,"w":5}})", R"({"a":3,"b":2,"c":{"w":5,"x":4}})",
       "{a:u3,b:u2,c:{w:u5,x:u4}}"},
      {R"({"z":1,"":2,"Z":3,"é":4,"aa":5,"a":6})", R"({"":2,"Z":3,"a":6,"aa":5,"z":1,"é":4})",
       R"({:u2,Z:u3,a:u6,aa:u5,z:u1,é:u4})"},
      // Whole texts: a byte-order mark, space around, a scalar at the top, trailing bytes.
      {"\xEF\xBB\xBF {\"a\": true} \n", R"({"a":true})", "{a:true}"},
      {"[]", "[]", "[]"},
      {"{}", "{}", "{}"},
      {"\"text\"", "", ""},
      {"12", "", ""},
      {"[1] x", "", ""},
      // A NUL byte ends no text: neither after the value nor before more of it.
      {std::string("{\"success\":false}\0{\"success\":true}", 34), "", ""},
      {std::string("[1]\0", 4), "", ""},
      {std::string("[-0]\0", 5), "", ""},
      {std::string("{\"a\":1}\n\0\n", 10), "", ""},
      {std::string("[\"a\0b\"]", 7), "", ""},
      {"[1,]", "", ""},
      {"{\"a\":1,}", "", ""},
      {"[01]", "", ""},
      {"[.5]", "", ""},
      {"[NaN]", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 100));
    const ns::JSONResult result = ns::readJSON(c.text);
    if (c.written.empty()) {
      EXPECT_FALSE(result.ok());
      EXPECT_FALSE(result.error.empty());
      EXPECT_TRUE(result.value.is_null());
      continue;
    }
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(ns::writeJSON(result.value), c.written);
    EXPECT_EQ(shape(result.value), c.layout);
    // Written and read again, the value is the same.
    EXPECT_EQ(ns::readJSON(ns::writeJSON(result.value)).value, result.value);
  }
}

TEST(JSONEdgeCasesTest, RefusalsSayWhy) {
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {nestedAround(257, ""), "nested deeper than 256 levels"},
      {"[1e400]", "number overflow parsing '1e400'"},
      {"{\"a\": tru}",
       "parse error at line 1, column 10: syntax error while parsing value - invalid literal; last read: '\"a\": "
       "tru}'"},
      {"[\"\xFF\"]",
       "parse error at line 1, column 3: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; "
       "last read: '\"\xFF'"},
      {"12", "JSON text did not start with an array or an object"},
      {std::string("{\"success\":false}\0{\"success\":true}", 34),
       "syntax error at line 1, column 18: a NUL byte, which JSON text never holds"},
      {std::string("{\"a\": 1,\n \"b\": 2}\n\0", 19),
       "syntax error at line 3, column 1: a NUL byte, which JSON text never holds"},
      {"",
       "parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; expected '[', "
       "'{', or a literal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(ns::readJSON(c.text).error, c.error);
  }
}

// The typed readings of what a reply holds, for the kinds above.
TEST(JSONEdgeCasesTest, TypedReadingsOfReadMembers) {
  const ns::JSONResult result =
      ns::readJSON(R"({"big":18446744073709551615,"neg":-9223372036854775808,"huge":1e20,"nz":-0,"fz":-0.0,"half":2.5,)"
                   R"("t":true,"s":" 42abc","e":"","null":null,"list":[1],"obj":{"k":"v"},"esc":"a\u0000b"})");
  ASSERT_TRUE(result.ok()) << result.error;
  const ns::Value& v = result.value;
  EXPECT_EQ(ns::integerForKey(v, "big"), INT64_MAX);
  EXPECT_EQ(ns::stringForKey(v, "big"), "18446744073709551615");
  EXPECT_EQ(ns::integerForKey(v, "neg"), INT64_MIN);
  EXPECT_EQ(ns::stringForKey(v, "huge"), "1e+20");
  EXPECT_EQ(ns::integerForKey(v, "huge"), INT64_MAX);
  EXPECT_EQ(ns::stringForKey(v, "nz"), "0");
  EXPECT_EQ(ns::stringForKey(v, "fz"), "0");
  EXPECT_FALSE(ns::boolForKey(v, "fz"));
  EXPECT_EQ(ns::stringForKey(v, "half"), "2.5");
  EXPECT_EQ(ns::integerForKey(v, "half"), 2);
  EXPECT_EQ(ns::stringForKey(v, "t"), "1");
  EXPECT_EQ(ns::integerForKey(v, "s"), 42);
  EXPECT_TRUE(ns::boolForKey(v, "s"));
  EXPECT_EQ(ns::stringForKey(v, "e"), "");
  EXPECT_EQ(ns::stringForKey(v, "null"), std::nullopt);
  EXPECT_TRUE(ns::hasMember(v, "null"));
  EXPECT_EQ(ns::stringForKey(v, "list"), std::nullopt);
  EXPECT_EQ(ns::stringForKey(v, "absent"), std::nullopt);
  EXPECT_FALSE(ns::hasMember(v, "absent"));
  EXPECT_EQ(ns::stringForKey(ns::member(v, "obj"), "k"), "v");
  EXPECT_EQ(ns::stringForKey(v, "esc"), std::string("a\0b", 3));
  EXPECT_EQ(v.size(), 13u);
  EXPECT_EQ(v.value("half", 0.0), 2.5);
  EXPECT_EQ(v.at("obj").at("k"), "v");
  EXPECT_EQ(v.count("t"), 1u);
  EXPECT_TRUE(v.contains("e"));
}

}  // namespace
