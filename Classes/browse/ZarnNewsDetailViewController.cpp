#include "Classes/browse/ZarnNewsDetailViewController.h"

#include "Classes/api/ZarnApiWrapper.h"
#include "Classes/browse/NewsCells.h"
#include "Classes/browse/NewsDataItem.h"
#include "Classes/model/Video.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLLoader.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMetrics.h"

namespace {

constexpr double kRequestTimeout = 30;

ui::Font semibold(double size) { return ui::Font::fontWithName("ProximaNovaA-Semibold", size); }

// The "result" list of a reply read as JSON (fragments allowed); null when there is none.
ns::Value resultListOf(const ns::URLResponse& response) {
  if (response.error || response.statusCode != 200) return nullptr;
  const ns::JSONResult read = ns::readJSONLenient(response.body);
  const ns::Value* result = read.value.is_object() ? ns::member(read.value, "result") : nullptr;
  return result && result->is_array() ? *result : ns::Value();
}

}  // namespace

ZarnNewsDetailViewController::ZarnNewsDetailViewController(std::string, std::shared_ptr<NewsDataItem> item)
    : item_(std::move(item)) {
  header_ = {{"title", item_ ? item_->title : ""},
             {"date", item_ ? item_->date : ""},
             {"artist_image_url", item_ && item_->artist_image_url ? item_->artist_image_url->absoluteString() : ""},
             {"artist_image", nullptr}};
  body_ = {{"article", item_ ? item_->article : ""}};
}

void ZarnNewsDetailViewController::viewDidLoad() {
  NewsTableViewController::viewDidLoad();
  fetchRelatedVideosForArtistWithID(item_ ? item_->artist_id() : "");
}

void ZarnNewsDetailViewController::viewWillAppear(bool animated) {
  NewsTableViewController::viewWillAppear(animated);
  hideUnavailablePicture();
}

void ZarnNewsDetailViewController::fetchRelatedVideosForArtistWithID(const std::string& artistId) {
  setNumberOfActiveDispatchedThreads(numberOfActiveDispatchedThreads() + 1);
  ns::URLRequest request;
  request.url = ns::UrlBuilder(ZarnApiWrapper::sharedInstance().apiBaseUrl())
                    .path("/v1/artist")
                    .segment(artistId)
                    .path("/videos.json")
                    .query("max", kRelatedVideosMax)
                    .string();
  request.timeout = kRequestTimeout;
  const auto weak = std::weak_ptr<ui::ViewController>(shared_from_this());
  ns::dispatchGlobal(
      [weak, request = std::move(request)] {
        auto list = resultListOf(ns::URLLoader::send(request));
        ns::dispatchMain([weak, list = std::move(list)] {
          const auto self = std::static_pointer_cast<ZarnNewsDetailViewController>(weak.lock());
          if (!self) return;
          self->relatedVideosArrived(list);
          self->setNumberOfActiveDispatchedThreads(self->numberOfActiveDispatchedThreads() - 1);
        });
      },
      ns::QueuePriority::High);
}

void ZarnNewsDetailViewController::relatedVideosArrived(const ns::Value& list) {
  if (!list.is_array() || list.empty()) return;
  related_.clear();
  for (const auto& element : list) {
    if (element.is_null()) continue;
    if (auto video = Video::initFromDictionary(element)) related_.push_back(std::move(video));
  }
  if (!isViewLoaded()) return;
  const auto table = tableView();
  std::vector<ui::IndexPath> inserted;
  for (std::size_t i = 0; i < related_.size(); ++i) inserted.push_back(ui::IndexPath::forRow(static_cast<int>(i) + 2, 0));
  table->beginUpdates();
  table->reloadRowsAtIndexPaths({ui::IndexPath::forRow(1, 0)}, ui::TableViewRowAnimation::Automatic);
  table->insertRowsAtIndexPaths(inserted, ui::TableViewRowAnimation::Automatic);
  table->endUpdates();
}

int ZarnNewsDetailViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return 2 + static_cast<int>(related_.size());
}

std::optional<double> ZarnNewsDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                     const ui::IndexPath& path) {
  if (path.row == 0) return kHeaderRowHeight;
  if (path.row > 1) return kRelatedRowHeight;
  const double width = ui::Screen::mainScreen()->bounds().width() - 20;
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
    cell->relatedLabelView->setText(related_.empty() ? "" : "Related Videos");
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<NewsDetailedArticleRelatedVideoCell>(
      table.dequeueReusableCellWithIdentifier(NewsDetailedArticleRelatedVideoCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<NewsDetailedArticleRelatedVideoCell>();
  cell->relatedVideoImageView->setImage(nullptr);
  return cell;
}
