/*
 * Tests the post-video screen: the screen pushed after a video ends that lists more videos by its
 * artist and other recommendations. Each screen fetches the extended record and both lists from
 * the local service, and the fixture's push waits until no request is outstanding. Players are
 * started through a navigator double that calls startPlayer over the test's navigation controller,
 * so each selection, replay and hand-off goes through the real start path. takePlayer force-quits
 * each player before the next start, because only one player can be presented at a time. The tests
 * also check snapshots, session analytics events and the buy, share and playlist buttons.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/model/Rendition.h"
#include "Classes/model/Video.h"
#include "Classes/model/ZMVideo.h"
#include "Classes/player/PlayerNotifications.h"
#include "Classes/player/PlayerStart.h"
#include "Classes/player/PostVideoViewController.h"
#include "Classes/player/ZarnMoviePlayerController.h"
#include "Classes/playliststore/ZMPlaylistManagerUIHelper.h"
#include "Classes/shell/VideoCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Describe.h"
#include "platform/ui/Device.h"
#include "platform/ui/Find.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/usage/UsageAnalytics.h"
#include "tests/support/EntityRows.h"
#include "tests/support/NavigatorDouble.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;
using zarn::service::Fault;
using zarn::service::Reply;
using zarn::service::Request;

// The ended video's ISRC, which the service fixtures use for its record and recommendations.
constexpr const char* kEnded = "USV111300020";
// The artist id 4720 in this path matches the main artist in listedVideo.
constexpr const char* kArtistList = "/v1/artist/4720/videos.json";
constexpr const char* kRecommendations = "/v1/recommendation/videos.json";

// The ended video as a list record (not extended) names its ISRC and main artist.
std::shared_ptr<Video> listedVideo() {
  // Not extended, so the screen has to fetch the extended record itself.
  return ZMVideo::initFromDictionary(
      {{"isrc", kEnded}, {"title", "Harbour Lights"}, {"artists_main", {{{"id", 4720}, {"name", "Mira Vale"}}}}});
}

std::vector<std::string> isrcsOf(const std::vector<std::shared_ptr<Video>>& videos) {
  std::vector<std::string> isrcs;
  // A video without an ISRC shows as "?" so a mismatch stays readable.
  for (const auto& video : videos) isrcs.push_back(video->isrc().value_or("?"));
  return isrcs;
}

// ISRCs follow "USV1113" plus the number. For example, count 2 from 50000 gives USV111350000 and
// USV111350001, titled "Song 0" and "Song 1".
ns::Value videoRecords(int count, int first) {
  ns::Value list = ns::Value::array();
  for (int i = 0; i < count; ++i) {
    list.push_back({{"isrc", "USV1113" + std::to_string(first + i)}, {"title", "Song " + std::to_string(i)}});
  }
  return list;
}

// Names of the shared analytics session's entries, oldest first.
std::vector<std::string> sessionEventNames() {
  std::vector<std::string> names;
  for (const auto& entry : usage::SessionAnalytics::sharedInstance().entries()) names.push_back(entry.name);
  return names;
}

class PostVideoScreenTest : public zarn::test::ScreenTest {
protected:
  std::shared_ptr<ui::ViewController> home = std::make_shared<ui::ViewController>();
  std::shared_ptr<ui::NavigationController> nav = ui::NavigationController::create(home);

  std::shared_ptr<zarn::test::NavigatorDouble> navigator = zarn::test::NavigatorDouble::install();

  // onPlay returns nothing to the screen; the started player is only found as nav's presented
  // controller.
  PostVideoScreenTest() {
    // Players start as the application starts them, over this screen's navigation controller.
    navigator->onPlay = [this](const zarn::VideoPlayback& playback) { zarn::startPlayer(playback, nav); };
    show(nav);
  }

  // Pushes a screen for the video as the menu container does; its lists have arrived.
  std::shared_ptr<PostVideoViewController> push(std::shared_ptr<Video> video, std::int64_t type = 101) {
    auto screen = PostVideoViewController::create(std::move(video), type);
    nav->pushViewController(screen, false);
    settle();
    // settle() should leave every list request answered; a nonzero count means a reply is still on
    // its way.
    EXPECT_EQ(screen->outstandingRequests(), 0);
    return screen;
  }
  static std::string footerText(PostVideoViewController& screen) {
    auto label = std::dynamic_pointer_cast<ui::Label>(screen.tableView()->tableFooterView());
    // "" when the footer is missing or not a label.
    return label ? label->text() : "";
  }
  // The player the last start presented, closed again so that the next one can be presented.
  std::shared_ptr<ZarnMoviePlayerController> takePlayer() {
    // May be null if nothing was presented; callers assert on it.
    auto player = std::dynamic_pointer_cast<ZarnMoviePlayerController>(nav->presentedViewController());
    if (player) player->forceQuit();
    env.runUntilIdle();
    return player;
  }
  void select(PostVideoViewController& screen, int section, int row) {
    screen.tableViewDidSelectRowAtIndexPath(*screen.tableView(), ui::IndexPath{section, row});
  }
};

TEST_F(PostVideoScreenTest, AnExtendedVideoListsMoreOfItsArtistThenOtherRecommendationsOnce) {
  auto record = service.readFixture("v1/video/USV111300020.json");
  // The fixture's record is already extended, so the screen needs no record fetch.
  auto ended = ZMVideo::initFromDictionary(ns::Value::parse(*record)["result"]);
  ASSERT_TRUE(ended->isExtended());
  auto screen = push(ended);

  // A screen given an extended record uses it rather than asking again.
  EXPECT_TRUE(service.requestsTo("/v1/video/USV111300020.json").empty());
  EXPECT_EQ(screen->extendedVideoInfo(), ended);
  const auto artist = service.requestsTo(kArtistList);
  ASSERT_EQ(artist.size(), 1u);
  // The artist list asks for the 10 most viewed today, from offset 0.
  EXPECT_EQ(artist[0].target, std::string(kArtistList) + "?order=MostViewedToday&offset=0&max=10");
  const auto related = service.requestsTo(kRecommendations);
  ASSERT_EQ(related.size(), 1u);
  EXPECT_EQ(related[0].target, std::string(kRecommendations) + "?isrc=USV111300020&max=10");

  // The ended video leaves the artist list; a recommendation also listed there shows only there.
  EXPECT_EQ(isrcsOf(screen->artistVideos()),
            (std::vector<std::string>{"USV111300021", "USV111300022", "USV111300002"}));
  EXPECT_EQ(isrcsOf(screen->relatedVideos()), (std::vector<std::string>{"USV111300030", "USV111300020"}));
  const auto table = screen->tableView();
  EXPECT_TRUE(snapshot("extended-video-lists"));

  // Its credits are in the info segment's one row, as tall as they are.
  const auto credits = screen->creditsView();
  ASSERT_TRUE(credits);
  // Scrolling is off so the row, not the credits view, has to grow to fit the whole text.
  EXPECT_FALSE(credits->isScrollEnabled());
  screen->subsection()->tapSegmentAtIndex(PostVideoViewController::kSegmentInfo);
  EXPECT_TRUE(snapshot(table, "extended-video-info"));
  // The info row's height is exactly the credits' content height.
  EXPECT_EQ(screen->tableViewHeightForRowAtIndexPath(*table, {0, 0}), credits->contentSize().height);
  screen->subsection()->tapSegmentAtIndex(PostVideoViewController::kSegmentVideos);

  // The buy button turns on 0.6 s after the extended record is known.
  EXPECT_FALSE(screen->itunesBuyButton()->isEnabled());
  // 700 ms is past the 0.6 s delay.
  env.fastForwardBy(700ms);
  EXPECT_TRUE(screen->itunesBuyButton()->isEnabled());
  EXPECT_EQ(screen->itunesBuyButton()->alpha(), 1.0);
  ASSERT_TRUE(ui::tapShowing("Buy"));
  EXPECT_EQ(ui::Application::sharedApplication().openedURLs(),
            (std::vector<std::string>{"https://itunes.apple.com/album/harbour-lights/id4720"}));
}

TEST_F(PostVideoScreenTest, AListedVideoFetchesItsExtendedRecord) {
  auto screen = push(listedVideo());
  ASSERT_TRUE(screen->extendedVideoInfo());
  // A listed video's record is asked for with extended=true.
  EXPECT_EQ(service.requestsTo("/v1/video/USV111300020.json").at(0).target,
            "/v1/video/USV111300020.json?extended=true");
  EXPECT_TRUE(screen->extendedVideoInfo()->itunesBuyLink().has_value());

  // Unknown to the service: no extended record, the buy button stays off, sharing falls back.
  auto unknown = ZMVideo::initFromDictionary({{"isrc", "USV111399999"}, {"title", "Gone"}});
  // Its extended fetch fails, so nothing that needs the record is set up.
  auto other = push(unknown);
  env.fastForwardBy(1s);
  EXPECT_EQ(other->extendedVideoInfo(), nullptr);
  EXPECT_FALSE(other->itunesBuyButton()->isEnabled());
  // The disabled button is dimmed to kDisabledButtonAlpha instead of being hidden.
  EXPECT_EQ(other->itunesBuyButton()->alpha(), PostVideoViewController::kDisabledButtonAlpha);
  EXPECT_EQ(other->creditsView(), nullptr);
  other->subsection()->tapSegmentAtIndex(PostVideoViewController::kSegmentInfo);
  // With no credits, the info row has zero height.
  EXPECT_EQ(other->tableViewHeightForRowAtIndexPath(*other->tableView(), {0, 0}), 0);
}

TEST_F(PostVideoScreenTest, TheFooterCountsBothLists) {
  struct Case {
    int artistVideos;
    int recommendations;
    std::string footer;
  };
  // One video is singular, several are plural, and none reads "No Video". The footer is the sum of
  // both lists, so 4 + 3 gives 7.
  for (const Case& c : std::vector<Case>{{1, 0, "1 Video"}, {4, 3, "7 Videos"}, {0, 0, "No Video"}}) {
    // The :id pattern covers any artist, so these replies replace the fixture data for every case.
    service.replaceRoute("GET", "/v1/artist/:id/videos.json", [c](const Request&) {
      return Reply::json({{"success", true}, {"result", videoRecords(c.artistVideos, 50000)}});
    });
    service.replaceRoute("GET", kRecommendations, [c](const Request&) {
      return Reply::json({{"success", true}, {"result", videoRecords(c.recommendations, 60000)}});
    });
    auto screen = push(listedVideo());
    EXPECT_EQ(footerText(*screen), c.footer);
    // Popping between cases leaves only one screen observing at a time.
    nav->popToRootViewControllerAnimated(false);
    env.runUntilIdle();
  }
  // With both lists empty the next appearance asks again.
  service.clearRequests();
  push(listedVideo());
  // A push and a pop make the screen appear a second time.
  nav->pushViewController(std::make_shared<ui::ViewController>(), false);
  nav->popViewControllerAnimated(false);
  settle();
  // The first appearance and the reappearance each ask, because both lists came back empty.
  EXPECT_EQ(service.requestsTo(kRecommendations).size(), 2u);
}

TEST_F(PostVideoScreenTest, AFailedListStillShowsTheOther) {
  // The artist list fails with a 500, while the recommendations succeed.
  service.inject("GET", "/v1/artist/:id/videos.json", Fault::status(500));
  auto screen = push(listedVideo());
  EXPECT_TRUE(screen->artistVideos().empty());
  // USV111300022 now shows among the recommendations. No artist list claims it here, so it is not
  // removed as it is in the first test.
  EXPECT_EQ(isrcsOf(screen->relatedVideos()),
            (std::vector<std::string>{"USV111300022", "USV111300030", "USV111300020"}));
  EXPECT_TRUE(snapshot(screen->tableView(), "artist-list-failed", zarn::test::WithoutFrames));
  // The activity indicator is turned off after a failed request too.
  EXPECT_FALSE(ui::Application::sharedApplication().isNetworkActivityIndicatorVisible());
}

TEST_F(PostVideoScreenTest, AListedVideosPictureFillsItsThumbnailAndLeavesTheTitleItsRoom) {
  service.replaceRoute("GET", kRecommendations, [](const Request&) {
    auto records = videoRecords(1, 60000);
    // A picture twice as wide as it is tall, to check how the thumbnail crops it.
    records[0]["image_url"] = "http://127.0.0.1/images/wide-200x100.jpg";
    return Reply::json({{"success", true}, {"result", records}});
  });
  // Without the artist's list the recommendation is the first row, in reach.
  service.inject("GET", "/v1/artist/:id/videos.json", Fault::status(500));
  auto screen = push(listedVideo());
  // The picture fades in over time, so the clock has to move before the layout is final.
  env.fastForwardBy(1s);  // the picture's fade
  settle();

  const auto table = screen->tableView();
  std::shared_ptr<zarn::VideoCell> cell;
  // The row is found by its title rather than by a fixed index path.
  for (int section = 0; section < table->numberOfSections() && !cell; ++section) {
    for (int row = 0; row < table->numberOfRowsInSection(section) && !cell; ++row) {
      auto shown = std::dynamic_pointer_cast<zarn::VideoCell>(table->cellForRowAtIndexPath({section, row}));
      if (shown && shown->textLabel()->text() == "Song 0") cell = shown;
    }
  }
  ASSERT_TRUE(cell);
  zarn::test::expectPictureKeepsTheRowLayout(*cell);
}

TEST_F(PostVideoScreenTest, StackedScreensWaitOnlyForTheirOwnLists) {
  // The first screen's recommendations are held back; the second screen's video has none.
  transport->hold("GET", std::string(kRecommendations) + "?isrc=" + kEnded + "*");
  // Settling would wait for the held reply too (it is work in flight): these steps run the main
  // loop until the screen's own state changes.
  auto show = [&](const std::shared_ptr<PostVideoViewController>& screen, auto done) {
    nav->pushViewController(screen, false);
    // Each show waits only on its own screen's condition, so the held reply cannot stall it.
    EXPECT_TRUE(env.runUntil([&] { return done(*screen); }));
  };
  auto first = PostVideoViewController::create(listedVideo(), 101);
  show(first, [](auto& screen) { return screen.outstandingRequests() > 0; });
  // A different video with the same artist id, so the artist list is answered while its
  // recommendations are not held.
  auto second = PostVideoViewController::create(
      ZMVideo::initFromDictionary(
          {{"isrc", "USV111300099"}, {"artists_main", {{{"id", 4720}, {"name", "Mira Vale"}}}}}),
      101);
  show(second, [](auto& screen) { return screen.outstandingRequests() == 0; });
  EXPECT_EQ(footerText(*second), "4 Videos");
  // The first screen is still waiting behind the second.
  EXPECT_GT(first->outstandingRequests(), 0);
  EXPECT_TRUE(first->relatedVideos().empty());

  // Back on the first screen while its list is on its way: nothing is asked again.
  nav->popViewControllerAnimated(false);
  transport->release();
  settle();
  // One recommendation request per screen; the first screen's reappearance did not add a third.
  EXPECT_EQ(service.requestsTo(kRecommendations).size(), 2u);
  EXPECT_EQ(isrcsOf(first->relatedVideos()), (std::vector<std::string>{"USV111300030", "USV111300020"}));
  // The footer counts the artist list plus the two recommendations that arrived late.
  EXPECT_EQ(footerText(*first), "5 Videos");
}

TEST_F(PostVideoScreenTest, PlayersStartWithTheScreensSessionTypeAndReplaysAreFlagged) {
  auto screen = push(listedVideo(), 101);
  // Captured before any play, to compare against what each player plays.
  const auto artistVideo = screen->artistVideos()[0];
  const auto relatedVideo = screen->relatedVideos()[0];
  struct Step {
    std::function<void()> act;
    std::shared_ptr<Video> video;
    std::int64_t type;
    bool replay;
  };
  // Section 0 is the artist list and section 1 is the recommendations. An artist pick starts with
  // the screen's 101, and a recommendation or a replay starts with 100. After those, an artist
  // pick also starts with 100. Only the replay is flagged.
  const std::vector<Step> steps = {
      {[&] { select(*screen, 0, 0); }, artistVideo, 101, false},
      {[&] { select(*screen, 1, 0); }, relatedVideo, 100, false},
      {[&] {
         // The replay button's first gesture recognizer is tapped directly.
         std::dynamic_pointer_cast<ui::TapGestureRecognizer>(screen->replayButton()->gestureRecognizers().at(0))
             ->tap({10, 10});
       },
       screen->video(), 100, true},
      {[&] { select(*screen, 0, 0); }, artistVideo, 100, false},
  };
  // Steps run in order, because the expected type in the last step depends on the picks before it.
  for (const auto& step : steps) {
    step.act();
    auto player = takePlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->video(), step.video);
    EXPECT_EQ(player->videoSessionType(), step.type);
    EXPECT_EQ(player->isReplay(), step.replay);
  }
}

TEST_F(PostVideoScreenTest, OnlyANewVideoEndsInAnotherScreenAndBackLeavesThemAll) {
  // The menu container's part: each hand-off pushes a screen for the ended video.
  std::vector<std::shared_ptr<PostVideoViewController>> pushed;
  // The token keeps the observer registered for the rest of the test.
  auto handOff = ns::NotificationCenter::defaultCenter().addObserver(kPostVideoNOtification, [&](const auto& n) {
    pushed.push_back(PostVideoViewController::create(std::any_cast<std::shared_ptr<Video>>(n.attachment), 0));
    nav->pushViewController(pushed.back(), false);
  });
  auto playable = [&](const std::shared_ptr<Video>& video) {
    // Gives the video one rendition on the local service, so its player can load.
    video->setRenditions(Video::Renditions{Rendition::initFromDictionary({{"url", service.baseUrl() + "/a.m3u8"}})});
  };
  auto first = push(listedVideo());
  // The player closes on its Done.
  auto closePlayer = [&] {
    auto player = std::dynamic_pointer_cast<ZarnMoviePlayerController>(nav->presentedViewController());
    ASSERT_TRUE(player);
    // openMoreInfo plus 1 s of clock is enough to close the player and dismiss it.
    player->openMoreInfo();
    env.fastForwardBy(1s);
    EXPECT_TRUE(player->isClosed());
    EXPECT_FALSE(nav->presentedViewController());
  };

  playable(first->video());
  std::dynamic_pointer_cast<ui::TapGestureRecognizer>(first->replayButton()->gestureRecognizers().at(0))->tap({10, 10});
  closePlayer();
  // Replaying the screen's own video posts no hand-off.
  EXPECT_TRUE(pushed.empty()) << "a replay leads to no new screen";

  const auto related = first->relatedVideos().at(0);
  playable(related);
  select(*first, 1, 0);
  closePlayer();
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0]->video(), related);
  settle();
  // The stack is home, the first screen, and the handed-off screen.
  ASSERT_EQ(nav->viewControllers().size(), 3u);
  // Back from a handed-off screen returns past every post-video screen to home.
  pushed[0]->backButtonSelected();
  env.runUntilIdle();
  EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{home}));

  // Pushed over another screen, back returns to that screen.
  auto list = std::make_shared<ui::ViewController>();
  nav->pushViewController(list, false);
  auto third = push(listedVideo());
  third->backButtonSelected();
  env.runUntilIdle();
  // When the screen sits above a plain controller, back pops only itself.
  EXPECT_EQ(nav->topViewController(), list);
}

TEST_F(PostVideoScreenTest, TheInfoSegmentAndTheButtons) {
  auto screen = push(listedVideo());
  auto& app = ui::Application::sharedApplication();
  const auto table = screen->tableView();

  screen->subsection()->tapSegmentAtIndex(PostVideoViewController::kSegmentInfo);
  // The info segment shows one section with one row; the videos segment shows both lists as two
  // sections.
  EXPECT_EQ(table->numberOfSections(), 1);
  EXPECT_EQ(table->numberOfRowsInSection(0), 1);
  screen->subsection()->tapSegmentAtIndex(PostVideoViewController::kSegmentVideos);
  EXPECT_EQ(table->numberOfSections(), 2);
  const auto names = sessionEventNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "VideoInfo_press"), 1);
  // Both segment taps are logged as section changes; the info press is logged once.
  EXPECT_EQ(std::count(names.begin(), names.end(), "postWatch_sectionChanged"), 2);

  screen->shareButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  EXPECT_EQ(sessionEventNames().back(), "shareButton_pressed");

  screen->addToPlaylistButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  EXPECT_EQ(zarn::ZMPlaylistManagerUIHelper::sharedHelper().currentVideo(), screen->video());
  // Row 1 of the artist section; its add button targets that row's video, not the screen's.
  auto cell = std::dynamic_pointer_cast<zarn::VideoCell>(table->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  cell->playlistAddPressed();
  EXPECT_EQ(zarn::ZMPlaylistManagerUIHelper::sharedHelper().currentVideo(), screen->artistVideos()[1]);

  // The ad's in-app browser closing brings the status bar back while the screen shows.
  auto& center = ns::NotificationCenter::defaultCenter();
  app.setStatusBarHidden(true);
  // With the screen on top, the close notification shows the status bar again.
  center.post(ads::kInAppViewClose);
  EXPECT_FALSE(app.isStatusBarHidden());
  nav->pushViewController(std::make_shared<ui::ViewController>(), false);
  app.setStatusBarHidden(true);
  center.post(ads::kInAppViewClose);
  // With another controller on top, the same notification leaves the status bar hidden.
  EXPECT_TRUE(app.isStatusBarHidden());
}

}  // namespace
