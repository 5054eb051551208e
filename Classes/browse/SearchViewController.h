#pragma once
// The search screen. A search bar heads the result table, with a search display controller over
// the screen: while the person types, the look-ahead suggestions of the term (the text
// lower-cased and trimmed) show in the display controller's table; a submitted term asks for the
// first 25 videos and the first 25 artists at once and, once both have answered, shows them under
// three tabs in the navigation bar: All (per kind a header row, at most five results and a
// show-all row), Videos and Artists (every result loaded, and a row that loads 25 more).
//
// A tapped video plays in a new player by video (session type 100); a tapped artist's page is
// pushed. The debug term goes to the debug store and starts nothing; a term beginning "isrc:"
// plays the video with the rest of the term as its ISRC (alone, with no session type).
//
// Replies that no longer matter are dropped: only the latest text's suggestions show, a new
// search drops the replies of the one before, and each kind loads one page at a time (the page
// state of a kind is a zarn::PagedList). Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/api/RequestScope.h"
#include "Classes/api/ZarnError.h"
#include "Classes/browse/SearchRequests.h"
#include "Classes/screens/PagedList.h"
#include "Classes/screens/ZarnBaseViewController.h"
#include "Classes/shell/VideoCell.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/ValueControls.h"

class Artist;
class Video;

class SearchViewController : public ZarnBaseViewController,
                             public ui::SearchBarDelegate,
                             public ui::SearchDisplayDelegate,
                             public zarn::VideoCellDelegate {
public:
  static constexpr int kTabAll = 0;
  static constexpr int kTabVideos = 1;
  static constexpr int kTabArtists = 2;
  static constexpr std::int64_t kPageSize = 25;
  static constexpr std::int64_t kAllTabResults = 5;
  static constexpr double kSuggestionRowHeight = 40;
  static constexpr double kHeaderRowHeight = 30;
  static constexpr double kSearchBarHeight = 44;
  static constexpr double kFooterHeight = 36;
  static constexpr double kOverlayAlpha = 0.8;
  static constexpr double kResultsDelay = 0.1;
  static constexpr double kFocusDelay = 0.5;
  static constexpr const char* kBannerSiteSection = "iphone_videobrowse";

  SearchViewController() = default;
  static std::shared_ptr<SearchViewController> create() { return std::make_shared<SearchViewController>(); }

  // State.
  const std::shared_ptr<ui::SegmentedControl>& segmentedControl() const { return segmentedControl_; }
  const std::vector<std::string>& recommendedKeywords() const { return recommendedKeywords_; }
  const std::optional<std::string>& savedSearchTerm() const { return savedSearchTerm_; }
  const zarn::PagedList<std::shared_ptr<Video>>& videoResults() const { return videos_; }
  const zarn::PagedList<std::shared_ptr<Artist>>& artistResults() const { return artists_; }
  // The totals the service gave last (0 before any reply, or when a reply gave none).
  std::int64_t videoTotalResults() const;
  std::int64_t artistTotalResults() const;
  const std::shared_ptr<ui::SearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<ui::SearchDisplayController>& searchController() const { return searchController_; }
  // The dark cover over the suggestions while a new search loads; null otherwise.
  const std::shared_ptr<ui::View>& loadingOverlay() const { return loadingOverlay_; }
  bool searchWasActive() const { return searchWasActive_; }
  int savedScopeButtonIndex() const { return savedScopeButtonIndex_; }

  // Lifecycle.
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewDidUnload() override;
  void initVariables() override;

  // A new search and its pages.
  void getResults();
  void loadPageAsync();
  void loadVideoSearchResultAsync();
  void loadArtistSearchResultAsync();
  // Both result requests have ended (and, after scrolling to the top, a tab chosen).
  void pageDidFinishLoading() override;
  void renderCounterFooter() override;
  // The results of the selected tab (0 on the All tab).
  int rowCount() const override;
  void onZarnTVBecomeLegit(const ns::Notification* notification) override;
  void loadVideo(std::size_t index);
  void loadArtist(std::size_t index);

  // The search bar and the display controller.
  bool searchDisplayControllerShouldReloadTableForSearchString(ui::SearchDisplayController& controller,
                                                               const std::string& searchString) override;
  void searchDisplayControllerDidShowSearchResultsTableView(ui::SearchDisplayController& controller,
                                                            ui::TableView& table) override;
  void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
  void searchBarCancelButtonClicked(ui::SearchBar& bar) override;

  // Both tables.
  int numberOfSectionsInTableView(ui::TableView& table) override;
  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void tableViewWillDisplayCell(ui::TableView& table, ui::TableViewCell& cell, const ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

  void videoCellAddToPlaylistPressed(zarn::VideoCell& cell) override;

private:
  int selectedTab() const;
  bool isSuggestionTable(const ui::TableView& table) const;
  // The rows of a kind on the All tab: the results shown (at most five, never more than loaded).
  std::int64_t allTabResults(search::Kind kind) const;
  std::size_t loadedCount(search::Kind kind) const;
  std::int64_t totalOf(search::Kind kind) const;

  void initToolbarItems();
  void initSearchBar();
  void lookaheadArrived(const ns::Value& result);
  void lookaheadFailed(const zarn::Error& error);
  void renderSearchResult();
  void suggestionSelected(std::size_t row);
  void playISRC(const std::string& isrc);
  void isrcVideoArrived(const ns::Value& result);
  void sendPage(search::Kind kind, const zarn::PageRequest& page);
  void pageArrived(search::Kind kind, zarn::PageRequest page, const ns::Value& reply);
  void pageFailed(search::Kind kind, zarn::PageRequest page, const zarn::Error& error);
  void pageEnded();
  // The tab control's choice: the chosen tab, from its top.
  void tabChosen();
  void scrollResultsToTop();
  void loadMore(search::Kind kind, ui::TableView& table, const ui::IndexPath& path);
  void showLoadingOverlay();
  void removeLoadingOverlay();

  std::shared_ptr<ui::TableViewCell> suggestionCell(ui::TableView& table, const ui::IndexPath& path);
  std::shared_ptr<ui::TableViewCell> resultCell(ui::TableView& table, search::Kind kind, std::size_t index);
  std::shared_ptr<ui::TableViewCell> moreCell(ui::TableView& table, search::Kind kind, bool allTab);
  std::shared_ptr<ui::TableViewCell> headerCell(ui::TableView& table, search::Kind kind);

  std::shared_ptr<ui::SegmentedControl> segmentedControl_;
  std::shared_ptr<ui::SearchBar> searchBar_;
  std::shared_ptr<ui::SearchDisplayController> searchController_;
  std::vector<std::string> recommendedKeywords_;
  std::optional<std::string> savedSearchTerm_;
  zarn::PagedList<std::shared_ptr<Video>> videos_{kPageSize};
  zarn::PagedList<std::shared_ptr<Artist>> artists_{kPageSize};
  std::shared_ptr<ui::View> loadingOverlay_;
  bool searchWasActive_ = false;
  int savedScopeButtonIndex_ = 0;
  // Only the latest text's suggestions count; a new search drops the replies of the one before.
  zarn::RequestScope lookaheadRequests_;
  zarn::RequestScope searchRequests_;
  ns::TimerHandle resultsTimer_;
  ns::TimerHandle focusTimer_;
};
