#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/core/Playlist.h"
#include "Classes/core/Video.h"
#include "Classes/core/ZMSession.h"
#include "Classes/player/ZarnMoviePlayerController.h"
#include "Classes/shell/app/ZarnAppDelegate.h"
#include "Classes/shell/app/ZarnTutorialViewController.h"
#include "Classes/shell/menu/ZALeftMenuWithRightSliderViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/app/AppHarness.h"

namespace {

class LinkRoutingTest : public zarn::test::AppTest {
protected:
  // An authenticated application on its home screen.
  void launchHome() {
    storeCountry("FR");
    ZMSession::sharedInstance().setHasEverLoggedInBefore(true);
    launch(pushLaunch({{"aps", {{"alert", "hi"}}}}));
    ASSERT_TRUE(app->isAuthenticated());
  }
  unsigned menuEntry() const {
    const auto container =
        std::dynamic_pointer_cast<ZALeftMenuWithRightSliderViewController>(app->myRootNav()->viewControllers().front());
    return container->previousIndex();
  }
  std::shared_ptr<ZarnMoviePlayerController> player() const {
    return std::dynamic_pointer_cast<ZarnMoviePlayerController>(
        app->window()->rootViewController()->presentedViewController());
  }
  // The phone menu ignores presses closer than its press interval: each link comes a second later.
  bool openAndSettle(const std::string& link) {
    env.fastForwardBy(std::chrono::seconds(1));
    const bool opened = app->openUrl(link);
    env.runUntilIdle();
    return opened;
  }
};

TEST_F(LinkRoutingTest, VideoLinksInEveryFormFetchTheVideoAndPlayIt) {
  launchHome();
  for (const std::string& link : std::vector<std::string>{
           "zarn://video/USV111300001", "zarn:video/USV111300001", "zarn:video%2FUSV111300001",
           "http://www." + ns::Settings::string("webDomain") + "/watch/some-artist/some-title/USV111300001"}) {
    SCOPED_TRACE(link);
    service.clearRequests();
    EXPECT_TRUE(openAndSettle(link));
    const auto requests = service.requestsTo("/v1/video/USV111300001.json");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/v1/video/USV111300001.json?extended=true");
    ASSERT_TRUE(player());
    ASSERT_TRUE(player()->video());
    EXPECT_EQ(player()->sessionType(), ZarnMoviePlayerController::kSessionByVideo);
  }
}

TEST_F(LinkRoutingTest, PlaylistIdsPickTheirVersionAndIdentifiersStayOneSegment) {
  launchHome();
  EXPECT_TRUE(openAndSettle("zarn://playlist/701"));
  ASSERT_EQ(service.requestsTo("/v1/playlist/701.json").size(), 1u);
  ASSERT_TRUE(player());
  EXPECT_TRUE(player()->playlist());
  EXPECT_EQ(player()->startingIndex(), 0u);

  service.clearRequests();
  EXPECT_TRUE(openAndSettle("zarn://playlist/a%3Fb%2Fc"));
  EXPECT_EQ(service.requestsTo("/v2/playlist/a%3Fb%2Fc.json").size(), 1u);
  // The failed fetch shows nothing: the earlier player was quit and no new one came.
  EXPECT_FALSE(player());
}

TEST_F(LinkRoutingTest, MenuLinksSelectTheirEntry) {
  launchHome();
  EXPECT_TRUE(openAndSettle("zarn://videos"));
  EXPECT_EQ(menuEntry(), 1u);
  EXPECT_TRUE(openAndSettle("zarn://playlists"));
  EXPECT_EQ(menuEntry(), 4u);
  // A type of no entity, or an entity without its identifier, opens nothing.
  EXPECT_TRUE(openAndSettle("zarn://nothing"));
  EXPECT_TRUE(openAndSettle("zarn://video"));
  EXPECT_TRUE(service.requestsTo("/v1/video/.json").empty());
  EXPECT_EQ(menuEntry(), 4u);
}

TEST_F(LinkRoutingTest, AnEarlyLinkWaitsAndTheLatestOneOpensAtTheGate) {
  EXPECT_FALSE(app->openUrl(std::string("zarn://video/USV111300001")));
  EXPECT_FALSE(app->openUrl(std::string("zarn://playlist/701")));
  EXPECT_EQ(app->urlToOpenWhenReady(), "zarn://playlist/701");
  launchHome();
  ASSERT_TRUE(player());
  EXPECT_TRUE(player()->playlist());
  EXPECT_TRUE(service.requestsTo("/v1/video/USV111300001.json").empty());
  EXPECT_FALSE(app->urlToOpenWhenReady());
}

TEST_F(LinkRoutingTest, TheTutorialOnScreenDropsLinks) {
  launchHome();
  app->myRootNav()->presentViewController(ZarnTutorialViewController::create(), false);
  env.runUntilIdle();
  EXPECT_TRUE(openAndSettle("zarn://videos"));
  EXPECT_EQ(menuEntry(), 0u);
  EXPECT_FALSE(app->urlToOpenWhenReady());
}

TEST_F(LinkRoutingTest, OtherLinksLeaveOnlyThroughTheGateAndNeverLoop) {
  launchHome();
  auto& system = ui::Application::sharedApplication();
  EXPECT_FALSE(openAndSettle("javascript:alert(1)"));
  EXPECT_FALSE(openAndSettle("zarnhd://video/USV111300001"));
  EXPECT_TRUE(openAndSettle("https://notzarn.com/watch/a/b/USV111300001"));
  EXPECT_EQ(system.openedURLs(), std::vector<std::string>{"https://notzarn.com/watch/a/b/USV111300001"});
  EXPECT_TRUE(service.requestsTo("/v1/video/USV111300001.json").empty());
}

TEST_F(LinkRoutingTest, ThePlayModeSheetAsksOnlyForSeveralVideosAndKeepsItsPlaylist) {
  launchHome();
  auto single = Playlist::newPlaylist();
  single->setVideos(Playlist::Videos{Video::initFromDictionary({{"isrc", "A"}})});
  app->showPlaylistPlaybackModePicker(single);
  EXPECT_TRUE(ui::ActionSheet::visibleActionSheets().empty());
  ASSERT_TRUE(player());
  EXPECT_EQ(player()->playlist(), single);
  player()->forceQuit();

  auto several = Playlist::newPlaylist();
  several->setVideos(
      Playlist::Videos{Video::initFromDictionary({{"isrc", "A"}}), Video::initFromDictionary({{"isrc", "B"}})});
  std::weak_ptr<Playlist> watched = several;
  app->showPlaylistPlaybackModePicker(several);
  several.reset();  // the sheet alone holds it now
  const auto sheets = ui::ActionSheet::visibleActionSheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_FALSE(player());
  ASSERT_TRUE(sheets[0]->pressButtonWithTitle(ns::localizedString("action_sheet_shuffle")));
  ASSERT_TRUE(player());
  EXPECT_EQ(player()->playlist(), watched.lock());
  EXPECT_TRUE(player()->playlist());
}

}  // namespace
