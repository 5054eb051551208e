/*
 * Runs the search screen: look-ahead suggestions fill the search display controller's table while
 * the user types, and a submitted term sends one video page request and one artist page request
 * together after a delay. Results show in an All tab (two sections, each a header, a capped list
 * and a more row) and in Videos and Artists tabs that page through a more row. savedSearchTerm_ is
 * written by the typing handler and read by submit, every page request and the section headers.
 * videos_ and artists_ keep the paging state. lookaheadRequests_ and searchRequests_ hold requests
 * so that a newer term can cancel replies that no longer count.
 */
#include "Classes/browse/SearchViewController.h"

#include <algorithm>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/api/CatalogueRequests.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/browse/ArtistDetailViewController.h"
#include "Classes/interface/RemoteImage.h"
#include "Classes/model/Artist.h"
#include "Classes/model/FormatText.h"
#include "Classes/model/OptionalUrl.h"
#include "Classes/model/Video.h"
#include "Classes/playliststore/ZMPlaylistManagerUIHelper.h"
#include "Classes/screens/BaseScreenHost.h"
#include "Classes/session/ZarnTestUser.h"
#include "Classes/shell/ArtistCell.h"
#include "Classes/shell/GetMoreCell.h"
#include "Classes/shell/LookaheadSearchCell.h"
#include "Classes/shell/Navigator.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TextCase.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

namespace {

using zarn::localizedFormat;
using zarn::urlOf;

using search::Kind;

// White space and line breaks at both ends go.
std::string trimmed(std::string_view text) {
  // A text of only blanks gives an empty string, and "  rock \n" gives "rock".
  constexpr std::string_view kBlank = " \t\n\r\v\f";
  const auto first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kBlank) - first + 1));
}

// The rows still to load, at most a page; a total below what is loaded counts as a page.
std::int64_t stillToLoad(std::int64_t total, std::size_t loaded) {
  // With total 57 and 50 loaded this is 7; with 120 and 50 it is min(70, kPageSize); with 40 and
  // 50 the negative remainder gives kPageSize.
  const std::int64_t left = total - static_cast<std::int64_t>(loaded);
  return left < 0 ? SearchViewController::kPageSize : std::min(left, SearchViewController::kPageSize);
}

}  // namespace

int SearchViewController::selectedTab() const {
  // Before initToolbarItems has made the control, the All tab is assumed.
  return segmentedControl_ ? segmentedControl_->selectedSegmentIndex() : kTabAll;
}

bool SearchViewController::isSuggestionTable(const ui::TableView& table) const {
  // The screen is data source and delegate of both tables, so every table method first tells the
  // suggestion table apart from the results table by identity.
  return searchController_ && &table == searchController_->searchResultsTableView().get();
}

std::size_t SearchViewController::loadedCount(Kind kind) const {
  return kind == Kind::Videos ? videos_.itemCount() : artists_.itemCount();
}

std::int64_t SearchViewController::totalOf(Kind kind) const {
  return kind == Kind::Videos ? videoTotalResults() : artistTotalResults();
}

std::int64_t SearchViewController::videoTotalResults() const {
  // A list with no total yet counts as 0 results.
  return static_cast<std::int64_t>(videos_.total().value_or(0));
}

std::int64_t SearchViewController::artistTotalResults() const {
  return static_cast<std::int64_t>(artists_.total().value_or(0));
}

std::int64_t SearchViewController::allTabResults(Kind kind) const {
  // The All tab shows the smallest of the cap, the total and what is loaded. With nothing loaded
  // this is 0, and the section then has no rows.
  return std::min({kAllTabResults, totalOf(kind), static_cast<std::int64_t>(loadedCount(kind))});
}

// ----- Set-up ----------------------------------------------------------------------------------------

void SearchViewController::initVariables() {
  ZarnBaseViewController::initVariables();
  // Load-more is enabled so that each list reports a more row and hands out page requests from
  // loadMorePressed.
  videos_.setEnableLoadMore(true);
  artists_.setEnableLoadMore(true);
}

void SearchViewController::viewDidLoad() {
  // The title is set first because initSearchBar also uses it as the search bar's placeholder.
  setTitle(ns::localizedString("Search_Title"));
  ZarnBaseViewController::viewDidLoad();
  initToolbarItems();
  initSearchBar();
  customizeBackButtonAppearance();
}

void SearchViewController::initToolbarItems() {
  // The segment order must match the kTab constants, since selectedTab compares the selected index
  // with them.
  segmentedControl_ = ui::SegmentedControl::create({ns::localizedString("Search_Header_AllTab"),
                                                    ns::localizedString("Search_Header_VideosTab"),
                                                    ns::localizedString("Search_Header_ArtistsTab")});
  segmentedControl_->setTintColor(ui::Color::darkGrayColor());
  segmentedControl_->setSelectedSegmentIndex(kTabAll);
  segmentedControl_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
  segmentedControl_->setSegmentedControlStyle(ui::SegmentedControlStyle::Bar);
  segmentedControl_->setFrame({0, 0, 300, 30});
  // The control stays hidden until getResults shows it for the first submitted term.
  segmentedControl_->setHidden(true);
  segmentedControl_->addTarget(this, ns::bindWeak(weak_from_this(), &SearchViewController::tabChosen),
                               ui::ControlEventValueChanged);
  navigationItem()->setTitleView(segmentedControl_);
}

void SearchViewController::initSearchBar() {
  recommendedKeywords_.clear();
  // The bar and controller are made only once. A later call reuses them and only reapplies their
  // look and the saved state.
  if (!searchBar_) {
    searchBar_ = ui::SearchBar::create({0, 0, tableView()->bounds().width(), kSearchBarHeight});
    // The screen is contents controller, delegate and results data source, so the results-table
    // calls below also serve the suggestion table.
    searchController_ = ui::SearchDisplayController::create(searchBar_, shared_from_this());
    const auto self = ns::weakFrom(this);
    searchBar_->setDelegate(self);
    searchController_->setDelegate(self);
    searchController_->setSearchResultsDataSource(self);
    searchController_->setSearchResultsDelegate(self);
  }
  tableView()->setTableHeaderView(searchBar_);
  searchBar_->searchField()->setKeyboardAppearance(ui::KeyboardAppearance::Alert);
  searchBar_->setBarStyle(ui::BarStyle::Black);
  searchController_->setActive(true);
  searchBar_->setPlaceholder(title());
  // When viewDidDisappear left a term, its active state, scope and text are restored, and then the
  // term is dropped.
  if (savedSearchTerm_ && !savedSearchTerm_->empty()) {
    searchController_->setActive(searchWasActive_);
    searchBar_->setSelectedScopeButtonIndex(savedScopeButtonIndex_);
    searchBar_->setText(*savedSearchTerm_);
    savedSearchTerm_.reset();
  }
}

// ----- Lifecycle -------------------------------------------------------------------------------------

void SearchViewController::viewWillAppear(bool animated) {
  auto& analytics = AnalyticsManager::defaultManager();
  analytics.logOpen("search");
  analytics.logOpenSearch();
  ZarnBaseViewController::viewWillAppear(animated);
  // The keyboard comes up after kFocusDelay only when no term is kept. The weak capture skips this
  // if the screen is gone by then.
  if (!savedSearchTerm_ || savedSearchTerm_->empty()) {
    focusTimer_ = ns::Timer::scheduledTimer(kFocusDelay, false, [weak = ns::weakFrom(this)](ns::Timer&) {
      if (auto screen = weak.lock()) screen->searchBar_->becomeFirstResponder();
    });
  }
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
  // The table frame is adjusted now, the same way as when the notification arrives.
  onZarnTVBecomeLegit(nullptr);
}

void SearchViewController::viewDidDisappear(bool animated) {
  ZarnBaseViewController::viewDidDisappear(animated);
  // These values are read back by initSearchBar when the view shows again.
  searchWasActive_ = searchController_ && searchController_->isActive();
  savedScopeButtonIndex_ = searchBar_ ? searchBar_->selectedScopeButtonIndex() : 0;
}

void SearchViewController::viewDidUnload() {
  ZarnBaseViewController::viewDidUnload();
  recommendedKeywords_.clear();
  // The next viewDidLoad makes a new control in initToolbarItems.
  segmentedControl_.reset();
}

void SearchViewController::onZarnTVBecomeLegit(const ns::Notification*) {
  ui::View::animateWithDuration(kTVBarAdjustmentDuration, [weak = ns::weakFrom(this)] {
    const auto screen = weak.lock();
    const auto host = BaseScreenHost::current();
    // The frame changes only while the host reports the TV bar legit. For example, a 480 pt screen
    // less the status bar, the navigation bar and a pull-up bar gives the table's height.
    if (!screen || !host->isZarnTVLegit()) return;
    const double height =
        ui::Screen::mainScreen()->bounds().height() - kStatusBarHeight - kNavigationBarHeight - host->pullUpBarHeight();
    screen->tableView()->setFrame(ui::Rect(0, 0, screen->view()->frame().width(), height));
  });
}

// ----- Look-ahead --------------------------------------------------------------------------------------

bool SearchViewController::searchDisplayControllerShouldReloadTableForSearchString(
    ui::SearchDisplayController& controller, const std::string& searchString) {
  // The term is lowercased, then trimmed, and kept even when empty, so a submit that follows sees
  // the empty term and sends nothing.
  const std::string term = trimmed(ns::lowercased(searchString));
  savedSearchTerm_ = term;
  // A reply for an earlier text no longer counts.
  lookaheadRequests_.cancelAll();
  // An empty term clears the suggestions at once, without a request.
  if (term.empty()) {
    recommendedKeywords_.clear();
    controller.searchResultsTableView()->reloadData();
    return false;
  }
  // When no request can be made, nothing is sent and the earlier suggestions stay on screen.
  if (const auto request = search::lookahead(term)) {
    const auto weak = ns::weakFrom(this);
    lookaheadRequests_.hold(
        request->startAsyncWithCompletion(ns::bindWeak(weak, &SearchViewController::lookaheadArrived),
                                          ns::bindWeak(weak, &SearchViewController::lookaheadFailed)));
  }
  // Always false: the suggestion table reloads only when a reply or failure arrives, through
  // renderSearchResult.
  return false;
}

void SearchViewController::lookaheadArrived(const ns::Value& result) {
  // The new suggestions replace the old list whole.
  recommendedKeywords_ = search::suggestionsOf(result);
  renderSearchResult();
}

void SearchViewController::lookaheadFailed(const zarn::Error&) {
  // A failed look-ahead empties the list rather than leaving suggestions for an older text.
  recommendedKeywords_.clear();
  renderSearchResult();
}

void SearchViewController::renderSearchResult() {
  if (searchController_) searchController_->searchResultsTableView()->reloadData();
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
}

void SearchViewController::searchDisplayControllerDidShowSearchResultsTableView(ui::SearchDisplayController&,
                                                                                ui::TableView& table) {
  const ui::Rect frame = table.frame();
  const ui::Size size = tableView()->frame().size;
  // The suggestion table keeps its origin but takes the main table's size.
  table.setFrame(ui::Rect(frame.x(), frame.y(), size.width, size.height));
}

// ----- Submitting ------------------------------------------------------------------------------------

void SearchViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
  // The term comes from savedSearchTerm_, not from the bar. An empty term keeps search mode active
  // and sends nothing.
  const std::string term = savedSearchTerm_.value_or("");
  if (term.empty()) {
    searchController_->setActive(true);
    return;
  }
  // A term that matches the test-user secret ends the submit here, before analytics and any
  // request.
  if (ZarnTestUser::defaultTestUser().registerIfUsingSearchSecret(term)) return;
  // The suggestions on display stand for both counts: the result requests are not sent yet.
  const auto suggestions = static_cast<std::uint32_t>(recommendedKeywords_.size());
  AnalyticsManager::defaultManager().logSearchResultClickForSearchTerm(bar.text(), term, suggestions, suggestions);
  // The prefix check is ASCII case-insensitive because a chosen suggestion is only trimmed, not
  // lowercased. For example, "isrc:abc" plays code "abc".
  if (ns::asciiLowercased(term).starts_with("isrc:")) {
    playISRC(term.substr(5));
    return;
  }
  getResults();
}

void SearchViewController::suggestionSelected(std::size_t row) {
  // A row past the current suggestions is ignored.
  if (row >= recommendedKeywords_.size()) return;
  // The chosen suggestion then goes through the same submit path as a typed term.
  savedSearchTerm_ = trimmed(recommendedKeywords_[row]);
  AnalyticsManager::defaultManager().logSearchSuggestion();
  searchBarSearchButtonClicked(*searchBar_);
}

void SearchViewController::playISRC(const std::string& isrc) {
  // Nothing to fetch for an empty code: the term ends here, as a failed fetch would end it.
  if (isrc.empty()) return;
  // Held in searchRequests_, so the next search's cancelAll drops it. A failure is ignored.
  searchRequests_.hold(catalogue::video(isrc)->startAsyncWithCompletion(
      ns::bindWeak(weak_from_this(), &SearchViewController::isrcVideoArrived), [](const zarn::Error&) {}));
}

void SearchViewController::isrcVideoArrived(const ns::Value& result) {
  // A reply without a video record plays nothing.
  if (auto video = Video::initFromDictionary(result)) {
    zarn::navigator()->play(zarn::VideoPlayback::ofVideo(std::move(video), std::nullopt));
  }
}

void SearchViewController::searchBarCancelButtonClicked(ui::SearchBar& bar) {
  auto& analytics = AnalyticsManager::defaultManager();
  // Cancelling with text in the bar is logged as a failed search for that text.
  if (!bar.text().empty()) analytics.logSearchFailureForSearchTerm(bar.text());
  analytics.logSearchCancel();
  searchController_->setActive(false);
  if (const auto nav = navigationController()) {
    nav->setNavigationBarHidden(true, false);
    nav->popViewControllerAnimated(true);
  }
}

// ----- A new search ------------------------------------------------------------------------------------

void SearchViewController::getResults() {
  // An empty footer takes the place of the previous search's counter.
  tableView()->setTableFooterView(ui::View::create(ui::Rect()));
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(true);
  showLoadingOverlay();
  segmentedControl_->setHidden(false);
  // The pages are requested after kResultsDelay. The weak binding skips the load if the screen is
  // gone.
  resultsTimer_ = ns::Timer::scheduledTimer(kResultsDelay, false,
                                            ns::bindWeak(weak_from_this(), &SearchViewController::loadPageAsync));
}

void SearchViewController::showLoadingOverlay() {
  // Any earlier overlay is removed first, so two never stack.
  removeLoadingOverlay();
  // The overlay covers the table's frame and dims it with kOverlayAlpha. The indicator from
  // loadingView() is taken off again in removeLoadingOverlay.
  loadingOverlay_ = ui::View::create(tableView()->frame());
  loadingOverlay_->setBackgroundColor(ui::Color::blackColor().withAlpha(kOverlayAlpha));
  const auto indicator = loadingView();
  indicator->setCenter(kLoadingViewCenter);
  loadingOverlay_->addSubview(indicator);
  indicator->startAnimating();
  view()->addSubview(loadingOverlay_);
}

void SearchViewController::removeLoadingOverlay() {
  if (!loadingOverlay_) return;
  loadingView()->stopAnimating();
  loadingView()->removeFromSuperview();
  loadingOverlay_->removeFromSuperview();
  loadingOverlay_.reset();
}

void SearchViewController::loadPageAsync() {
  // The replies of the search before no longer count; the totals stay until the new ones come.
  searchRequests_.cancelAll();
  // Both kinds are sent together, each with the first page its list's refreshData hands out.
  sendPage(Kind::Videos, videos_.refreshData());
  sendPage(Kind::Artists, artists_.refreshData());
  AnalyticsManager::defaultManager().logEventWithParameters(
      "search", {{"term", savedSearchTerm_.value_or("")}, {"type", "global"}});
}

void SearchViewController::loadVideoSearchResultAsync() {
  // An empty result from loadMorePressed means no page is to be loaded, so nothing is sent.
  if (const auto page = videos_.loadMorePressed()) sendPage(Kind::Videos, *page);
}

void SearchViewController::loadArtistSearchResultAsync() {
  if (const auto page = artists_.loadMorePressed()) sendPage(Kind::Artists, *page);
}

void SearchViewController::sendPage(Kind kind, const zarn::PageRequest& page) {
  // The term is read at send time, so later pages use the current savedSearchTerm_.
  const auto request = search::page(kind, savedSearchTerm_.value_or(""), static_cast<std::int64_t>(page.offset),
                                    static_cast<std::int64_t>(page.max));
  // Without a request the page goes down the failure path, so the list and pageEnded finish it as
  // they would a failed reply.
  if (!request) {
    pageFailed(kind, page, ZMRequest::errorForCode(0, "no search URL"));
    return;
  }
  const auto weak = ns::weakFrom(this);
  // Kind and page are bound into both callbacks so each reply reaches its own list.
  searchRequests_.hold(
      request->startAsyncWithCompletion(ns::bindWeak(weak, &SearchViewController::pageArrived, kind, page),
                                        ns::bindWeak(weak, &SearchViewController::pageFailed, kind, page)));
}

void SearchViewController::pageArrived(Kind kind, zarn::PageRequest page, const ns::Value& reply) {
  // recordCount counts the raw records, including any that make no entity. A negative total is
  // clamped to 0 below.
  const ns::Value* records = reply.is_object() ? ns::member(reply, "result") : nullptr;
  const std::size_t recordCount = records && records->is_array() ? records->size() : 0;
  if (kind == Kind::Videos) {
    auto made = search::videoPageOf(reply);
    videos_.pageArrived(page, recordCount, std::move(made.items),
                        static_cast<std::size_t>(std::max<std::int64_t>(0, made.total)));
  } else {
    auto made = search::artistPageOf(reply);
    artists_.pageArrived(page, recordCount, std::move(made.items),
                         static_cast<std::size_t>(std::max<std::int64_t>(0, made.total)));
  }
  pageEnded();
}

void SearchViewController::pageFailed(Kind kind, zarn::PageRequest page, const zarn::Error& error) {
  if (kind == Kind::Videos) {
    videos_.pageFailed(page);
  } else {
    artists_.pageFailed(page);
    ns::log("Request failed: " + error.localizedDescription().value_or(""));
  }
  pageEnded();
}

void SearchViewController::pageEnded() {
  // Rendering waits for both kinds. If the video reply comes while artists are in flight, this
  // returns, and the artist reply then renders.
  if (videos_.inFlight() || artists_.inFlight()) return;
  pageDidFinishLoading();
}

void SearchViewController::tabChosen() {
  // Changing tabs also redraws the footer and reloads, through pageDidFinishLoading.
  scrollResultsToTop();
  pageDidFinishLoading();
}

// A tab opens at its top: the offset another tab was scrolled to can lie past this one's rows.
void SearchViewController::scrollResultsToTop() {
  tableView()->setContentOffset({tableView()->contentOffset().x, tableView()->minimumContentOffset().y});
}

void SearchViewController::pageDidFinishLoading() {
  removeLoadingOverlay();
  auto& analytics = AnalyticsManager::defaultManager();
  // On a single tab the counter footer shows once everything is loaded (57 of 57 gives "57
  // Results"); otherwise the footer is empty and the more row stands instead. On the All tab it
  // shows only when both lists are empty.
  switch (selectedTab()) {
    case kTabVideos:
      analytics.logSearchShowAllVideos();
      if (static_cast<std::int64_t>(videos_.itemCount()) == videoTotalResults()) {
        renderCounterFooter();
      } else {
        renderEmptyTableFooter();
      }
      break;
    case kTabArtists:
      analytics.logSearchShowAllArtists();
      if (static_cast<std::int64_t>(artists_.itemCount()) == artistTotalResults()) {
        renderCounterFooter();
      } else {
        renderEmptyTableFooter();
      }
      break;
    default:
      if (videos_.itemCount() == 0 && artists_.itemCount() == 0) {
        renderCounterFooter();
      } else {
        renderEmptyTableFooter();
      }
      break;
  }
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
  // Leaving search mode brings the results table to the front instead of the suggestions.
  if (searchController_) searchController_->setActive(false);
  tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  onZarnTVBecomeLegit(nullptr);
  animateReload();
  // An ad request is made only when a banner exists, and its context is stored.
  if (adBanner()) {
    setFwContext(FreeWheelAdManager::sharedInstance().submitAdRequestForBannerWithSSID(kBannerSiteSection,
                                                                                       shared_from_this(), nullptr));
  }
}

void SearchViewController::renderCounterFooter() {
  // On the All tab rowCount is 0, which gives the no-result text there.
  const int count = rowCount();
  auto footer = ui::View::create({0, 0, 320, kFooterHeight});
  auto label = ui::Label::create({0, 0, 320, kFooterHeight});
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setTextColor(ui::Color::whiteColor());
  label->setFont(ui::Font::systemFontOfSize(13));
  if (count == 1) {
    label->setText(ns::localizedString("1 Result"));
  } else if (count > 1) {
    label->setText(localizedFormat("%d Results", {static_cast<std::int64_t>(count)}));
  } else {
    label->setText(ns::localizedString("Search_no_result"));
  }
  footer->addSubview(label);
  tableView()->setTableFooterView(footer);
}

int SearchViewController::rowCount() const {
  // The All tab counts 0 because its counter footer is shown only when both lists are empty.
  switch (selectedTab()) {
    case kTabVideos:
      return static_cast<int>(videos_.itemCount());
    case kTabArtists:
      return static_cast<int>(artists_.itemCount());
    default:
      return 0;
  }
}

// ----- Tables ------------------------------------------------------------------------------------------

int SearchViewController::numberOfSectionsInTableView(ui::TableView&) {
  // While search mode is active, both tables get one section.
  if (searchController_ && searchController_->isActive()) return 1;
  return selectedTab() == kTabAll ? 2 : 1;
}

int SearchViewController::tableViewNumberOfRowsInSection(ui::TableView& table, int section) {
  if (isSuggestionTable(table)) return static_cast<int>(recommendedKeywords_.size());
  switch (selectedTab()) {
    case kTabVideos:
      return static_cast<int>(videos_.rowCount());
    case kTabArtists:
      return static_cast<int>(artists_.rowCount());
    default: {
      if (searchController_ && searchController_->isActive()) return 0;
      const auto shown = allTabResults(section == 0 ? Kind::Videos : Kind::Artists);
      // The two extra rows are the header and the more row. With 3 shown results the section has 5
      // rows; with 0 it has none.
      return shown > 0 ? static_cast<int>(shown) + 2 : 0;
    }
  }
}

std::shared_ptr<ui::TableViewCell> SearchViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                        const ui::IndexPath& path) {
  if (isSuggestionTable(table)) return suggestionCell(table, path);
  const auto row = static_cast<std::size_t>(path.row);
  switch (selectedTab()) {
    case kTabVideos:
      return videos_.isMoreRow(row) ? moreCell(table, Kind::Videos, false) : resultCell(table, Kind::Videos, row);
    case kTabArtists:
      return artists_.isMoreRow(row) ? moreCell(table, Kind::Artists, false) : resultCell(table, Kind::Artists, row);
    default: {
      const Kind kind = path.section == 0 ? Kind::Videos : Kind::Artists;
      const auto shown = static_cast<std::size_t>(allTabResults(kind));
      // The All-tab row map is: row 0 is the header, rows 1 to shown are results at row - 1, and
      // the row after them is the more row. With 3 shown, row 2 is result 1 and row 4 is the more
      // row.
      if (row == 0) return headerCell(table, kind);
      if (row <= shown) return resultCell(table, kind, row - 1);
      return moreCell(table, kind, true);
    }
  }
}

std::shared_ptr<ui::TableViewCell> SearchViewController::suggestionCell(ui::TableView& table,
                                                                        const ui::IndexPath& path) {
  auto cell = table.dequeueReusableCellWithIdentifier("LookaheadCell");
  if (!cell) cell = zarn::LookaheadSearchCell::create(ui::TableViewCellStyle::Default, "LookaheadCell");
  const auto row = static_cast<std::size_t>(path.row);
  // A row past the list, which can shrink between the count and the cell, gets empty text.
  cell->textLabel()->setText(row < recommendedKeywords_.size() ? recommendedKeywords_[row] : std::string());
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  return cell;
}

std::shared_ptr<ui::TableViewCell> SearchViewController::resultCell(ui::TableView& table, Kind kind,
                                                                    std::size_t index) {
  if (kind == Kind::Videos) {
    auto cell = std::dynamic_pointer_cast<zarn::VideoCell>(table.dequeueReusableCellWithIdentifier("VideoCell"));
    if (!cell) cell = zarn::VideoCell::create(ui::TableViewCellStyle::Subtitle, "VideoCell");
    // The delegate receives the cell's add-to-playlist presses, handled by
    // videoCellAddToPlaylistPressed.
    cell->setDelegate(ns::weakFrom(this));
    const auto& items = *videos_.data();
    if (index < items.size()) {
      cell->setEntity(items[index]);
      zarn::setImageWithURL(cell->imageView(), urlOf(items[index]->imageUrl()),
                            ui::Image::imageNamed("placeholder.png"));
    }
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<zarn::ArtistCell>(table.dequeueReusableCellWithIdentifier("ArtistCell"));
  if (!cell) cell = zarn::ArtistCell::create(ui::TableViewCellStyle::Subtitle, "ArtistCell");
  const auto& items = *artists_.data();
  if (index < items.size()) {
    cell->setEntity(items[index]);
    zarn::setImageWithURL(cell->imageView(), urlOf(items[index]->imageUrl()), ui::Image::imageNamed("placeholder.png"));
  }
  return cell;
}

std::shared_ptr<ui::TableViewCell> SearchViewController::moreCell(ui::TableView& table, Kind kind, bool allTab) {
  auto cell = std::dynamic_pointer_cast<zarn::GetMoreCell>(table.dequeueReusableCellWithIdentifier("GetMoreCell"));
  if (!cell) cell = zarn::GetMoreCell::create(ui::TableViewCellStyle::Default, "GetMoreCell");
  const std::int64_t total = totalOf(kind);
  const std::size_t loaded = loadedCount(kind);
  const bool videos = kind == Kind::Videos;
  // The All-tab more row offers what remains to load and "showing shown of total". Its spinner
  // never runs, because a tap there switches tabs instead of loading.
  if (allTab) {
    cell->countLabel()->setText(localizedFormat(videos ? "Search_Header_ShowAllVideos" : "Search_Header_ShowAllArtists",
                                                {stillToLoad(total, loaded)}));
    cell->countDetailLabel()->setText(localizedFormat("Search_ShowingLabel", {allTabResults(kind), total}));
    cell->activityIndicator()->stopAnimating();
    return cell;
  }
  cell->countLabel()->setText(localizedFormat("Search_ShowMoreLabel", {stillToLoad(total, loaded)}));
  cell->countDetailLabel()->setText(localizedFormat("Search_ShowingLabel", {static_cast<std::int64_t>(loaded), total}));
  // The spinner follows the list's more-row state, so a reused or redrawn cell shows an active
  // load correctly.
  const bool loading = (videos ? videos_.moreRow() : artists_.moreRow()) == zarn::MoreRow::Loading;
  if (loading) {
    cell->activityIndicator()->startAnimating();
  } else {
    cell->activityIndicator()->stopAnimating();
  }
  return cell;
}

std::shared_ptr<ui::TableViewCell> SearchViewController::headerCell(ui::TableView& table, Kind kind) {
  auto cell = table.dequeueReusableCellWithIdentifier("HeaderCell");
  if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "HeaderCell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // A new background and label are built on each call and replace the cell's background view,
  // reused cells included.
  auto background = ui::ImageView::create({0, 0, 320, 50});
  background->setImage(ui::Image::imageNamed("playlist-detail-bg@2x.png"));
  auto label = ui::Label::create({0, 0, 320, 25});
  label->setFont(ui::Font::boldSystemFontOfSize(15));
  label->setTextColor(ui::Color::whiteColor());
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setText(localizedFormat(kind == Kind::Videos ? "Search_Header_VideoResults" : "Search_Header_ArtistResults",
                                 {savedSearchTerm_.value_or("")}));
  background->addSubview(label);
  cell->setBackgroundView(background);
  return cell;
}

std::optional<double> SearchViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                             const ui::IndexPath& path) {
  if (isSuggestionTable(table)) return kSuggestionRowHeight;
  const auto row = static_cast<std::size_t>(path.row);
  switch (selectedTab()) {
    case kTabVideos:
      return videos_.isMoreRow(row) ? kMoreRowHeight : kRowHeight;
    case kTabArtists:
      return artists_.isMoreRow(row) ? kMoreRowHeight : kRowHeight;
    default: {
      // Heights follow the same All-tab row map as the cells.
      const auto shown = static_cast<std::size_t>(allTabResults(path.section == 0 ? Kind::Videos : Kind::Artists));
      if (row == 0) return kHeaderRowHeight;
      return row <= shown ? kRowHeight : kMoreRowHeight;
    }
  }
}

void SearchViewController::tableViewWillDisplayCell(ui::TableView& table, ui::TableViewCell& cell,
                                                    const ui::IndexPath&) {
  // Suggestion rows are given a white background.
  if (isSuggestionTable(table)) cell.setBackgroundColor(ui::Color::whiteColor());
}

void SearchViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  const auto row = static_cast<std::size_t>(path.row);
  if (isSuggestionTable(table)) {
    suggestionSelected(row);
    return;
  }
  switch (selectedTab()) {
    case kTabVideos:
      if (videos_.isMoreRow(row)) {
        loadMore(Kind::Videos, table, path);
      } else {
        loadVideo(row);
      }
      return;
    case kTabArtists:
      if (artists_.isMoreRow(row)) {
        loadMore(Kind::Artists, table, path);
      } else {
        loadArtist(row);
      }
      return;
    default: {
      const Kind kind = path.section == 0 ? Kind::Videos : Kind::Artists;
      const auto shown = static_cast<std::size_t>(allTabResults(kind));
      // Taps on the header row do nothing.
      if (row == 0) return;
      if (row <= shown) {
        kind == Kind::Videos ? loadVideo(row - 1) : loadArtist(row - 1);
        return;
      }
      // Set from code, the index sends no value-changed: the footer stays and nothing is reported.
      segmentedControl_->setSelectedSegmentIndex(kind == Kind::Videos ? kTabVideos : kTabArtists);
      scrollResultsToTop();
      animateReload();
    }
  }
}

void SearchViewController::loadMore(Kind kind, ui::TableView& table, const ui::IndexPath& path) {
  const auto page = kind == Kind::Videos ? videos_.loadMorePressed() : artists_.loadMorePressed();
  // Without a page to load, nothing is sent and no spinner starts.
  if (!page) return;
  // The spinner starts on the visible cell at once, and moreCell keeps it spinning while the
  // list's state stays Loading.
  if (const auto cell = std::dynamic_pointer_cast<zarn::GetMoreCell>(table.cellForRowAtIndexPath(path))) {
    cell->activityIndicator()->startAnimating();
  }
  sendPage(kind, *page);
}

// ----- Opening results -----------------------------------------------------------------------------------

void SearchViewController::loadVideo(std::size_t index) {
  // An index past the loaded videos opens nothing.
  if (index >= videos_.itemCount()) return;
  AnalyticsManager::defaultManager().setWatchBreadcrumbSource("Search");
  zarn::navigator()->play(zarn::VideoPlayback::ofVideo((*videos_.data())[index], zarn::kSessionByVideo));
}

void SearchViewController::loadArtist(std::size_t index) {
  // An index past the loaded artists opens nothing.
  if (index >= artists_.itemCount()) return;
  AnalyticsManager::defaultManager().setWatchBreadcrumbSource("Search");
  auto page = ArtistDetailViewController::create();
  page->setArtist((*artists_.data())[index]);
  // The artist page is pushed only when the screen sits in a navigation controller.
  if (const auto nav = navigationController()) nav->pushViewController(page, true);
}

void SearchViewController::videoCellAddToPlaylistPressed(zarn::VideoCell& cell) {
  AnalyticsManager::defaultManager().logSearchAddToPlaylist();
  // The cell's entity is cast to Video before it is handed to the playlist picker.
  zarn::ZMPlaylistManagerUIHelper::sharedHelper().showPlaylistPickerForVideo(
      std::dynamic_pointer_cast<Video>(cell.entity()), view());
}
