#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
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

}  // namespace
