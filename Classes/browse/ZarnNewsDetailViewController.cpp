/*
 * Shows one news article as a table: row 0 holds the date and title, row 1 the article text and a
 * related-videos label, and rows from 2 on hold the artist's related videos. The constructor
 * copies the item's fields into the header_ and body_ maps, which the cells read by key. Loading
 * the view starts one request for the artist's videos, counted in numberOfActiveDispatchedThreads
 * while in flight. A non-empty reply adds the video rows in one batch update.
 */
#include "Classes/browse/ZarnNewsDetailViewController.h"

#include "Classes/api/CatalogueRequests.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/browse/NewsCells.h"
#include "Classes/browse/NewsDataItem.h"
#include "Classes/model/Video.h"
#include "platform/foundation/Callbacks.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMetrics.h"

namespace {

// Gives the date 9, the title 18 and the body 15. The body row's height is measured with the same
// 15 size so it matches the label.
ui::Font semibold(double size) { return ui::Font::fontWithName("ProximaNovaA-Semibold", size); }

}  // namespace

ZarnNewsDetailViewController::ZarnNewsDetailViewController(std::string, std::shared_ptr<NewsDataItem> item)
    : item_(std::move(item)) {
  // With no item, every text field is an empty string.
  header_ = {{"title", item_ ? item_->title : ""},
             {"date", item_ ? item_->date : ""},
             {"artist_image_url", item_ && item_->artist_image_url ? item_->artist_image_url->absoluteString() : ""},
             {"artist_image", nullptr}};
  body_ = {{"article", item_ ? item_->article : ""}};
}

void ZarnNewsDetailViewController::viewDidLoad() {
  NewsTableViewController::viewDidLoad();
  // With no item, the request is built for an empty artist id.
  fetchRelatedVideosForArtistWithID(item_ ? item_->artist_id() : "");
}

void ZarnNewsDetailViewController::viewWillAppear(bool animated) {
  NewsTableViewController::viewWillAppear(animated);
  hideUnavailablePicture();
}

void ZarnNewsDetailViewController::fetchRelatedVideosForArtistWithID(const std::string& artistId) {
  const auto request = catalogue::artistVideos(artistId, {.max = kRelatedVideosMax});
  // When no request is built, the counter is left unchanged.
  if (!request) return;
  // Raised once per request sent. Success and failure each lower it once, because
  // relatedVideosArrived calls relatedVideosEnded first.
  setNumberOfActiveDispatchedThreads(numberOfActiveDispatchedThreads() + 1);
  const auto weak = std::weak_ptr<ZarnNewsDetailViewController>(
      std::static_pointer_cast<ZarnNewsDetailViewController>(shared_from_this()));
  requests_.hold(
      request->startAsyncWithCompletion(ns::bindWeak(weak, &ZarnNewsDetailViewController::relatedVideosArrived),
                                        ns::bindWeak(weak, &ZarnNewsDetailViewController::relatedVideosEnded)));
}

void ZarnNewsDetailViewController::relatedVideosArrived(const ns::Value& result) {
  relatedVideosEnded();
  auto videos = catalogue::videosOf(result);
  // An empty or unreadable reply leaves the table as it is.
  if (videos.empty()) return;
  related_ = std::move(videos);
  // With no view yet, the videos are only stored; the row count picks them up when the table
  // loads.
  if (!isViewLoaded()) return;
  const auto table = tableView();
  std::vector<ui::IndexPath> inserted;
  // The videos go after the two fixed rows: 3 videos insert rows 2, 3 and 4, taking the count from
  // 2 to 5.
  for (std::size_t i = 0; i < related_.size(); ++i)
    inserted.push_back(ui::IndexPath::forRow(static_cast<int>(i) + 2, 0));
  table->beginUpdates();
  // Row 1 is reloaded so its related-videos label now shows its text.
  table->reloadRowsAtIndexPaths({ui::IndexPath::forRow(1, 0)}, ui::TableViewRowAnimation::Automatic);
  table->insertRowsAtIndexPaths(inserted, ui::TableViewRowAnimation::Automatic);
  table->endUpdates();
}

void ZarnNewsDetailViewController::relatedVideosEnded() {
  setNumberOfActiveDispatchedThreads(numberOfActiveDispatchedThreads() - 1);
}

int ZarnNewsDetailViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  // Two fixed rows plus one per related video.
  return 2 + static_cast<int>(related_.size());
}

std::optional<double> ZarnNewsDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                     const ui::IndexPath& path) {
  if (path.row == 0) return kHeaderRowHeight;
  if (path.row > 1) return kRelatedRowHeight;
  // The body is measured at screen width minus 20, with height effectively unbounded: a 320-wide
  // screen measures it at 300.
  const double width = ui::Screen::mainScreen()->bounds().width() - 20;
  // The measured height is also kept in bodyHeight_ as it is returned.
  bodyHeight_ = ui::sizeWithFont(body_.value("article", ""), semibold(15), ui::Size(width, 1e6)).height;
  return bodyHeight_;
}

std::shared_ptr<ui::TableViewCell> ZarnNewsDetailViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
  if (path.row == 0) {
    auto cell = std::dynamic_pointer_cast<NewsDetailedArticleImageCell>(
        table.dequeueReusableCellWithIdentifier(NewsDetailedArticleImageCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<NewsDetailedArticleImageCell>();
    cell->articleTopLabel->setFont(semibold(9));
    cell->articleTopLabel->setText(header_.value("date", ""));
    cell->articleTitleBottomLabel->setFont(semibold(18));
    cell->articleTitleBottomLabel->setText(header_.value("title", ""));
    // Reset so a reused cell shows no earlier picture; nothing here sets a new one.
    cell->artistImageView->setImage(nullptr);
    return cell;
  }
  if (path.row == 1) {
    auto cell = std::dynamic_pointer_cast<NewsDetailedArticleTextCell>(
        table.dequeueReusableCellWithIdentifier(NewsDetailedArticleTextCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<NewsDetailedArticleTextCell>();
    cell->articleLabelView->setFont(semibold(15));
    cell->articleLabelView->setNumberOfLines(0);
    cell->articleLabelView->setText(body_.value("article", ""));
    cell->relatedLabelView->setFont(ui::Font::fontWithName("ProximaNovaA-Bold", 15));
    cell->relatedLabelView->setNumberOfLines(0);
    // The label stays blank until related videos arrive.
    cell->relatedLabelView->setText(related_.empty() ? "" : "Related Videos");
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<NewsDetailedArticleRelatedVideoCell>(
      table.dequeueReusableCellWithIdentifier(NewsDetailedArticleRelatedVideoCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<NewsDetailedArticleRelatedVideoCell>();
  // Cleared on each pass; this method gives the cell no video picture.
  cell->relatedVideoImageView->setImage(nullptr);
  return cell;
}
