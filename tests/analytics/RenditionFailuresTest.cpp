/*
 * Checks, against a locally started service, that the installed analytics manager turns each
 * failed rendition lookup of the API wrapper into one log line. A video answered with no
 * renditions still returns ok but logs a No Renditions failure. A failed request returns not ok
 * and logs Rendition Req Failed.
 */
#include "Classes/analytics/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/api/ZarnApiWrapper.h"
#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

class RenditionFailuresTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();

  // Counts log lines that hold the text anywhere, so a shared prefix counts every kind of failure
  // line.
  std::size_t linesWith(std::string_view text) {
    const auto lines = env.logs().lines();
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }
};

TEST_F(RenditionFailuresTest, RenditionFailuresOfTheCoreWriteTheirLogLines) {
  zarn::installAnalyticsManager();
  const auto& api = ZarnApiWrapper::sharedInstance();
  EXPECT_TRUE(api.getRenditionInfoForVideo("USV111300002").ok());
  EXPECT_EQ(linesWith("***Video Failure (No Renditions): USV111300002"), 1u);
  EXPECT_FALSE(api.getRenditionInfoForVideo("USV000000404").ok());
  EXPECT_EQ(linesWith("***Video Failure (Rendition Req Failed): USV000000404"), 1u);
  EXPECT_EQ(linesWith("***Video Failure"), 2u);
}

}  // namespace
