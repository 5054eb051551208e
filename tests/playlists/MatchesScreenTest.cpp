// The matches screen on show, following a real matcher over the library stand-in and
// zarn-service's artist matching, on the manual clock.

#include <gtest/gtest.h>

#include "Classes/musiclibrary/MusicLibraryMatcher.h"
#include "Classes/musiclibrary/MusicLibraryMatcherHolder.h"
#include "Classes/playlists/MatchesViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "tests/playlists/MatcherTestSupport.h"
#include "tests/playlists/PlaylistTestSupport.h"
#include "tests/support/NavigatorDouble.h"
#include "tests/support/ScreenTest.h"

namespace zarn::test {
namespace {

using namespace std::chrono_literals;
using Matcher = MusicLibraryMatcher;
using Strings = std::vector<std::string>;

// Catalogue artists of the fixture under as many initials as there are names (A, B, C, ...).
std::vector<std::pair<std::string, int>> catalogueArtists(std::size_t count) {
  const Strings names = {"Ana Lark",     "Brass Harbour",  "Cinder Vale",  "Dusk Ferry",    "Echo Orchard",
                         "Fable Pine",   "Glass Meridian", "Hollow Comet", "Iris Kettle",   "Juniper Wire",
                         "Kite Parade",  "The Lanterns",   "Moss Lantern", "Nova Tides",    "Olive Static",
                         "Paper Moons",  "Quiet Atlas",    "Rust Choir",   "Silver Quay",   "Theory Nine",
                         "Umber Lights", "Velvet Engine",  "Willow Radio", "Xenon Gardens", "Yellow Bicycle"};
  std::vector<std::pair<std::string, int>> artists;
  for (std::size_t i = 0; i < count && i < names.size(); ++i) artists.emplace_back(names[i], 1);
  return artists;
}

// Searches depth first, the view itself before its subviews and subviews in order, and returns the
// first Switch it meets, or null when the tree holds none.
std::shared_ptr<ui::Switch> switchIn(const std::shared_ptr<ui::View>& view) {
  if (auto found = std::dynamic_pointer_cast<ui::Switch>(view)) return found;
  for (const auto& subview : view->subviews()) {
    if (auto found = switchIn(subview)) return found;
  }
  return nullptr;
}

class MatchesScreenTest : public ScreenTest {
protected:
  // The members navigator and screen are initialised before this body runs, so both exist before
  // holdFanSession is called.
  MatchesScreenTest() { holdFanSession(); }

  // The matcher a launch makes once signed in: installed, then run.
  std::shared_ptr<Matcher> launchMatcher() {
    auto matcher = Matcher::create();
    // Installed before run, so a screen already on show can pick up the matcher before its first
    // status arrives; the last test relies on this.
    installMusicLibraryMatcher(matcher);
    matcher->run();
    settle();
    return matcher;
  }

  MatchesPage page() { return screen->currentView().page; }
  std::shared_ptr<ui::TableView> table() { return screen->tableView(); }
  // The full-screen page's heading: the first label the cell adds to its own.
  std::string heading() {
    // Skips the cell's own textLabel and takes the next label in subview order; "(none)" makes a
    // missing heading fail as a plain mismatch.
    auto cell = table()->cellForRowAtIndexPath({0, 0});
    for (const auto& view : cell->contentView()->subviews()) {
      auto label = std::dynamic_pointer_cast<ui::Label>(view);
      if (label && label != cell->textLabel()) return label->text();
    }
    return "(none)";
  }

  // Declared before screen, so the navigator double is installed before the screen is made.
  std::shared_ptr<NavigatorDouble> navigator = NavigatorDouble::install();
  std::shared_ptr<MatchesViewController> screen = MatchesViewController::create();
};

TEST_F(MatchesScreenTest, TheProgressPageStaysFourSecondsForACheckAndTwoForARefresh) {
  setLibrary(catalogueArtists(8));
  // The matcher is installed and the screen shown before run, so the screen watches the whole run
  // from its first status.
  auto matcher = Matcher::create();
  installMusicLibraryMatcher(matcher);
  showInNavigation(screen);
  matcher->run();
  settle();
  ASSERT_EQ(matcher->status(), Matcher::Finished);
  EXPECT_EQ(page(), MatchesPage::Progress);
  EXPECT_NE(table()->backgroundView(), nullptr);
  // Together with the next 1 ms, this pins the first-check progress page to exactly 4000 ms: still
  // showing at 3999 ms, gone at 4000.
  env.fastForwardBy(3999ms);
  EXPECT_EQ(page(), MatchesPage::Progress);
  env.fastForwardBy(1ms);
  EXPECT_EQ(page(), MatchesPage::List);
  EXPECT_EQ(table()->numberOfRowsInSection(0), 8);
  // The background view belongs to the progress page and is removed once the list shows.
  EXPECT_EQ(table()->backgroundView(), nullptr);

  screen->pullDownToReloadAction();
  // Read before settle, so the header date checked below is the moment of the pull.
  const auto pulledAt = env.clock().now();
  settle();
  EXPECT_EQ(matcher->runReason(), Matcher::Refresh);
  EXPECT_EQ(page(), MatchesPage::Progress);
  EXPECT_EQ(heading(), ns::localizedString("Matches_ProgressScreen_Heading_Refresh"));
  EXPECT_TRUE(snapshot("matches-refresh-progress", WithoutFrames));
  // A refresh holds the progress page for 2000 ms rather than 4000: still showing at 1999 ms, the
  // list at 2000.
  env.fastForwardBy(1999ms);
  EXPECT_EQ(page(), MatchesPage::Progress);
  env.fastForwardBy(1ms);
  EXPECT_EQ(page(), MatchesPage::List);
  EXPECT_EQ(screen->pullToReloadHeaderView()->lastUpdatedDate(), pulledAt);
}

TEST_F(MatchesScreenTest, MoreThanTwentyArtistsUnderMoreThanFiveInitialsGetSectionsAndAnIndex) {
  struct Case {
    std::size_t artists;
    int sections;
    std::size_t indexTitles;
  };
  // With one artist per initial, 20 artists stay a single section with no index; at 21 they split
  // into 21 sections with one index title each.
  for (const auto& c : std::vector<Case>{{20, 1, 0}, {21, 21, 21}}) {
    SCOPED_TRACE(c.artists);
    setLibrary(catalogueArtists(c.artists));
    launchMatcher();
    // Each case needs a fresh screen so the table is built from that case's matches.
    screen = MatchesViewController::create();
    showInNavigation(screen);
    env.fastForwardBy(4s);
    EXPECT_EQ(table()->numberOfSections(), c.sections);
    EXPECT_EQ(table()->sectionIndexTitles().size(), c.indexTitles);
    EXPECT_EQ(table()->sectionIndexColor(), ui::Color::whiteColor());
    // Without the saved date, the next launchMatcher matches the new library again instead of
    // showing the matches saved by the previous case.
    ns::UserDefaults::standard().removeObjectForKey(kMusicMatcherSavedOnKey);
  }
  EXPECT_TRUE(snapshot("matches-sections", WithoutFrames));

  // The twelfth section is L, whose one artist, The Lanterns, is the twelfth of the list.
  table()->tapSectionIndexTitle(11);
  ASSERT_TRUE(table()->tapRowAtIndexPath({11, 0}));
  EXPECT_EQ(navigator->calls, Strings{"showArtist 5012"});
}

TEST_F(MatchesScreenTest, TheSwitchOfTheDisabledPageStartsACheck) {
  setLibrary(catalogueArtists(3));
  // Stored before the launch, so the matcher starts switched off and the screen shows the disabled
  // page.
  ns::UserDefaults::standard().setBool(false, kMusicMatcherIsEnabledKey);
  auto matcher = launchMatcher();
  showInNavigation(screen);
  ASSERT_EQ(page(), MatchesPage::Disabled);
  EXPECT_FALSE(screen->enableRefresh());
  EXPECT_TRUE(snapshot("matches-disabled", WithoutFrames));

  // The switch sits somewhere inside the cell's view tree, so it is found by search rather than by
  // position.
  auto cell = table()->cellForRowAtIndexPath({0, 0});
  auto toggle = switchIn(cell);
  ASSERT_TRUE(toggle);
  ASSERT_TRUE(toggle->tap());
  settle();
  EXPECT_TRUE(Matcher::isEnabled());
  EXPECT_EQ(page(), MatchesPage::Progress);
  // Switching on checks the library as a first-time run, so the progress heading is the first-time
  // one.
  EXPECT_EQ(heading(), ns::localizedString("Matches_ProgressScreen_Heading_FirstTime"));
  env.fastForwardBy(4s);
  EXPECT_EQ(page(), MatchesPage::List);
  EXPECT_EQ(names(matcher->matchedArtists()), (Strings{"Ana Lark", "Brass Harbour", "Cinder Vale"}));
  EXPECT_TRUE(screen->enableRefresh());
}

TEST_F(MatchesScreenTest, AFailedMatchRequestIsWordedAsAFailure) {
  // Every match post gets a 401, so the run fails with nothing matched.
  service.inject("POST", service::ArtistMatch::kPath, service::Fault::status(401, R"({"success":false})"));
  setLibrary(catalogueArtists(6));
  launchMatcher();
  showInNavigation(screen);
  env.fastForwardBy(4s);
  EXPECT_EQ(page(), MatchesPage::ServiceFailure);
  EXPECT_EQ(heading(), ns::localizedString("Matches_EmptyResults_ServiceFailure"));
  // Makes sure the two texts differ, so the check above truly tells a service failure from an
  // empty result.
  EXPECT_NE(heading(), ns::localizedString("Matches_EmptyResults_NoMatches"));
}

TEST_F(MatchesScreenTest, AScreenOpenedBeforeTheMatcherExistedFollowsItOnceMade) {
  setLibrary(catalogueArtists(6));
  showInNavigation(screen);
  // No matcher is installed yet, so the screen can only show the unavailable page.
  EXPECT_EQ(page(), MatchesPage::Unavailable);
  EXPECT_EQ(heading(), ns::localizedString("Matches_EmptyResults_Unavailable"));
  EXPECT_EQ(screen->libraryMatcher(), nullptr);

  auto matcher = launchMatcher();
  EXPECT_EQ(screen->libraryMatcher(), matcher);
  EXPECT_EQ(page(), MatchesPage::Progress);
  env.fastForwardBy(4s);
  EXPECT_EQ(page(), MatchesPage::List);
  EXPECT_EQ(table()->numberOfRowsInSection(0), 6);
  // The footer's text sits in the first subview of the table footer view.
  auto footer = std::dynamic_pointer_cast<ui::Label>(table()->tableFooterView()->subviews().at(0));
  EXPECT_EQ(footer->text(), "6 artists");
}

}  // namespace
}  // namespace zarn::test
