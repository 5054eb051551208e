/*
 * Tests the video list in popular-here mode. Its rows are the given videos plus a more row that
 * fetches the next page from the list endpoint, offset by the videos already listed and asking for
 * 25. The more row offers the smaller of 25 and what is left to 200; at exactly 200 a count footer
 * replaces it, and past 200 neither shows. While a page loads, a second fetch is blocked, and
 * failed or odd pages leave the list and the more row as they were. A navigator double records
 * what a tap on a video plays.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Classes/browse/VideoViewController.h"
#include "Classes/model/Video.h"
#include "Classes/shell/VideoCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "tests/support/NavigatorDouble.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kList = "/v1/video/list.json";

// Video i gets the ISRC USHERE followed by 100000 + i, so the third is USHERE100003.
std::vector<std::shared_ptr<Video>> videos(int count) {
  std::vector<std::shared_ptr<Video>> list;
  for (int i = 1; i <= count; ++i) {
    list.push_back(Video::initFromDictionary(
        {{"isrc", "USHERE" + std::to_string(100000 + i)}, {"title", "Here " + std::to_string(i)}}));
  }
  return list;
}

class PopularHereTest : public zarn::test::ScreenTest {
protected:
  std::shared_ptr<zarn::test::NavigatorDouble> navigator = zarn::test::NavigatorDouble::install();
  std::shared_ptr<VideoViewController> screen = VideoViewController::create();

  void open(int count) {
    screen->setRenderingMode(VideoViewController::kRenderingModePopularHere);
    screen->setArrayOfVideos({{0, videos(count)}});
    showInNavigation(screen);
  }
  int rows() { return screen->tableView()->numberOfRowsInSection(0); }
  // The more row sits one past the last video, at index rowCount().
  std::shared_ptr<zarn::GetMoreCell> moreCell() {
    return std::dynamic_pointer_cast<zarn::GetMoreCell>(
        screen->tableViewCellForRowAtIndexPath(*screen->tableView(), {0, screen->rowCount()}));
  }
  void tapMore() { screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, screen->rowCount()}); }
  std::vector<std::string> pageTargets() const {
    std::vector<std::string> targets;
    for (const auto& request : transport->requestsTo(kList)) targets.push_back(request.target);
    return targets;
  }
  std::string footerText() {
    const auto footer = std::dynamic_pointer_cast<ui::Label>(screen->tableView()->tableFooterView());
    return footer ? footer->text() : "";
  }
};

TEST_F(PopularHereTest, TenVideosShowElevenRowsAndTheMoreRowAsksForTwentyFiveMore) {
  open(10);
  EXPECT_EQ(screen->title(), "Popular Here");
  EXPECT_EQ(rows(), 11);
  EXPECT_EQ(moreCell()->countLabel()->text(), "Show 25 more");
  // With 10 listed, the offer is min(25, 200 - 10) = 25.
  EXPECT_EQ(moreCell()->countDetailLabel()->text(), "10 of 200");

  tapMore();
  settle();
  EXPECT_EQ(pageTargets(), std::vector<std::string>{"/v1/video/list.json?order=MostViewedToday&offset=10&max=25"});
  EXPECT_EQ(screen->rowCount(), 35);
  EXPECT_EQ(rows(), 36);
  // Index 10 is the first video of the fetched page, after the ten given.
  EXPECT_EQ(screen->videos()[10]->isrc(), "USMVT0000011");
  EXPECT_EQ(footerText(), "");
}

TEST_F(PopularHereTest, NearTheLimitTheOfferShrinksButThePageDoesNot) {
  open(190);
  // 200 - 190 = 10 is offered, but the request below still asks for 25.
  EXPECT_EQ(moreCell()->countLabel()->text(), "Show 10 more");
  tapMore();
  settle();
  EXPECT_EQ(pageTargets(), std::vector<std::string>{"/v1/video/list.json?order=MostViewedToday&offset=190&max=25"});
  // The list passes 200: no more row and no count footer.
  EXPECT_EQ(screen->rowCount(), 215);
  EXPECT_EQ(rows(), 215);
  EXPECT_EQ(footerText(), "");
}

TEST_F(PopularHereTest, TheCountFooterShowsAtExactlyTwoHundred) {
  open(175);
  tapMore();
  settle();
  EXPECT_EQ(screen->rowCount(), 200);
  EXPECT_EQ(rows(), 200);
  // 175 + 25 = 200 gives the footer and no more row.
  EXPECT_EQ(footerText(), "200 Videos");
}

TEST_F(PopularHereTest, ListsWithoutAMoreRow) {
  // Without popular-here mode, and at 0 or at 200 and above, the row count equals the video count.
  for (const int count : {0, 200, 201}) {
    auto list = VideoViewController::create();
    list->setArrayOfVideos({{0, videos(count)}});
    EXPECT_EQ(list->tableViewNumberOfRowsInSection(*list->tableView(), 0), count) << count;
  }
}

TEST_F(PopularHereTest, ASecondTapWhileAPageLoadsSendsNothing) {
  transport->hold("GET", std::string(kList) + "*");
  open(10);
  tapMore();
  // While the reply is held back only the main loop runs: the held send counts as work.
  ASSERT_TRUE(env.runUntil([&] { return transport->heldCount() == 1; }));
  // The page is still loading, so this tap must send nothing.
  tapMore();
  env.fastForwardBy(std::chrono::seconds(1));
  EXPECT_EQ(transport->heldCount(), 1u);
  EXPECT_EQ(transport->requestsTo(kList).size(), 1u);
  transport->release();
  settle();
  EXPECT_EQ(pageTargets().size(), 1u);
  EXPECT_EQ(screen->rowCount(), 35);
  // The next tap asks for the next page.
  tapMore();
  settle();
  // The offset follows the 35 videos now listed.
  EXPECT_EQ(pageTargets().back(), "/v1/video/list.json?order=MostViewedToday&offset=35&max=25");
}

TEST_F(PopularHereTest, AFailedPageChangesNothingAndTheRowStaysForAnotherTry) {
  service.inject("GET", kList, zarn::service::Fault::status(500, R"({"success": false})"));
  open(10);
  tapMore();
  settle();
  // Count and rows stay as before, and the loading flag is cleared so the row can be tapped again.
  EXPECT_EQ(screen->rowCount(), 10);
  EXPECT_EQ(rows(), 11);
  EXPECT_TRUE(env.logs().contains("Request failed: "));
  EXPECT_FALSE(screen->isLoadingPage());
}

// Short, empty and malformed pages keep the "more" row, and each page asks from the videos listed.
TEST_F(PopularHereTest, ShortAndMalformedPagesKeepTheMoreRowAndTheOffsetCountsTheVideos) {
  auto turn = std::make_shared<std::atomic<int>>(0);
  service.replaceRoute("GET", kList, [turn](const zarn::service::Request&) {
    using zarn::service::Reply;
    // The shared counter gives each request in turn a different reply.
    switch (turn->fetch_add(1)) {
      case 0:  // two records, one a video
        return Reply::json(
            {{"success", true}, {"result", {{{"isrc", "USHERE200001"}, {"title", "Short 1"}}, nullptr}}});
      // A result that is an object, an empty array and an HTML body each add nothing.
      case 1:
        return Reply::json({{"success", true}, {"result", {{"videos", 3}}}});
      case 2:
        return Reply::json({{"success", true}, {"result", ns::Value::array()}});
      default:
        return Reply::text("<html>busy</html>", "text/html");
    }
  });
  open(10);
  // Only the first page adds a video, so the count stays 11 and every later offset is 11.
  for (const int expectedVideos : {11, 11, 11, 11}) {
    ASSERT_TRUE(tapRow(0, screen->rowCount()));
    SCOPED_TRACE(said());
    EXPECT_EQ(screen->rowCount(), expectedVideos);
    EXPECT_EQ(rows(), expectedVideos + 1);
    EXPECT_FALSE(screen->isLoadingPage());
  }
  EXPECT_EQ(pageTargets(), (std::vector<std::string>{"/v1/video/list.json?order=MostViewedToday&offset=10&max=25",
                                                     "/v1/video/list.json?order=MostViewedToday&offset=11&max=25",
                                                     "/v1/video/list.json?order=MostViewedToday&offset=11&max=25",
                                                     "/v1/video/list.json?order=MostViewedToday&offset=11&max=25"}));
  EXPECT_EQ(screen->videos()[10]->isrc(), "USHERE200001");
}

TEST_F(PopularHereTest, ATapOnAVideoPlaysItWithAByVideoSession) {
  open(10);
  // Row 2 is the third video; the navigator double records the play call.
  screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, 2});
  EXPECT_EQ(navigator->calls, std::vector<std::string>{"play video USHERE100003 session 100"});
}

TEST_F(PopularHereTest, ARowsPictureFillsItsThumbnailAndLeavesTheTitleWhereItWas) {
  screen->setRenderingMode(VideoViewController::kRenderingModePopularHere);
  // The picture is taller than the thumbnail it must fill.
  screen->setArrayOfVideos(
      {{0,
        {Video::initFromDictionary({{"isrc", "USHERE100001"},
                                    {"title", "Here 1"},
                                    {"image_url", "http://127.0.0.1/images/tall-100x200.png"}})}}});
  showInNavigation(screen);
  const auto cell = std::dynamic_pointer_cast<zarn::VideoCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  cell->layoutIfNeeded();
  const ui::Rect title = cell->textLabel()->frame();

  // The picture arrives; a later layout keeps the row's lines beside the 122 x 70 thumbnail.
  env.fastForwardBy(1s);
  settle();
  cell->setNeedsLayout();
  cell->layoutIfNeeded();
  EXPECT_TRUE(cell->actualImageView()->image());
  EXPECT_EQ(cell->imageView()->frame().size,
            (ui::Size{zarn::CellBase::kThumbnailWidth, zarn::CellBase::kThumbnailHeight}));
  // The title frame measured before the picture arrived stays the same.
  EXPECT_EQ(cell->textLabel()->frame(), title);
}

TEST_F(PopularHereTest, TheListWithItsMoreRow) {
  open(3);
  // Compared with the stored image popular-here, without frames.
  EXPECT_TRUE(snapshot("popular-here", zarn::test::WithoutFrames));
}

}  // namespace
