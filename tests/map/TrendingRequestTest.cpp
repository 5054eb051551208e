/*
 * Checks the music map's trending request: regions become map bounds and then a request URL, and a
 * screen loading one region against a local service sends one GET and fills its callout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/browse/MapBounds.h"
#include "Classes/browse/MusicMapRequests.h"
#include "Classes/browse/MusicMapViewController.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace trending_request_test {

namespace {

constexpr const char* kTrending = "/v1/video/TrendingRightNowIn.json";

TEST(TrendingRequestTest, TheRegionsEdgesAreSentWithOneDecimalHeldInsideThePoles) {
  // Half of each span goes either side of the centre: (10, 20) with spans 2 and 4 gives 9 to 11
  // and 18 to 22.
  EXPECT_EQ(zarn::convertRegionToMapbounds({{10, 20}, 2, 4}), (MapBounds{9, 11, 18, 22}));
  struct Case {
    ui::CoordinateRegion region;
    const char* query;
  };
  // Edges past a pole or ±180 stop at 89.9 or 179.9: centre -89 with span 4 would reach -91, so
  // s=-89.9.
  const std::vector<Case> cases = {
      {{{10, 20}, 2, 4}, "s=9.0&w=18.0&n=11.0&e=22.0&max=10"},
      {{{-89, 0}, 4, 2}, "s=-89.9&w=-1.0&n=-87.0&e=1.0&max=10"},
      {{{89, 0}, 4, 2}, "s=87.0&w=-1.0&n=89.9&e=1.0&max=10"},
      {{{0, -179}, 2, 4}, "s=-1.0&w=-179.9&n=1.0&e=-177.0&max=10"},
      {{{0, 179}, 2, 4}, "s=-1.0&w=177.0&n=1.0&e=179.9&max=10"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zarn::musicmap::trendingUrl("http://h", zarn::convertRegionToMapbounds(c.region)),
              std::string("http://h") + kTrending + "?" + c.query);
  }
}

class TrendingOverTheWireTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();
};

TEST_F(TrendingOverTheWireTest, TheMapAsksTheServiceAndFillsItsCalloutFromTheReply) {
  auto screen = MusicMapViewController::create();
  screen->view();  // loads it
  screen->loadNewData(zarn::convertRegionToMapbounds({{10, 20}, 2, 4}));
  ASSERT_TRUE(env.runUntil([&] { return !screen->mapInfo()->isLoading(); }));
  const auto sent = service.requestsTo(kTrending);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "GET");
  EXPECT_EQ(sent[0].target, std::string(kTrending) + "?s=9.0&w=18.0&n=11.0&e=22.0&max=10");
  // The entity count matches the max=10 the request carried.
  EXPECT_EQ(screen->mapInfo()->entities().size(), 10u);
}

}  // namespace

}  // namespace trending_request_test
