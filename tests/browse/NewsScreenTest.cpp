/*
 * Checks the news list and article detail screens: the built-in articles with the first shown as
 * featured, pictures downloaded on workers and kept in the article, the cap on kept pictures, and
 * an article's related-videos rows. A cell finds its article through its tag, which indexes the
 * controller's article array, so a late picture must reach only the cell whose tag matches. The
 * transport can hold a picture download so that it arrives after the table has scrolled.
 * numberOfActiveDispatchedThreads reports the picture workers still running.
 */
#include "Classes/browse/ZarnNewsViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/browse/NewsCells.h"
#include "Classes/browse/NewsDataItem.h"
#include "Classes/browse/ZarnNewsDetailViewController.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "tests/support/OnScreen.h"
#include "tests/support/ScreenTest.h"

namespace {

using zarn::service::Reply;
using zarn::service::Request;

// Featured and plain cells keep their picture in separately typed members, so the cast picks the
// right one; any other cell gives null.
std::shared_ptr<ui::ImageView> pictureOf(const std::shared_ptr<ui::TableViewCell>& cell) {
  if (const auto featured = std::dynamic_pointer_cast<NewsFeaturedCell>(cell)) return featured->artistImageView;
  if (const auto plain = std::dynamic_pointer_cast<NewsNonFeaturedCell>(cell)) return plain->artistImageView;
  return nullptr;
}

class NewsScreenTest : public zarn::test::ScreenTest {
protected:
  const std::vector<std::shared_ptr<NewsDataItem>>& articles() {
    return list->newsArticlesArrayActsAsOurTableViewDataSource();
  }
  // Every visible row shows no picture, or the picture of its own article.
  void expectEachCellShowsOnlyItsOwnPicture() {
    // A cell with no picture yet passes. Otherwise its picture's name must equal the URL of the
    // article its tag points at.
    for (const auto& cell : list->tableView()->visibleCells()) {
      const auto image = pictureOf(cell)->image();
      if (!image) continue;
      SCOPED_TRACE(cell->tag());
      EXPECT_EQ(image->name(),
                articles().at(static_cast<std::size_t>(cell->tag()))->artist_image_url->absoluteString());
    }
  }

  std::shared_ptr<ZarnNewsViewController> list = ZarnNewsViewController::create();
};

TEST_F(NewsScreenTest, TheListShowsTheBuiltInArticlesWithTheFirstAsFeatured) {
  showInNavigation(list);
  ASSERT_EQ(articles().size(), 32u);
  const auto table = list->tableView();
  const auto first =
      std::dynamic_pointer_cast<NewsFeaturedCell>(table->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->articleTopLabel->text(), "FEATURED");
  EXPECT_TRUE(
      std::dynamic_pointer_cast<NewsNonFeaturedCell>(table->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0))));
  EXPECT_TRUE(articles()[0]->artist_image);
  // No picture workers remain once the list has settled.
  EXPECT_EQ(list->numberOfActiveDispatchedThreads(), 0);
}

TEST_F(NewsScreenTest, ALatePictureReachesOnlyTheCellNowShowingItsRow) {
  // Row 1 is "article 10" (the articles come in key order), whose picture is news-2.png.
  transport->hold("GET", "/images/news-2.png*");
  // Not settled while the picture is held: the download waits on a worker meanwhile.
  const auto window = zarn::test::showControllerOnScreen(ui::NavigationController::create(list));
  // Runs until the list is loaded and the first picture has arrived, while the held download stays
  // pending.
  ASSERT_TRUE(env.runUntil([this] { return articles().size() == 32 && articles()[0]->artist_image; }));
  const auto late = articles().at(1);
  ASSERT_FALSE(late->artist_image);
  const auto table = list->tableView();
  // Scrolls to the bottom so row 1's cell is reused for another row before the held picture is
  // released.
  table->setContentOffset(ui::Point(0, table->contentSize().height - table->bounds().height()));
  table->layoutIfNeeded();
  transport->release();
  settle();
  ASSERT_TRUE(late->artist_image);  // kept in the article though no cell shows its row
  expectEachCellShowsOnlyItsOwnPicture();

  const auto downloads = service.requestsTo("/images/news-2.png").size();
  // Scrolling back must show the kept picture without a second download.
  table->setContentOffset(ui::Point(0, 0));
  table->layoutIfNeeded();
  settle();
  EXPECT_EQ(pictureOf(table->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)))->image(), late->artist_image);
  EXPECT_EQ(service.requestsTo("/images/news-2.png").size(), downloads);  // never twice while it is kept
}

TEST_F(NewsScreenTest, TheFiftyFirstKeptPictureFlushesThemAll) {
  showInNavigation(list);
  ASSERT_TRUE(articles()[0]->artist_image);
  // At 50 kept pictures nothing is dropped. Setting 51 flushes every article's picture and resets
  // the count to 0.
  list->setNumberOfNewsArticleImagesActiveInMemory(50);
  EXPECT_TRUE(articles()[0]->artist_image);
  list->setNumberOfNewsArticleImagesActiveInMemory(51);
  EXPECT_EQ(list->numberOfNewsArticleImagesActiveInMemory(), 0);
  for (const auto& article : articles()) EXPECT_FALSE(article->artist_image);
}

TEST_F(NewsScreenTest, AnArticleListsItsArtistsRelatedVideosAndAnEmptyReplyChangesNothing) {
  showInNavigation(list);
  const auto article = articles().at(1);  // "article 10", about artist 4720
  auto detail = ZarnNewsDetailViewController::create("ZarnNewsDetailViewController", article);
  showInNavigation(detail);
  const auto requests = service.requestsTo("/v1/artist/4720/videos.json");
  ASSERT_EQ(requests.size(), 1u);
  // The detail screen asks for at most 4 of the artist's videos; with the standard reply, the
  // table has 6 rows.
  EXPECT_EQ(requests[0].query("max"), "4");
  EXPECT_EQ(detail->tableView()->numberOfRowsInSection(0), 6);
  const auto body = std::dynamic_pointer_cast<NewsDetailedArticleTextCell>(
      detail->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
  EXPECT_EQ(body->relatedLabelView->text(), "Related Videos");

  // Replaces the videos route for any artist id with an empty list before a fresh detail screen is
  // made. That screen then shows only 2 rows and leaves no workers running.
  service.replaceRoute("GET", "/v1/artist/:id/videos.json", [](const Request&) {
    return Reply::json({{"success", true}, {"result", ns::Value::array()}});
  });
  auto empty = ZarnNewsDetailViewController::create("ZarnNewsDetailViewController", article);
  showInNavigation(empty);
  EXPECT_EQ(empty->tableView()->numberOfRowsInSection(0), 2);
  EXPECT_EQ(empty->numberOfActiveDispatchedThreads(), 0);
}

}  // namespace
