#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace std::chrono_literals;

const ns::WallTime kNewYear2026 = ns::WallTime(std::chrono::seconds(1767268800));  // 2026-01-01 12:00:00 UTC

std::string allBytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  return bytes;
}

TEST(PropertyListTest, EveryKindRoundTripsThroughXML) {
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
  EXPECT_NE(xml->find("<date>2026-01-01T12:00:00Z</date>"), std::string::npos);
  auto back = ns::parsePropertyList(*xml, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, original);
  EXPECT_EQ(ns::dataFromValue((*back)["data"]), allBytes());
  EXPECT_EQ(ns::dateFromValue((*back)["date"]), kNewYear2026);
}

// Files written by earlier versions keep reading the same and diff cleanly: the layout is the
// usual one (a tab per level, Base64 lines narrowing with depth, keys in order).
TEST(PropertyListTest, WritesTheUsualXMLLayout) {
  std::string bytes;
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
  EXPECT_EQ(ns::dateFromValue(ns::dateValue(kNewYear2026 + 999ms)), kNewYear2026);
  EXPECT_EQ(ns::dateFromValue(ns::dateValue(kNewYear2026 - 1ms)), kNewYear2026 - 1s);
  EXPECT_FALSE(ns::dateFromValue(ns::Value{{"$date", 1}, {"other", 2}}));
  EXPECT_FALSE(ns::dateFromValue(ns::Value("2026-01-01")));
}

TEST(PropertyListTest, ValuesWithoutAPropertyListFormAreRefused) {
  const ns::WallTime year2100 = ns::WallTime(std::chrono::seconds(4102444800));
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
  }
}

TEST(PropertyListTest, TextThatIsNotAPropertyListIsAnError) {
  for (std::string_view text :
       {"", "garbage", "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n<key>a</key>\n<str"}) {
    std::string error;
    EXPECT_FALSE(ns::parsePropertyList(text, &error)) << text;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
