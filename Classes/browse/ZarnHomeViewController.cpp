/*
 * Drives the home screen's carousel list. viewDidLoad sets up the black, borderless table and the
 * search button. A fetch runs on an appearance whose lastUpdatedTime is missing or stale, and on a
 * foreground event throttled by lastRefreshDate_; both go through refreshContent's async request.
 * carouselArrived replaces carousels_ and prefetches each picture, then reloads the table. Taps on
 * a row or on a pager page both reach open(), which parses the entry's action link and hands the
 * id to a synchronous fetch for a video, artist or playlist.
 */
#include "Classes/browse/ZarnHomeViewController.h"

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/api/CatalogueRequests.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/api/ZarnApiWrapper.h"
#include "Classes/browse/CarouselItem.h"
#include "Classes/browse/CarouselTile.h"
#include "Classes/browse/CarouselView.h"
#include "Classes/browse/SearchViewController.h"
#include "Classes/interface/RemoteImage.h"
#include "Classes/model/Artist.h"
#include "Classes/model/Carousel.h"
#include "Classes/model/DeviceTraits.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Video.h"
#include "Classes/screens/BaseScreenHost.h"
#include "Classes/shell/BarButtonItemHelpers.h"
#include "Classes/shell/Navigator.h"
#include "Classes/shell/ZarnAlertView.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"

namespace {

constexpr const char* kSearchButtonImage = "Nav_Bar_Search_Button.png";
constexpr const char* kNavigationBarImage = "ZARN_Nav_Bar_iPhone_3_0.png";
const ui::Color kSeparatorColour = ui::Color::white(0.7);

// Wall-clock seconds from `then` to now: a time 1300 s back gives 1300, which is past the 1200 s
// appearance limit.
double secondsSince(const ns::WallTime& then) { return ns::toSeconds(ns::Clock::current().now() - then); }

}  // namespace

void ZarnHomeViewController::viewDidLoad() {
  ZarnBaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::blackColor());
  const auto table = tableView();
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table->setBackgroundColor(ui::Color::blackColor());
  // The cell code reads this height back through table.rowHeight() to size each tile and its
  // separator.
  table->setRowHeight(kCarouselRowHeight);
  table->setShowsVerticalScrollIndicator(false);
  const auto host = BaseScreenHost::current();
  // When the host reports true, the table is shortened by the pull-up bar's height: a 460-high
  // frame with a 44 bar becomes 416.
  if (host->isZarnTVLegit()) {
    ui::Rect frame = table->frame();
    frame.size.height -= host->pullUpBarHeight();
    table->setFrame(frame);
  }
  // A reloaded view starts with no rows and no prefetches until the next reply arrives.
  carousels_.clear();
  carouselImages_.clear();
  buildCustomZarnNavigationBar_WithImages_andTargetActionSetButtons();
  dropFreeWheelAdManager();
}

void ZarnHomeViewController::buildCustomZarnNavigationBar_WithImages_andTargetActionSetButtons() {
  navigationItem()->setRightBarButtonItem(zarn::barButtonItemWithImage(
      ui::Image::imageNamed(kSearchButtonImage), ns::localizedString("NavBar_Search_Label"), this,
      [this](ui::Control&) { searchButtonPressed(); }));
}

void ZarnHomeViewController::viewWillAppear(bool animated) {
  // Not the base screen's will-appear: this screen never observes the left-menu notifications.
  ui::TableViewController::viewWillAppear(animated);
  AnalyticsManager::defaultManager().logOpenExplore();
  // A fetch is made when none is recorded yet, or the last was over 1200 s ago; one made 900 s ago
  // is kept.
  if (!lastUpdatedTime() || secondsSince(*lastUpdatedTime()) > kAppearanceRefreshAge) refreshContent();
  if (const auto nav = navigationController()) {
    // The bar is unhidden and its background image set again on every appearance.
    nav->setNavigationBarHidden(false, true);
    nav->navigationBar()->setBackgroundImage(ui::Image::imageNamed(kNavigationBarImage));
  }
}

void ZarnHomeViewController::enterForeground(const ns::Notification&) {
  // The first call always refreshes. After that, calls less than 1800 s after the last stamp do
  // nothing. The stamp is set before the request, so a failed fetch still counts.
  if (lastRefreshDate_ && secondsSince(*lastRefreshDate_) < kActivationRefreshAge) return;
  lastRefreshDate_ = ns::Clock::current().now();
  refreshContent();
}

void ZarnHomeViewController::refreshContent() {
  ZarnBaseViewController::refreshContent();
  const auto request = catalogue::carousel();
  // When no request can be built, nothing is sent and the rows stay.
  if (!request) return;
  // The completion gets only a weak pointer to the screen. The scope holds the request.
  const auto weak =
      std::weak_ptr<ZarnHomeViewController>(std::static_pointer_cast<ZarnHomeViewController>(shared_from_this()));
  // A failed request changes nothing: the rows on show stay.
  requestScope().hold(request->startAsyncWithCompletion(ns::bindWeak(weak, &ZarnHomeViewController::carouselArrived),
                                                        [](const zarn::Error&) {}));
}

void ZarnHomeViewController::carouselArrived(const ns::Value& result) {
  // A reply that is not an array is logged and ignored, so rows and prefetches stay untouched.
  if (!result.is_array()) {
    ns::log("Error get carousel, response is not array");
    return;
  }
  // Old prefetches are dropped before parsing, so an empty array clears them but keeps the rows.
  carouselImages_.clear();
  std::vector<std::shared_ptr<Carousel>> entries = catalogue::carouselsOf(result);
  for (const auto& entry : entries) {
    // A zero-sized view that is never added to the screen. It only holds the image load at the
    // tile's width and height.
    auto prefetch = ui::ImageView::create(ui::Rect());
    zarn::setImageWithURL(prefetch,
                          entry->imageUrlWithWidth(CarouselTile::carouselWidth(), CarouselTile::carouselHeight()));
    carouselImages_.push_back(std::move(prefetch));
  }
  // An empty list keeps the previous rows on show.
  if (entries.empty()) return;
  carousels_ = std::move(entries);
  // A full reload, because the whole list is replaced at once.
  tableView()->reloadData();
}

// The list cannot scroll while the left menu is out; leftNavDidHide turns scrolling back on.
void ZarnHomeViewController::leftNavDidShow() { tableView()->setScrollEnabled(false); }

void ZarnHomeViewController::leftNavDidHide() { tableView()->setScrollEnabled(true); }

void ZarnHomeViewController::searchButtonPressed() {
  AnalyticsManager::defaultManager().logEvent("searchButton_pressed", "Screen", "Explore");
  // Nothing is pushed when the screen is outside a navigation controller.
  if (const auto nav = navigationController()) nav->pushViewController(SearchViewController::create(), true);
}

// ----- Rows ------------------------------------------------------------------------------------------

int ZarnHomeViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  // One row per entry; zero before the first usable reply.
  return static_cast<int>(carousels_.size());
}

std::optional<double> ZarnHomeViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kCarouselRowHeight;
}

std::shared_ptr<ui::TableViewCell> ZarnHomeViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                          const ui::IndexPath& path) {
  // Tile and separator are added only when a cell is first made. Later passes find them by tag.
  auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) {
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const double width = cell->frame().width();
    const double height = table.rowHeight();
    // The tile leaves 1 pt at the bottom for the separator: with 181-high rows the tile covers 0
    // to 180 and the separator sits at y 180.
    auto tile = CarouselTile::create(ui::Rect(0, 0, width, height - 1));
    tile->setTag(kTileTag);
    cell->contentView()->addSubview(tile);
    auto separator = ui::View::create(ui::Rect(0, height - 1, width, 1));
    separator->setTag(kSeparatorTag);
    cell->contentView()->addSubview(separator);
  }
  const auto row = static_cast<std::size_t>(path.row);
  if (const auto tile = std::dynamic_pointer_cast<CarouselTile>(cell->viewWithTag(kTileTag))) {
    // A row past the list gets no carousel.
    tile->setCarousel(row < carousels_.size() ? carousels_[row] : nullptr);
  }
  if (const auto separator = cell->viewWithTag(kSeparatorTag)) {
    // The last row's separator is black so no line shows under the final tile: with 3 entries,
    // rows 0 and 1 get grey and row 2 gets black.
    separator->setBackgroundColor(row + 1 == carousels_.size() ? ui::Color::blackColor() : kSeparatorColour);
  }
  return cell;
}

// ----- Taps ------------------------------------------------------------------------------------------

void ZarnHomeViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  const auto row = static_cast<std::size_t>(path.row);
  // Taps beyond the list do nothing.
  if (row < carousels_.size()) open(*carousels_[row], TapSource::Row);
}

void ZarnHomeViewController::fromTheCarouselViewTheUserTouchedScreenForCaroiuselItem(CarouselItem& item) {
  const auto pager = std::dynamic_pointer_cast<CarouselView>(item.superview());
  // The pager's current index is reported from 1. When the tile is not inside a CarouselView, 1 is
  // reported.
  AnalyticsManager::defaultManager().logExploreCarouselEvent(
      static_cast<std::uint32_t>((pager ? pager->currentIndex() : 0) + 1));
  if (const auto& entry = item.carouselItem()) open(*entry, TapSource::Pager);
}

void ZarnHomeViewController::open(const Carousel& entry, TapSource source) {
  // An entry with no action link, or one the parser cannot read, does nothing.
  if (!entry.actionUrl()) return;
  const auto reference = ZarnURLParser::parse_Action_URL_For_entityType_and_entityId(*entry.actionUrl());
  if (!reference) return;
  // A missing entity id is passed on as an empty string.
  const std::string id = reference->entityId.value_or("");
  // Only the exact type strings are handled; any other type is ignored.
  if (reference->entityType == "VIDEO") {
    openVideo(id, source);
  } else if (reference->entityType == "ARTIST") {
    openArtist(id);
  } else if (reference->entityType == "PLAYLIST") {
    openPlaylist(id);
  }
}

void ZarnHomeViewController::openVideo(const std::string& isrc, TapSource source) {
  const bool tablet = zarn::DeviceTraits::isTabletIdiom();
  // A blocking fetch. The video counts as found only when the call succeeds and returns a non-null
  // video.
  const auto fetched = ZarnApiWrapper::sharedInstance().getVideo(isrc);
  if (fetched.ok() && *fetched.value) {
    const auto& video = *fetched.value;
    ns::logf("userSelectedVideo={}", video->isrc().value_or(""));
    // A pager tap on a tablet stops after the log line and plays nothing.
    if (source == TapSource::Pager && tablet) return;
    zarn::navigator()->play(zarn::VideoPlayback::ofVideo(video, std::nullopt));
    return;
  }
  // Only row taps report the failure to analytics; both sources show the alert.
  if (source == TapSource::Row) AnalyticsManager::defaultManager().logVideoFailureCarouselForISRC(isrc);
  zarn::ZarnAlertView::create(ns::localizedString("alert_title_video_na"), ns::localizedString("alert_msg_video_na"),
                              {}, ns::localizedString("alert_button_ok"))
      ->show();
}

void ZarnHomeViewController::openArtist(const std::string& artistId) {
  const auto fetched = ZarnApiWrapper::sharedInstance().getArtist(artistId);
  // A failed fetch or a null artist is logged, and nothing opens.
  if (!fetched.ok() || !*fetched.value) {
    ns::log("***ZarnHomeViewController: Failed to get artist from API for selected carousel.");
    return;
  }
  // On a tablet the artist is fetched but no page is shown.
  if (zarn::DeviceTraits::isTabletIdiom()) return;
  zarn::navigator()->showArtist(*fetched.value, "home");
}

void ZarnHomeViewController::openPlaylist(const std::string& playlistId) {
  // Tablets return before any fetch is made.
  if (zarn::DeviceTraits::isTabletIdiom()) return;
  const auto fetched = ZarnApiWrapper::sharedInstance().getPlaylist(playlistId);
  // A playlist that could not be fetched gets the not-available alert from the navigator.
  zarn::navigator()->showPlaylist(fetched.ok() ? *fetched.value : nullptr, "programmed_playlist_details");
}
