/*
 * Tests the strings-table reader and the localizedString lookup built on it. A fixture table with
 * comments, escapes, a key-only entry, a value spanning lines, entries packed on one line and a
 * repeated key is written to a file, loaded back and compared with the expected map. Malformed
 * texts must fail with an error that names their line. localizedString is checked three ways:
 * against the bundled table, against a table under ZARN_RESOURCES after resetAllSingletons, and
 * against a broken table, where each lookup answers its key. A last test scans the bundled file
 * for keys named twice.
 */
#include "platform/foundation/LocalizedString.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Singleton.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::test::EnvironmentTest;
using zarn::test::ScopedEnvironmentVariable;

class LocalizedStringTest : public EnvironmentTest {};

// The fixture starts with a UTF-8 byte order mark and holds comment markers inside a quoted value,
// which must be kept. It also names alert_button_ok twice, so the expected map can show that the
// later entry wins.
constexpr std::string_view kFixture =
    "\xEF\xBB\xBF/* Fixture table.\n"
    "   \"commented\" = \"out\"; */\n"
    "// \"also\" = \"commented\";\n"
    "\"alert_button_ok\" = \"OK\";\n"
    "\"quote\" = \"She said \\\"hi\\\" \\\\o/\";\n"
    "\"lines\" = \"one\\ntwo\\tthree\";\n"
    "\"unicode\" = \"caf\\u00e9 \\U266B \\ud83c\\udfb5 Zo\xC3\xAB\";\n"
    "\"apostrophe\" = \"It\\'s\";\n"
    "\"not a comment\" = \"/* kept */ // kept\";\n"
    "\"time_stamp_second\";\n"
    "\"multi\" =\n  \"line\n  value\"   ;\n"
    "\"a\"=\"b\";\"c\" /* between */ = // here too\n \"d\";\n"
    "\"alert_button_ok\" = \"Okay\";\n";

TEST_F(LocalizedStringTest, ATableWithCommentsAndEscapesReadsBackExactly) {
  const auto file = env.home() / "Fixture.strings";
  ASSERT_TRUE(ns::writeFileAtomically(file, kFixture));
  std::string error;
  auto table = ns::loadStringsTable(file, &error);
  ASSERT_TRUE(table) << error;
  // The key-only entry maps to its own key, and the second alert_button_ok ("Okay") replaces the
  // first. In "multi", the raw line break and the two spaces after it inside the quotes are kept,
  // while the spaces before ';' are not.
  const ns::StringsTable expected = {
      {"alert_button_ok", "Okay"},
      {"quote", "She said \"hi\" \\o/"},
      {"lines", "one\ntwo\tthree"},
      {"unicode", "caf\xC3\xA9 \xE2\x99\xAB \xF0\x9F\x8E\xB5 Zo\xC3\xAB"},
      {"apostrophe", "It's"},
      {"not a comment", "/* kept */ // kept"},
      {"time_stamp_second", "time_stamp_second"},
      {"multi", "line\n  value"},
      {"a", "b"},
      {"c", "d"},
  };
  EXPECT_EQ(*table, expected);
}

// Each case pairs a malformed text with its exact error, counting lines from 1 at the point where
// the parser notices the problem. For example, the ';' missing after "d" on the second line is
// only reported when the next quoted text appears on the third line.
TEST_F(LocalizedStringTest, TextThatIsNotATableIsAnErrorNamingItsLine) {
  const struct {
    std::string_view text;
    std::string error;
  } cases[] = {
      {"\"a\" = \"b\";\n\"c\" = \"d\"\n\"e\" = \"f\";", "line 3: expected ';' after the value"},
      {"\"a\" = \"b\";\n/* never closed\n\"c\" = \"d\";", "line 2: unterminated comment"},
      {"\"a\" = \"b\n;", "line 1: unterminated quoted text"},
      {"a = \"b\";", "line 1: expected a quoted text"},
      {"\"a\" : \"b\";", "line 1: expected '=' or ';' after the key"},
      {"\"a\" = ", "line 1: unexpected end of the table"},
      {"\"a\" = \"\\u00g1\";", "line 1: \\u needs four hexadecimal digits"},
      {"\"a\" = \"\\ud83c\";", "line 1: \\u escape holds a high surrogate without its low half"},
      {"\"a\" = \"\xC3\x28\";", "line 1: not UTF-8 text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(ns::parseStringsTable(c.text, &error));
    EXPECT_EQ(error, c.error);
  }
  // Whitespace and a comment alone parse to an empty table rather than an error; here the call
  // passes no error pointer.
  EXPECT_EQ(ns::parseStringsTable(" /* only a comment */ \n"), ns::StringsTable{});
}

// The first two lookups use the table already bundled for tests. Afterwards ZARN_RESOURCES points
// at a fresh directory, and resetAllSingletons makes the next lookup read the new file rather than
// the table loaded before.
TEST_F(LocalizedStringTest, LocalizedStringReadsTheBundleTableAndFallsBackToTheKey) {
  EXPECT_EQ(ns::localizedString("alert_button_ok"), "OK");
  EXPECT_EQ(ns::localizedString("no_such_key"), "no_such_key");

  const auto resources = env.home() / "Resources";
  ScopedEnvironmentVariable resourcesVariable("ZARN_RESOURCES", resources.string());
  ASSERT_TRUE(ns::writeFileAtomically(resources / "Localizable.strings", kFixture));
  ns::resetAllSingletons();
  EXPECT_EQ(ns::localizedString("alert_button_ok"), "Okay");
  EXPECT_EQ(ns::localizedString("lines"), "one\ntwo\tthree");

  // This replacement lacks its final ';', so loading fails. Every lookup then answers its key, and
  // the log line carries the file name and the parser's error.
  ASSERT_TRUE(ns::writeFileAtomically(resources / "Localizable.strings", "\"alert_button_ok\" = \"OK\""));
  ns::resetAllSingletons();
  EXPECT_EQ(ns::localizedString("alert_button_ok"), "alert_button_ok");
  EXPECT_TRUE(env.logs().contains("Localizable.strings: line 1: expected ';' after the value; texts show their keys"));
}

// A later entry silently replaces an earlier one, so a key added twice hides one of its texts.
TEST_F(LocalizedStringTest, TheBundledTableNamesEachKeyOnce) {
  std::ifstream table(ns::resourcesDirectory() / "Localizable.strings");
  ASSERT_TRUE(table.is_open());
  // Matches a quoted key at the start of a line, allowing backslash escapes, followed by '=' or
  // ';', so key-only entries count too. A key packed after another entry on the same line is not
  // seen.
  const std::regex entry(R"re(^\s*"((?:[^"\\]|\\.)*)"\s*[=;])re");
  std::set<std::string> seen;
  std::vector<std::string> repeated;
  std::smatch match;
  for (std::string line; std::getline(table, line);) {
    // insert answers false for a key already in the set, so each repeat is recorded once more.
    if (std::regex_search(line, match, entry) && !seen.insert(match[1]).second) repeated.push_back(match[1]);
  }
  // Requiring over 100 keys keeps a scan that found nothing from passing the duplicate check.
  EXPECT_GT(seen.size(), 100u);
  EXPECT_EQ(repeated, std::vector<std::string>{});
}

}  // namespace
