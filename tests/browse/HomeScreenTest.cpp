/*
 * Checks the home screen controller end to end against the local service. The controller fetches
 * the featured carousel, turns each usable entry into a tile row, prefetches pictures, refreshes
 * on appearance and activation, and routes taps to videos, artists, playlists or outside links.
 * The fixture installs a navigator double and creates the controller; open() shows it in a
 * navigation controller and settles so the first fetch completes. Helpers swap the carousel reply,
 * tap rows through the table, read the visible alert and post application notifications. Tests
 * then count service requests, navigator calls and log lines.
 */
#include "Classes/browse/ZarnHomeViewController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Classes/browse/CarouselTile.h"
#include "Classes/browse/SearchViewController.h"
#include "Classes/model/Carousel.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/support/NavigatorDouble.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;
using zarn::service::Reply;
using zarn::service::Request;

// The carousel path, used both to count fetches and to replace its reply.
constexpr const char* kCarousel = "/v2/featured/carousel.json";

class HomeScreenTest : public zarn::test::ScreenTest {
protected:
  void open() {
    nav = showInNavigation(home);
    settle();
  }
  std::size_t carouselRequests() const { return service.requestsTo(kCarousel).size(); }
  std::vector<std::string> artistsOnShow() {
    std::vector<std::string> artists;
    // Reads the controller's parsed entries rather than the table's cells, with "(none)" for an
    // entry lacking an artist.
    for (const auto& entry : home->carousels()) artists.push_back(entry->artist().value_or("(none)"));
    return artists;
  }
  // The carousel answers one entry whose tap opens `actionUrl`.
  void answerOneEntryOpening(const std::string& actionUrl) {
    // The route stays replaced for the rest of the test, so every later refresh gets this single
    // entry. actionUrl is captured by value because the handler outlives this call.
    service.replaceRoute("GET", kCarousel, [actionUrl](const Request&) {
      return Reply::json({{"success", true},
                          {"result", ns::Value::array({{{"primary_text", "Live: Ana Lark"}, {"action_url", actionUrl}}})}});
    });
  }
  void tapRow(int row) {
    home->tableView()->tapRowAtIndexPath(ui::IndexPath::forRow(row, 0));
    settle();
  }
  std::string alertOnShow() {
    const auto alerts = ui::AlertView::visibleAlerts();
    // Only the newest visible alert is reported, as "title / message".
    return alerts.empty() ? "(none)" : alerts.back()->title() + " / " + alerts.back()->message();
  }
  void becomeActive() {
    // Posts the activation notice the controller listens for; settle lets any fetch it starts run
    // to the end.
    ns::NotificationCenter::defaultCenter().post(ui::UIApplicationDidBecomeActiveNotification);
    settle();
  }

  std::shared_ptr<zarn::test::NavigatorDouble> navigator = zarn::test::NavigatorDouble::install();
  std::shared_ptr<ZarnHomeViewController> home = ZarnHomeViewController::create();
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(HomeScreenTest, EachUsableEntryBecomesATileRowInTheRepliesOrder) {
  open();
  EXPECT_EQ(artistsOnShow(), (std::vector<std::string>{"Ana Lark", "Tonight at Nine", "Road Trip", "Dee Vance"}));
  const auto table = home->tableView();
  ASSERT_EQ(table->numberOfRowsInSection(0), 4);
  const auto first = table->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
  // The tile is found by tag inside the cell and spans the full 320 × 180 row.
  const auto tile = std::dynamic_pointer_cast<CarouselTile>(first->viewWithTag(ZarnHomeViewController::kTileTag));
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->frame(), ui::Rect(0, 0, 320, 180));
  EXPECT_EQ(first->viewWithTag(ZarnHomeViewController::kSeparatorTag)->backgroundColor(), ui::Color::white(0.7));
  // Scrolling to the end makes the last row's cell exist: every earlier row has a light separator,
  // the last a black one.
  table->setContentOffset(table->maximumContentOffset());
  table->layoutIfNeeded();
  const auto last = table->cellForRowAtIndexPath(ui::IndexPath::forRow(3, 0));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->viewWithTag(ZarnHomeViewController::kSeparatorTag)->backgroundColor(), ui::Color::blackColor());
  // No bottom banner on this screen.
  EXPECT_FALSE(home->freeWheelAdManager());
}

TEST_F(HomeScreenTest, AnUnusableReplyKeepsTheRowsOnShow) {
  open();
  struct Case {
    const char* fixture;
    std::size_t prefetches;
    std::vector<std::string> rows;
  };
  const std::vector<std::string> standard = {"Ana Lark", "Tonight at Nine", "Road Trip", "Dee Vance"};
  const std::vector<Case> table = {
      {"v2/featured/carousel/not-an-array.json", 4, standard},  // the prefetch list is not touched either
      {"v2/featured/carousel/nothing-usable.json", 0, standard},
      {"v2/featured/carousel/one-bad-element.json", 2, {"Tonight at Nine", "Ana Lark"}},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.fixture);
    service.replaceFixture("GET", kCarousel, row.fixture);
    home->refreshContent();
    settle();
    EXPECT_EQ(home->carouselImages().size(), row.prefetches);
    EXPECT_EQ(artistsOnShow(), row.rows);
  }
  // A server error keeps the last rows on show, here the two left by the previous case.
  service.inject("GET", kCarousel, zarn::service::Fault::status(500));
  home->refreshContent();
  settle();
  EXPECT_EQ(artistsOnShow().size(), 2u);
}

TEST_F(HomeScreenTest, PicturesArePrefetchedAtTheTileSizeAndLaterTilesFindThemCached) {
  open();
  const auto requests = service.requestsTo("/images/carousel-1.png");
  ASSERT_FALSE(requests.empty());
  // Pictures are requested at 640 × 360, twice the tile's 320 × 180 points.
  EXPECT_EQ(requests[0].query("width"), "640");
  EXPECT_EQ(requests[0].query("height"), "360");
  EXPECT_EQ(home->carouselImages().size(), 4u);
  EXPECT_TRUE(home->carouselImages()[0]->image());

  // A reply with the same entries lays the tiles out again: every picture comes from the cache.
  const auto before = service.requests().size();
  home->refreshContent();
  settle();
  // After the refresh, laying out the first tile again must find its picture in the cache, under
  // the full sized URL.
  const auto tile = std::dynamic_pointer_cast<CarouselTile>(
      home->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0))->viewWithTag(ZarnHomeViewController::kTileTag));
  tile->layoutIfNeeded();
  settle();
  EXPECT_EQ(service.requests().size(), before + 1);  // the carousel itself, no picture
  ASSERT_TRUE(tile->imageView()->image());
  EXPECT_NE(tile->imageView()->image()->name().find("carousel-1.png?width=640&height=360"), std::string::npos);
}

TEST_F(HomeScreenTest, AppearancesRefreshAfterTwentyMinutesAndActivationsAfterHalfAnHour) {
  open();
  ASSERT_EQ(carouselRequests(), 1u);
  const auto reappear = [this] {
    home->viewWillAppear(false);
    settle();
  };
  // The appearance check is strict: 1200 s does not refetch, 1201 s does.
  env.fastForwardBy(1200s);
  reappear();
  EXPECT_EQ(carouselRequests(), 1u);  // exactly 1200 s is not stale
  env.fastForwardBy(1s);
  reappear();
  EXPECT_EQ(carouselRequests(), 2u);

  becomeActive();  // the first activation always refreshes
  EXPECT_EQ(carouselRequests(), 3u);
  // Activations run on their own rule: after one that fetched, the next fetches only once another
  // 1800 s have passed, so 1799 s is too soon.
  env.fastForwardBy(1799s);
  becomeActive();
  EXPECT_EQ(carouselRequests(), 3u);
  env.fastForwardBy(1s);
  becomeActive();
  EXPECT_EQ(carouselRequests(), 4u);

  // Leaving the application forgets the last fetch, so the next appearance fetches again.
  ns::NotificationCenter::defaultCenter().post(ui::UIApplicationDidEnterBackgroundNotification);
  reappear();
  EXPECT_EQ(carouselRequests(), 5u);
}

TEST_F(HomeScreenTest, AVideoEntryPlaysItsVideoAndAFailedOneIsReportedAndAlerted) {
  open();
  tapRow(0);
  EXPECT_EQ(navigator->calls, std::vector<std::string>{"play video USV111300001"});
  EXPECT_EQ(alertOnShow(), "(none)");

  // A failed video lookup leaves the navigator untouched, shows the not-available alert and logs
  // the failing id.
  answerOneEntryOpening("zarn://video/USV999");
  home->refreshContent();
  settle();
  tapRow(0);
  EXPECT_EQ(navigator->calls.size(), 1u);
  EXPECT_EQ(alertOnShow(), "Not Available / This content is not available right now.");
  EXPECT_TRUE(env.logs().contains("***Video Failure (Carousel): USV999"));
}

TEST_F(HomeScreenTest, AnIdentifierGoesToTheServiceAsOneSegment) {
  // The escaped characters stay escaped in the request path, so the identifier reaches the service
  // as one path segment and not as a query or extra segments.
  answerOneEntryOpening("zarn://video/AB%3FC%2Fx");
  open();
  tapRow(0);
  ASSERT_EQ(service.requestsTo("/v1/video/AB%3FC%2Fx.json").size(), 1u);
}

TEST_F(HomeScreenTest, ArtistsAndPlaylistsOpenOnAPhone) {
  open();
  // Rows 1 and 2 of the standard reply open an artist and a playlist.
  tapRow(1);
  tapRow(2);
  EXPECT_EQ(navigator->calls, (std::vector<std::string>{"showArtist 4711", "showPlaylist 701"}));

  answerOneEntryOpening("zarn://playlist/nope");
  home->refreshContent();
  settle();
  tapRow(0);
  // A playlist id the parser rejects is still passed on, as "(none)". An artist the service cannot
  // find adds no call and logs the failure.
  EXPECT_EQ(navigator->calls.back(), "showPlaylist (none)");  // the navigator alerts

  answerOneEntryOpening("zarn://artist/9999");
  home->refreshContent();
  settle();
  tapRow(0);
  EXPECT_EQ(navigator->calls.size(), 3u);
  EXPECT_TRUE(env.logs().contains("***ZarnHomeViewController: Failed to get artist from API for selected carousel."));
}

// On a tablet nothing opens: the artist is still fetched from the service, but the playlist is not
// requested at all.
TEST_F(HomeScreenTest, OnATabletAnArtistIsOnlyFetchedAndAPlaylistNotEvenThat) {
  ui::useDeviceProfile(ui::DeviceProfile::pad768x1024at2());
  open();
  tapRow(1);
  tapRow(2);
  EXPECT_TRUE(navigator->calls.empty());
  EXPECT_EQ(service.requestsTo("/v1/artist/4711.json").size(), 1u);
  EXPECT_TRUE(service.requestsTo("/v1/playlist/701.json").empty());
}

TEST_F(HomeScreenTest, AStoreLinkLeavesTheApplicationAndTheSearchButtonOpensSearch) {
  answerOneEntryOpening("https://itunes.apple.com/app/zarn");
  open();
  tapRow(0);
  // An outside https link is handed to the application to open and never reaches the navigator.
  EXPECT_EQ(ui::Application::sharedApplication().openedURLs(), std::vector<std::string>{"https://itunes.apple.com/app/zarn"});
  EXPECT_TRUE(navigator->calls.empty());

  // The search button pushes a SearchViewController onto the navigation stack.
  home->searchButtonPressed();
  settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<SearchViewController>(nav->topViewController()));
}

TEST_F(HomeScreenTest, TheSideMenuStopsTheTableFromScrolling) {
  open();
  // Scrolling is off while the side menu shows and comes back on when it hides.
  home->leftNavDidShow();
  EXPECT_FALSE(home->tableView()->isScrollEnabled());
  home->leftNavDidHide();
  EXPECT_TRUE(home->tableView()->isScrollEnabled());
}

}  // namespace
