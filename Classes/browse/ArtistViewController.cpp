/*
 * Builds an artists browse screen made of two side-by-side pages in a scroll view that moves only
 * when the toggle above it changes. The first page is the inherited paged list of artists, whose
 * request URL combines the page's offset and size with the filter bar's genre and order; choosing
 * a genre or an order logs it and refreshes the list. The second page is a table fed by a handler
 * holding one emerging-artist show, fetched once when the view loads, with a header picture sized
 * to its proportions. Banner requests carry a page parameter while the second page shows and are
 * sent again on every toggle change and every appearance. The filter bar made in loadView is used
 * by viewDidLoad and the scroll callbacks, so it must exist before them.
 */
#include "Classes/browse/ArtistViewController.h"

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/browse/ArtistDetailViewController.h"
#include "Classes/browse/ListRequests.h"
#include "Classes/interface/RemoteImage.h"
#include "Classes/model/Artist.h"
#include "Classes/model/Genre.h"
#include "Classes/model/OptionalUrl.h"
#include "Classes/model/Original.h"
#include "Classes/screens/BaseScreenHost.h"
#include "Classes/shell/ArtistCell.h"
#include "Classes/shell/Navigator.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"

namespace {
// The same identifier is used to dequeue and to create cells, so recycled cells always come back
// as artist cells.
constexpr const char* kArtistListCellIdentifier = "Cell";
// The orders of the sort picker, with the keys of their texts (the videos screen's).
constexpr std::pair<const char*, const char*> kArtistSortChoices[] = {
    {"MostViewedToday", "Videos_SortOptions_MostViewedToday"},
    {"MostFavoritedThisMonth", "Videos_SortOptions_MostFavoritedThisMonth"},
};
// Used both as separator and background colour of the second page's table.
const ui::Color kEmergingEpisodesColour = ui::Color::rgb255(30, 30, 32);
}  // namespace

ArtistViewController::ArtistViewController() {
  setEnableLoadMore(true);
  setEnableRefresh(true);
  setOpenEventNoun("Artists");
}

// Built on each call, in the order of kArtistSortChoices, with texts localized at that moment.
std::vector<SortOption> ArtistViewController::artistSortOptions() {
  std::vector<SortOption> options;
  for (const auto& [value, key] : kArtistSortChoices) options.push_back({value, ns::localizedString(key)});
  return options;
}

void ArtistViewController::loadView() {
  ZarnBaseListViewController::loadView();
  // The inherited table is taken out of the base view and placed as the first page inside the
  // scroll view.
  const auto table = tableView();
  table->removeFromSuperview();
  const double width = view()->frame().width();
  const double pagesTop = kSectionPickerHeight + 2 * kSectionPickerMargin;
  const double pagesHeight =
      ui::Screen::mainScreen()->bounds().height() - 64 - kSectionPickerHeight - 2 * kSectionPickerMargin;

  scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, pagesTop, width, pagesHeight));
  // Twice the width gives one page per toggle segment; with scrolling disabled, only
  // sectionPickerControlValueChanged moves between them.
  scrollView_->setContentSize({2 * width, pagesHeight});
  scrollView_->setBackgroundColor(ui::Color::blackColor());
  scrollView_->setScrollEnabled(false);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  view()->addSubview(scrollView_);

  emergingToggle_ =
      zarn::ZarnSegmentedControl::create(ui::Rect(0, 0, width, kSectionPickerHeight),
                                         ns::localizedString("all_artists"), ns::localizedString("emerging_artists"));
  // shared_from_this requires the controller to be owned by a shared_ptr; the weak pointer lets
  // the toggle and the image observer call back without keeping the controller alive.
  const std::weak_ptr<ArtistViewController> weak = std::static_pointer_cast<ArtistViewController>(shared_from_this());
  emergingToggle_->setTarget(weak, ns::bindWeak(weak, &ArtistViewController::sectionPickerControlValueChanged));
  view()->addSubview(emergingToggle_);

  filterBar_ = ListFilterBar::create(std::dynamic_pointer_cast<ListFilterBarHost>(shared_from_this()),
                                     artistSortOptions(), kSortPickerSize);
  filterBar_->install();
  setTitle(ns::localizedString("Artists_View_Title"));

  // At x 0 the list fills the left half of the content; its height is kept.
  table->setFrame(ui::Rect(0, 0, width, table->frame().height()));
  scrollView_->addSubview(table);

  kivelHandler_ = KivelTableViewHandler::initWithDelegate(std::dynamic_pointer_cast<KivelTableViewDelegate>(
      std::static_pointer_cast<ArtistViewController>(shared_from_this())));
  const double pageWidth = scrollView_->frame().width();
  // Starting at x equal to the page width puts this table on the right half, where index 1 of the
  // toggle scrolls.
  kivelTableView_ =
      std::make_shared<ui::TableView>(ui::Rect(pageWidth, 0, pageWidth, pagesHeight), ui::TableViewStyle::Plain);
  kivelTableView_->setSeparatorColor(kEmergingEpisodesColour);
  kivelTableView_->setBackgroundColor(kEmergingEpisodesColour);
  kivelTableView_->setDataSource(kivelHandler_);
  kivelTableView_->setDelegate(kivelHandler_);
  scrollView_->addSubview(kivelTableView_);

  // Starts with an empty frame; headerImageChanged gives it a size once a picture is set.
  kivelHeaderImage_ = ui::ImageView::create(ui::Rect());
  headerImageObservation_ =
      kivelHeaderImage_->observeImageChanges(ns::bindWeak(weak, &ArtistViewController::headerImageChanged));
  kivelTableView_->setTableHeaderView(kivelHeaderImage_);
}

void ArtistViewController::viewDidLoad() {
  ZarnBaseListViewController::viewDidLoad();
  // The show is fetched once; a failure or a reply that is no show leaves page 2 empty.
  if (const auto request = ZMRequest::requestWithAbsoluteURL(lists::emergingArtistShowURL())) {
    requestScope().hold(request->startAsyncWithCompletion(
        ns::bindWeak(weak_from_this(), &ArtistViewController::emergingShowArrived), [](const zarn::Error&) {}));
  }
  if (const auto header = pullToReloadHeaderView()) {
    ui::Rect frame = header->frame();
    // The pull-to-reload header is shifted up by the filter bar's height.
    frame.origin.y -= filterBar_->height();
    header->setFrame(frame);
  }
}

void ArtistViewController::emergingShowArrived(const ns::Value& result) {
  if (!result.is_object()) return;
  ns::log(result.dump());
  const auto show = Original::initFromDictionary(result);
  if (!show) return;
  kivelHandler_->setShow(show);
  // The header picture loads with a fade, no placeholder; its arrival triggers headerImageChanged.
  zarn::setImageWithURL(kivelHeaderImage_, zarn::urlOf(show->headerImageUrl()), nullptr, false, kHeaderFadeDuration);
  const std::weak_ptr<ui::TableView> table = kivelTableView_;
  // Reloads on the main queue through a weak pointer, so nothing happens if the table is gone.
  ns::dispatchMain(ns::bindWeak(table, &ui::TableView::reloadData));
}

void ArtistViewController::headerImageChanged(ui::ImageView& imageView) {
  const auto image = imageView.image();
  // A picture without width has no proportions to keep.
  if (!image || image->size().width <= 0) return;
  const ui::Size size = image->size();
  // As wide as the page (320 on the phone, the screen's width on the tablet), as high as the
  // picture's proportions make it: the table stretches its header to its width whatever the frame.
  const double width = kivelTableView_->frame().width();
  // A 640×300 picture on a 320-wide table gives 320 / 640 × 300 = 150 points of height.
  imageView.setFrame(ui::Rect(0, 0, width, width / size.width * size.height));
  // Setting the header again makes the table take up the new height.
  kivelTableView_->setTableHeaderView(kivelHeaderImage_);
}

void ArtistViewController::viewWillAppear(bool animated) {
  ZarnBaseListViewController::viewWillAppear(animated);
  AnalyticsManager::defaultManager().logOpenArtists();
  if (const auto nav = navigationController()) nav->setNavigationBarHidden(false, true);
  requestBanner();
  BaseScreenHost::current()->hideQXAlertModalView();
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
  // Runs the TV-bar layout with no notification, so the pages are placed again on each appearance.
  onZarnTVBecomeLegit(nullptr);
  ui::Rect frame = kivelTableView_->frame();
  // Restores the second page's full height; adBannerDidDisplay shortens it again when a banner
  // shows.
  frame.size.height = scrollView_->frame().height();
  kivelTableView_->setFrame(frame);
}

void ArtistViewController::requestBanner() {
  // Any segment other than the first counts as the emerging page; the first sends no parameters.
  const bool emerging = emergingToggle_->selectedSegmentIndex() != 0;
  const ns::Value params = emerging ? ns::Value{{kBannerPageKey, kBannerEmergingValue}} : ns::Value();
  setFwContext(FreeWheelAdManager::sharedInstance().submitAdRequestForBannerWithSSID(kBannerSiteSection,
                                                                                     shared_from_this(), params));
}

void ArtistViewController::sectionPickerControlValueChanged(zarn::ZarnSegmentedControl& picker) {
  const ui::Rect frame = scrollView_->frame();
  // Index 1 scrolls to x equal to the page width (320 on a 320-wide view), any other index back to
  // 0; the banner is then asked for again for the page now showing.
  const double x = picker.selectedSegmentIndex() == 1 ? frame.width() : 0;
  scrollView_->scrollRectToVisible(ui::Rect(x, 0, frame.width(), frame.height()), true);
  requestBanner();
}

void ArtistViewController::onZarnTVBecomeLegit(const ns::Notification*) {
  // Every time, not once: the pages stay above the TV bar whenever the channel is offered.
  ui::View::animateWithDuration(kTVBarAnimationDuration, [this] {
    const auto host = BaseScreenHost::current();
    if (!host->isZarnTVLegit()) return;
    const double width = view()->frame().width();
    // Height is the view's height less kPagesShortening and the pull-up bar; the second table
    // keeps its y and sits at x equal to the new page width.
    scrollView_->setFrame(ui::Rect(0, kSectionPickerHeight + 2 * kSectionPickerMargin, width,
                                   view()->frame().height() - kPagesShortening - host->pullUpBarHeight()));
    const ui::Rect pages = scrollView_->frame();
    kivelTableView_->setFrame(ui::Rect(pages.width(), kivelTableView_->frame().y(), pages.width(), pages.height()));
    tableView()->setFrame(ui::Rect(0, 0, width, pages.height()));
  });
}

double ArtistViewController::bottomLeftCornerForAdBanner() {
  const auto host = BaseScreenHost::current();
  // With a 460-high view and a 50-high pull-up bar the banner's bottom is 410 while TV is offered,
  // 460 otherwise.
  return view()->frame().height() - (host->isZarnTVLegit() ? host->pullUpBarHeight() : 0);
}

void ArtistViewController::adBannerDidDisplay(ui::Rect bannerFrame) {
  ui::Rect frame = kivelTableView_->frame();
  // Only the second page is shortened: a 400-high scroll view and a 50-high banner leave 350.
  frame.size.height = scrollView_->frame().height() - bannerFrame.height();
  kivelTableView_->setFrame(frame);
}

double ArtistViewController::topInsetAfterReloadAction() { return filterBar_->topInsetAfterReload(); }

void ArtistViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // The pull-to-reload header is passed only while refresh is enabled, otherwise null.
  filterBar_->didScroll(enableRefresh() ? pullToReloadHeaderView().get() : nullptr, checkForRefresh(),
                        scrollView.contentOffset().y);
}

void ArtistViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
  ZarnBaseListViewController::scrollViewDidEndDragging(scrollView, willDecelerate);
  filterBar_->didEndDragging(enableRefresh() ? pullToReloadHeaderView().get() : nullptr, scrollView);
}

void ArtistViewController::sortOrderChosen(const SortOption& option) {
  auto& analytics = AnalyticsManager::defaultManager();
  // Values other than these two refresh the list without logging anything; the second choice logs
  // the most-liked event.
  if (option.value == "MostViewedToday") {
    analytics.logBrowseArtistsMostViewedToday();
  } else if (option.value == "MostFavoritedThisMonth") {
    analytics.logBrowseArtistsMostLikedToday();
  }
  refreshData();
}

void ArtistViewController::genreChosen(const std::shared_ptr<Genre>& genre) {
  auto& analytics = AnalyticsManager::defaultManager();
  // A null genre stands for all genres.
  if (genre) {
    analytics.logBrowseArtistsGenre(genre->name());
  } else {
    analytics.logBrowseArtistsAllGenres();
  }
  refreshData();
}

std::optional<ns::URL> ArtistViewController::dataRequestUrl(const zarn::PageRequest& page) {
  const auto genre = filterBar_->genre();
  // Without a genre the key is left out; an address that does not parse gives nullopt.
  return ns::URL::parse(lists::artistListURL({.offset = static_cast<std::int64_t>(page.offset),
                                              .max = static_cast<std::int64_t>(page.max),
                                              .genreKey = genre ? genre->key() : std::nullopt,
                                              .order = filterBar_->order()}));
}

ZarnBaseListViewController::Item ArtistViewController::createItemFromApiData(const ns::Value& record) {
  // Each record of the reply becomes one artist item.
  return Artist::initFromDictionary(record);
}

std::shared_ptr<ui::TableViewCell> ArtistViewController::cellForDataItem(const Item& item, ui::TableView& table) {
  auto cell =
      std::dynamic_pointer_cast<zarn::ArtistCell>(table.dequeueReusableCellWithIdentifier(kArtistListCellIdentifier));
  if (!cell) cell = zarn::ArtistCell::create(ui::TableViewCellStyle::Subtitle, kArtistListCellIdentifier);
  cell->setEntity(item);
  // The placeholder shows until the remote picture arrives.
  zarn::setImageWithURL(cell->actualImageView(), zarn::urlOf(item->imageUrl()),
                        ui::Image::imageNamed("placeholder.png"));
  return cell;
}

void ArtistViewController::dataItemSelected(const Item& item) {
  const auto artist = std::dynamic_pointer_cast<Artist>(item);
  // Items that are not artists are ignored.
  if (!artist) return;
  auto page = ArtistDetailViewController::create();
  page->setArtist(artist);
  // Outside a navigation controller the detail page is created and then dropped.
  if (const auto nav = navigationController()) nav->pushViewController(page, true);
}

// The overlay covers the whole view until didFinishNetworkRequestForKivelEpisode hides it.
void ArtistViewController::willMakeNetworkRequestForKivelEpisode() { overlay_.show(*view()); }

void ArtistViewController::didFinishNetworkRequestForKivelEpisode() { overlay_.hide(); }

void ArtistViewController::playKivelPlaylist(const std::shared_ptr<Playlist>& playlist) {
  ns::log("The user selected to play a kivel playlist.");
  // Playback starts at the playlist's first video, index 0.
  zarn::navigator()->play(zarn::VideoPlayback::ofPlaylist(playlist, 0));
  if (const auto selected = kivelTableView_->indexPathForSelectedRow()) {
    // The tapped row is deselected with animation so it does not stay highlighted after playback
    // starts.
    kivelTableView_->deselectRowAtIndexPath(*selected, true);
  }
}
