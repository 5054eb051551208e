/*
 * Drives the search screen inside a navigation controller against the local service: typing sends
 * lookahead requests for suggestions, and submitting sends the video and artist searches whose
 * results fill the All, Videos and Artists tabs. Tests check the requests sent, the rows, counters
 * and footers of each tab, the calls on the navigator double, and the analytics and usage events.
 * SetUp starts analytics, shows the screen and waits 500 ms for the bar to take the keyboard;
 * TearDown releases any held reply. Helpers either settle all network work or, while a reply is
 * held, leave it in flight.
 */
#include "Classes/browse/SearchViewController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/browse/ArtistDetailViewController.h"
#include "Classes/model/Artist.h"
#include "Classes/model/Video.h"
#include "Classes/shell/GetMoreCell.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TextCase.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "tests/browse/BrowseTestSupport.h"
#include "tests/support/NavigatorDouble.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;
using zarn::service::Fault;
using zarn::test::measuredEvents;
using zarn::test::queryValues;

constexpr const char* kLookahead = "/v1/lookahead.json";
constexpr const char* kVideos = "/v1/search/videos.json";
constexpr const char* kArtists = "/v1/search/artists.json";

class SearchScreenTest : public zarn::test::ScreenTest {
protected:
  void SetUp() override {
    // Analytics start before the screen appears, so the measured events checked below are recorded
    // from its first action.
    AnalyticsManager::defaultManager().startComScoreWithConnectionType3G("ZARN");
    nav = showInNavigation(screen);
    env.fastForwardBy(500ms);  // the bar takes the keyboard
  }
  void TearDown() override { transport->release(); }

  ui::SearchBar& bar() { return *screen->searchBar(); }
  // While a reply is held, the replies in flight are waited for one by one (runUntil), never all.
  void typeWithoutWaiting(const std::string& text) {
    focusField();
    bar().typeText(text);
  }
  void type(const std::string& text) {
    typeWithoutWaiting(text);
    settle();
  }
  // The bar heads the table: a person scrolls back up to it.
  void focusField() {
    // A focused bar is not tapped again.
    if (bar().isFirstResponder()) return;
    screen->tableView()->setContentOffset({0, 0});
    ASSERT_TRUE(bar().tapField());
  }
  void clearField() {
    focusField();
    bar().searchField()->clear();
    settle();
  }
  // Types the term, submits it and lets the result requests go out and come back.
  void search(const std::string& term) {
    type(term);
    bar().pressSearchButton();
    // The clock moves 100 ms so any timer the submit starts fires before the requests are settled.
    env.fastForwardBy(100ms);
    settle();
  }
  int rows(int section = 0) { return screen->tableView()->numberOfRowsInSection(section); }
  // A person scrolls the row into view and taps it.
  bool tapRow(int section, int row) {
    screen->tableView()->scrollToRowAtIndexPath({section, row}, ui::TableViewScrollPosition::Middle, false);
    return screen->tableView()->tapRowAtIndexPath({section, row});
  }
  std::shared_ptr<zarn::GetMoreCell> moreCell(int section, int row) {
    screen->tableView()->scrollToRowAtIndexPath({section, row}, ui::TableViewScrollPosition::Middle, false);
    return std::dynamic_pointer_cast<zarn::GetMoreCell>(screen->tableView()->cellForRowAtIndexPath({section, row}));
  }
  std::string footerText() {
    const auto footer = screen->tableView()->tableFooterView();
    // "(none)" stands for no footer, a footer with no subviews, or a first subview that is not a
    // label.
    if (!footer || footer->subviews().empty()) return "(none)";
    const auto label = std::dynamic_pointer_cast<ui::Label>(footer->subviews().front());
    return label ? label->text() : "(none)";
  }
  std::vector<std::string> calls() const { return navigator->calls; }

  std::shared_ptr<zarn::test::NavigatorDouble> navigator = zarn::test::NavigatorDouble::install();
  std::shared_ptr<SearchViewController> screen = SearchViewController::create();
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(SearchScreenTest, TheTypedTextIsAskedForAsOneTrimmedLowerCasedTerm) {
  struct Case {
    const char* typed;
    const char* sent;
  } const cases[] = {
      {"  Ana LARK \n", "ana lark"},
      {"AC&DC", "ac&dc"},
      {"x&max=99999", "x&max=99999"},
  };
  for (const auto& c : cases) {
    service.clearRequests();
    clearField();
    type(c.typed);
    const auto sent = service.requestsTo(kLookahead);
    ASSERT_EQ(sent.size(), 1u) << c.typed;
    EXPECT_EQ(sent[0].query("q"), c.sent) << c.typed;
    // Lookahead requests carry no max parameter.
    EXPECT_EQ(sent[0].query("max"), std::nullopt) << c.typed;
  }
  clearField();
  type("mira");
  // Suggestions keep the case they had in the reply.
  EXPECT_EQ(screen->recommendedKeywords(), (std::vector<std::string>{"Mira Vale", "Mira Sol"}));
  service.clearRequests();
  clearField();
  // Clearing the field sends no lookahead and empties both the suggestions and the results table.
  EXPECT_TRUE(service.requestsTo(kLookahead).empty());
  EXPECT_TRUE(screen->recommendedKeywords().empty());
  EXPECT_EQ(screen->searchController()->searchResultsTableView()->numberOfRowsInSection(0), 0);
}

TEST_F(SearchScreenTest, OnlyTheLatestTextsSuggestionsShow) {
  // The reply for "lark" comes after the one for "mira".
  transport->hold("GET", "*lookahead.json?q=lark");
  typeWithoutWaiting("lark");
  // Cleared without settling, so the held "lark" request is still in flight.
  bar().searchField()->clear();
  typeWithoutWaiting("mira");
  const std::vector<std::string> mira = {"Mira Vale", "Mira Sol"};
  // The "mira" suggestions show while the older reply is still held.
  EXPECT_TRUE(env.runUntil([&] { return screen->recommendedKeywords() == mira; }));
  transport->release();
  settle();
  // The late "lark" reply, once released, does not replace the newer suggestions.
  EXPECT_EQ(screen->recommendedKeywords(), mira);
}

TEST_F(SearchScreenTest, AnEmptySubmitOnlyActivatesTheSearch) {
  // The search is made inactive first, so the submit on an empty field has something to switch on.
  screen->searchController()->setActive(false);
  bar().tapField();
  bar().pressSearchButton();
  env.fastForwardBy(1s);
  settle();
  EXPECT_TRUE(screen->searchController()->isActive());
  EXPECT_TRUE(service.requestsTo(kVideos).empty());
  EXPECT_TRUE(measuredEvents().empty());
  // No result request and no event, and the tabs stay hidden.
  EXPECT_TRUE(screen->segmentedControl()->isHidden());
}

TEST_F(SearchScreenTest, TheDebugTermInAnyCaseStartsNoSearch) {
  // The debug term from settings, uppercased, still gets its typing lookahead but no searches and
  // no events.
  search(ns::uppercased(ns::Settings::string("debugSearchTerm")));
  EXPECT_EQ(service.requestsTo(kLookahead).size(), 1u);
  EXPECT_TRUE(service.requestsTo(kVideos).empty());
  EXPECT_TRUE(service.requestsTo(kArtists).empty());
  EXPECT_TRUE(measuredEvents().empty());
  EXPECT_TRUE(zarn::test::usageEvents("search").empty());
}

TEST_F(SearchScreenTest, ASuggestionIsSearchedForWithItsCase) {
  type("mira");
  // Tapping the first suggestion, "Mira Vale", searches both kinds with the suggestion's own case.
  ASSERT_TRUE(screen->searchController()->searchResultsTableView()->tapRowAtIndexPath({0, 0}));
  env.fastForwardBy(100ms);
  settle();
  EXPECT_EQ(queryValues(service, kVideos, "q"), std::vector<std::string>{"Mira Vale"});
  EXPECT_EQ(queryValues(service, kArtists, "q"), std::vector<std::string>{"Mira Vale"});
  // The suggestions then listed stand for both counts.
  EXPECT_EQ(measuredEvents(), (std::vector<std::string>{"suggestion", "click mira_vale 2"}));
  const std::vector<ns::Value> searched = {{{"term", "Mira Vale"}, {"type", "global"}}};
  EXPECT_EQ(zarn::test::usageEvents("search"), searched);
}

TEST_F(SearchScreenTest, AnISRCTermPlaysThatVideoAlone) {
  // An "ISRC:" term plays that video through the navigator and sends no search.
  search("ISRC:USV111300008");
  EXPECT_EQ(calls(), std::vector<std::string>{"play video USV111300008"});
  EXPECT_TRUE(service.requestsTo(kVideos).empty());

  // The rest of the term is one path segment; a reply that fails plays nothing.
  clearField();
  search("isrc:a/b");
  EXPECT_EQ(service.requestsTo("/v1/video/a%2Fb.json").size(), 1u);
  clearField();
  // With nothing after "isrc:" no video is played and no search is sent.
  search("isrc:");
  EXPECT_EQ(calls(), std::vector<std::string>{"play video USV111300008"});
  EXPECT_TRUE(service.requestsTo(kVideos).empty());
}

TEST_F(SearchScreenTest, TheAllTabShowsAtMostFiveOfEachKind) {
  search("made:3");
  EXPECT_FALSE(screen->segmentedControl()->isHidden());
  EXPECT_EQ(rows(0), 5);  // header, three videos, show-all
  // The artists section has the same five rows.
  EXPECT_EQ(rows(1), 5);

  clearField();
  search("made:40");
  // Header, five videos and the show-all row.
  ASSERT_EQ(rows(0), 7);
  EXPECT_TRUE(snapshot("search-all-tab", zarn::test::WithoutFrames));
  EXPECT_EQ(moreCell(0, 6)->countLabel()->text(), "Show all videos (15 more)");
  EXPECT_EQ(moreCell(0, 6)->countDetailLabel()->text(), "Showing 5 of 40");

  clearField();
  search("made:0");
  EXPECT_EQ(rows(0), 0);
  EXPECT_EQ(rows(1), 0);
  // An empty result leaves both sections without rows and shows the no-results footer.
  EXPECT_EQ(footerText(), "No results found");
}

TEST_F(SearchScreenTest, AFailedListLeavesNoRowsItCannotFill) {
  search("made:40");
  // The fault answers the videos search of the next submit with status 500.
  service.inject("GET", kVideos, Fault::status(500));
  clearField();
  search("made:40");
  // The total of 40 stays, but no video is loaded: the section shows nothing rather than holes.
  EXPECT_EQ(screen->videoTotalResults(), 40);
  EXPECT_EQ(rows(0), 0);
  // The artists section still shows its header, five artists and its show-all row.
  EXPECT_EQ(rows(1), 7);
}

TEST_F(SearchScreenTest, TheVideosTabLoadsOnePageAtATime) {
  search("made:60");
  screen->segmentedControl()->tapSegmentAtIndex(SearchViewController::kTabVideos);
  // 25 videos plus the show-more row; the labels give the next page and the count shown out of 60.
  ASSERT_EQ(rows(), 26);
  EXPECT_EQ(moreCell(0, 25)->countLabel()->text(), "Show 25 more");
  EXPECT_EQ(moreCell(0, 25)->countDetailLabel()->text(), "Showing 25 of 60");
  EXPECT_EQ(footerText(), "(none)");

  // A second tap while the page loads asks for nothing more.
  transport->hold("GET", "*videos.json*");
  ASSERT_TRUE(tapRow(0, 25));
  // The row's own spinner turns while the held page loads.
  EXPECT_TRUE(moreCell(0, 25)->activityIndicator()->isAnimating());
  tapRow(0, 25);
  transport->release();
  settle();
  EXPECT_EQ(queryValues(service, kVideos, "offset"), (std::vector<std::string>{"0", "25"}));
  ASSERT_EQ(rows(), 51);
  // After 50 of 60, only 10 remain, so the row offers 10.
  EXPECT_EQ(moreCell(0, 50)->countLabel()->text(), "Show 10 more");
  EXPECT_EQ(moreCell(0, 50)->countDetailLabel()->text(), "Showing 50 of 60");

  tapRow(0, 50);
  settle();
  // The last page shows all 60 with no show-more row, and the footer takes over the count.
  EXPECT_EQ(rows(), 60);
  EXPECT_EQ(footerText(), "60 Results");
  // The tab chosen by hand and each page finished on it report the videos shown.
  const auto events = measuredEvents();
  EXPECT_EQ(std::count(events.begin(), events.end(), "show_all_videos"), 3);
}

TEST_F(SearchScreenTest, CountersSayHowManyWereFound) {
  search("made:1");
  screen->segmentedControl()->tapSegmentAtIndex(SearchViewController::kTabVideos);
  // A single result is counted in the singular.
  EXPECT_EQ(footerText(), "1 Result");
  clearField();
  search("made:0");
  EXPECT_EQ(rows(), 0);
  // An empty search leaves the Videos tab empty with the no-results footer.
  EXPECT_EQ(footerText(), "No results found");
}

TEST_F(SearchScreenTest, TheShowAllRowSwitchesTabsWithoutAReport) {
  search("made:40");
  // Row 6 of section 1 is the artists' show-all row; it opens the Artists tab with 25 artists plus
  // its show-more row.
  ASSERT_TRUE(tapRow(1, 6));
  EXPECT_EQ(screen->segmentedControl()->selectedSegmentIndex(), SearchViewController::kTabArtists);
  EXPECT_EQ(rows(), 26);
  const auto events = measuredEvents();
  EXPECT_EQ(std::count(events.begin(), events.end(), "show_all_artists"), 0);
  screen->segmentedControl()->tapSegmentAtIndex(SearchViewController::kTabVideos);
  // Choosing the Videos tab by hand does report.
  EXPECT_EQ(measuredEvents().back(), "show_all_videos");
}

TEST_F(SearchScreenTest, ATabOpensAtItsTop) {
  const auto top = [&] {
    // The top is the minimum offset, which takes any top inset into account.
    return screen->tableView()->contentOffset().y == screen->tableView()->minimumContentOffset().y;
  };
  search("made:60");
  screen->segmentedControl()->tapSegmentAtIndex(SearchViewController::kTabVideos);
  ASSERT_TRUE(tapRow(0, 25));
  settle();
  ASSERT_TRUE(tapRow(0, 50));
  settle();
  ASSERT_EQ(rows(), 60);
  ASSERT_FALSE(top());
  // Scrolled down to the 50th video, All (far shorter) would show nothing at that offset.
  screen->segmentedControl()->tapSegmentAtIndex(SearchViewController::kTabAll);
  EXPECT_TRUE(top());
  EXPECT_FALSE(screen->tableView()->indexPathsForVisibleRows().empty());

  ASSERT_TRUE(tapRow(1, 6));  // "Show all artists", the All tab scrolled down to it
  EXPECT_EQ(screen->segmentedControl()->selectedSegmentIndex(), SearchViewController::kTabArtists);
  EXPECT_TRUE(top());
}

TEST_F(SearchScreenTest, ANewSearchDropsTheRepliesOfTheOneBefore) {
  // Only the videos reply of "made:40" is held; its artists reply comes back and loads 25 while
  // the overlay waits on the videos.
  transport->hold("GET", "*videos.json?q=made:40*");
  typeWithoutWaiting("made:40");
  bar().pressSearchButton();
  env.fastForwardBy(100ms);
  EXPECT_TRUE(env.runUntil([&] { return screen->artistResults().itemCount() == 25; }));
  EXPECT_NE(screen->loadingOverlay(), nullptr) << "the videos have not answered";
  bar().searchField()->clear();
  typeWithoutWaiting("made:3");
  bar().pressSearchButton();
  env.fastForwardBy(100ms);
  // The new search's own replies remove the overlay though the old videos reply is still held.
  EXPECT_TRUE(env.runUntil([&] { return screen->loadingOverlay() == nullptr; }));
  transport->release();
  settle();
  // When the old reply is finally released it is dropped: the list and total are those of
  // "made:3".
  ASSERT_EQ(screen->videoResults().itemCount(), 3u);
  EXPECT_EQ((*screen->videoResults().data())[0]->title(), "Search Song 1");
  EXPECT_EQ(screen->videoTotalResults(), 3);
}

TEST_F(SearchScreenTest, ResultsOpenInAPlayerOrOnTheArtistPage) {
  search("made:3");
  ASSERT_TRUE(tapRow(0, 2));
  // Row 0 is the section header, so row 2 is the second video, played by the navigator.
  EXPECT_EQ(calls(), std::vector<std::string>{"play video USSRC0000002 session 100"});
  ASSERT_TRUE(tapRow(1, 1));
  env.fastForwardBy(1s);
  const auto page = std::dynamic_pointer_cast<ArtistDetailViewController>(nav->topViewController());
  ASSERT_NE(page, nullptr);
  // After the push, the artist page on top shows the first artist.
  EXPECT_EQ(page->artist()->name(), "Search Artist 1");
}

TEST_F(SearchScreenTest, CancelReportsTheTextAndLeaves) {
  type("zz");
  ASSERT_TRUE(tap("Cancel"));
  env.fastForwardBy(1s);
  // Cancel reports the text that found nothing, then the cancel itself.
  EXPECT_EQ(measuredEvents(), (std::vector<std::string>{"failure zz", "cancel"}));
}

}  // namespace
