#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

#include <filesystem>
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
  EXPECT_TRUE(bundle.infoValue("NoSuchKey").is_null());
}

TEST_F(BundleTest, ADamagedInformationDictionaryReadsAsEmpty) {
  const auto file = env.home() / "Info.plist";
  ASSERT_TRUE(ns::writeFileAtomically(file, "<plist><dict><key>CFBundleVersion</key><stri"));
  ns::Bundle bundle(file);
  EXPECT_EQ(bundle.bundleVersion(), "");
  EXPECT_TRUE(env.logs().contains("Bundle: " + file.string() + " is not a dictionary property list"));
}

TEST_F(BundleTest, ResourcePathsStayInsideTheResourcesFolder) {
  EXPECT_EQ(ns::Bundle::pathForResource("Info", "plist"), ns::resourcePath("Info.plist"));
  EXPECT_EQ(ns::Bundle::pathForResource("Info.plist"), ns::resourcePath("Info.plist"));
  EXPECT_FALSE(ns::Bundle::pathForResource("NoSuchFile", "csv"));
  EXPECT_FALSE(ns::Bundle::pathForResource("../CMakeLists", "txt"));
  EXPECT_FALSE(ns::Bundle::pathForResource("/etc/hostname"));
}

// A resources folder the application cannot start from is named with what it lacks; a picture or
// data file missing is no reason to stop.
TEST_F(BundleTest, AResourcesFolderWithoutWhatEveryScreenReadsIsNamed) {
  namespace fs = std::filesystem;
  const fs::path folder = env.home() / "Resources";
  struct Case {
    const char* name;
    std::vector<std::string> files;
    bool folder;
    std::optional<std::string> said;
  };
  const std::vector<Case> cases = {
      {"no folder", {}, false, "the resources folder " + folder.string() + " is missing"},
      {"an empty folder",
       {},
       true,
       "the resources folder " + folder.string() + " has no Info.plist, Settings.json, Localizable.strings"},
      {"without its settings",
       {"Info.plist", "Localizable.strings", "images.json"},
       true,
       "the resources folder " + folder.string() + " has no Settings.json"},
      {"without pictures and data files", {"Info.plist", "Settings.json", "Localizable.strings"}, true, std::nullopt},
  };
  zarn::test::ScopedEnvironmentVariable resources("ZARN_RESOURCES", folder.string());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder);
    if (c.folder) fs::create_directories(folder);
    for (const auto& file : c.files) ASSERT_TRUE(ns::writeFileAtomically(folder / file, "{}"));
    EXPECT_EQ(ns::Bundle::missingResources(), c.said);
  }
}

}  // namespace
