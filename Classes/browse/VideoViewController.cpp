/*
 * Lists videos from a zarn::PagedList seeded by setArrayOfVideos with list 0. Rows below the item
 * count are video cells, and the row after them is the "more" cell. A tap on that row calls
 * loadMore, which takes the next page from the list and sends a most-viewed-today request. The
 * reply or failure comes back through weak bindings tied to that page, and the list decides
 * whether it still counts. finishPage then stops the spinners, sets the footer and reloads the
 * whole table. The last "more" cell built is kept so that its spinner can be started and stopped.
 */
#include "Classes/browse/VideoViewController.h"

#include <algorithm>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/api/CatalogueRequests.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/browse/MusicMapRequests.h"
#include "Classes/interface/RemoteImage.h"
#include "Classes/model/FormatText.h"
#include "Classes/model/Video.h"
#include "Classes/playliststore/ZMPlaylistManagerUIHelper.h"
#include "Classes/shell/Navigator.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

// Separate identifiers keep video cells and the "more" cell in separate reuse queues.
constexpr const char* kVideoCellIdentifier = "VideoRankedCell";
constexpr const char* kMoreCellIdentifier = "GetMoreCell";

// Localizes the format and fills it in; if formatChecked rejects the arguments, the unfilled text
// is shown.
std::string popularHereText(std::string_view key, const std::vector<zarn::FormatArgument>& arguments) {
  const std::string format = ns::localizedString(key);
  return zarn::formatChecked(format, arguments).value_or(format);
}

}  // namespace

// Pages hold kPageSize items and the list is capped at kMaximumVideos.
VideoViewController::VideoViewController() : pages_(static_cast<std::size_t>(zarn::musicmap::kPageSize)) {
  pages_.setEnableLoadMore(true);
  pages_.setItemLimit(static_cast<std::size_t>(kMaximumVideos));
  // The catalogue's most-viewed list is long: a short or malformed page is no sign of its end.
  pages_.setShortPageEndsPaging(false);
  // Starting with an empty vector makes data() non-null, which videos() relies on when it
  // dereferences it.
  pages_.startWith({});
}

void VideoViewController::setArrayOfVideos(const VideoLists& lists) {
  const auto shown = lists.find(0);
  // A missing list 0 starts an empty list, and every other key is ignored. Each call restarts the
  // pages from the given videos.
  pages_.startWith(shown == lists.end() ? std::vector<std::shared_ptr<Video>>{} : shown->second);
}

const std::vector<std::shared_ptr<Video>>& VideoViewController::videos() const { return *pages_.data(); }

void VideoViewController::viewDidLoad() {
  ZarnBaseViewController::viewDidLoad();
  setTitle(ns::localizedString("Popular_here"));
  customizeBackButtonAppearance();
}

void VideoViewController::viewWillAppear(bool animated) {
  AnalyticsManager::defaultManager().logOpen("musicMaps_videos");
  ZarnBaseViewController::viewWillAppear(animated);
  // Uses the same banner site section as the videos list screen.
  setFwContext(FreeWheelAdManager::sharedInstance().submitAdRequestForBannerWithSSID(
      "iphone_videobrowse", std::static_pointer_cast<VideoViewController>(shared_from_this()), nullptr));
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
  // Lays the screen out for the TV bar on every appearance.
  onZarnTVBecomeLegit(nullptr);
}

// ----- Rows ----------------------------------------------------------------------------------------

int VideoViewController::rowCount() const { return static_cast<int>(pages_.itemCount()); }

// Unlike rowCount(), which counts only items, this count includes the "more" row while the list
// shows one.
int VideoViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(pages_.rowCount());
}

std::shared_ptr<ui::TableViewCell> VideoViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                       const ui::IndexPath& path) {
  // Any row past the items is the "more" row.
  if (path.row >= rowCount()) return moreCell(table);
  auto cell = std::dynamic_pointer_cast<zarn::VideoCell>(table.dequeueReusableCellWithIdentifier(kVideoCellIdentifier));
  if (!cell) cell = zarn::VideoCell::create(ui::TableViewCellStyle::Subtitle, kVideoCellIdentifier);
  const auto& video = videos()[path.row];
  cell->setDelegate(std::static_pointer_cast<VideoViewController>(shared_from_this()));
  cell->setEntity(video);
  const auto imageUrl = video->imageUrl();
  // A missing or unparsable image URL leaves the placeholder in place.
  zarn::setImageWithURL(cell->actualImageView(), imageUrl ? ns::URL::parse(*imageUrl) : std::nullopt,
                        ui::Image::imageNamed("placeholder.png"));
  return cell;
}

std::shared_ptr<ui::TableViewCell> VideoViewController::moreCell(ui::TableView& table) {
  auto cell =
      std::dynamic_pointer_cast<zarn::GetMoreCell>(table.dequeueReusableCellWithIdentifier(kMoreCellIdentifier));
  if (!cell) cell = zarn::GetMoreCell::create(ui::TableViewCellStyle::Default, kMoreCellIdentifier);
  // Example: with 190 listed, the labels read "show min(25, 200 − 190) = 10 more" and "190 of
  // 200"; with 50 listed, the offer is 25.
  const auto count = static_cast<std::int64_t>(videos().size());
  // The offer counts what is left below the limit; the request still asks for a whole page.
  cell->countLabel()->setText(
      popularHereText("video_show_x_more", {std::min(zarn::musicmap::kPageSize, kMaximumVideos - count)}));
  cell->countDetailLabel()->setText(popularHereText("video_show_x_of_y", {count, kMaximumVideos}));
  // A cell built while a page is loading starts its spinner at once.
  if (pages_.moreRow() == zarn::MoreRow::Loading) cell->activityIndicator()->startAnimating();
  // The latest "more" cell is kept so loadMore and finishPage can reach its spinner.
  getMoreCell_ = cell;
  return cell;
}

void VideoViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  if (path.row >= rowCount()) {
    loadMore();
    return;
  }
  auto& analytics = AnalyticsManager::defaultManager();
  // The breadcrumb source is set before the select event is logged.
  analytics.setWatchBreadcrumbSource("VideosBrowse");
  analytics.logMusicMapVideoSelect();
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(true);
  zarn::navigator()->play(zarn::VideoPlayback::ofVideo(videos()[path.row], zarn::kSessionByVideo));
}

void VideoViewController::videoCellAddToPlaylistPressed(zarn::VideoCell& cell) {
  zarn::ZMPlaylistManagerUIHelper::sharedHelper().showPlaylistPickerForVideo(
      std::dynamic_pointer_cast<Video>(cell.entity()), view());
}

// ----- Pages ---------------------------------------------------------------------------------------

void VideoViewController::loadMore() {
  // The spinner starts before the list is asked, so it also runs when a page is already loading.
  if (getMoreCell_) getMoreCell_->activityIndicator()->startAnimating();
  // When the list hands out no page, for example while one is in flight, nothing is sent.
  const auto page = pages_.loadMorePressed();
  if (!page) return;
  // Asks from the page's offset for its size, e.g. offset 40 and max 25.
  auto request = ZMRequest::requestWithRelativeURL(zarn::musicmap::mostViewedTodayPath(
      static_cast<std::int64_t>(page->offset), static_cast<std::int64_t>(page->max)));
  // With weak bindings, a reply that comes after the screen is gone calls nothing. Each handler
  // has its page bound in, so the list can match the reply to its request.
  const auto weak =
      std::weak_ptr<VideoViewController>(std::static_pointer_cast<VideoViewController>(shared_from_this()));
  requestScope().hold(request->startAsyncWithCompletion(ns::bindWeak(weak, &VideoViewController::pageArrived, *page),
                                                        ns::bindWeak(weak, &VideoViewController::pageFailed, *page)));
}

void VideoViewController::pageArrived(const zarn::PageRequest& page, const ns::Value& result) {
  // A result that is not an array counts as 0 records; videosOf takes whatever videos it can read.
  const std::size_t records = result.is_array() ? result.size() : 0;
  // pageArrived returns false for a reply the list no longer waits for, and the table is then left
  // untouched.
  if (pages_.pageArrived(page, records, catalogue::videosOf(result))) finishPage();
}

void VideoViewController::pageFailed(const zarn::PageRequest& page, const zarn::Error& error) {
  // A failure for a page the list no longer waits for changes nothing.
  if (!pages_.pageFailed(page)) return;
  ns::logf("Request failed: Error Domain={} Code={} {}", error.domain(), error.code(),
           error.localizedDescription().value_or(""));
  finishPage();
}

void VideoViewController::finishPage() {
  hideLoadingView();
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
  if (getMoreCell_) getMoreCell_->activityIndicator()->stopAnimating();
  const auto count = static_cast<std::int64_t>(videos().size());
  // At exactly 200 videos the footer shows the count; below that, the base's empty footer is used.
  if (count == kMaximumVideos) {
    auto footer = ui::Label::create({0, 0, 320, kFooterHeight});
    // "%d Videos" is the localization key itself, filled with the count, e.g. "200 Videos".
    footer->setText(popularHereText("%d Videos", {count}));
    footer->setTextColor(ui::Color::whiteColor());
    footer->setFont(ui::Font::systemFontOfSize(13));
    footer->setTextAlignment(ui::TextAlignment::Center);
    footer->setBackgroundColor(ui::Color::clearColor());
    tableView()->setTableFooterView(footer);
  } else {
    renderEmptyTableFooter();
  }
  tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  // The whole table is reloaded after every page, rather than inserting rows.
  tableView()->reloadData();
}
