#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/analytics/StreamDebugView.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Rendition.h"
#include "Classes/model/Video.h"
#include "Classes/session/ZMSession.h"
#include "Classes/session/ZarnTestUser.h"
#include "Classes/player/PlayerNotifications.h"
#include "Classes/player/ZarnMoviePlayerController.h"
#include "Classes/player/ZarnMoviePlayerPreroll.h"
#include "Classes/player/ZarnMoviePlayerReports.h"
#include "Classes/player/controls/MoviePlayerControlView.h"
#include "Classes/output/ZARNTVOutManager.h"
#include "Classes/shell/ShellNotifications.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Encoding.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdContext.h"
#include "platform/vendor/ads/AdSlot.h"
#include "platform/vendor/facebook/Session.h"
#include "platform/vendor/quality/QualityMoviePlayer.h"
#include "tests/support/LocalService.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using Player = ZarnMoviePlayerController;

// The tracker records of the service's tracker requests, as "evtid/ev" in sequence order.
std::vector<std::string> trackerRecords(const std::vector<zarn::service::Request>& requests) {
  std::map<int, std::string> bySequence;
  for (const auto& request : requests) {
    std::string query = request.target.substr(request.target.find('?') + 1);
    for (std::size_t at = query.find("&b="); at != std::string::npos; at = query.find("&b=", at + 3)) {
      const auto end = query.find("dsid=", at);
      std::string encoded = query.substr(at + 3, end == std::string::npos ? end : end - at - 3);
      if (!encoded.empty() && encoded.back() == '&') encoded.pop_back();
      const auto decoded = ns::base64Decode(encoded);
      if (!decoded) continue;
      auto field = [&](const std::string& name) {
        const auto start = decoded->find(name + "=");
        if (start == std::string::npos) return std::string();
        const auto stop = decoded->find('&', start);
        return decoded->substr(start + name.size() + 1,
                               stop == std::string::npos ? stop : stop - start - name.size() - 1);
      };
      bySequence[std::stoi(field("seq"))] = field("evtid") + "/" + field("ev");
    }
  }
  std::vector<std::string> records;
  for (const auto& [sequence, record] : bySequence) records.push_back(record);
  return records;
}

class ZarnMoviePlayerPlaybackTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();
  std::shared_ptr<ui::Window> window = zarn::test::showOnScreen();
  std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
  std::vector<std::shared_ptr<Video>> handedOff;
  ns::ObserverToken handOffObserver;

  ZarnMoviePlayerPlaybackTest() {
    window->setRootViewController(root);
    ZARNTVOutManager::defaultManager();
    handOffObserver =
        ns::NotificationCenter::defaultCenter().addObserver(kPostVideoNOtification, [this](const ns::Notification& n) {
          handedOff.push_back(std::any_cast<std::shared_ptr<Video>>(n.attachment));
        });
  }

  std::shared_ptr<Player> presentedPlayer() {
    auto player = Player::create();
    media::presentMoviePlayerViewControllerAnimated(root, player);
    return player;
  }
  static std::shared_ptr<Video> video(const std::string& isrc) {
    return Video::initFromDictionary({{"isrc", isrc}, {"title", "Title " + isrc}});
  }
  // A video that carries its stream, so that it starts without a renditions request.
  std::shared_ptr<Video> carrying(const std::string& isrc) {
    auto v = video(isrc);
    v->setRenditions(Video::Renditions{
        Rendition::initFromDictionary({{"url", service.baseUrl() + "/streams/USV111300001/high.m3u8"}})});
    v->setIsExtended(true);
    return v;
  }
  void settle(const std::function<bool()>& done) {
    ASSERT_TRUE(env.runUntil(done));
    env.runUntilIdle();
  }
  static bool playable(const Player& player) {
    return player.mp() && player.mp()->loadState() == media::MovieLoadStatePlayable && player.moviePlayerControlView();
  }
  std::size_t asked(const std::string& path) const { return service.requestsTo(path).size(); }
};

TEST_F(ZarnMoviePlayerPlaybackTest, AVideoPlaysItsPrerollThenItsContentToTheEndAndHandsOver) {
  auto player = presentedPlayer();
  player->playVideo(video("USV111300001"));
  settle([&] { return player->preroll() && player->preroll()->currentSlot(); });
  EXPECT_EQ(asked("/ad/p/1"), 1u);
  EXPECT_EQ(player->preroll()->totalAdsDuration(), 45);
  EXPECT_FALSE(player->mp());
  env.fastForwardBy(250ms);
  EXPECT_EQ(player->preroll()->adCountDownLabel()->text(), "Your video will begin in 44 seconds");
  EXPECT_EQ(player->preroll()->adCounterDownView()->superview(), player->view());

  env.fastForwardBy(45s);  // the pre-roll ends: the content is created
  ASSERT_TRUE(player->mp());
  EXPECT_FALSE(player->preroll()->adCounterDownView()->superview());
  EXPECT_FALSE(player->preroll()->fwContext());
  settle([&] { return playable(*player); });
  const auto measured = std::dynamic_pointer_cast<quality::MoviePlayer>(player->mp());
  ASSERT_TRUE(measured);
  EXPECT_EQ(measured->contentURLs().size(), 2u);
  EXPECT_EQ(measured->contentInfo().tags.at("isrc"), "USV111300001");
  EXPECT_EQ(asked("/v1/video/USV111300001.json"), 1u);  // the extended information
  EXPECT_EQ(player->video()->title(), "Northern Lights");
  EXPECT_EQ(player->mp()->view()->superview(), player->view());
  EXPECT_EQ(player->moviePlayerControlView()->superview(), player->view());
  EXPECT_TRUE(player->factoidView()->isHidden());
  EXPECT_TRUE(ui::Application::sharedApplication().isIdleTimerDisabled());

  // A camera pick means nothing to a video that is not live.
  player->playStreamAtIndex(1);
  env.fastForwardBy(1s);
  EXPECT_EQ(player->mp(), measured);

  env.fastForwardBy(25s);    // the 25.5 s stream has ended
  env.fastForwardBy(100ms);  // the player closes 0.05 s later
  env.runUntilIdle();
  EXPECT_TRUE(player->isClosed());
  EXPECT_FALSE(measured->isSessionOpen());
  ASSERT_EQ(handedOff.size(), 1u);
  EXPECT_EQ(handedOff[0]->isrc(), "USV111300001");

  // The tracker's records of this playback: started, duration, two beacons, terminated at the end
  // of content and again at closing.
  settle([&] { return service.requestsTo("/mbem").size() >= 2; });
  EXPECT_EQ(trackerRecords(service.requestsTo("/mbem")),
            (std::vector<std::string>{"102/0", "103/245", "102/10", "102/20", "120/245", "120/245"}));
}

TEST_F(ZarnMoviePlayerPlaybackTest, ALiveCameraPickRestartsTheContentOnThatCameraAlone) {
  auto player = presentedPlayer();
  player->playVideo(video("USV111300008"));
  settle([&] { return playable(*player); });
  EXPECT_EQ(asked("/ad/p/1"), 0u);
  EXPECT_EQ(player->mp()->contentURL(), service.baseUrl() + "/streams/live/live.m3u8");
  EXPECT_FALSE(std::dynamic_pointer_cast<quality::MoviePlayer>(player->mp()));
  // The extended record replaced the video and kept what the renditions said.
  const auto refreshed = player->video();
  EXPECT_EQ(refreshed->title(), "Live at the Harbour");
  EXPECT_TRUE(refreshed->isLive());
  EXPECT_TRUE(refreshed->isLiveStream());
  EXPECT_TRUE(refreshed->hasMultipleRendition());
  EXPECT_TRUE(refreshed->hasMultipleCameraAngles());
  EXPECT_EQ(refreshed->streamingType(), "multiplecameras");
  EXPECT_EQ(refreshed->renditions()->size(), 3u);

  const auto first = player->mp();
  player->playStreamAtIndex(2);
  EXPECT_EQ(player->mp(), first);  // fading out
  env.fastForwardBy(350ms);
  ASSERT_NE(player->mp(), first);
  EXPECT_EQ(first->playbackState(), media::MoviePlaybackState::Stopped);
  EXPECT_EQ(player->mp()->contentURL(), service.baseUrl() + "/streams/live/live.m3u8?cam=3");
  settle([&] { return playable(*player); });
  EXPECT_EQ(asked("/ad/p/1"), 0u);
  EXPECT_EQ(asked("/v3/video/renditions/USV111300008.json"), 1u);
  EXPECT_FALSE(player->isClosed());

  // The live stream ending closes the player (no hand-off for live content).
  player->mp()->finishPlayback();
  env.fastForwardBy(100ms);
  EXPECT_TRUE(player->isClosed());
  EXPECT_TRUE(handedOff.empty());
}

TEST_F(ZarnMoviePlayerPlaybackTest, OnlyExactlyPlayableBringsUpTheControlsWhichStepAsideWhileTheInterfaceTurns) {
  ads::setGivesNoAdManagerForTesting(true);
  auto player = presentedPlayer();
  player->playVideo(carrying("USV111300001"));
  ASSERT_TRUE(player->mp());
  player->mp()->setLoadState(media::MovieLoadStatePlayable | media::MovieLoadStatePlaythroughOK);
  EXPECT_FALSE(player->moviePlayerControlView());
  EXPECT_FALSE(player->mp()->view()->superview());
  player->mp()->setLoadState(media::MovieLoadStatePlayable);
  const auto controls = player->moviePlayerControlView();
  ASSERT_TRUE(controls);
  EXPECT_EQ(player->mp()->view()->superview(), player->view());

  // Turning the interface hides the controls for the turn and shows them again when they showed.
  for (const bool visible : {true, false}) {
    SCOPED_TRACE(visible);
    visible ? controls->fadeIn() : controls->fadeOutForcing(true);
    env.fastForwardBy(1s);
    player->willRotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeRight, 0.3);
    env.fastForwardBy(1s);
    EXPECT_FALSE(controls->isControlVisible());
    player->didRotateFromInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft);
    env.fastForwardBy(1s);
    EXPECT_EQ(controls->isControlVisible(), visible);
  }
  // The play beacons of the started content are answered before the test ends.
  settle([&] { return asked("/watchingvideo.ashx") == 1 && asked("/Player/PlayStart.ashx") == 1; });
}

TEST_F(ZarnMoviePlayerPlaybackTest, APlaylistMovesOnWithTheArrowsAndDoneHandsOverTheItemPlaying) {
  ads::setGivesNoAdManagerForTesting(true);
  Playlist::Videos videos;
  for (int i = 1; i <= 5; ++i) videos.push_back(carrying("USV11130010" + std::to_string(i)));
  auto list = Playlist::newPlaylist();
  list->setVideos(videos);
  auto player = presentedPlayer();
  player->playPlaylist(list, 0);

  struct Step {
    std::int64_t index;
    bool rewind, forward;
  };
  for (const Step& step :
       std::vector<Step>{{1, false, true}, {2, true, true}, {3, true, true}, {4, true, true}, {5, true, false}}) {
    SCOPED_TRACE(step.index);
    settle([&] { return playable(*player); });
    EXPECT_EQ(player->currentVideoIndex(), step.index);
    EXPECT_EQ(player->video(), videos[step.index - 1]);
    const auto controls = player->moviePlayerControlView();
    EXPECT_EQ(controls->rewindButton()->isEnabled(), step.rewind);
    EXPECT_EQ(controls->rewindButton()->alpha(), step.rewind ? 1.0 : 0.3);
    EXPECT_EQ(controls->forwardButton()->isEnabled(), step.forward);
    if (step.index < 5) {
      player->playNextVideoWithSender(nullptr);
      env.fastForwardBy(350ms);
    }
  }
  // Back to the third item, then previous: the second one plays.
  player->playStreamAtIndex(2);
  env.fastForwardBy(350ms);
  settle([&] { return playable(*player); });
  EXPECT_EQ(player->video(), videos[2]);
  player->playPreviousVideoWithSender(nullptr);
  env.fastForwardBy(350ms);
  settle([&] { return playable(*player); });
  EXPECT_EQ(player->video(), videos[1]);
  player->playNextVideoWithSender(nullptr);
  env.fastForwardBy(350ms);
  settle([&] { return playable(*player); });
  ASSERT_EQ(player->video(), videos[2]);

  player->stopPlayer();  // Done on the third item
  EXPECT_FALSE(player->playlist());
  env.fastForwardBy(100ms);
  EXPECT_TRUE(player->isClosed());
  ASSERT_EQ(handedOff.size(), 1u);
  EXPECT_EQ(handedOff[0], videos[2]);
}

TEST_F(ZarnMoviePlayerPlaybackTest, SheetsPauseTheContentAndTheirClosingResumesIt) {
  ads::setGivesNoAdManagerForTesting(true);
  auto player = presentedPlayer();
  auto withBuyLink = carrying("USV111300020");
  withBuyLink->setIsExtended(false);
  player->playVideo(withBuyLink);
  settle([&] { return playable(*player); });
  const auto content = player->mp();
  ASSERT_EQ(content->playbackState(), media::MoviePlaybackState::Playing);

  player->infoButtonPressed();
  EXPECT_EQ(content->playbackState(), media::MoviePlaybackState::Paused);
  const auto sheets = ui::ActionSheet::visibleActionSheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0]->tag(), Player::kInfoSheetTag);
  EXPECT_FALSE(sheets[0]->viewWithTag(1));  // the untitled spacer button is gone
  ASSERT_TRUE(sheets[0]->pressButtonWithTitle(ns::localizedString("Shared_CloseButton")));
  env.runUntilIdle();
  EXPECT_EQ(content->playbackState(), media::MoviePlaybackState::Playing);

  player->addToPlaylistPressed();
  EXPECT_EQ(content->playbackState(), media::MoviePlaybackState::Paused);
  ns::NotificationCenter::defaultCenter().post(kMovieShouldResumeNotification);
  EXPECT_EQ(content->playbackState(), media::MoviePlaybackState::Playing);

  // Buying leaves the content playing and goes out through the link gate.
  ASSERT_TRUE(player->videoHasBuyLink());
  player->buyButtonPressed();
  EXPECT_EQ(content->playbackState(), media::MoviePlaybackState::Playing);
  ASSERT_FALSE(ui::Application::sharedApplication().openedURLs().empty());
  // The link came with the extended record.
  EXPECT_EQ(ui::Application::sharedApplication().openedURLs().back(),
            player->video()->itunesBuyLink()->absoluteString());
  player->forceQuit();
}

TEST_F(ZarnMoviePlayerPlaybackTest, TheBitrateSwitchLaysTheDiagnosticsOverTheFirstContent) {
  ads::setGivesNoAdManagerForTesting(true);
  ZarnTestUser::defaultTestUser().setShowBitrates(true);
  auto player = presentedPlayer();
  const auto panel = player->streamBitratesInfoView();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->frame(), ui::Rect(0, 60, 400, 200));
  player->playVideo(carrying("USV111300001"));
  settle([&] { return playable(*player); });
  EXPECT_EQ(panel->superview(), player->mp()->view());
  env.fastForwardBy(500ms);
  EXPECT_EQ(panel->observedBitrateLabel()->text(), "Bitrate: " + StreamDebugView::rateText(0));
  EXPECT_NE(panel->currentUrlLabel()->text().find("/streams/USV111300001/high.m3u8"), std::string::npos);
  player->forceQuit();
}

TEST_F(ZarnMoviePlayerPlaybackTest, DoneBeforeFifteenSecondsCancelsTheFacebookWatch) {
  auto& fb = facebook::Session::activeSession();
  fb.openActiveSessionWithReadPermissions({"publish_actions"}, false, [](auto&, auto, auto&) {});
  fb.openWithTokenForTesting(ns::Secret("token-1"), ns::Clock::current().now() + 24h);
  ZMSession::sharedInstance().setIsFacebookSocialEnabled(true);
  ads::setGivesNoAdManagerForTesting(true);

  auto player = presentedPlayer();
  player->playVideo(carrying("USV111300001"));
  EXPECT_TRUE(player->reports()->isFacebookScrobbleArmed());
  settle([&] { return playable(*player); });
  env.fastForwardBy(10s);
  player->stopPlayer();
  EXPECT_FALSE(player->reports()->isFacebookScrobbleArmed());
  env.fastForwardBy(20s);
  env.runUntilIdle();
  EXPECT_TRUE(service.requestsTo("/me/video.watches").empty());
}

TEST_F(ZarnMoviePlayerPlaybackTest, TheVideoFollowsTheExternalScreenAndTheControlsStay) {
  ads::setGivesNoAdManagerForTesting(true);
  auto& tvout = ZARNTVOutManager::defaultManager();
  auto player = presentedPlayer();
  player->playVideo(carrying("USV111300001"));
  settle([&] { return playable(*player); });
  const auto content = player->mp();
  const auto controls = player->moviePlayerControlView();

  // Connected while playing: paused in the display, playing again a second later.
  auto screen = ui::Screen::connectExternalScreen({1280, 720});
  env.runUntilIdle();
  ASSERT_TRUE(tvout.tvoutWindow());
  EXPECT_EQ(content->view()->superview().get(), static_cast<ui::View*>(tvout.tvoutWindow().get()));
  EXPECT_EQ(content->view()->frame(), ui::Rect(0, 0, 1280, 720));
  EXPECT_EQ(content->playbackState(), media::MoviePlaybackState::Paused);
  EXPECT_FALSE(controls->moviePlayingInTVBackground()->isHidden());
  EXPECT_EQ(controls->superview(), player->view());
  env.fastForwardBy(1s);
  EXPECT_EQ(content->playbackState(), media::MoviePlaybackState::Playing);

  // Disconnected: back under the controls, playing again a second later.
  ui::Screen::disconnectExternalScreen(screen);
  env.runUntilIdle();
  EXPECT_EQ(content->view()->superview(), player->view());
  const auto& subviews = player->view()->subviews();
  EXPECT_LT(std::find(subviews.begin(), subviews.end(), content->view()),
            std::find(subviews.begin(), subviews.end(), std::static_pointer_cast<ui::View>(controls)));
  EXPECT_TRUE(controls->moviePlayingInTVBackground()->isHidden());
  EXPECT_EQ(content->playbackState(), media::MoviePlaybackState::Paused);
  env.fastForwardBy(1s);
  EXPECT_EQ(content->playbackState(), media::MoviePlaybackState::Playing);
  player->forceQuit();
}

TEST_F(ZarnMoviePlayerPlaybackTest, ADisplayConnectedBeforeThePlayableContentGetsItWhenItCanPlay) {
  ads::setGivesNoAdManagerForTesting(true);
  auto& tvout = ZARNTVOutManager::defaultManager();
  auto player = presentedPlayer();
  player->playVideo(carrying("USV111300001"));
  ASSERT_TRUE(player->mp());
  auto screen = ui::Screen::connectExternalScreen({1280, 720});
  env.runUntil([&] { return player->mp()->loadState() != 0; });
  EXPECT_FALSE(player->mp()->view()->superview() && player->mp()->loadState() == 0);
  settle([&] { return playable(*player); });
  EXPECT_EQ(player->mp()->view()->superview().get(), static_cast<ui::View*>(tvout.tvoutWindow().get()));
  EXPECT_EQ(player->moviePlayerControlView()->superview(), player->view());
  EXPECT_EQ(player->mp()->playbackState(), media::MoviePlaybackState::Playing);
  player->forceQuit();
  EXPECT_FALSE(tvout.tvoutStarted());
  ui::Screen::disconnectExternalScreen(screen);
}

}  // namespace
