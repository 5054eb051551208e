/*
 * Tests how settings are layered: a shipped Settings.json in a fixture resources folder named by
 * ZARN_RESOURCES, an overlay file named by ZARN_SETTINGS and merged into it member by member,
 * overrides set by tests, and pointAtService rewriting hosts. Settings are read through a
 * singleton, so every change of file or variable is followed by resetAllSingletons before the next
 * reading; otherwise the values already loaded would still be served.
 */
#include "platform/foundation/Settings.h"

#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/Singleton.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::test::EnvironmentTest;
using zarn::test::ScopedEnvironmentVariable;

// Shipped settings from a fixture resources folder, so that the tests do not depend on the real ones.
class SettingsTest : public EnvironmentTest {
protected:
  // resources_ is set in the initializer list, so the variable already names the folder before the
  // body writes the shipped file into it.
  SettingsTest() : resources_("ZARN_RESOURCES", (env.home() / "Resources").string()) {
    EXPECT_TRUE(ns::writeFileAtomically(env.home() / "Resources" / "Settings.json", R"({
      "api": {"base": "https://api.example.com/mobile", "timeout": 10},
      "push": {"applicationId": "shipped-id"},
      "shipped": "kept"
    })"));
    // Drops any Settings already built, so the next reading loads this fixture's shipped file.
    ns::resetAllSingletons();
  }

  void overlay(std::string_view text) {
    const auto file = env.home() / "local-settings.json";
    EXPECT_TRUE(ns::writeFileAtomically(file, text));
    // emplace replaces an earlier overlay variable, so a second call in one test points
    // ZARN_SETTINGS at the same path, which now holds the new text.
    overlay_.emplace("ZARN_SETTINGS", file.string());
    ns::resetAllSingletons();
  }

private:
  ScopedEnvironmentVariable resources_;
  std::optional<ScopedEnvironmentVariable> overlay_;
};

TEST_F(SettingsTest, TheOverlayFileMergesMemberByMember) {
  EXPECT_EQ(ns::Settings::string("shipped"), "kept");
  overlay(R"({"api": {"base": "http://127.0.0.1:8080/mobile"}, "added": 1})");
  // The overlay's "api" replaces only "base" and keeps the shipped "timeout" of 10, so the merge
  // goes inside nested objects rather than replacing the whole member.
  EXPECT_EQ(ns::Settings::value("api"), (ns::Value{{"base", "http://127.0.0.1:8080/mobile"}, {"timeout", 10}}));
  EXPECT_EQ(ns::Settings::value("push"), (ns::Value{{"applicationId", "shipped-id"}}));
  EXPECT_EQ(ns::Settings::string("shipped"), "kept");
  EXPECT_EQ(ns::Settings::value("added"), 1);
  EXPECT_TRUE(ns::Settings::value("absent").is_null());
  // A missing key reads as null through value and as the empty string through string.
  EXPECT_EQ(ns::Settings::string("absent"), "");
}

TEST_F(SettingsTest, ABrokenOverlayIsIgnoredWithALogLine) {
  // The two broken overlays are text cut off inside a string and valid JSON whose root is an array
  // rather than an object. In both cases the shipped settings stay in force.
  for (std::string_view broken : {R"({"api": {"base": "http://127.0.0.1)", "[1, 2]"}) {
    SCOPED_TRACE(broken);
    env.logs().clear();
    overlay(broken);
    EXPECT_EQ(ns::Settings::value("api")["base"], "https://api.example.com/mobile");
    EXPECT_TRUE(env.logs().contains("local-settings.json is not a JSON object ("));
    EXPECT_TRUE(env.logs().contains("); ignored"));
  }
  // An overlay path that does not exist is a separate case, with its own log line, and the shipped
  // values are still read.
  ScopedEnvironmentVariable missing("ZARN_SETTINGS", (env.home() / "absent.json").string());
  ns::resetAllSingletons();
  EXPECT_EQ(ns::Settings::string("shipped"), "kept");
  EXPECT_TRUE(env.logs().contains("Settings: cannot read " + (env.home() / "absent.json").string()));
}

TEST_F(SettingsTest, ATestOverrideLastsUntilTheReset) {
  ns::Settings::setForTesting("shipped", "overridden");
  EXPECT_EQ(ns::Settings::string("shipped"), "overridden");
  // The override lives in the singleton, so dropping the singleton brings back the file's value.
  ns::resetAllSingletons();
  EXPECT_EQ(ns::Settings::string("shipped"), "kept");
}

TEST_F(SettingsTest, PointingAtTheServiceRedirectsEveryHostTheApplicationReaches) {
  overlay(R"({"apiBaseUrl": "https://api.example.com/mobile", "aboutPageUrl": "http://www.example.com/c/about?x=1",
              "mapsBaseUrl": "http://maps.example.com", "promoImageUrl": "https://img.example.com/promo/a.jpg",
              "storeReviewHost": "store.example.com", "webDomain": "example.com", "clientGuid": "5d2c",
              "twitterPageUrl": "https://social.example/zarn"})");
  const auto changed = ns::Settings::pointAtService("http://127.0.0.1:8765/");
  EXPECT_EQ(ns::Settings::string("apiBaseUrl"), "http://127.0.0.1:8765");
  EXPECT_EQ(ns::Settings::string("mapsBaseUrl"), "http://127.0.0.1:8765");
  EXPECT_EQ(ns::Settings::string("aboutPageUrl"), "http://127.0.0.1:8765/c/about?x=1");
  EXPECT_EQ(ns::Settings::string("promoImageUrl"), "http://127.0.0.1:8765/promo/a.jpg");
  EXPECT_EQ(ns::Settings::string("twitterPageUrl"), "http://127.0.0.1:8765/zarn");
  EXPECT_EQ(ns::Settings::string("storeReviewHost"), "127.0.0.1:8765");
  EXPECT_EQ(ns::Settings::string("webDomain"), "example.com") << "a domain links are recognised by, not a host";
  EXPECT_EQ(ns::Settings::string("clientGuid"), "5d2c");
  EXPECT_EQ(ns::Settings::value("api")["base"], "https://api.example.com/mobile") << "only top-level settings";
  EXPECT_EQ(changed.size(), 6u);
}

}  // namespace
