/*
 * Tests the property-list reader and XML writer, with ns::Value as the in-memory form; dates and
 * data live in it through dateValue and dataValue. binaryPlist builds a binary property list byte
 * by byte: the objects, then an offset table, then a trailer. nestedBinary chains arrays through
 * it, and seed binary files come from the fuzz seed directory. Tests cover an XML round trip, the
 * exact XML layout, whole-second dates, and values with no property-list form, where
 * hasPropertyListForm must give propertyListXML's error. They also cover malformed text, and
 * hostile inputs that must be read or refused with a given error prefix.
 */
#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "tests/support/SourceFiles.h"

namespace {

using namespace std::chrono_literals;

// Counted in whole seconds since the Unix epoch, so both XML tests can compare its written form
// exactly.
const ns::WallTime kNewYear2026 = ns::WallTime(std::chrono::seconds(1767268800));  // 2026-01-01 12:00:00 UTC

// Seed files are read through readSourceFile from the fuzz corpus, so the tests share inputs with
// the fuzzer.
std::string seed(const std::string& name) {
  return zarn::test::readSourceFile("tests/fuzz/seeds/property_list/" + name);
}

// A binary property list of `objects` (each its encoded bytes; references and offsets are two
// bytes), the first one the top.
std::string binaryPlist(const std::vector<std::string>& objects) {
  // Offsets count from the start of the whole output, header included, so the first object sits at
  // offset 8.
  std::string out = "bplist00";
  std::vector<std::size_t> offsets;
  for (const auto& object : objects) {
    offsets.push_back(out.size());
    out += object;
  }
  const std::size_t table = out.size();
  // Each offset takes two big-endian bytes, so every object must start below 65536 bytes.
  for (std::size_t offset : offsets) {
    out += static_cast<char>(offset >> 8);
    out += static_cast<char>(offset & 0xFF);
  }
  const auto bigEndian64 = [](std::uint64_t v) {
    std::string bytes;
    for (int i = 7; i >= 0; --i) bytes += static_cast<char>(v >> (8 * i));
    return bytes;
  };
  // Six zero bytes come first, then the two size bytes. After them come the object count, the top
  // object's index 0 and the offset table's position, each as an eight-byte big-endian number.
  return out + std::string(6, '\0') + "\x02\x02" + bigEndian64(objects.size()) + bigEndian64(0) + bigEndian64(table);
}

// Arrays nested `depth` deep, each holding the next (or, `twice`, holding it twice).
std::string nestedBinary(int depth, bool twice) {
  std::vector<std::string> objects;
  for (int i = 0; i < depth; ++i) {
    // The reference to object i + 1 is two big-endian bytes; the last array refers to the object
    // appended after the loop. With twice, each level refers to the next one two times, so fully
    // expanding 40 levels would give 2^40 leaves.
    const std::string next{static_cast<char>((i + 1) >> 8), static_cast<char>((i + 1) & 0xFF)};
    objects.push_back(twice ? "\xA2" + next + next : "\xA1" + next);
  }
  objects.push_back("\x09");
  return binaryPlist(objects);
}

// Each of the 256 byte values once, zero included, so data round trips cover every byte.
std::string allBytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  return bytes;
}

TEST(PropertyListTest, EveryKindRoundTripsThroughXML) {
  // -9007199254740993 is -(2^53 + 1), which no double holds exactly, so the round trip also shows
  // integers stay integers.
  const ns::Value original = {
      {"text", "Zoë & <friends> \"quoted\""},
      {"empty text", ""},
      {"integer", -9007199254740993LL},
      {"real", 0.1},
      {"yes", true},
      {"no", false},
      {"date", ns::dateValue(kNewYear2026)},
      {"data", ns::dataValue(allBytes())},
      {"empty data", ns::dataValue("")},
      {"list", {1, "two", ns::Value::array(), ns::Value::object()}},
      {"nested", {{"date", ns::dateValue(kNewYear2026 - 24h)}, {"bytes", ns::dataValue("\x00\xff")}}},
  };
  std::string error;
  auto xml = ns::propertyListXML(original, &error);
  ASSERT_TRUE(xml) << error;
  // Dates are written in UTC, with whole seconds and a trailing Z.
  EXPECT_NE(xml->find("<date>2026-01-01T12:00:00Z</date>"), std::string::npos);
  auto back = ns::parsePropertyList(*xml, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, original);
  // Data and dates come back in the Value forms that dataFromValue and dateFromValue turn into
  // bytes and WallTime.
  EXPECT_EQ(ns::dataFromValue((*back)["data"]), allBytes());
  EXPECT_EQ(ns::dateFromValue((*back)["date"]), kNewYear2026);
}

// Files written by earlier versions keep reading the same and diff cleanly: the layout is the
// usual one (a tab per level, Base64 lines narrowing with depth, keys in order).
TEST(PropertyListTest, WritesTheUsualXMLLayout) {
  std::string bytes;
  // 60 bytes give 80 Base64 characters, which the writer breaks at this depth into lines of 60 and
  // 20.
  for (int i = 0; i < 60; ++i) bytes.push_back(static_cast<char>(i));
  const ns::Value value = {
      {"a <&> b", "Rock & <Roll>"},
      {"list",
       {ns::dataValue(bytes), 0.1, std::nan(""), -std::numeric_limits<double>::infinity(), 0.0, ns::Value::object(),
        ns::Value::array()}},
      {"when", ns::dateValue(kNewYear2026)},
      {"yes", true},
      {"n", -42},
  };
  // Keys come out sorted ("n" before "when"), markup characters become entities, 0.1 is written
  // with 17 significant digits, NaN as "nan", and empty containers as self-closing tags.
  EXPECT_EQ(ns::propertyListXML(value), R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>a &lt;&amp;&gt; b</key>
	<string>Rock &amp; &lt;Roll&gt;</string>
	<key>list</key>
	<array>
		<data>
		AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKiss
		LS4vMDEyMzQ1Njc4OTo7
		</data>
		<real>0.10000000000000001</real>
		<real>nan</real>
		<real>-infinity</real>
		<real>0.0</real>
		<dict/>
		<array/>
	</array>
	<key>n</key>
	<integer>-42</integer>
	<key>when</key>
	<date>2026-01-01T12:00:00Z</date>
	<key>yes</key>
	<true/>
</dict>
</plist>
)");
}

TEST(PropertyListTest, DatesKeepWholeSeconds) {
  // Sub-second parts are floored, not rounded: +999 ms keeps the same second, while -1 ms falls
  // back to the previous one.
  EXPECT_EQ(ns::dateFromValue(ns::dateValue(kNewYear2026 + 999ms)), kNewYear2026);
  EXPECT_EQ(ns::dateFromValue(ns::dateValue(kNewYear2026 - 1ms)), kNewYear2026 - 1s);
  // An object with a member besides "$date", or a plain string, is not a date.
  EXPECT_FALSE(ns::dateFromValue(ns::Value{{"$date", 1}, {"other", 2}}));
  EXPECT_FALSE(ns::dateFromValue(ns::Value("2026-01-01")));
}

TEST(PropertyListTest, ValuesWithoutAPropertyListFormAreRefused) {
  const ns::WallTime year2100 = ns::WallTime(std::chrono::seconds(4102444800));
  // Refused values: null at the top or inside an array, an unsigned value above the int64 maximum,
  // a date as far out as year2100, and text holding a NUL byte.
  const ns::Value refused[] = {
      ns::Value(),
      ns::Value{{"a", {1, nullptr}}},
      ns::Value{{"big", 18446744073709551615ULL}},
      ns::Value{{"when", ns::dateValue(year2100)}},
      ns::Value(std::string("a\0b", 3)),
  };
  for (const auto& value : refused) {
    SCOPED_TRACE(value.dump());
    std::string error;
    EXPECT_FALSE(ns::propertyListXML(value, &error));
    EXPECT_FALSE(error.empty());
    // The check without writing refuses it for the same reason.
    std::string checked;
    EXPECT_FALSE(ns::hasPropertyListForm(value, &checked));
    EXPECT_EQ(checked, error);
  }
  // Wraps an empty array kMaximumNestingDepth + 1 times, one level past the limit.
  const ns::Value nested = [] {
    ns::Value v = ns::Value::array();
    for (std::size_t i = 0; i <= ns::kMaximumNestingDepth; ++i) v = ns::Value::array({v});
    return v;
  }();
  std::string written, checked;
  EXPECT_FALSE(ns::propertyListXML(nested, &written));
  EXPECT_FALSE(ns::hasPropertyListForm(nested, &checked));
  EXPECT_EQ(checked, written);
  // A key holding NUL is refused just as a value holding one is.
  const ns::Value keyWithNul{{std::string("k\0", 2), 1}};
  EXPECT_FALSE(ns::propertyListXML(keyWithNul, &written));
  EXPECT_FALSE(ns::hasPropertyListForm(keyWithNul, &checked));
  EXPECT_EQ(checked, written);
  EXPECT_TRUE(ns::hasPropertyListForm(ns::Value{{"a", {1, -2, 2.5, true, "x"}}, {"d", ns::dateValue({})}}));
}

TEST(PropertyListTest, TextThatIsNotAPropertyListIsAnError) {
  // Empty text, arbitrary text, and XML cut off inside a tag each fail with a non-empty error.
  for (std::string_view text :
       {"", "garbage", "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n<key>a</key>\n<str"}) {
    std::string error;
    EXPECT_FALSE(ns::parsePropertyList(text, &error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

TEST(PropertyListTest, TheBinaryFormReadsEveryKind) {
  // The seed holds each scalar kind plus arrays of dictionaries; what is read must also be
  // writable as XML.
  const auto value = ns::parsePropertyList(seed("defaults.bplist"));
  ASSERT_TRUE(value);
  EXPECT_EQ((*value)["ZarnTestUser"], true);
  EXPECT_EQ((*value)["launchCount"], 12);
  EXPECT_EQ((*value)["ratio"], 0.5);
  EXPECT_EQ((*value)["name"], "Zo\u00EB \u2713");
  EXPECT_EQ(ns::dataFromValue((*value)["avatar"]), std::string("\x00\x01\x02", 3));
  EXPECT_EQ(ns::dateFromValue((*value)["seen"]), ns::WallTime(std::chrono::seconds(1714564800)));
  EXPECT_EQ((*value)["my-playlists"][0]["videos"][0]["isrc"], "USV1");
  EXPECT_EQ((*value)["user_playlists_42"][0]["videocount"], 3);
  EXPECT_TRUE(ns::propertyListXML(*value)) << "what was read can be written";
}

TEST(PropertyListTest, TheXMLFormReadsEntitiesSectionsAndComments) {
  // One document combines a byte order mark, comments, a DOCTYPE with an internal subset, named
  // and numeric character references, CDATA, an empty string tag, Base64 with whitespace,
  // "+infinity" and an integer above the int64 maximum.
  const auto value = ns::parsePropertyList(
      "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- a comment --><!DOCTYPE plist [ <!ENTITY x \"y\"> ]>"
      "<plist version=\"1.0\"><dict>"
      "<key>a&amp;b</key><string>&lt;&#233;&#x2713;<![CDATA[<raw>&amp;]]></string>"
      "<key>empty</key><string/><!-- between -->"
      "<key>data</key><data>\n\tAAEC\n\t</data>"
      "<key>far</key><real>+infinity</real>"
      "<key>big</key><integer>18446744073709551615</integer>"
      "<key>when</key><date>2026-01-01T12:00:00Z</date>"
      "<key>flags</key><array><true/><false/></array>"
      "</dict></plist>\n");
  ASSERT_TRUE(value);
  // CDATA content is taken literally, so its "&amp;" stays as written.
  EXPECT_EQ((*value)["a&b"], "<\u00E9\u2713<raw>&amp;");
  EXPECT_EQ((*value)["empty"], "");
  EXPECT_EQ(ns::dataFromValue((*value)["data"]), std::string("\x00\x01\x02", 3));
  EXPECT_EQ((*value)["far"], std::numeric_limits<double>::infinity());
  // 18446744073709551615 keeps its 64 bits in the signed integer form, so it compares equal to -1.
  EXPECT_EQ((*value)["big"], -1) << "an unsigned integer keeps its 64 bits";
  EXPECT_EQ(ns::dateFromValue((*value)["when"]), kNewYear2026);
  EXPECT_EQ((*value)["flags"], (ns::Value{true, false}));
}

// Files that ended the process in the reader used before: each is read safely or refused.
TEST(PropertyListTest, HostileFilesAreReadSafelyOrRefused) {
  // 200,000 nested arrays, which the depth limit must refuse.
  std::string deepXML = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n";
  for (int i = 0; i < 200000; ++i) deepXML += "<array>";
  for (int i = 0; i < 200000; ++i) deepXML += "</array>";
  deepXML += "\n</plist>\n";
  const struct {
    const char* label;
    std::string bytes;
    // The expected value, or nullopt when the input must be refused with an error beginning with
    // `error`.
    std::optional<ns::Value> read;  // nullopt: refused with `error`
    const char* error;
  } cases[] = {
      {"a key holding U+0000", seed("plist_utf16_nul_key.bplist"), ns::Value::object(), ""},
      {"a playlist file with such keys, and offsets into the header", seed("playlist_store_nul_key.bplist"),
       std::nullopt, "object offset out of range"},
      {"a key holding &#0;", "<plist><dict><key>a&#0;</key><true/><key>b</key><true/></dict></plist>",
       ns::Value{{"b", true}}, ""},
      {"XML nested 200,000 deep", deepXML, std::nullopt, "nested too deeply"},
      {"binary nested 300 deep", nestedBinary(300, false), std::nullopt, "nested too deeply"},
      {"an array holding itself", binaryPlist({std::string("\xA1\x00\x00", 3)}), std::nullopt,
       "an object contains itself"},
      {"arrays shared to 2^40 values", nestedBinary(40, true), std::nullopt, "more values than the file can hold"},
      {"a reference past the objects", binaryPlist({std::string("\xA1\x00\x07", 3)}), std::nullopt,
       "reference out of range"},
      {"text longer than the file", binaryPlist({"\x5F\x11\xFF\xFF"}), std::nullopt, "text or data past the objects"},
      {"a key that is a number", binaryPlist({std::string("\xD1\x00\x01\x00\x01", 5), "\x10\x05"}), std::nullopt,
       "dictionary key is not text"},
      {"a trailer pointing outside", std::string("bplist00") + std::string(32, '\xFF'), std::nullopt, "bad trailer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string error;
    const auto read = ns::parsePropertyList(c.bytes, &error);
    EXPECT_EQ(read, c.read);
    // Only the prefix is compared, so the error may carry more detail after it.
    if (!c.read) EXPECT_EQ(error.substr(0, std::string_view(c.error).size()), c.error);
  }
}

}  // namespace
