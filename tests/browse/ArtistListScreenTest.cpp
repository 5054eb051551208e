/*
 * Shows the artist list screen in a navigation controller and checks its two pages: the artist
 * table and a second page of episodes, switched by a two-part picker. SetUp shows the screen and
 * settles, so the first page of artists and the show have arrived before any test runs. TearDown
 * releases any held request, then checks that no data-source mismatch was logged and that touches
 * are not left blocked. The list host double decides whether the TV channel is offered, and the
 * navigator double records the play calls that episode taps make.
 */
#include "Classes/browse/ArtistViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Classes/browse/ArtistDetailViewController.h"
#include "Classes/browse/EpisodeCell.h"
#include "Classes/model/Original.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Touch.h"
#include "platform/vendor/ads/AdContext.h"
#include "tests/browse/BrowseTestSupport.h"
#include "tests/browse/ListTestSupport.h"
#include "tests/support/NavigatorDouble.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kArtistList = "/v1/artist/list.json";

class ArtistListScreenTest : public zarn::test::ScreenTest {
protected:
  void SetUp() override {
    nav = showInNavigation(screen);
    env.fastForwardBy(1s);
    settle();
  }
  // Releasing first lets a request a test held finish, so a screen that blocked touches for it can
  // unblock them before the check.
  void TearDown() override {
    transport->release();
    EXPECT_FALSE(env.logs().contains("do not match the data source"));
    EXPECT_FALSE(ui::Application::sharedApplication().isIgnoringInteractionEvents());
  }

  // The banner's key-values as the screen's last banner request carried them.
  std::vector<std::string> bannerKeyValues() {
    std::vector<std::string> found;
    // No banner context yet means no key values, and only the iphone_artist ones are kept.
    if (const auto context = screen->fwContext()) {
      for (const auto& call : context->calls()) {
        if (call.starts_with("addKeyValue(iphone_artist")) found.push_back(call);
      }
    }
    return found;
  }
  // A person's touch on the section picker's left or right half, where it shows.
  void showPage(int index) {
    const auto& picker = *screen->emergingToggle();
    // Index 0 touches 10 points in from the left edge; any other index touches 10 in from the
    // right. The picker itself must receive the touch.
    const ui::Point point{index == 0 ? 10.0 : picker.bounds().width() - 10, picker.bounds().midY()};
    ASSERT_EQ(ui::tapAtScreenPoint(ui::screenPointOf(picker, point)).touchedView, screen->emergingToggle());
    env.fastForwardBy(1s);
  }
  ui::TableView& episodes() { return *screen->kivelTableView(); }
  void tapEpisode(int row) {
    // The row is scrolled to the middle without animation first, so the tap lands on a row that is
    // on screen.
    episodes().scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Middle, false);
    ASSERT_TRUE(episodes().tapRowAtIndexPath({0, row}));
  }

  // Members are built in order, so both doubles are installed before the screen exists.
  std::shared_ptr<zarn::test::ListHostDouble> host = zarn::test::ListHostDouble::install();
  std::shared_ptr<zarn::test::NavigatorDouble> navigator = zarn::test::NavigatorDouble::install();
  std::shared_ptr<ArtistViewController> screen = ArtistViewController::create();
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(ArtistListScreenTest, TheFirstPageAndTheShowAreAskedForOnce) {
  const auto received = service.requestsTo(kArtistList);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].target, "/v1/artist/list.json?offset=0&max=40&order=MostViewedToday");
  // The request asks for 40 artists, and the table shows one row more than that.
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 41);
  EXPECT_EQ(episodes().numberOfRowsInSection(0), 3);
  const auto cell = std::dynamic_pointer_cast<EpisodeCell>(episodes().cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->textLabel()->text(), "On the Rise: Road Trip");

  // Appearing again must not ask for the list or the show a second time.
  screen->viewWillAppear(false);
  settle();
  EXPECT_EQ(service.requestsTo(kArtistList).size(), 1u);
  EXPECT_EQ(service.requestsTo("/c/kivel/artists.json").size(), 1u);

  screen->tableView()->tapRowAtIndexPath({0, 0});
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<ArtistDetailViewController>(nav->viewControllers().back()));
}

TEST_F(ArtistListScreenTest, ThePagesSwitchWithTheirBannerKeyValues) {
  EXPECT_TRUE(bannerKeyValues().empty());
  showPage(1);
  const double width = screen->scrollView()->frame().width();
  // The second page sits one scroll-view width to the right, and showing it adds the
  // emerging_artists key value.
  EXPECT_EQ(screen->scrollView()->contentOffset().x, width);
  const std::vector<std::string> emerging{"addKeyValue(iphone_artist, emerging_artists)"};
  EXPECT_EQ(bannerKeyValues(), emerging);

  // Away and back: the page and its key-values stay.
  screen->viewWillDisappear(false);
  screen->viewDidDisappear(false);
  screen->viewWillAppear(false);
  EXPECT_EQ(bannerKeyValues(), emerging);
  EXPECT_EQ(screen->scrollView()->contentOffset().x, width);

  showPage(0);
  EXPECT_EQ(screen->scrollView()->contentOffset().x, 0);
  EXPECT_TRUE(bannerKeyValues().empty());
}

TEST_F(ArtistListScreenTest, TheHeaderImageKeepsItsProportionsAtThePageWidth) {
  const auto header = screen->kivelHeaderImage();
  // A 640 by 200 picture at the page width of 320 keeps its proportions: 200 × 320 / 640 = 100, so
  // the rows start at y 100.
  header->setImage(std::make_shared<ui::Image>("header", ui::Size{640, 200}, 1));
  EXPECT_EQ(header->frame(), ui::Rect(0, 0, 320, 100));
  EXPECT_EQ(episodes().tableHeaderView(), header);
  EXPECT_EQ(episodes().rectForRowAtIndexPath({0, 0}).y(), 100);

  // A picture without width, or none, leaves the header as it was.
  header->setImage(std::make_shared<ui::Image>("flat", ui::Size{0, 50}, 1));
  header->setImage(nullptr);
  EXPECT_EQ(header->frame(), ui::Rect(0, 0, 320, 100));
}

// The same screen on the tablet, whose pages are as wide as its screen.
class ArtistListOnTheTabletTest : public ArtistListScreenTest {
protected:
  void SetUp() override {
    ui::useDeviceProfile(ui::DeviceProfile::named("pad-768x1024@2"));
    ArtistListScreenTest::SetUp();
  }
};

TEST_F(ArtistListOnTheTabletTest, TheHeaderImageKeepsItsProportionsAtThePageWidth) {
  const auto header = screen->kivelHeaderImage();
  header->setImage(std::make_shared<ui::Image>("header", ui::Size{640, 200}, 1));
  // At the tablet width, 200 × 768 / 640 = 240, and the first row moves down to match.
  EXPECT_EQ(header->frame(), ui::Rect(0, 0, 768, 240));
  EXPECT_EQ(episodes().rectForRowAtIndexPath({0, 0}).y(), 240);
}

TEST_F(ArtistListScreenTest, WithTheTVChannelThePagesEndAboveTheBar) {
  // The host double offers the TV channel, and the next viewWillAppear lays the pages out for it.
  host->tvOffered = true;
  screen->viewWillAppear(false);
  env.fastForwardBy(1s);
  const double expected = screen->view()->frame().height() - 35 - 50;
  EXPECT_EQ(screen->scrollView()->frame().height(), expected);
  // Both tables end above the banner when one is shown.
  const double banner = screen->adBanner() ? screen->adBanner()->frame().height() : 0;
  EXPECT_EQ(screen->tableView()->frame().height(), expected - banner);
  EXPECT_EQ(episodes().frame().height(), expected - banner);
  // The banner's corner is 50 points above the bottom of the view.
  EXPECT_EQ(screen->bottomLeftCornerForAdBanner(), screen->view()->frame().height() - 50);
}

TEST_F(ArtistListScreenTest, AnEpisodePlaysItsPlaylistOnlyWhenOneArrives) {
  showPage(1);
  struct Case {
    int row;
    std::vector<std::string> calls;
  };
  // A playlist that plays; one the service does not know; a reply that makes no playlist.
  for (const Case& c : {Case{0, {"play playlist road-trip-mix from 0"}}, Case{1, {}}, Case{2, {}}}) {
    SCOPED_TRACE(c.row);
    navigator->calls.clear();
    // Playlist requests are held so the overlay and the blocked touches can be seen mid-request;
    // releasing must clear both whatever the reply was.
    transport->hold("GET", "*/v2/playlist/*");
    tapEpisode(c.row);
    EXPECT_TRUE(screen->kivelLoadingOverlay().isShown());
    EXPECT_TRUE(ui::Application::sharedApplication().isIgnoringInteractionEvents());
    transport->release();
    settle();
    EXPECT_FALSE(screen->kivelLoadingOverlay().isShown());
    EXPECT_FALSE(ui::Application::sharedApplication().isIgnoringInteractionEvents());
    EXPECT_EQ(navigator->calls, c.calls);
    // After row 0 plays, its selection must be cleared; the other rows are not checked for this.
    EXPECT_FALSE(episodes().indexPathForSelectedRow() && c.row == 0);
  }
}

TEST_F(ArtistListScreenTest, TouchesComeBackWhenTheScreenGoesDuringAnEpisodeRequest) {
  auto other = ArtistViewController::create();
  // This screen is never shown; loading its view and settling is enough for the show to arrive.
  ASSERT_TRUE(other->view());
  settle();  // the show arrives
  transport->hold("GET", "*/v2/playlist/*");
  // The row is selected through the handler directly, since the screen is not on screen to tap.
  other->kivelTableViewHandler()->tableViewDidSelectRowAtIndexPath(*other->kivelTableView(), {0, 0});
  ASSERT_TRUE(ui::Application::sharedApplication().isIgnoringInteractionEvents());
  // The test's only reference is dropped while the request is held; touches must still come back
  // once it ends, and nothing plays.
  other.reset();
  transport->release();
  settle();
  EXPECT_FALSE(ui::Application::sharedApplication().isIgnoringInteractionEvents());
  EXPECT_TRUE(navigator->calls.empty());
}

}  // namespace
