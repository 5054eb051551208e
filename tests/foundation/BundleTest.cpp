/*
 * Checks ns::Bundle in four ways: the main bundle's information dictionary, a damaged dictionary
 * file, the lookup of resource names, and the report unusableResources gives on a resources
 * folder. The last test points ZARN_RESOURCES at a folder under the test home. For each case it
 * rebuilds that folder from three good text files, applies the case's replacements or removals,
 * and compares the report. EnvironmentTest supplies `env`, which gives the test home folder and
 * the captured log lines.
 */
#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Files.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::test::EnvironmentTest;

class BundleTest : public EnvironmentTest {};

TEST_F(BundleTest, TheShippedInformationDictionaryNamesTheApplication) {
  const auto& bundle = ns::Bundle::mainBundle();
  EXPECT_EQ(bundle.bundleIdentifier(), "com.zarn.client");
  EXPECT_EQ(bundle.bundleName(), "Zarn");
  EXPECT_EQ(bundle.displayName(), "Zarn");
  EXPECT_EQ(bundle.shortVersionString(), "4.2.0");
  EXPECT_EQ(bundle.bundleVersion(), "420");
  EXPECT_EQ(bundle.infoValue("CFBundleVersion"), "420");
  // A key the dictionary lacks gives a null value, not an empty string.
  EXPECT_TRUE(bundle.infoValue("NoSuchKey").is_null());
}

TEST_F(BundleTest, ADamagedInformationDictionaryReadsAsEmpty) {
  const auto file = env.home() / "Info.plist";
  // The text stops inside a string element, so the property list cannot be parsed. The write
  // itself must succeed, or the checks below would test nothing.
  ASSERT_TRUE(ns::writeFileAtomically(file, "<plist><dict><key>CFBundleVersion</key><stri"));
  ns::Bundle bundle(file);
  // An unreadable dictionary reads as empty values, and the test expects one log line that names
  // the file's path.
  EXPECT_EQ(bundle.bundleVersion(), "");
  EXPECT_TRUE(env.logs().contains("Bundle: " + file.string() + " is not a dictionary property list"));
}

TEST_F(BundleTest, ResourcePathsStayInsideTheResourcesFolder) {
  // A name and an extension may be passed apart or joined. Both forms resolve to the same path
  // inside the resources folder.
  EXPECT_EQ(ns::Bundle::pathForResource("Info", "plist"), ns::resourcePath("Info.plist"));
  EXPECT_EQ(ns::Bundle::pathForResource("Info.plist"), ns::resourcePath("Info.plist"));
  EXPECT_FALSE(ns::Bundle::pathForResource("NoSuchFile", "csv"));
  // A relative name that climbs out with ".." and an absolute path both give nothing. A lookup
  // only ever answers with a file under the resources folder.
  EXPECT_FALSE(ns::Bundle::pathForResource("../CMakeLists", "txt"));
  EXPECT_FALSE(ns::Bundle::pathForResource("/etc/hostname"));
}

// A resources folder the application cannot start from is named with what it lacks or what is wrong
// with it, file by file; a picture or data file missing is no reason to stop.
TEST_F(BundleTest, AResourcesFolderThatCannotBeUsedWholeIsNamed) {
  namespace fs = std::filesystem;
  // The folder lives under the test home, so remove_all below can only touch test files.
  const fs::path folder = env.home() / "Resources";
  // Every expected report starts with this prefix.
  const std::string named = "the resources folder " + folder.string();
  const std::string info = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>CFBundleVersion</key><string>420</string></dict></plist>)";
  const std::string settings = R"({"apiBaseUrl": "http://127.0.0.1/mobile"})";
  const std::string strings = "/* the menu */\n\"menu_featured\" = \"Featured\";\n";
  // The three files that make a usable folder. Pictures and data files are left out on purpose,
  // since their absence must not be reported.
  const std::map<std::string, std::string> whole = {
      {"Info.plist", info}, {"Settings.json", settings}, {"Localizable.strings", strings}};
  struct Case {
    const char* name;
    std::map<std::string, std::optional<std::string>> changed;  // nullopt: the file is not there
    // A report ending in "(" is checked as a prefix, because the reader's own detail inside the
    // parentheses is not fixed.
    std::optional<std::string> said;                            // ending in "(": what the reader said follows
  };
  const std::vector<Case> cases = {
      {"whole, without pictures and data files", {}, std::nullopt},
      {"without its settings", {{"Settings.json", std::nullopt}}, named + " has no Settings.json"},
      {"without any of them",
       {{"Info.plist", std::nullopt}, {"Settings.json", std::nullopt}, {"Localizable.strings", std::nullopt}},
       named + " has no Info.plist, Settings.json, Localizable.strings"},
      {"a missing file is named before a damaged one",
       {{"Info.plist", std::nullopt}, {"Settings.json", ""}},
       named + " has no Info.plist"},
      {"settings with no bytes", {{"Settings.json", ""}}, named + ": Settings.json is empty"},
      {"settings of blanks", {{"Settings.json", " \n\t"}}, named + ": Settings.json is empty"},
      {"settings with no members", {{"Settings.json", "{ }"}}, named + ": Settings.json is empty"},
      {"settings cut", {{"Settings.json", settings.substr(0, 20)}}, named + ": Settings.json is not a JSON object ("},
      {"settings not JSON", {{"Settings.json", "apiBaseUrl = 1"}}, named + ": Settings.json is not a JSON object ("},
      {"settings a list",
       {{"Settings.json", "[1, 2]"}},
       named + ": Settings.json is not a JSON object (its top is not an object)"},
      {"strings cut inside a text",
       {{"Localizable.strings", strings + "\"show_more\" = \"Show"}},
       named + ": Localizable.strings is not a strings table (line 3: unterminated quoted text)"},
      {"strings not UTF-8",
       {{"Localizable.strings", "\"menu_featured\" = \"\xff\";"}},
       named + ": Localizable.strings is not a strings table (line 1: not UTF-8 text)"},
      {"strings that are comments only",
       {{"Localizable.strings", "/* nothing */\n"}},
       named + ": Localizable.strings is empty"},
      {"information cut",
       {{"Info.plist", info.substr(0, 60)}},
       named + ": Info.plist is not a dictionary property list ("},
      {"information a list",
       {{"Info.plist", R"(<plist version="1.0"><array><string>420</string></array></plist>)"}},
       named + ": Info.plist is not a dictionary property list (its top is not a dictionary)"},
      {"two damaged, both named",
       {{"Settings.json", ""}, {"Localizable.strings", ""}},
       named + ": Settings.json is empty; Localizable.strings is empty"},
  };
  // Sets ZARN_RESOURCES to the test folder while `resources` is alive.
  zarn::test::ScopedEnvironmentVariable resources("ZARN_RESOURCES", folder.string());
  fs::remove_all(folder);
  // With no folder at all, the report is "is missing" rather than a list of files.
  EXPECT_EQ(ns::Bundle::unusableResources(), named + " is missing");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder, so no file from an earlier case is left behind.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Works on a copy of the usable set: a text replaces that file's contents and nullopt removes
    // the file.
    auto files = whole;
    for (const auto& [file, text] : c.changed) {
      if (text) {
        files[file] = *text;
      } else {
        files.erase(file);
      }
    }
    // ASSERT stops the test at the first failed write, so no case runs on a half-built folder.
    for (const auto& [file, text] : files) ASSERT_TRUE(ns::writeFileAtomically(folder / file, text));
    const auto said = ns::Bundle::unusableResources();
    // For example, "settings cut" must start with "...: Settings.json is not a JSON object (" and
    // end with ")".
    if (c.said && c.said->ends_with("(")) {
      ASSERT_TRUE(said);
      EXPECT_TRUE(said->starts_with(*c.said)) << *said;
      EXPECT_TRUE(said->ends_with(")")) << *said;
    } else {
      // Exact comparison, so the usable case needs the report to be nullopt.
      EXPECT_EQ(said, c.said);
    }
  }
}

}  // namespace
