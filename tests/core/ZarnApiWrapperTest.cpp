/*
 * Checks how the API wrapper picks its base URLs from settings and the staging switch kept in user
 * defaults.
 */
#include "Classes/core/ZarnApiWrapper.h"

#include <gtest/gtest.h>

#include "Classes/core/ZarnTestUser.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestEnvironment.h"

namespace {

class ZarnApiWrapperTest : public zarn::test::EnvironmentTest {};

TEST_F(ZarnApiWrapperTest, OnlyTheMainApiFollowsTheStagingSwitchAtEachCall) {
  ns::Settings::setForTesting("apiBaseUrl", "https://api.zarn.example/mobile");
  ns::Settings::setForTesting("apiStagingBaseUrl", "https://staging-api.zarn.example/mobile/");
  ns::Settings::setForTesting("apiSearchBaseUrl", "https://search.zarn.example/mobile");
  ns::Settings::setForTesting("apiProxyBaseUrl", "https://proxy.zarn.example:8443");
  const ZarnApiWrapper& api = ZarnApiWrapper::sharedInstance();

  // Only apiBaseUrl and apiSecureBaseUrl move to staging once the switch is on; search and music
  // maps keep their production bases, and each getter reads the switch when called.
  EXPECT_FALSE(api.useStagingApi());
  EXPECT_EQ(api.apiBaseUrl(), "https://api.zarn.example/mobile");
  EXPECT_EQ(api.apiSecureBaseUrl(), "https://api.zarn.example/mobile");
  EXPECT_EQ(api.apiSearchBaseUrl(), "https://search.zarn.example/mobile");
  EXPECT_EQ(api.apiMusicMapsBaseUrl(), "https://api.zarn.example/mobile");

  ZarnTestUser::defaultTestUser().setUseStagingApi(true);
  EXPECT_TRUE(api.useStagingApi());
  EXPECT_EQ(api.apiBaseUrl(), "https://staging-api.zarn.example/mobile");  // never a trailing "/"
  EXPECT_EQ(api.apiSecureBaseUrl(), "https://staging-api.zarn.example/mobile");
  EXPECT_EQ(api.apiSearchBaseUrl(), "https://search.zarn.example/mobile");
  EXPECT_EQ(api.apiMusicMapsBaseUrl(), "https://api.zarn.example/mobile");

  // Hosts are the base URLs without scheme and path; the proxy's port is kept.
  EXPECT_EQ(api.productionApiHost(), "api.zarn.example");
  EXPECT_EQ(api.apiProxyHost(), "proxy.zarn.example:8443");
}

TEST_F(ZarnApiWrapperTest, TheSwitchIsKeptInUserDefaults) {
  auto& defaults = ns::UserDefaults::standard();
  ZarnTestUser::defaultTestUser().setUseStagingApi(true);
  // setUseStagingApi writes a boolean under TestUserUsesStagingApi in the standard defaults.
  EXPECT_EQ(defaults.objectForKey("TestUserUsesStagingApi"), ns::Value(true));
  ZarnTestUser::defaultTestUser().setUseStagingApi(false);
  EXPECT_EQ(defaults.objectForKey("TestUserUsesStagingApi"), ns::Value(false));

  defaults.setObject(ns::Value(1), "TestUserUsesStagingApi");  // written by an earlier version as a number
  // A stored number 1 is read as on as well.
  EXPECT_TRUE(ZarnApiWrapper::sharedInstance().useStagingApi());
}

TEST_F(ZarnApiWrapperTest, TheShippedBasesUseHttps) {
  for (const char* key : {"apiBaseUrl", "apiStagingBaseUrl", "apiSearchBaseUrl", "apiProxyBaseUrl"}) {
    EXPECT_EQ(ns::Settings::string(key).rfind("https://", 0), 0u) << key;
  }
}

}  // namespace
