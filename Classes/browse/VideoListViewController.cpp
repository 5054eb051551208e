/*
 * Builds the videos screen on ZarnBaseListViewController. This class supplies the page URL, turns
 * records into Videos, builds cells and handles taps, while the base class does paging, refresh
 * and table updates. The ListFilterBar made in loadView holds the chosen order and genre. order()
 * and genre() read them from the bar, and every choice is logged and then calls refreshData, so
 * the next request URL carries it. Scroll and drag events are passed on to the bar, with the
 * pull-to-reload header only while refresh is enabled.
 */
#include "Classes/browse/VideoListViewController.h"

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/browse/ListRequests.h"
#include "Classes/interface/RemoteImage.h"
#include "Classes/model/Genre.h"
#include "Classes/model/OptionalUrl.h"
#include "Classes/model/Video.h"
#include "Classes/playliststore/ZMPlaylistManagerUIHelper.h"
#include "Classes/screens/BaseScreenHost.h"
#include "Classes/shell/Navigator.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/TableView.h"

namespace {
// One reuse identifier is shared by every video cell this screen dequeues or creates.
constexpr const char* kVideoListCellIdentifier = "Cell";
// The orders of the sort picker, with the keys of their texts.
constexpr std::pair<const char*, const char*> kVideoSortChoices[] = {
    {"MostViewedToday", "Videos_SortOptions_MostViewedToday"},
    {"MostRecent", "Videos_SortOptions_MostRecent"},
    {"MostFavoritedThisMonth", "Videos_SortOptions_MostFavoritedThisMonth"},
    {"Random", "Videos_SortOptions_Random"},
};
// The genre name that means no filter.
constexpr const char* kAllGenresChoiceName = "All Genres";
}  // namespace

// The noun is set here, so logOpenEvent reports "Videos" instead of deriving a noun from the
// title, which it does only when the noun is empty.
VideoListViewController::VideoListViewController() {
  setEnableLoadMore(true);
  setEnableRefresh(true);
  setOpenEventNoun("Videos");
}

// Keeps the table's order and pairs each value with its localized text, e.g. "MostRecent" with the
// text of "Videos_SortOptions_MostRecent".
std::vector<SortOption> VideoListViewController::videoSortOptions() {
  std::vector<SortOption> options;
  for (const auto& [value, key] : kVideoSortChoices) options.push_back({value, ns::localizedString(key)});
  return options;
}

const std::string& VideoListViewController::order() const {
  // A static empty string lets a reference be returned before loadView has made the bar.
  static const std::string none;
  return filterBar_ ? filterBar_->order() : none;
}

// Null before the bar exists, and null when no genre is chosen: genreChosen treats a null genre as
// all genres.
std::shared_ptr<Genre> VideoListViewController::genre() const { return filterBar_ ? filterBar_->genre() : nullptr; }

void VideoListViewController::loadView() {
  ZarnBaseListViewController::loadView();
  // filterBar_ is created only here, and later methods dereference it, so loadView must run before
  // them. The cross-cast succeeds because this class derives from ListFilterBarHost.
  filterBar_ = ListFilterBar::create(std::dynamic_pointer_cast<ListFilterBarHost>(shared_from_this()),
                                     videoSortOptions(), kSortPickerSize);
  filterBar_->install();
  const auto table = tableView();
  // Widens the table to the view's width and keeps its height; the TV-bar layout may set the
  // height later.
  table->setFrame(ui::Rect(0, 0, view()->frame().width(), table->frame().height()));
  setTitle(ns::localizedString("Videos_screen_title"));
}

void VideoListViewController::viewDidLoad() {
  ZarnBaseListViewController::viewDidLoad();
  if (const auto header = pullToReloadHeaderView()) {
    ui::Rect frame = header->frame();
    // Shifts the pull-to-reload header up by the bar's height.
    frame.origin.y -= filterBar_->height();
    header->setFrame(frame);
  }
}

void VideoListViewController::viewWillAppear(bool animated) {
  ZarnBaseListViewController::viewWillAppear(animated);
  // Runs after the base's viewWillAppear, which has already logged an open event with the noun
  // "Videos"; this adds the videos-specific event.
  AnalyticsManager::defaultManager().logOpenVideos();
  // Requests a banner ad for this screen's site section and keeps the returned context on the
  // screen.
  setFwContext(FreeWheelAdManager::sharedInstance().submitAdRequestForBannerWithSSID(kBannerSiteSection,
                                                                                     shared_from_this(), nullptr));
  BaseScreenHost::current()->hideQXAlertModalView();
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
  // Calls the TV-bar layout directly, so the table is sized on every appearance, not only when the
  // notification arrives.
  onZarnTVBecomeLegit(nullptr);
}

void VideoListViewController::onZarnTVBecomeLegit(const ns::Notification*) {
  // Every time, not once: the table stays above the TV bar whenever the channel is offered.
  ui::View::animateWithDuration(kTVBarAnimationDuration, [this] {
    const auto host = BaseScreenHost::current();
    // When the channel is not offered, the animation block leaves the table's frame as it is.
    if (!host->isZarnTVLegit()) return;
    // The height is the screen's height minus the status bar, the navigation bar and the host's
    // pull-up bar. For example, with sizes 568, 20, 44 and 50 it is 454.
    const double height =
        ui::Screen::mainScreen()->bounds().height() - kStatusBarHeight - kNavigationBarHeight - host->pullUpBarHeight();
    tableView()->setFrame(ui::Rect(0, 0, view()->frame().width(), height));
  });
}

// applyChange scrolls the content offset to minus this value after a full reload, and the bar
// decides the value.
double VideoListViewController::topInsetAfterReloadAction() { return filterBar_->topInsetAfterReload(); }

void VideoListViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // The bar gets the header only while refresh is enabled, along with checkForRefresh's result and
  // the vertical offset.
  filterBar_->didScroll(enableRefresh() ? pullToReloadHeaderView().get() : nullptr, checkForRefresh(),
                        scrollView.contentOffset().y);
}

void VideoListViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
  ZarnBaseListViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
  // The base class handles the drag end first; the bar then gets the same header-or-null choice.
  filterBar_->didEndDragging(enableRefresh() ? pullToReloadHeaderView().get() : nullptr, scrollView);
}

// The sort popover is anchored at the table's current top y.
double VideoListViewController::filterPopoverAnchorOffset() { return tableView()->frame().y(); }

void VideoListViewController::sortOrderChosen(const SortOption& option) {
  // Reported by the option's value, so that the reports do not follow the wording of the texts.
  auto& analytics = AnalyticsManager::defaultManager();
  // The "MostFavoritedThisMonth" value logs the "most liked today" event, and Random is matched
  // through lists::kRandomOrder. MostRecent has no event of its own, but every choice still
  // reloads.
  if (option.value == "MostViewedToday") {
    analytics.logBrowseVideosMostViewedToday();
  } else if (option.value == "MostFavoritedThisMonth") {
    analytics.logBrowseVideosMostLikedToday();
  } else if (option.value == lists::kRandomOrder) {
    analytics.logBrowseVideosSurpriseMe();
  }
  // refreshData drops the list and asks for the first page; dataRequestUrl then reads the new
  // order from the bar.
  refreshData();
}

void VideoListViewController::genreChosen(const std::shared_ptr<Genre>& genre) {
  auto& analytics = AnalyticsManager::defaultManager();
  // A null genre stands for all genres.
  if (genre) {
    analytics.logBrowseVideosGenre(genre->name());
  } else {
    analytics.logBrowseVideosAllGenres();
  }
  refreshData();
}

std::optional<ns::URL> VideoListViewController::dataRequestUrl(const zarn::PageRequest& page) {
  const auto chosen = genre();
  // Offset and size come from the base's page request, and the genre key is sent only when a genre
  // is chosen. The clock's current time is passed to the URL builder as well.
  const std::string url = lists::videoListURL({.offset = static_cast<std::int64_t>(page.offset),
                                               .max = static_cast<std::int64_t>(page.max),
                                               .genreKey = chosen ? chosen->key() : std::nullopt,
                                               .order = order()},
                                              ns::Clock::current().now());
  ns::log("relative url: " + url);
  // If the URL string does not parse, sendPage gets no request and fails the page with code 400.
  return ns::URL::parse(url);
}

ZarnBaseListViewController::Item VideoListViewController::createItemFromApiData(const ns::Value& record) {
  // pageOfReply drops any record for which this returns no item.
  return Video::initFromDictionary(record);
}

std::shared_ptr<ui::TableViewCell> VideoListViewController::cellForDataItem(const Item& item, ui::TableView& table) {
  auto cell =
      std::dynamic_pointer_cast<zarn::VideoCell>(table.dequeueReusableCellWithIdentifier(kVideoListCellIdentifier));
  if (!cell) cell = zarn::VideoCell::create(ui::TableViewCellStyle::Subtitle, kVideoListCellIdentifier);
  cell->setEntity(item);
  // With this screen as delegate, a cell's add-to-playlist button reaches
  // videoCellAddToPlaylistPressed.
  cell->setDelegate(std::dynamic_pointer_cast<zarn::VideoCellDelegate>(shared_from_this()));
  // placeholder.png is the image given while the thumbnail loads or when there is no URL.
  zarn::setImageWithURL(cell->actualImageView(), zarn::urlOf(item->imageUrl()),
                        ui::Image::imageNamed("placeholder.png"));
  return cell;
}

void VideoListViewController::dataItemSelected(const Item& item) {
  const auto video = std::dynamic_pointer_cast<Video>(item);
  // Items that are not Videos are ignored.
  if (!video) return;
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(true);
  std::int64_t sessionType = zarn::kSessionByVideo;
  const auto chosen = genre();
  // A genre without a name counts as no genre.
  const std::string name = chosen ? chosen->name().value_or("") : std::string();
  // The session is by genre only for a named genre other than "All Genres". For example, with
  // "Rock" chosen the session is kSessionByGenre, and a video with no genre key is given
  // Genre::safename("Rock"). That change is made on the list's own Video item.
  if (chosen && !name.empty() && name != kAllGenresChoiceName) {
    sessionType = zarn::kSessionByGenre;
    if (!video->genreKey() || video->genreKey()->empty()) video->setGenreKey(Genre::safename(name));
  }
  zarn::navigator()->play(zarn::VideoPlayback::ofVideo(video, sessionType));
}

void VideoListViewController::videoCellAddToPlaylistPressed(zarn::VideoCell& cell) {
  // The picker opens over this screen's view; a cell entity that is not a Video is passed as null.
  zarn::ZMPlaylistManagerUIHelper::sharedHelper().showPlaylistPickerForVideo(
      std::dynamic_pointer_cast<Video>(cell.entity()), view());
}
