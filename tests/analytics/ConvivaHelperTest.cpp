/*
 * Checks that concurrent and repeated calls to ConvivaHelper::ensureInit set up the shared quality
 * client exactly once, with the expected customer key.
 */
#include "Classes/analytics/ConvivaHelper.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/vendor/quality/QualityClient.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ConvivaHelperTest = zarn::test::EnvironmentTest;

TEST_F(ConvivaHelperTest, FirstCallersInitialiseTheClientOnceWithTheCustomerKey) {
  EXPECT_FALSE(ConvivaHelper::isInitialized());
  std::vector<std::thread> callers;
  // Four threads race on ensureInit, and one more call follows on the main thread; the client must
  // still count a single initialization.
  for (int i = 0; i < 4; ++i) callers.emplace_back([] { ConvivaHelper::ensureInit(); });
  for (auto& caller : callers) caller.join();
  ConvivaHelper::ensureInit();

  EXPECT_TRUE(ConvivaHelper::isInitialized());
  const auto& client = quality::Client::sharedInstance();
  EXPECT_EQ(client.initializations(), 1);
  EXPECT_EQ(client.customerKey().reveal(), "c81f4e07a92b5d36e10f8c4a7b29d5e03f6a18c2");
}

}  // namespace
