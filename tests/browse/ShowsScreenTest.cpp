/*
 * Tests the shows list and the show details it opens. The fixture shows the list in navigation,
 * which sends one feed request whose shows fill the rows; openShow taps a row, moves the clock 1
 * s, settles and returns the screen pushed last. Tapping an episode covers the details table with
 * a loading overlay and stops scrolling while its play request is held; the navigator double
 * records the play call once the reply lands. LongShowTest replaces the feed route before the base
 * SetUp, so the first request already gets its long show. A static test checks the thumbnail URL
 * built for a scale.
 */
#include "Classes/browse/OriginalsViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Classes/browse/EpisodeLoadingOverlay.h"
#include "Classes/browse/OriginalDetailsViewController.h"
#include "Classes/model/Original.h"
#include "platform/ui/Find.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "tests/browse/ListTestSupport.h"
#include "tests/support/NavigatorDouble.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;

class ShowsScreenTest : public zarn::test::ScreenTest {
protected:
  void SetUp() override { nav = showInNavigation(screen); }
  void TearDown() override {
    transport->release();
    // Any batch update logged as not matching the data source fails the test.
    EXPECT_FALSE(env.logs().contains("do not match the data source"));
  }

  std::shared_ptr<OriginalDetailsViewController> openShow(int row) {
    screen->tableView()->tapRowAtIndexPath({0, row});
    env.fastForwardBy(1s);
    settle();
    // The cast gives null when the last screen pushed is not a show's details.
    return std::dynamic_pointer_cast<OriginalDetailsViewController>(nav->viewControllers().back());
  }

  std::shared_ptr<zarn::test::ListHostDouble> host = zarn::test::ListHostDouble::install();
  std::shared_ptr<zarn::test::NavigatorDouble> navigator = zarn::test::NavigatorDouble::install();
  std::shared_ptr<OriginalsViewController> screen = OriginalsViewController::create();
  std::shared_ptr<ui::NavigationController> nav;
};

TEST(ShowThumbnailTest, ThePictureIsAskedForAtTheScreensWidthWithItsTrailingQuestionMark) {
  Original show;
  struct Case {
    const char* thumbnail;
    double scale;
    const char* url;
  };
  for (const Case& c : {
           // Width is 320 times the scale; a URL that already has a query joins with & instead of
           // ?.
           Case{"http://img.test/s.jpg", 2, "http://img.test/s.jpg?width=640&crop=auto&scale=both&quality=90?"},
           Case{"http://img.test/s.jpg", 1, "http://img.test/s.jpg?width=320&crop=auto&scale=both&quality=90?"},
           Case{"http://img.test/s.jpg?v=2", 2, "http://img.test/s.jpg?v=2&width=640&crop=auto&scale=both&quality=90?"},
       }) {
    show.setThumbnailImageUrl(c.thumbnail);
    EXPECT_EQ(OriginalsViewController::thumbnailURL(show, c.scale), c.url);
  }
  show.setThumbnailImageUrl(std::nullopt);
  // A show without a thumbnail gives no URL.
  EXPECT_EQ(OriginalsViewController::thumbnailURL(show, 2), std::nullopt);
}

TEST_F(ShowsScreenTest, TheFeedListsItsShowsOnePictureARowWithoutPaging) {
  ASSERT_EQ(service.requestsTo("/c/shows.json").size(), 1u);
  EXPECT_EQ(screen->title(), "Shows");
  ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);  // the record that is no show is skipped
  // Each show row is 179 points tall, sized to its picture.
  EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath({0, 1}).height(), 179);
  EXPECT_TRUE(screen->enableRefresh());
  EXPECT_FALSE(screen->shouldShowLoadMore());

  const auto details = openShow(0);
  ASSERT_TRUE(details);
  EXPECT_EQ(details->title(), "Backstage");
  EXPECT_EQ(details->openEventNoun(), "OriginalDetails");
  EXPECT_EQ(details->tableView()->numberOfRowsInSection(0), 3);
  // The details are filled from the feed already held, so the feed is not asked for again.
  EXPECT_EQ(service.requestsTo("/c/shows.json").size(), 1u);
}

TEST_F(ShowsScreenTest, AShowWithoutEpisodesShowsAnEmptyTable) {
  const auto details = openShow(1);
  ASSERT_TRUE(details);
  EXPECT_EQ(details->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(ShowsScreenTest, AnEpisodePlaysItsPlaylistElseItsVideoUnderTheCover) {
  const auto details = openShow(0);
  ASSERT_TRUE(details);
  struct Case {
    int row;
    std::vector<std::string> calls;
  };
  // Both ids: the playlist from its first video. No playlist id but an ISRC: that video alone.
  // Neither: only the cover, gone at once.
  for (const Case& c :
       {Case{0, {"play playlist road-trip-mix from 0"}}, Case{1, {"play video USV111300008"}}, Case{2, {}}}) {
    SCOPED_TRACE(c.row);
    navigator->calls.clear();
    service.clearRequests();
    // Every /v request is held, so the cover can be checked while the play request waits.
    transport->hold("GET", "*/v*/*");
    details->tableView()->tapRowAtIndexPath({0, c.row});
    // The cover shows and scrolling stops only for an episode that will play.
    EXPECT_EQ(details->loadingOverlay().isShown(), !c.calls.empty());
    EXPECT_EQ(details->tableView()->isScrollEnabled(), c.calls.empty());
    transport->release();
    settle();
    EXPECT_FALSE(details->loadingOverlay().isShown());
    EXPECT_TRUE(details->tableView()->isScrollEnabled());
    EXPECT_EQ(navigator->calls, c.calls);
    const auto sent = service.requests();
    // One /v request was sent for each play call.
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const auto& r) { return r.path.starts_with("/v"); }),
              static_cast<long>(c.calls.size()));
    // Deselected so the next case's tap is a new selection.
    details->tableView()->deselectRowAtIndexPath({0, c.row}, false);
  }
}

// A show with more episodes than the screen holds.
class LongShowTest : public ShowsScreenTest {
protected:
  void SetUp() override {
    service.replaceRoute("GET", "/c/shows.json", [](const zarn::service::Request&) {
      ns::Value episodes = ns::Value::array();
      // 14 episodes sharing one playlist, more than one screen of rows.
      for (int i = 1; i <= 14; ++i) {
        episodes.push_back({{"episode_id", "e" + std::to_string(i)},
                            {"title", "Episode " + std::to_string(i)},
                            {"playlist_id", "road-trip-mix"},
                            {"mobile_image_url", "http://127.0.0.1/images/wide-200x100.jpg"}});
      }
      return zarn::service::Reply::json(
          {{"success", true}, {"result", ns::Value::array({{{"id", 31}, {"name", "Long"}, {"episodes", episodes}}})}});
    });
    ShowsScreenTest::SetUp();
  }
};

TEST_F(LongShowTest, OnAScrolledListTheCoverLiesOverWhatShowsAndHoldsTheRowsUntilThePlaylistCame) {
  const auto details = openShow(0);
  ASSERT_TRUE(details);
  // The list is dragged to offset 600 so the cover must lie over the scrolled rows.
  ASSERT_TRUE(details->tableView()->dragToAndRelease({0, 600}));
  settle();
  transport->hold("GET", "*/v*/*");
  const auto rows = ui::touchablesShowing("Episode 9");
  ASSERT_FALSE(rows.empty());
  ASSERT_TRUE(rows.front().tap());
  ASSERT_TRUE(details->loadingOverlay().isShown());
  EXPECT_FALSE(ui::touchablesTagged(EpisodeLoadingOverlay::kBoxTag).empty()) << "the loading box is on show";
  EXPECT_TRUE(ui::touchablesShowing("Episode 10").empty()) << "the rows lie under the cover";
  // A tap on a row under the cover adds no play call: only the first tap plays.
  details->tableView()->tapRowAtIndexPath({0, 10});

  transport->release();
  settle();
  EXPECT_FALSE(details->loadingOverlay().isShown());
  // The playlist plays from 0 though episode 9 was tapped.
  EXPECT_EQ(navigator->calls, (std::vector<std::string>{"play playlist road-trip-mix from 0"}));
}

}  // namespace
