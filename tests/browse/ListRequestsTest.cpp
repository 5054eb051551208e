/*
 * Checks the list request builders: the URLs they produce for paged video and artist lists, how
 * outside values are escaped into query values and path segments, and the feed URLs on the web
 * site. send() starts a request against the local service and waits until either its success or
 * its failure handler runs. The tests then inspect what the service received.
 */
#include "Classes/browse/ListRequests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Classes/api/ZMRequest.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

class ListRequestsTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();

  void send(const std::shared_ptr<ZMRequest>& request) {
    ASSERT_TRUE(request);
    bool done = false;
    // Both handlers set the same flag, so a failed request ends the wait just as a success does.
    const zarn::RequestTask task = request->startAsyncWithCompletion([&](const ns::Value&) { done = true; },
                                                                     [&](const zarn::Error&) { done = true; });
    EXPECT_TRUE(env.runUntil([&] { return done; }));
  }
};

TEST_F(ListRequestsTest, AListPageAsksForItsOffsetMaxGenreAndOrderInThatOrder) {
  // A fixed wall time in microseconds. The Random video URL carries it as r with six decimals, so
  // 1765600000123456 µs becomes 1765600000.123456; the MostViewedToday URL leaves it out.
  const ns::WallTime now{std::chrono::microseconds(1765600000123456)};
  // Strips scheme and host so only the path and query are compared.
  const auto target = [](const std::string& url) { return url.substr(url.find("/v1/")); };
  EXPECT_EQ(target(lists::videoListURL({.offset = 0, .max = 40, .order = "MostViewedToday"}, now)),
            "/v1/video/list.json?offset=0&max=40&order=MostViewedToday");
  EXPECT_EQ(target(lists::videoListURL({.offset = 80, .max = 40, .genreKey = "pop", .order = "Random"}, now)),
            "/v1/video/list.json?offset=80&max=40&genres=pop&order=Random&r=1765600000.123456");
  EXPECT_EQ(target(lists::artistListURL({.offset = 40, .max = 40, .genreKey = "rock", .order = "Random"})),
            "/v1/artist/list.json?offset=40&max=40&genres=rock&order=Random");
}

TEST_F(ListRequestsTest, OutsideValuesReachTheServiceAsOneValueOrSegmentEach) {
  // A genre containing &, spaces and "order=x" arrives as one genres value and does not add a
  // second order.
  send(lists::absolute(lists::videoListURL({.max = 40, .genreKey = "r&b soul&order=x", .order = "MostRecent"}, {})));
  const auto lists = service.requestsTo("/v1/video/list.json");
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].query("genres"), "r&b soul&order=x");
  EXPECT_EQ(lists[0].query("order"), "MostRecent");

  // Slashes and question marks in identifiers are percent-escaped into a single path segment.
  send(lists::episodePlaylist("a/b?c"));
  send(lists::episodeVideo("US/1?x"));
  const auto received = service.requests();
  ASSERT_GE(received.size(), 3u);
  // The second-to-last request is the playlist and the last is the video, because send waits for
  // each in turn.
  EXPECT_EQ(received[received.size() - 2].path.substr(received[received.size() - 2].path.rfind("/v2/")),
            "/v2/playlist/a%2Fb%3Fc.json");
  EXPECT_EQ(received.back().path.substr(received.back().path.rfind("/v1/")), "/v1/video/US%2F1%3Fx.json");
}

TEST_F(ListRequestsTest, TheFeedsLiveOnTheWebSite) {
  // Both feed URLs must exist before they can be requested by absolute URL.
  ASSERT_TRUE(lists::showsFeedURL());
  ASSERT_TRUE(lists::emergingArtistShowURL());
  send(ZMRequest::requestWithAbsoluteURL(lists::showsFeedURL()));
  send(ZMRequest::requestWithAbsoluteURL(lists::emergingArtistShowURL()));
  EXPECT_EQ(service.requestsTo("/c/shows.json").size(), 1u);
  EXPECT_EQ(service.requestsTo("/c/kivel/artists.json").size(), 1u);
}

}  // namespace
