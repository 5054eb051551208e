// The channel's schedule alone, with a host double that counts the refreshes it is asked for.

#include "Classes/tv/TVSchedule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/model/ZarnTVShow.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/ScreenTest.h"
#include "tests/tv/TVScheduleReplies.h"

namespace tv_schedule_test {

namespace {

using namespace std::chrono_literals;
using zarn::test::at;
using zarn::test::tvShow;
using Ids = std::vector<std::string>;

// Counts each due refresh. It refreshes the schedule through a weak pointer only once a test sets
// one, so until then the timer's firing is only counted.
class HostDouble final : public TVScheduleHost {
public:
  void scheduleRefreshDue() override {
    ++due;
    if (auto schedule = refreshes.lock()) schedule->refresh();
  }
  int due = 0;
  // The schedule the host refreshes when asked, or none.
  std::weak_ptr<TVSchedule> refreshes;
};

Ids storedIds() {
  Ids ids;
  for (const auto& s : ns::UserDefaults::standard().arrayForKey(kZarnTVScheduleKey)) ids.push_back(s.at("id"));
  return ids;
}

class TVScheduleTest : public zarn::test::ScreenTest {
protected:
  // Wall time 11:30: below, a show starting at 11:00 is the one on air and one at 12:00 is 1800 s
  // away. The observer counts each update notification for as long as `posted` holds its token.
  TVScheduleTest() {
    env.clock().setWallTime(at("2026-01-01 11:30"));
    posted = ns::NotificationCenter::defaultCenter().addObserver(kZarnTVScheduleUpdatedNotification,
                                                                 [this](const ns::Notification&) { ++posts; });
  }

  // Seconds from now until the refresh timer fires; -1 without one.
  double refreshIn() {
    auto* timer = schedule->refreshTimer();
    return timer ? ns::toSeconds(timer->fireDate() - env.clock().monotonicNow()) : -1;
  }

  std::shared_ptr<HostDouble> host = std::make_shared<HostDouble>();
  std::shared_ptr<TVSchedule> schedule = TVSchedule::create(host);
  int posts = 0;
  ns::ObserverToken posted;
};

TEST_F(TVScheduleTest, TheScheduleKeepsTheShowOnAirAndThoseToComeAndRefreshesAtTheNextStart) {
  struct Case {
    const char* name;
    ns::Value shows;
    Ids stored;
    double refreshIn;  // -1: no refresh armed
  };
  // Starts in both the +0000 and Z forms are read. Shows that started before the one on air are
  // dropped. The refresh is armed for the next show's start only when that start reads and lies
  // after now.
  const std::vector<Case> cases{
      {"one show over, one on air, one to come",
       {tvShow("a", "2026-01-01T10:00:00+0000"), tvShow("b", "2026-01-01T11:00:00+0000"),
        tvShow("c", "2026-01-01T12:00:00Z")},
       {"b", "c"},
       1800},
      {"every show started",
       {tvShow("a", "2026-01-01T09:00:00+0000"), tvShow("b", "2026-01-01T10:00:00+0000"),
        tvShow("c", "2026-01-01T11:00:00+0000")},
       {"c"},
       -1},
      {"a start that does not read",
       {tvShow("a", "2026-01-01T10:00:00+0000"), tvShow("b", "2026-01-01T11:00:00+0000"), tvShow("c", "noon")},
       {"b", "c"},
       -1},
      {"a show starting this instant is on air, with nothing to refresh for",
       {tvShow("a", "2026-01-01T11:00:00+0000"), tvShow("b", "2026-01-01T11:30:00+0000")},
       {"b"},
       -1},
  };
  // One schedule serves every case; each case replaces the route's reply, refreshes and expects
  // exactly one update notification.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zarn::test::answerTVSchedule(service, c.shows);
    const int postsBefore = posts;
    schedule->refresh();
    settle();
    EXPECT_EQ(posts, postsBefore + 1);
    EXPECT_EQ(storedIds(), c.stored);
    // The first stored show is the one reported as on air.
    ASSERT_TRUE(TVSchedule::currentShow());
    EXPECT_EQ(TVSchedule::currentShow()->showId(), c.stored.front());
    EXPECT_EQ(TVSchedule::stored().size(), c.stored.size());
    EXPECT_DOUBLE_EQ(refreshIn(), c.refreshIn);
  }
  // The clock never moves in this test, so no armed timer fires and the host is never asked.
  EXPECT_EQ(host->due, 0);
}

TEST_F(TVScheduleTest, TheRefreshTimeAsksTheHostAndAFailedFetchAsksAgainIn30Seconds) {
  zarn::test::answerTVSchedule(
      service, ns::Value::array({tvShow("a", "2026-01-01T11:00:00+0000"), tvShow("b", "2026-01-01T12:00:00+0000")}));
  schedule->refresh();
  settle();
  ASSERT_DOUBLE_EQ(refreshIn(), 1800);

  // The timer only tells the host; the host here does nothing more.
  service.clearRequests();
  // 30 min from 11:30 reaches the 12:00 start exactly, so the armed timer fires once.
  env.fastForwardBy(30min);
  settle();
  EXPECT_EQ(host->due, 1);
  EXPECT_TRUE(service.requestsTo("/v1/featured/tvschedule.json").empty());
  // The host did nothing, so no fetch ran and no timer is left.
  EXPECT_EQ(refreshIn(), -1);

  // A host that refreshes: the fetch fails, the stored schedule stays, and 30 s later it is due again.
  host->refreshes = schedule;
  service.inject("GET", "/v1/featured/tvschedule.json", zarn::service::Fault::status(500));
  schedule->refresh();
  settle();
  // The failed fetch arms a 30 s retry and leaves the stored a and b untouched.
  EXPECT_DOUBLE_EQ(refreshIn(), 30);
  EXPECT_EQ(storedIds(), (Ids{"a", "b"}));
  env.fastForwardBy(30s);
  settle();
  EXPECT_EQ(host->due, 2);
  // The first request is the refresh above; the second comes from the host when the 30 s timer
  // fires. Posts stay at the one from the first refresh.
  EXPECT_EQ(service.requestsTo("/v1/featured/tvschedule.json").size(), 2U);
  EXPECT_EQ(posts, 1);
}

TEST_F(TVScheduleTest, ANewerFetchEndsTheOneInFlightAsAFailureAndItsReplyNeverArrives) {
  zarn::test::answerTVSchedule(service, ns::Value::array({tvShow("older", "2026-01-01T11:00:00+0000")}));
  transport->hold("GET", "*tvschedule*");
  std::vector<std::string> heard;
  schedule->fetch([&](const TVSchedule::Shows&) { heard.push_back("first arrived"); },
                  [&] { heard.push_back("first failed"); });
  // Waits, up to runUntil's real-time limit, until the request is held, so the first fetch is in
  // flight.
  ASSERT_TRUE(env.runUntil([&] { return transport->heldCount() == 1; }));
  EXPECT_TRUE(heard.empty());

  zarn::test::answerTVSchedule(service, ns::Value::array({tvShow("newer", "2026-01-01T11:00:00+0000")}));
  schedule->fetch([&](const TVSchedule::Shows& shows) { heard.push_back("second: " + *shows.front()->showId()); },
                  [&] { heard.push_back("second failed"); });
  // Checked before settling: starting the second fetch reports the first as failed at once.
  EXPECT_EQ(heard, (std::vector<std::string>{"first failed"}));
  transport->release();
  settle();
  // The released first reply is never delivered; only the second fetch's shows arrive, are stored
  // and post once.
  EXPECT_EQ(heard, (std::vector<std::string>{"first failed", "second: newer"}));
  EXPECT_EQ(storedIds(), (Ids{"newer"}));
  EXPECT_EQ(posts, 1);
}

}  // namespace

}  // namespace tv_schedule_test
