#pragma once
// The artists found in the device's music library (menu entry 5): one row per matched artist, in
// alphabetical sections with a white side index when the list is long, each row opening the
// artist's page through the navigator. While the matcher checks the library a full-screen
// progress page shows, for at least 4.0 s (2.0 s for a refresh) from the start of a check; with
// nothing to list, a page says why, and when the user switched matching off it offers the switch
// that turns it on again. Pull-to-reload asks the matcher for a full rescan. What shows is
// MatchesViewModel.h's decision. Main thread only.
//
// The screen follows the launch's matcher (MusicLibraryMatcherHolder.h) and asks for it whenever
// it has none: a screen made before the matcher existed takes it at the matcher's first status
// change, or at its next appearance.

#include <memory>
#include <optional>
#include <string>

#include "Classes/playlists/MatchesViewModel.h"
#include "Classes/screens/ZarnBaseViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

class MusicLibraryMatcher;

class MatchesViewController : public ZarnBaseViewController {
public:
  static constexpr double kSplashSeconds = 4.0;
  static constexpr double kRefreshSplashSeconds = 2.0;
  static constexpr double kHeaderHeight = 40;
  static constexpr double kFooterHeight = 36;
  static constexpr const char* kArtistCellIdentifier = "ArtistMatchedCell";

  static std::shared_ptr<MatchesViewController> create() { return std::make_shared<MatchesViewController>(); }

  // The matcher followed; asks the holder when there is none.
  std::shared_ptr<MusicLibraryMatcher> libraryMatcher();
  // Follows `matcher`'s two notifications (nothing when it is the one followed already).
  void setLibraryMatcher(std::shared_ptr<MusicLibraryMatcher> matcher);
  bool shouldShowMatchSplash() const { return matchSplashTimer_.isValid(); }
  // What the screen shows now.
  zarn::MatchesView currentView();
  std::shared_ptr<ui::Label> loadingTableSectionHeader() const { return loadingTableSectionHeader_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidUnload() override;
  std::optional<std::string> analyticsName() override { return "Matches"; }
  void pullDownToReloadAction() override;
  void animateReload() override;
  void renderCounterFooter() override;

  void searchButtonPressed();
  // The disabled page's switch.
  void enableButtonPressed();

  int numberOfSectionsInTableView(ui::TableView& table) override;
  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView& table) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, int section) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

private:
  void onMusicLibraryMatcherStatusChanged();
  void onMusicLibraryMatcherRequestsStarting();
  void matchSplashViewTimerTimeout();
  void pullDownToReloadActionFinished();
  // Follows the first matcher that reports while the screen has none.
  void awaitMatcher();
  // The artist a row shows: its position in the matched list, or none past its end.
  std::shared_ptr<Artist> artistAt(const ui::IndexPath& path);
  std::shared_ptr<ui::TableViewCell> fullScreenCell(const zarn::MatchesView& shown);
  std::shared_ptr<ui::View> makeDisabledSwitchView();

  std::shared_ptr<MusicLibraryMatcher> libraryMatcher_;
  ns::TimerHandle matchSplashTimer_;
  std::shared_ptr<ui::Label> loadingTableSectionHeader_;
  ns::ObserverToken statusObserver_;
  ns::ObserverToken requestsObserver_;
  ns::ObserverToken firstMatcherObserver_;
};
