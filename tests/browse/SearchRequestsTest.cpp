/*
 * Checks the search and tour request builders against a local HTTP service the fixture starts.
 * Each request goes out through startAsyncWithCompletion, and the environment runs until the
 * success or the failure callback fires; tests then read what the service received, or parse the
 * reply into a page. The tour checks need no service: they test the date limit and path built from
 * a day.
 */
#include "Classes/browse/SearchRequests.h"

#include <gtest/gtest.h>

#include <string>

#include "Classes/api/ZMRequest.h"
#include "Classes/browse/TourRequests.h"
#include "Classes/model/Video.h"
#include "platform/foundation/DateFormatter.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using search::Kind;

class SearchRequestsTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();

  // Sends the request over HTTP and answers the reply (null after a failure).
  ns::Value send(const std::shared_ptr<ZMRequest>& request) {
    // Only the success callback sets the reply, so it stays null after a failure.
    ns::Value reply;
    bool done = false;
    const zarn::RequestTask task = request->startAsyncWithCompletion(
        [&](const ns::Value& value) {
          reply = value;
          done = true;
        },
        [&](const zarn::Error&) { done = true; });
    // runUntil fails the test if neither callback fires.
    EXPECT_TRUE(env.runUntil([&] { return done; }));
    return reply;
  }
};

TEST_F(SearchRequestsTest, ATermReachesTheServiceAsOneQueryValue) {
  // Terms holding &, =, +, /, ? and # must arrive as the single q value, never as extra parameters
  // such as a second max.
  for (const std::string term : {"ac&dc", "x&max=99999", "a+b c/d?e#f"}) {
    service.clearRequests();
    send(search::page(Kind::Videos, term, 25, 25));
    const auto received = service.requestsTo("/v1/search/videos.json");
    ASSERT_EQ(received.size(), 1u) << term;
    EXPECT_EQ(received[0].query("q"), term);
    EXPECT_EQ(received[0].query("offset"), "25") << term;
    EXPECT_EQ(received[0].query("max"), "25") << term;
    EXPECT_EQ(received[0].query("extended"), "false") << term;
  }
  send(search::lookahead("x&max=99999"));
  EXPECT_EQ(service.requestsTo("/v1/lookahead.json").at(0).query("q"), "x&max=99999");
}

TEST_F(SearchRequestsTest, APageGivesItsTotalAndItsRecords) {
  // 30 results asked for from 25 leave 5, the first being result 26.
  const auto videos = search::videoPageOf(send(search::page(Kind::Videos, "made:30", 25, 25)));
  EXPECT_EQ(videos.total, 30);
  ASSERT_EQ(videos.items.size(), 5u);
  EXPECT_EQ(videos.items[0]->isrc(), "USSRC0000026");

  const auto artists = search::artistPageOf(send(search::page(Kind::Artists, "made:no-total", 0, 25)));
  EXPECT_EQ(artists.total, 0) << "a reply without a total counts as none";
  EXPECT_EQ(artists.items.size(), 3u);
}

TEST_F(SearchRequestsTest, TourDatesAreAskedForUpToTheEndOfTheSeventhYearAhead) {
  const auto at = [](const char* day) {
    return *ns::DateFormatter::fixedFormat("yyyy-MM-dd", "UTC").dateFromString(day);
  };
  // From either end of 2026 the limit is the last day of 2033, seven years on.
  EXPECT_EQ(tours::lastDayAskedFor(at("2026-01-01")), "2033-12-31");
  EXPECT_EQ(tours::lastDayAskedFor(at("2026-12-31")), "2033-12-31");
  // The artist id is escaped as one path segment, "/" becoming %2F.
  EXPECT_EQ(tours::artistToursPath("a/b", at("2026-06-01")), "/v1/artist/a%2Fb/tours.json?toDate=2033-12-31");
}

}  // namespace
