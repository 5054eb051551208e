/*
 * Runs the full-screen player controller against a local service that answers renditions and
 * recommendation requests, with the player presented from the root controller of an on-screen
 * window. Each test starts a video, a recommendation session or a playlist, and waits with settle
 * until replies have arrived and been acted on. It then reads roadsTaken, the record of which
 * videos went through a pre-roll or straight to content. The fixture also collects every video
 * handed to the post-video screen through its notification, and counts visible alerts to follow
 * the not-available path.
 */
#include <future>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/model/Playlist.h"
#include "Classes/model/Rendition.h"
#include "Classes/model/Video.h"
#include "Classes/output/ZARNTVOutManager.h"
#include "Classes/player/PlayerNotifications.h"
#include "Classes/player/ZarnMoviePlayerController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/vendor/quality/QualityMoviePlayer.h"
#include "tests/support/LocalService.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using Player = ZarnMoviePlayerController;

// Extra fields come from the caller, but the ISRC and a title built from it always overwrite any
// given there.
std::shared_ptr<Video> videoWith(const std::string& isrc, ns::Value extra = ns::Value::object()) {
  extra["isrc"] = isrc;
  extra["title"] = "Title " + isrc;
  return Video::initFromDictionary(extra);
}

class ZarnMoviePlayerTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();
  std::shared_ptr<ui::Window> window = zarn::test::showOnScreen();
  std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
  std::vector<std::shared_ptr<Video>> handedOff;
  ns::ObserverToken handOffObserver;

  ZarnMoviePlayerTest() {
    window->setRootViewController(root);
    handOffObserver =
        ns::NotificationCenter::defaultCenter().addObserver(kPostVideoNOtification, [this](const ns::Notification& n) {
          // The attachment is the handed-off video, so a test can check both whether a hand-off
          // happened and which video it carried.
          handedOff.push_back(std::any_cast<std::shared_ptr<Video>>(n.attachment));
        });
  }
  // Presented as the application presents it.
  std::shared_ptr<Player> presentedPlayer() {
    auto player = Player::create();
    // Presented through the media presenter, as the application does, so that closing has a
    // presented controller to dismiss.
    media::presentMoviePlayerViewControllerAnimated(root, player);
    return player;
  }
  // Waits for the replies over the wire, then runs what they posted.
  void settle(const std::function<bool()>& done) {
    // The condition waits out traffic over the wire. The idle run then executes whatever the
    // replies queued, so later assertions see its effects.
    ASSERT_TRUE(env.runUntil(done));
    env.runUntilIdle();
  }
  std::size_t asked(const std::string& path) const { return service.requestsTo(path).size(); }
  std::size_t renditionRequests(const std::string& isrc) const {
    return asked("/v3/video/renditions/" + isrc + ".json");
  }
  static std::size_t alerts() { return ui::AlertView::visibleAlerts().size(); }
  void pressAlertOK() {
    ASSERT_EQ(alerts(), 1u);
    // Presses the localized OK title, so the match follows the current locale.
    ASSERT_TRUE(ui::AlertView::visibleAlerts()[0]->pressButtonWithTitle(ns::localizedString("alert_button_ok")));
  }
};

TEST_F(ZarnMoviePlayerTest, TheRenditionsReplyChoosesTheRoad) {
  struct Case {
    std::string isrc;
    std::vector<std::string> roads;
    bool live, monetised;
    std::size_t renditions;  // 0: none, the not-available alert
  };
  // The local service gives each of these ISRCs a different renditions reply. The expected road,
  // live and monetised flags and rendition count all follow from that reply.
  for (const Case& c : std::vector<Case>{{"USV111300001", {"preroll USV111300001"}, false, false, 2},
                                         {"USV111300006", {"preroll USV111300006"}, true, true, 2},
                                         {"USV111300005", {"content USV111300005"}, true, false, 2},
                                         {"USV111300002", {}, false, false, 0},
                                         {"USV111300007", {}, false, false, 0},
                                         {"USV999999999", {}, false, false, 0}}) {
    SCOPED_TRACE(c.isrc);
    auto player = presentedPlayer();
    auto video = videoWith(c.isrc);
    player->playVideo(video);
    // The factoid view is on the player's view as soon as playVideo returns, before any reply.
    ASSERT_TRUE(player->factoidView());
    EXPECT_EQ(player->factoidView()->superview().get(), player->view().get());
    // Waits for either outcome: a road taken, or the not-available alert.
    settle([&] { return !player->roadsTaken().empty() || alerts() > 0; });
    EXPECT_EQ(player->roadsTaken(), c.roads);
    EXPECT_EQ(video->isLive(), c.live);
    EXPECT_EQ(video->monetizeBetweenRenditionSwitch(), c.monetised);
    EXPECT_EQ(video->renditions() ? video->renditions()->size() : 0u, c.renditions);
    EXPECT_EQ(alerts(), c.renditions == 0 ? 1u : 0u);
    // The not-available flag is set exactly when no renditions came back.
    EXPECT_EQ(Player::videoNotAvailable(), c.renditions == 0);
    player->forceQuit();  // closes the alert too
    EXPECT_EQ(alerts(), 0u);
  }
  // A video that carries its renditions starts without asking.
  service.clearRequests();
  // With renditions already set, playVideo takes the pre-roll road before it returns, and the
  // service sees no renditions request.
  auto carried = videoWith("USV111300004");
  carried->setRenditions(Video::Renditions{Rendition::initFromDictionary({{"url", service.baseUrl() + "/x.m3u8"}})});
  auto player = presentedPlayer();
  player->playVideo(carried);
  EXPECT_EQ(player->roadsTaken(), std::vector<std::string>{"preroll USV111300004"});
  EXPECT_FALSE(Player::videoNotAvailable());
  EXPECT_EQ(renditionRequests("USV111300004"), 0u);
}

TEST_F(ZarnMoviePlayerTest, AReplyAfterTheQuitChangesNothing) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // The route blocks on the shared future until release is set, so its reply can only arrive after
  // forceQuit.
  service.replaceRoute("GET", "/v3/video/renditions/:isrc.json", [released](const zarn::service::Request&) {
    released.wait();
    // An empty renditions list otherwise raises the not-available alert, which makes any late
    // handling visible.
    return zarn::service::Reply::json({{"success", true}, {"result", {{"renditions", ns::Value::array()}}}});
  });
  auto player = presentedPlayer();
  player->playVideo(videoWith("USV111300001"));
  ASSERT_TRUE(env.runUntil([&] { return renditionRequests("USV111300001") == 1; }));
  player->forceQuit();
  EXPECT_TRUE(player->isClosed());
  EXPECT_FALSE(root->presentedViewController());
  // From here on, the late reply and any timers it starts must leave no alert, no road and no
  // not-available flag, with the idle timer left enabled.
  release.set_value();
  env.runUntilIdle();
  env.fastForwardBy(2s);
  EXPECT_EQ(alerts(), 0u);
  EXPECT_TRUE(player->roadsTaken().empty());
  EXPECT_FALSE(Player::videoNotAvailable());
  EXPECT_FALSE(ui::Application::sharedApplication().isIdleTimerDisabled());
}

TEST_F(ZarnMoviePlayerTest, ClosingHandsASingleOnDemandVideoToThePostVideoScreen) {
  struct Case {
    const char* name;
    bool playlist, live, replay;
    bool handedOff;
  };
  // Only a single on-demand video that isn't a replay is handed off. A playlist, a live stream and
  // a replay close without a hand-off.
  for (const Case& c : std::vector<Case>{{"single", false, false, false, true},
                                         {"playlist", true, false, false, false},
                                         {"live", false, true, false, false},
                                         {"replay", false, false, true, false}}) {
    SCOPED_TRACE(c.name);
    handedOff.clear();
    auto player = presentedPlayer();
    auto video = videoWith("USV111300001");
    video->setRenditions(Video::Renditions{Rendition::initFromDictionary({{"url", service.baseUrl() + "/a.m3u8"}})});
    video->setIsLiveStream(c.live);
    player->setIsReplay(c.replay);
    if (c.playlist) {
      auto list = Playlist::newPlaylist();
      list->setVideos(Playlist::Videos{video});
      player->playPlaylist(list, 0);
    } else {
      player->playVideo(video);
    }
    player->playNextVideo();  // the content ended and nothing follows
    // The close lands within 50 ms of the end.
    env.fastForwardBy(50ms);
    EXPECT_TRUE(player->isClosed());
    EXPECT_EQ(handedOff,
              c.handedOff ? std::vector<std::shared_ptr<Video>>{video} : std::vector<std::shared_ptr<Video>>{});
    player->playNextVideo();  // after the close: nothing
    // A second end after the close adds no further hand-off.
    env.fastForwardBy(1s);
    EXPECT_EQ(handedOff.size(), c.handedOff ? 1u : 0u);
    EXPECT_FALSE(root->presentedViewController());
  }

  // Not available: the alert's OK closes the player, and the hand-off follows 0.1 s later.
  handedOff.clear();
  auto player = presentedPlayer();
  auto video = videoWith("USV111300002");
  player->playVideo(video);
  settle([] { return alerts() > 0; });
  pressAlertOK();
  env.fastForwardBy(100ms);  // playNextVideo: no session, no playlist
  env.fastForwardBy(50ms);   // openMoreInfo
  EXPECT_TRUE(player->isClosed());
  EXPECT_TRUE(handedOff.empty());
  // The hand-off comes 100 ms after the close, 250 ms after OK in all.
  env.fastForwardBy(100ms);
  EXPECT_EQ(handedOff, std::vector<std::shared_ptr<Video>>{video});
}

TEST_F(ZarnMoviePlayerTest, ContinuousPlayFollowsTheSessionAndAsksForOneMoreEachTime) {
  auto player = presentedPlayer();
  // A session by video asks for a recommendation session keyed by the video. Its id is the kind
  // and the ISRC joined by a dash.
  player->playVideo(videoWith("USV111300001"), Player::kSessionByVideo);
  settle([&] { return player->sessionId() && !player->roadsTaken().empty(); });
  EXPECT_EQ(player->sessionId(), "Video-USV111300001");
  // The session starts with the played video and one recommended video already fetched.
  ASSERT_EQ(player->sessionVideos().size(), 2u);
  // The service recommends the artist's other videos first.
  EXPECT_EQ(player->sessionVideos()[1]->isrc(), "USMAP1300001");

  player->playNextVideo();  // A ended: B plays and C is asked for
  // Each playNextVideo moves one ahead and fetches one more, so the list always holds one unplayed
  // video past the playing one.
  settle([&] { return player->roadsTaken().size() == 2 && player->sessionVideos().size() == 3; });
  EXPECT_EQ(player->sessionVideoIndex(), 1);
  player->playNextVideo();  // B ended: C plays
  settle([&] { return player->roadsTaken().size() == 3 && player->sessionVideos().size() == 4; });
  EXPECT_EQ(player->sessionVideoIndex(), 2);
  EXPECT_EQ(player->roadsTaken(),
            (std::vector<std::string>{"preroll USV111300001", "preroll USMAP1300001", "preroll USV111300009"}));
  // Three videos played and one more asked for: none twice.
  std::set<std::string> distinct;
  for (const auto& video : player->sessionVideos()) distinct.insert(video->isrc().value_or(""));
  EXPECT_EQ(distinct.size(), player->sessionVideos().size());
  // One session creation, then one next-video request per advance, so two in all.
  EXPECT_EQ(asked("/v1/recommendation/CreateSession/Video/USV111300001.json"), 1u);
  const auto next = service.requestsTo("/v1/recommendation/GetNextVideo/Video-USV111300001.json");
  EXPECT_EQ(next.size(), 2u);
  EXPECT_EQ(player->videoSessionType(), Player::kSessionByVideo);
}

TEST_F(ZarnMoviePlayerTest, WithoutMoreRecommendationsTheSessionWrapsAround) {
  // Every next-video request fails, so the session can't grow past its first two videos.
  service.inject("GET", "/v1/recommendation/GetNextVideo/:session.json", zarn::service::Fault::status(500));
  auto player = presentedPlayer();
  auto first = videoWith("USV111300001");
  first->setGenreKey("pop");
  // The genre key set on the video is what the session key and the next-video path use.
  player->playVideo(first, Player::kSessionByGenre);
  settle([&] { return player->sessionId() && !player->roadsTaken().empty(); });
  // Three advances through two videos. After the last video the index wraps to the start, so the
  // roads alternate between the two.
  for (int i = 0; i < 3; ++i) {
    const auto before = asked("/v1/recommendation/GetNextVideo/Genre-pop.json");
    player->playNextVideo();
    // Each advance still asks for one more video before wrapping; the wait is on that request.
    settle([&] { return asked("/v1/recommendation/GetNextVideo/Genre-pop.json") == before + 1; });
  }
  EXPECT_EQ(player->roadsTaken(), (std::vector<std::string>{"preroll USV111300001", "preroll USMVT0000011",
                                                            "preroll USV111300001", "preroll USMVT0000011"}));
  EXPECT_EQ(player->sessionVideos().size(), 2u);
  EXPECT_EQ(player->videoSessionType(), Player::kSessionByGenre);
}

TEST_F(ZarnMoviePlayerTest, SessionKeysAreOneSegmentAndAMissingKeyOpensNoSession) {
  auto byArtist = presentedPlayer();
  auto video = videoWith("USV111300001");
  // The slash and question mark are percent-encoded, so the whole key stays one path segment.
  video->setMainArtistUrlSafename("a/b?c");
  byArtist->playVideo(video, Player::kSessionByArtist);
  settle([&] { return asked("/v1/recommendation/CreateSession/Artist/a%2Fb%3Fc.json") == 1; });
  byArtist->forceQuit();
  // A genre session without a genre key is a session by video.
  auto byGenre = presentedPlayer();
  // With no genre key, the type falls back to a video session at once, before any reply.
  byGenre->playVideo(videoWith("USV111300001"), Player::kSessionByGenre);
  EXPECT_EQ(byGenre->videoSessionType(), Player::kSessionByVideo);
  byGenre->forceQuit();
  // No artist: nothing is asked and the video plays without a session.
  service.clearRequests();
  auto none = presentedPlayer();
  auto withoutArtist = videoWith("USV111300001");
  // With no artist safename at all, no creation request is made, not even one with an empty key.
  withoutArtist->setMainArtistUrlSafename(std::nullopt);
  none->playVideo(withoutArtist, Player::kSessionByArtist);
  settle([&] { return !none->roadsTaken().empty(); });
  EXPECT_TRUE(service.requestsTo("/v1/recommendation/CreateSession/Artist/.json").empty());
  EXPECT_FALSE(none->sessionId());
}

TEST_F(ZarnMoviePlayerTest, ANotAvailableVideoInASessionMovesOnOrClosesWhenNothingElseIsThere) {
  // With a recommended video: OK plays it.
  auto player = presentedPlayer();
  // The not-available video still opens a session, and the wait lasts until both the
  // recommendation and the alert are in.
  player->playVideo(videoWith("USV111300002"), Player::kSessionByVideo);
  settle([&] { return player->sessionVideos().size() == 2 && alerts() > 0; });
  pressAlertOK();
  // OK moves to the recommended video 100 ms later.
  env.fastForwardBy(100ms);
  settle([&] { return !player->roadsTaken().empty(); });
  EXPECT_EQ(player->roadsTaken(), std::vector<std::string>{"preroll USV111300020"});
  player->forceQuit();

  // The session holds only the failed video: OK closes instead of failing again.
  service.inject("GET", "/v1/recommendation/CreateSession/:kind/:key.json",
                 zarn::service::Fault::status(200, R"({"success": true, "result": {"session_id": "S1"}})"));
  service.clearRequests();
  auto lonely = presentedPlayer();
  lonely->playVideo(videoWith("USV111300002"), Player::kSessionByVideo);
  settle([&] { return lonely->sessionId() && alerts() > 0; });
  pressAlertOK();
  // 100 ms to the next-video step and 50 ms to the close, as in the single-video case.
  env.fastForwardBy(150ms);
  EXPECT_TRUE(lonely->isClosed());
  // Only one renditions request: OK doesn't retry the same video.
  EXPECT_EQ(renditionRequests("USV111300002"), 1u);
  EXPECT_EQ(alerts(), 0u);
}

TEST_F(ZarnMoviePlayerTest, APlaylistPlaysFromItsStartingPositionToItsEnd) {
  std::vector<std::shared_ptr<Video>> videos;
  for (const char* isrc : {"USV111300001", "USV111300003", "USV111300004"}) {
    videos.push_back(videoWith(isrc));
    videos.back()->setRenditions(
        Video::Renditions{Rendition::initFromDictionary({{"url", service.baseUrl() + "/a.m3u8"}})});
  }
  auto list = Playlist::newPlaylist();
  list->setVideos(videos);
  struct Case {
    std::int64_t start;
    std::vector<std::string> roads;
  };
  // Start 1 plays the second and third items. Starts past the end or below zero play nothing and
  // close.
  for (const Case& c : std::vector<Case>{{1, {"preroll USV111300003", "preroll USV111300004"}}, {5, {}}, {-1, {}}}) {
    SCOPED_TRACE(c.start);
    auto player = presentedPlayer();
    player->playPlaylist(list, c.start);
    // With n roads, n − 1 ends step through them, and one more end finishes the last.
    for (std::size_t i = 1; i < c.roads.size(); ++i) player->playNextVideo();
    EXPECT_EQ(player->roadsTaken(), c.roads);
    EXPECT_FALSE(player->isClosed());
    if (!c.roads.empty()) player->playNextVideo();  // the last one ended
    env.fastForwardBy(50ms);
    EXPECT_TRUE(player->isClosed());
    // A playlist never hands off to the post-video screen.
    EXPECT_TRUE(handedOff.empty());
    // With nothing played, the factoid view is either hidden or was never made.
    if (c.roads.empty()) EXPECT_TRUE(player->factoidView() == nullptr || player->factoidView()->isHidden());
  }
}

TEST_F(ZarnMoviePlayerTest, APlaylistItemWithoutRenditionsMovesOnAfterASecond) {
  auto list = Playlist::newPlaylist();
  auto good = videoWith("USV111300004");
  list->setVideos(Playlist::Videos{videoWith("USV111300002"), good});
  auto player = presentedPlayer();
  player->playPlaylist(list, 0);
  // The first item has no renditions. The player waits a whole second, without an alert, before
  // moving to the next item.
  settle([&] { return renditionRequests("USV111300002") == 1; });
  // 999 ms is still inside the wait; the next 1 ms reaches the end of it.
  env.fastForwardBy(999ms);
  EXPECT_TRUE(player->roadsTaken().empty());
  EXPECT_EQ(alerts(), 0u);
  env.fastForwardBy(1ms);
  settle([&] { return !player->roadsTaken().empty(); });
  EXPECT_EQ(player->roadsTaken(), std::vector<std::string>{"preroll USV111300004"});
  EXPECT_EQ(player->currentVideoIndex(), 2);
}

TEST_F(ZarnMoviePlayerTest, TheBackButtonClosesWithoutTheHandOffAndThePlayerTurnsOnlyToLandscape) {
  auto player = presentedPlayer();
  player->playVideo(videoWith("USV111300001"));
  ASSERT_TRUE(player->factoidView());
  // The back button acts on touch down and closes the player at once.
  player->factoidView()->backButton()->sendActionsForControlEvents(ui::ControlEventTouchDown);
  EXPECT_TRUE(player->isClosed());
  EXPECT_FALSE(root->presentedViewController());
  EXPECT_TRUE(handedOff.empty());
  // Closing shows the status bar again.
  EXPECT_FALSE(ui::Application::sharedApplication().isStatusBarHidden());
  // Only the two landscape orientations are allowed.
  EXPECT_EQ(player->supportedInterfaceOrientations(), ui::InterfaceOrientationMaskLandscape);
  for (auto o : {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::PortraitUpsideDown}) {
    EXPECT_FALSE(player->shouldAutorotateToInterfaceOrientation(o));
  }
  EXPECT_TRUE(player->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft));
  EXPECT_TRUE(player->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeRight));
}

TEST_F(ZarnMoviePlayerTest, AForcedQuitStopsTheContentAndTheExternalScreenAndEndsTheQualitySession) {
  auto player = presentedPlayer();
  player->playVideo(videoWith("USV111300001"));
  auto content = std::make_shared<quality::MoviePlayer>(
      std::vector<std::string>{service.baseUrl() + "/streams/live/live.m3u8"}, quality::ContentInfo{});
  // The content player is supplied directly, so the test can watch its playback state and session.
  player->setMp(content);
  player->view()->addSubview(content->view());
  content->play();
  settle([&] { return content->playbackState() == media::MoviePlaybackState::Playing; });
  // In the background the content pauses and stays paused when the application comes back.
  ns::NotificationCenter::defaultCenter().post(ui::UIApplicationDidEnterBackgroundNotification);
  ns::NotificationCenter::defaultCenter().post(ui::UIApplicationWillEnterForegroundNotification);
  EXPECT_EQ(content->playbackState(), media::MoviePlaybackState::Paused);

  auto& tvout = ZARNTVOutManager::defaultManager();  // made on first use, then it follows the screens
  const auto screen = ui::Screen::connectExternalScreen({1280, 720});
  // Connecting a screen starts the external output on the shared manager, and both reads see the
  // same instance.
  ASSERT_TRUE(tvout.tvoutStarted());
  ASSERT_TRUE(ZARNTVOutManager::defaultManager().tvoutStarted());
  // Turned on by hand so the test can see forceQuit turn it off again.
  ui::Application::sharedApplication().setIdleTimerDisabled(true);
  // Force quit stops and releases the content player and removes its view. It also ends the
  // content's quality session, stops the external output, re-enables the idle timer and hides the
  // factoid view.
  player->forceQuit();
  EXPECT_FALSE(player->mp());
  EXPECT_EQ(content->playbackState(), media::MoviePlaybackState::Stopped);
  EXPECT_FALSE(content->view()->superview());
  EXPECT_FALSE(content->isSessionOpen());
  EXPECT_FALSE(tvout.tvoutStarted());
  EXPECT_FALSE(ui::Application::sharedApplication().isIdleTimerDisabled());
  EXPECT_TRUE(player->factoidView()->isHidden());
  // Disconnecting leaves no external screen for later tests.
  ui::Screen::disconnectExternalScreen(screen);
}

}  // namespace
