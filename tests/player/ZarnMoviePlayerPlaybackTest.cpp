/*
 * Drives the movie player controller end to end against a local service, an on-screen window and a
 * simulated clock that `env` advances with `fastForwardBy`, `runUntil` and `runUntilIdle`. The
 * fixture starts the service, makes a root view controller the window's root, and collects every
 * video attached to `kPostVideoNOtification` into `handedOff`, so tests can check what a closing
 * player hands over. Each test presents a fresh player, starts a video or a playlist, advances the
 * clock, and then checks views, playback states, alerts and the requests the service recorded.
 * Most tests turn off the ad manager so content starts at once, and they use `carrying()` videos
 * so no renditions request is needed. `trackerRecords` turns tracker query strings into ordered
 * "evtid/ev" records for comparison.
 */
#include <algorithm>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/analytics/StreamDebugView.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Rendition.h"
#include "Classes/model/Video.h"
#include "Classes/output/ZARNTVOutManager.h"
#include "Classes/player/PlayerNotifications.h"
#include "Classes/player/ZarnMoviePlayerController.h"
#include "Classes/player/ZarnMoviePlayerPreroll.h"
#include "Classes/player/ZarnMoviePlayerReports.h"
#include "Classes/player/controls/MoviePlayerControlView.h"
#include "Classes/session/ZMSession.h"
#include "Classes/session/ZarnTestUser.h"
#include "Classes/shell/ShellNotifications.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Encoding.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/system/Reachability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Describe.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdContext.h"
#include "platform/vendor/ads/AdSlot.h"
#include "platform/vendor/facebook/Session.h"
#include "platform/vendor/quality/QualityMoviePlayer.h"
#include "platform/vendor/usage/UsageAnalytics.h"
#include "tests/support/LocalService.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using Player = ZarnMoviePlayerController;

// The tracker records of the service's tracker requests, as "evtid/ev" in sequence order.
std::vector<std::string> trackerRecords(const std::vector<zarn::service::Request>& requests) {
  // Keyed by the decoded `seq`, so the result follows sequence order rather than the order the
  // requests arrived in. A later record with the same `seq` replaces the earlier one.
  std::map<int, std::string> bySequence;
  for (const auto& request : requests) {
    // With no '?', `find` gives npos and npos + 1 wraps to 0, so the whole target is treated as
    // the query.
    std::string query = request.target.substr(request.target.find('?') + 1);
    // Only a `b` parameter preceded by '&' is found; the search resumes three characters on, just
    // past the "&b=" it matched.
    for (std::size_t at = query.find("&b="); at != std::string::npos; at = query.find("&b=", at + 3)) {
      // The encoded payload runs up to the next "dsid=" after it. If there is none, the npos count
      // makes `substr` take the rest of the query.
      const auto end = query.find("dsid=", at);
      std::string encoded = query.substr(at + 3, end == std::string::npos ? end : end - at - 3);
      // Cutting at "dsid=" leaves the separating '&' on the value, which must go before base64
      // decoding.
      if (!encoded.empty() && encoded.back() == '&') encoded.pop_back();
      const auto decoded = ns::base64Decode(encoded);
      // A payload that does not decode is skipped, not treated as an error.
      if (!decoded) continue;
      // Returns the value of `name=` up to the next '&`, or the rest of the decoded text; returns
      // an empty string when the field is absent.
      auto field = [&](const std::string& name) {
        const auto start = decoded->find(name + "=");
        if (start == std::string::npos) return std::string();
        const auto stop = decoded->find('&', start);
        return decoded->substr(start + name.size() + 1,
                               stop == std::string::npos ? stop : stop - start - name.size() - 1);
      };
      // For example, decoded "seq=3&evtid=102&ev=10" stores "102/10" under 3. A payload without
      // `seq` gives `stoi` an empty string, which throws and fails the test.
      bySequence[std::stoi(field("seq"))] = field("evtid") + "/" + field("ev");
    }
  }
  std::vector<std::string> records;
  // Structured bindings over the ordered map yield the records in ascending `seq`.
  for (const auto& [sequence, record] : bySequence) records.push_back(record);
  return records;
}

// Members are initialised in declaration order: the service starts first, then the window is
// shown, then the root controller is made. A fresh fixture is built for each TEST_F.
class ZarnMoviePlayerPlaybackTest : public zarn::test::EnvironmentTest {
protected:
  // Holds a reference to the service `LocalService::start()` returns, which each test queries with
  // `requestsTo` and reconfigures with `inject` and `replaceRoute`.
  zarn::service::Service& service = zarn::test::LocalService::start();
  std::shared_ptr<ui::Window> window = zarn::test::showOnScreen();
  std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
  // Every video posted with the hand-off notification during the test, in posting order.
  std::vector<std::shared_ptr<Video>> handedOff;
  // The token is kept as a member so the observation lasts as long as the fixture does.
  ns::ObserverToken handOffObserver;

  ZarnMoviePlayerPlaybackTest() {
    window->setRootViewController(root);
    // Called only for its effect; the returned manager is discarded here and fetched again by the
    // tests that use the external screen.
    ZARNTVOutManager::defaultManager();
    handOffObserver =
        ns::NotificationCenter::defaultCenter().addObserver(kPostVideoNOtification, [this](const ns::Notification& n) {
          // `std::any_cast` throws `bad_any_cast` if a notification carries anything other than a
          // `shared_ptr<Video>`.
          handedOff.push_back(std::any_cast<std::shared_ptr<Video>>(n.attachment));
        });
  }

  // Each call creates a new controller and presents it on the root, so a test that calls it in a
  // loop gets a separate player per pass.
  std::shared_ptr<Player> presentedPlayer() {
    auto player = Player::create();
    media::presentMoviePlayerViewControllerAnimated(root, player);
    return player;
  }
  // Has only an isrc and a title, so playing it makes the player ask the service for renditions.
  static std::shared_ptr<Video> video(const std::string& isrc) {
    return Video::initFromDictionary({{"isrc", isrc}, {"title", "Title " + isrc}});
  }
  // A video that carries its stream, so that it starts without a renditions request.
  std::shared_ptr<Video> carrying(const std::string& isrc) {
    auto v = video(isrc);
    // Every carried stream is USV111300001's high stream, whatever the isrc. The tests rely on its
    // length, for example the 26 s waits for its end.
    v->setRenditions(Video::Renditions{
        Rendition::initFromDictionary({{"url", service.baseUrl() + "/streams/USV111300001/high.m3u8"}})});
    // Marked extended; tests that need the extended record fetched, such as the buy-link ones, set
    // this back to false.
    v->setIsExtended(true);
    return v;
  }
  void settle(const std::function<bool()>& done) {
    // ASSERT_TRUE inside a void helper returns only from the helper, so the calling test keeps
    // running after a timeout, with the failure recorded.
    ASSERT_TRUE(env.runUntil(done));
    // Drains the work queued by the event that met the condition before the test inspects state.
    env.runUntilIdle();
  }
  static bool playable(const Player& player) {
    // Requires the load state to equal exactly Playable. Playable combined with PlaythroughOK does
    // not count, and the control view must also exist.
    return player.mp() && player.mp()->loadState() == media::MovieLoadStatePlayable && player.moviePlayerControlView();
  }
  // Counts the requests the service has received for `path` so far.
  std::size_t asked(const std::string& path) const { return service.requestsTo(path).size(); }
  static std::size_t alerts() { return ui::AlertView::visibleAlerts().size(); }
  // A playlist of these videos, as the screens make one.
  static std::shared_ptr<Playlist> playlistOf(const Playlist::Videos& videos) {
    auto list = Playlist::newPlaylist();
    list->setVideos(videos);
    return list;
  }
  // The preload view shows a playlist item that cannot play (its position line is gone).
  static bool showsItemNotAvailable(const Player& player) {
    // The preload view counts as showing "not available" when it is visible, its index label is
    // hidden and the playlist title still shows.
    const auto face = player.factoidView();
    return face && !face->isHidden() && face->videoIndexLabel()->isHidden() && !face->playlistTitle()->isHidden();
  }
};

TEST_F(ZarnMoviePlayerPlaybackTest, AVideoPlaysItsPrerollThenItsContentToTheEndAndHandsOver) {
  // No ad manager is disabled here, so this video goes through the pre-roll path.
  auto player = presentedPlayer();
  player->playVideo(video("USV111300001"));
  // Waits until the pre-roll exists and has a current ad slot, which requires the ad request to
  // have completed.
  settle([&] { return player->preroll() && player->preroll()->currentSlot(); });
  EXPECT_EQ(asked("/ad/p/1"), 1u);
  // The pre-roll reports 45 s of ads in total, which the countdown and the 45 s wait below rely
  // on.
  EXPECT_EQ(player->preroll()->totalAdsDuration(), 45);
  // No content player exists while the pre-roll runs.
  EXPECT_FALSE(player->mp());
  env.fastForwardBy(250ms);
  // 0.25 s into 45 s leaves 44.75 s, and the label reads 44, so the fraction is dropped.
  EXPECT_EQ(player->preroll()->adCountDownLabel()->text(), "Your video will begin in 44 seconds");
  EXPECT_EQ(player->preroll()->adCounterDownView()->superview(), player->view());

  env.fastForwardBy(45s);  // the pre-roll ends: the content is created
  ASSERT_TRUE(player->mp());
  EXPECT_FALSE(player->preroll()->adCounterDownView()->superview());
  // The pre-roll's ad context is released once the content takes over.
  EXPECT_FALSE(player->preroll()->fwContext());
  settle([&] { return playable(*player); });
  // A non-live video plays through the quality-measuring player; the live test below checks the
  // opposite.
  const auto measured = std::dynamic_pointer_cast<quality::MoviePlayer>(player->mp());
  ASSERT_TRUE(measured);
  // Two content URLs are handed to the measuring player for this video.
  EXPECT_EQ(measured->contentURLs().size(), 2u);
  EXPECT_EQ(measured->contentInfo().tags.at("isrc"), "USV111300001");
  EXPECT_EQ(asked("/v1/video/USV111300001.json"), 1u);  // the extended information
  // The title now comes from the extended record, not from the "Title USV111300001" the test
  // built.
  EXPECT_EQ(player->video()->title(), "Northern Lights");
  EXPECT_EQ(player->mp()->view()->superview(), player->view());
  EXPECT_EQ(player->moviePlayerControlView()->superview(), player->view());
  // The preload view is hidden once content is playable.
  EXPECT_TRUE(player->factoidView()->isHidden());
  // The idle timer is disabled while content plays.
  EXPECT_TRUE(ui::Application::sharedApplication().isIdleTimerDisabled());

  // A camera pick means nothing to a video that is not live.
  player->playStreamAtIndex(1);
  env.fastForwardBy(1s);
  // Same player object a second later, so no restart happened.
  EXPECT_EQ(player->mp(), measured);

  env.fastForwardBy(25s);    // the 25.5 s stream has ended
  env.fastForwardBy(100ms);  // the player closes 0.05 s later
  env.runUntilIdle();
  EXPECT_TRUE(player->isClosed());
  // The measuring session is closed when the player closes.
  EXPECT_FALSE(measured->isSessionOpen());
  ASSERT_EQ(handedOff.size(), 1u);
  // Exactly one hand-off, carrying the video that played.
  EXPECT_EQ(handedOff[0]->isrc(), "USV111300001");

  // The tracker's records of this playback: started, duration, two beacons, terminated at the end
  // of content and again at closing.
  settle([&] { return service.requestsTo("/mbem").size() >= 2; });
  // Compared after sorting by `seq`, so the expected order holds however the requests were batched
  // or arrived.
  EXPECT_EQ(trackerRecords(service.requestsTo("/mbem")),
            (std::vector<std::string>{"102/0", "103/245", "102/10", "102/20", "120/245", "120/245"}));
}

TEST_F(ZarnMoviePlayerPlaybackTest, ALiveCameraPickRestartsTheContentOnThatCameraAlone) {
  auto player = presentedPlayer();
  player->playVideo(video("USV111300008"));
  // A live video goes straight to content without the pre-roll wait.
  settle([&] { return playable(*player); });
  // No ad request was made for this live video.
  EXPECT_EQ(asked("/ad/p/1"), 0u);
  EXPECT_EQ(player->mp()->contentURL(), service.baseUrl() + "/streams/live/live.m3u8");
  // Live content plays in a plain player, not the measuring one.
  EXPECT_FALSE(std::dynamic_pointer_cast<quality::MoviePlayer>(player->mp()));
  // The extended record replaced the video and kept what the renditions said.
  const auto refreshed = player->video();
  EXPECT_EQ(refreshed->title(), "Live at the Harbour");
  EXPECT_TRUE(refreshed->isLive());
  EXPECT_TRUE(refreshed->isLiveStream());
  EXPECT_TRUE(refreshed->hasMultipleRendition());
  EXPECT_TRUE(refreshed->hasMultipleCameraAngles());
  EXPECT_EQ(refreshed->streamingType(), "multiplecameras");
  // Three renditions, one per camera.
  EXPECT_EQ(refreshed->renditions()->size(), 3u);

  const auto first = player->mp();
  // Index 2 selects the third camera; the URL below carries cam=3, one more than the index.
  player->playStreamAtIndex(2);
  EXPECT_EQ(player->mp(), first);  // fading out
  // After 350 ms the fade-out is over, and the old player is stopped and replaced.
  env.fastForwardBy(350ms);
  ASSERT_NE(player->mp(), first);
  EXPECT_EQ(first->playbackState(), media::MoviePlaybackState::Stopped);
  EXPECT_EQ(player->mp()->contentURL(), service.baseUrl() + "/streams/live/live.m3u8?cam=3");
  settle([&] { return playable(*player); });
  EXPECT_EQ(asked("/ad/p/1"), 0u);
  // The camera switch reuses the renditions already fetched; the service saw a single renditions
  // request.
  EXPECT_EQ(asked("/v3/video/renditions/USV111300008.json"), 1u);
  EXPECT_FALSE(player->isClosed());

  // The live stream ending closes the player (no hand-off for live content).
  player->mp()->finishPlayback();
  env.fastForwardBy(100ms);
  // The player is closed 100 ms after the live stream ends.
  EXPECT_TRUE(player->isClosed());
  EXPECT_TRUE(handedOff.empty());
}

TEST_F(ZarnMoviePlayerPlaybackTest, OnlyExactlyPlayableBringsUpTheControlsWhichStepAsideWhileTheInterfaceTurns) {
  // No ad manager is given, so the carried stream starts without a pre-roll.
  ads::setGivesNoAdManagerForTesting(true);
  auto player = presentedPlayer();
  player->playVideo(carrying("USV111300001"));
  ASSERT_TRUE(player->mp());
  // Playable combined with PlaythroughOK is not the exact Playable state, so neither the controls
  // nor the content view appear.
  player->mp()->setLoadState(media::MovieLoadStatePlayable | media::MovieLoadStatePlaythroughOK);
  EXPECT_FALSE(player->moviePlayerControlView());
  EXPECT_FALSE(player->mp()->view()->superview());
  // Only the exact Playable state brings up the controls and puts the content view inside the
  // player's view.
  player->mp()->setLoadState(media::MovieLoadStatePlayable);
  const auto controls = player->moviePlayerControlView();
  ASSERT_TRUE(controls);
  EXPECT_EQ(player->mp()->view()->superview(), player->view());

  // Turning the interface hides the controls for the turn and shows them again when they showed.
  for (const bool visible : {true, false}) {
    SCOPED_TRACE(visible);
    // Forcing the fade-out hides the controls even when they would otherwise stay up.
    visible ? controls->fadeIn() : controls->fadeOutForcing(true);
    env.fastForwardBy(1s);
    player->willRotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeRight, 0.3);
    env.fastForwardBy(1s);
    // Hidden during the turn in both cases.
    EXPECT_FALSE(controls->isControlVisible());
    player->didRotateFromInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft);
    env.fastForwardBy(1s);
    // Restored only if they were visible before the turn.
    EXPECT_EQ(controls->isControlVisible(), visible);
  }
  // The play beacons of the started content are answered before the test ends.
  settle([&] { return asked("/watchingvideo.ashx") == 1 && asked("/Player/PlayStart.ashx") == 1; });
}

TEST_F(ZarnMoviePlayerPlaybackTest, APlaylistMovesOnWithTheArrowsAndDoneHandsOverTheItemPlaying) {
  ads::setGivesNoAdManagerForTesting(true);
  Playlist::Videos videos;
  // Five carried videos with isrcs USV111300101 to USV111300105.
  for (int i = 1; i <= 5; ++i) videos.push_back(carrying("USV11130010" + std::to_string(i)));
  auto list = Playlist::newPlaylist();
  list->setVideos(videos);
  auto player = presentedPlayer();
  // Starts at position 0, yet the first step expects index 1, so the reported index is one-based.
  player->playPlaylist(list, 0);

  struct Step {
    std::int64_t index;
    // Expected enabled state of the rewind and forward arrows at this index: rewind is off on the
    // first item and forward on the last.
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
    // A disabled rewind arrow is drawn at alpha 0.3, an enabled one at 1.0.
    EXPECT_EQ(controls->rewindButton()->alpha(), step.rewind ? 1.0 : 0.3);
    EXPECT_EQ(controls->forwardButton()->isEnabled(), step.forward);
    // No next tap on the last item.
    if (step.index < 5) {
      player->playNextVideoWithSender(nullptr);
      // 350 ms lets the switching fade finish before the next item is awaited.
      env.fastForwardBy(350ms);
    }
  }
  // Back to the third item, then previous: the second one plays.
  player->playStreamAtIndex(2);
  env.fastForwardBy(350ms);
  settle([&] { return playable(*player); });
  EXPECT_EQ(player->video(), videos[2]);
  // Previous from videos[2] plays videos[1].
  player->playPreviousVideoWithSender(nullptr);
  env.fastForwardBy(350ms);
  settle([&] { return playable(*player); });
  EXPECT_EQ(player->video(), videos[1]);
  player->playNextVideoWithSender(nullptr);
  env.fastForwardBy(350ms);
  settle([&] { return playable(*player); });
  ASSERT_EQ(player->video(), videos[2]);

  player->stopPlayer();  // Done on the third item
  // Stopping clears the playlist.
  EXPECT_FALSE(player->playlist());
  env.fastForwardBy(100ms);
  EXPECT_TRUE(player->isClosed());
  ASSERT_EQ(handedOff.size(), 1u);
  // The hand-off carries the item that was playing when stopped, not the first item.
  EXPECT_EQ(handedOff[0], videos[2]);
}

TEST_F(ZarnMoviePlayerPlaybackTest, SheetsPauseTheContentAndTheirClosingResumesIt) {
  ads::setGivesNoAdManagerForTesting(true);
  auto player = presentedPlayer();
  auto withBuyLink = carrying("USV111300020");
  // Not extended, so the player fetches the extended record, which carries the buy link.
  withBuyLink->setIsExtended(false);
  player->playVideo(withBuyLink);
  settle([&] { return playable(*player); });
  const auto content = player->mp();
  ASSERT_EQ(content->playbackState(), media::MoviePlaybackState::Playing);

  player->infoButtonPressed();
  // Opening the info sheet pauses the content.
  EXPECT_EQ(content->playbackState(), media::MoviePlaybackState::Paused);
  const auto sheets = ui::ActionSheet::visibleActionSheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0]->tag(), Player::kInfoSheetTag);
  EXPECT_FALSE(sheets[0]->viewWithTag(1));  // the untitled spacer button is gone
  // The close button reads as a word, not as its key.
  ASSERT_TRUE(sheets[0]->pressButtonWithTitle("Close"));
  env.runUntilIdle();
  // Closing the sheet resumes playback.
  EXPECT_EQ(content->playbackState(), media::MoviePlaybackState::Playing);

  player->addToPlaylistPressed();
  // The add-to-playlist sheet also pauses the content.
  EXPECT_EQ(content->playbackState(), media::MoviePlaybackState::Paused);
  // This notification alone is enough to resume the content.
  ns::NotificationCenter::defaultCenter().post(kMovieShouldResumeNotification);
  EXPECT_EQ(content->playbackState(), media::MoviePlaybackState::Playing);

  // Buying leaves the content playing and goes out through the link gate.
  ASSERT_TRUE(player->videoHasBuyLink());
  player->buyButtonPressed();
  // Unlike the sheets, buying does not pause the content.
  EXPECT_EQ(content->playbackState(), media::MoviePlaybackState::Playing);
  ASSERT_FALSE(ui::Application::sharedApplication().openedURLs().empty());
  // The link came with the extended record.
  EXPECT_EQ(ui::Application::sharedApplication().openedURLs().back(),
            player->video()->itunesBuyLink()->absoluteString());
  // Quits the player before the test ends.
  player->forceQuit();
}

TEST_F(ZarnMoviePlayerPlaybackTest, TheBitrateSwitchLaysTheDiagnosticsOverTheFirstContent) {
  ads::setGivesNoAdManagerForTesting(true);
  // Set before the player is created, because the panel is checked right after presentation.
  ZarnTestUser::defaultTestUser().setShowBitrates(true);
  auto player = presentedPlayer();
  const auto panel = player->streamBitratesInfoView();
  ASSERT_TRUE(panel);
  // The panel exists with its frame before any video plays.
  EXPECT_EQ(panel->frame(), ui::Rect(0, 60, 400, 200));
  player->playVideo(carrying("USV111300001"));
  settle([&] { return playable(*player); });
  // Once content plays, the panel sits inside the content's view.
  EXPECT_EQ(panel->superview(), player->mp()->view());
  env.fastForwardBy(500ms);
  // Half a second in, the observed bitrate shows zero, formatted by `StreamDebugView::rateText`.
  EXPECT_EQ(panel->observedBitrateLabel()->text(), "Bitrate: " + StreamDebugView::rateText(0));
  // The current URL label contains the carried stream's path.
  EXPECT_NE(panel->currentUrlLabel()->text().find("/streams/USV111300001/high.m3u8"), std::string::npos);
  player->forceQuit();
}

TEST_F(ZarnMoviePlayerPlaybackTest, DoneBeforeFifteenSecondsCancelsTheFacebookWatch) {
  auto& fb = facebook::Session::activeSession();
  // Opens a session with a token valid for 24 hours on the simulated clock and enables social
  // posting, so a watch can be armed.
  fb.openActiveSessionWithReadPermissions({"publish_actions"}, false, [](auto&, auto, auto&) {});
  fb.openWithTokenForTesting(ns::Secret("token-1"), ns::Clock::current().now() + 24h);
  ZMSession::sharedInstance().setIsFacebookSocialEnabled(true);
  ads::setGivesNoAdManagerForTesting(true);

  auto player = presentedPlayer();
  player->playVideo(carrying("USV111300001"));
  // Armed as soon as playback starts.
  EXPECT_TRUE(player->reports()->isFacebookScrobbleArmed());
  settle([&] { return playable(*player); });
  // 10 s is under the 15 s threshold the test name gives.
  env.fastForwardBy(10s);
  player->stopPlayer();
  EXPECT_FALSE(player->reports()->isFacebookScrobbleArmed());
  // Advancing 20 s more carries the clock past the point where the watch would otherwise have
  // posted.
  env.fastForwardBy(20s);
  env.runUntilIdle();
  // No watch request ever reached the service.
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
  // The content fills the external screen.
  EXPECT_EQ(content->view()->frame(), ui::Rect(0, 0, 1280, 720));
  // Paused right after the move.
  EXPECT_EQ(content->playbackState(), media::MoviePlaybackState::Paused);
  // The controls show the "playing on TV" background while the video is away.
  EXPECT_FALSE(controls->moviePlayingInTVBackground()->isHidden());
  EXPECT_EQ(controls->superview(), player->view());
  env.fastForwardBy(1s);
  // Playback resumes a second after the connection.
  EXPECT_EQ(content->playbackState(), media::MoviePlaybackState::Playing);

  // Disconnected: back under the controls, playing again a second later.
  ui::Screen::disconnectExternalScreen(screen);
  env.runUntilIdle();
  EXPECT_EQ(content->view()->superview(), player->view());
  const auto& subviews = player->view()->subviews();
  // The content view returns below the controls: it comes earlier in the subview order.
  EXPECT_LT(std::find(subviews.begin(), subviews.end(), content->view()),
            std::find(subviews.begin(), subviews.end(), std::static_pointer_cast<ui::View>(controls)));
  EXPECT_TRUE(controls->moviePlayingInTVBackground()->isHidden());
  // Paused again after moving back, and resumed a second later.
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
  // Waits for the first nonzero load state; a timeout here is not asserted.
  env.runUntil([&] { return player->mp()->loadState() != 0; });
  // The content view is not attached anywhere while its load state is still zero.
  EXPECT_FALSE(player->mp()->view()->superview() && player->mp()->loadState() == 0);
  settle([&] { return playable(*player); });
  // Once playable, the content goes to the display connected earlier, while the controls stay in
  // the player's view.
  EXPECT_EQ(player->mp()->view()->superview().get(), static_cast<ui::View*>(tvout.tvoutWindow().get()));
  EXPECT_EQ(player->moviePlayerControlView()->superview(), player->view());
  EXPECT_EQ(player->mp()->playbackState(), media::MoviePlaybackState::Playing);
  player->forceQuit();
  // Quitting stops TV-out before the screen is disconnected.
  EXPECT_FALSE(tvout.tvoutStarted());
  ui::Screen::disconnectExternalScreen(screen);
}

TEST_F(ZarnMoviePlayerPlaybackTest, ThePlaylistOfTheLinkPlaysItsFirstItemThenShowsTheSecondNotAvailableAndCloses) {
  ads::setGivesNoAdManagerForTesting(true);
  // Playlist 701 as a link to it fetches it: the second item has no renditions.
  ns::Value record;
  // A fetch failure is ignored here and leaves `record` empty, which the assertions below then
  // catch.
  ZMRequest::requestWithRelativeURL("/v1/playlist/701.json")
      ->startSyncWithCompletion([&](const ns::Value& result) { record = result; }, [](const zarn::Error&) {});
  const auto list = Playlist::initFromDictionary(record, 3);
  ASSERT_TRUE(list && list->videos());
  // Both items are kept even though the second has no renditions.
  ASSERT_EQ(list->videos()->size(), 2u);
  auto player = presentedPlayer();
  player->playPlaylist(list, 0);
  settle([&] { return playable(*player); });
  EXPECT_EQ(player->video()->isrc(), "USV111300001");
  const auto first = player->mp();

  env.fastForwardBy(26s);  // the 25.5 s stream ends; the second item's renditions are asked for
  settle([&] { return asked("/v3/video/renditions/USV111300002.json") == 1; });
  EXPECT_EQ(first->playbackState(), media::MoviePlaybackState::Stopped);
  EXPECT_FALSE(player->mp());  // the ended content is forgotten
  // Inside a playlist the unplayable item shows on the preload view instead of raising an alert.
  EXPECT_TRUE(showsItemNotAvailable(*player));
  EXPECT_EQ(alerts(), 0u);
  EXPECT_FALSE(player->isClosed());
  env.fastForwardBy(1s);  // moves on: nothing follows the last item
  env.fastForwardBy(50ms);
  EXPECT_TRUE(player->isClosed());
  // Nothing is handed over when a playlist closes this way.
  EXPECT_TRUE(handedOff.empty());
}

TEST_F(ZarnMoviePlayerPlaybackTest, ANotAvailableVideoAfterOneThatPlayedAlertsInASession) {
  ads::setGivesNoAdManagerForTesting(true);
  // Every session creation now succeeds and recommends USV111300002, which has no renditions on
  // the service.
  service.inject("GET", "/v1/recommendation/CreateSession/:kind/:key.json",
                 zarn::service::Fault::status(200, R"({"success": true, "result": {"session_id": "S1",
                    "recommended_video": {"isrc": "USV111300002", "title": "Quiet Harbour"}}})"));
  auto player = presentedPlayer();
  // Playing by video opens a recommendation session.
  player->playVideo(carrying("USV111300001"), Player::kSessionByVideo);
  // The session holds two videos: the one playing and the recommendation.
  settle([&] { return playable(*player) && player->sessionVideos().size() == 2; });
  env.fastForwardBy(26s);  // the first video ends: the recommended one has no renditions
  settle([&] { return asked("/v3/video/renditions/USV111300002.json") == 1; });
  EXPECT_EQ(player->video()->isrc(), "USV111300002");
  // Outside a playlist the unplayable video raises the not-available alert instead of the preload
  // view.
  ASSERT_EQ(alerts(), 1u);
  EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->tag(), Player::kVideoNotAvailableAlertTag);
  player->forceQuit();
}

// The network gone at a video's end: the next video's fetch fails for want of it, and OK ends the
// video that played as it would end without continuous play, with no alert after it.
TEST_F(ZarnMoviePlayerPlaybackTest, OfflineAtAVideosEndOKEndsItWithThePostVideoScreen) {
  // As in the test before, the session recommends one video, here USV111300003.
  ads::setGivesNoAdManagerForTesting(true);
  service.inject("GET", "/v1/recommendation/CreateSession/:kind/:key.json",
                 zarn::service::Fault::status(200, R"({"success": true, "result": {"session_id": "S1",
                    "recommended_video": {"isrc": "USV111300003", "title": "Paper Moon"}}})"));
  auto player = presentedPlayer();
  const auto first = carrying("USV111300001");
  player->playVideo(first, Player::kSessionByVideo);
  settle([&] { return playable(*player) && player->sessionVideos().size() == 2; });
  // The device network goes down before the first video ends, so the next video's fetch cannot go
  // out.
  sys::Reachability::setDeviceNetwork(sys::NotReachable);
  env.fastForwardBy(26s);
  env.runUntilIdle();
  // A single alert appears, and the player has already moved to the recommended video.
  ASSERT_EQ(alerts(), 1u);
  EXPECT_EQ(player->video()->isrc(), "USV111300003");
  ASSERT_TRUE(ui::AlertView::visibleAlerts()[0]->pressButtonWithTitle(ns::localizedString("alert_button_ok")));
  env.fastForwardBy(100ms);
  EXPECT_TRUE(player->isClosed());
  env.fastForwardBy(1s);
  // Only the video that actually played is handed over, not the recommendation.
  EXPECT_EQ(handedOff, std::vector<std::shared_ptr<Video>>{first});
  EXPECT_EQ(alerts(), 0u);
  EXPECT_EQ(asked("/v3/video/renditions/USV111300003.json"), 0u);  // nothing reached the service
}

TEST_F(ZarnMoviePlayerPlaybackTest, AStreamThatFailsToLoadOrAVideoWithoutAWebStreamIsNotAvailableOnce) {
  ads::setGivesNoAdManagerForTesting(true);
  struct Case {
    const char* name;
    std::string url;
  };
  // Two service streams that fail to load as playlists, plus a file URL and an ftp URL, each
  // expected to give one alert.
  for (const Case& c : {Case{"not a playlist", service.baseUrl() + "/streams/broken/page.m3u8"},
                        Case{"a missing stream", service.baseUrl() + "/streams/none/gone.m3u8"},
                        Case{"a file", "file:///tmp/stream.m3u8"}, Case{"another scheme", "ftp://127.0.0.1/a.m3u8"}}) {
    SCOPED_TRACE(c.name);
    // Cleared each pass so the hand-off check sees only this pass's player.
    handedOff.clear();
    auto video = carrying("USV111300001");
    // Replaces the carried rendition with the case's URL.
    video->setRenditions(Video::Renditions{Rendition::initFromDictionary({{"url", c.url}})});
    auto player = presentedPlayer();
    player->playVideo(video);
    settle([&] { return alerts() > 0; });
    EXPECT_EQ(alerts(), 1u);
    // No content player and no controls remain after the failure.
    EXPECT_FALSE(player->mp());
    EXPECT_FALSE(player->moviePlayerControlView());
    // The class-level not-available flag is set.
    EXPECT_TRUE(Player::videoNotAvailable());
    ASSERT_TRUE(ui::AlertView::visibleAlerts()[0]->pressButtonWithTitle(ns::localizedString("alert_button_ok")));
    env.fastForwardBy(1s);  // OK: nothing follows, the player closes and hands the video over
    env.runUntilIdle();
    EXPECT_EQ(alerts(), 0u);
    EXPECT_TRUE(player->isClosed());
    // The hand-off is the video that failed, once.
    EXPECT_EQ(handedOff, std::vector<std::shared_ptr<Video>>{video});
  }

  // In a playlist the item that cannot load shows as not available and the next one plays.
  auto broken = carrying("USV111300003");
  broken->setRenditions(
      Video::Renditions{Rendition::initFromDictionary({{"url", service.baseUrl() + "/streams/broken/page.m3u8"}})});
  auto player = presentedPlayer();
  player->playPlaylist(playlistOf({broken, carrying("USV111300004")}), 0);
  // Inside a playlist the unloadable item appears on the preload view, with no alert.
  settle([&] { return showsItemNotAvailable(*player); });
  EXPECT_FALSE(player->mp());
  // A second later the player moves on to the next item.
  env.fastForwardBy(1s);
  settle([&] { return playable(*player); });
  EXPECT_EQ(player->video()->isrc(), "USV111300004");
  EXPECT_EQ(alerts(), 0u);
  player->forceQuit();
}

TEST_F(ZarnMoviePlayerPlaybackTest, ADisplayAttachedBetweenItemsRestartsNothing) {
  ads::setGivesNoAdManagerForTesting(true);
  // The second item's renditions are held until the display is attached.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  const std::string stream = service.baseUrl() + "/streams/USV111300001/high.m3u8";
  // The handler blocks until `release.set_value()`, so the second item's renditions reply is held
  // back.
  service.replaceRoute("GET", "/v3/video/renditions/:isrc.json", [released, stream](const zarn::service::Request&) {
    released.wait();
    // The held reply gives a single rendition pointing at the carried stream.
    return zarn::service::Reply::json({{"success", true}, {"result", {{"renditions", {{{"url", stream}}}}}}});
  });
  auto& tvout = ZARNTVOutManager::defaultManager();
  auto player = presentedPlayer();
  // The second item is a plain video, so it needs the held renditions request.
  player->playPlaylist(playlistOf({carrying("USV111300001"), video("USV111300003")}), 0);
  settle([&] { return playable(*player); });
  const auto first = player->mp();
  env.fastForwardBy(26s);  // the first item ended; the second one's renditions are on their way
  ASSERT_TRUE(env.runUntil([&] { return asked("/v3/video/renditions/USV111300003.json") == 1; }));
  // The ended player's play count before the display arrives.
  const int plays = first->callCounts().play;

  auto screen = ui::Screen::connectExternalScreen({1280, 720});
  env.fastForwardBy(2s);
  // The ended content is detached.
  EXPECT_FALSE(first->view()->superview());
  EXPECT_EQ(first->playbackState(), media::MoviePlaybackState::Stopped);
  // The ended content is not played again when the display connects.
  EXPECT_EQ(first->callCounts().play, plays);
  // The manager's base view moves to the external window even with no content playing.
  EXPECT_EQ(tvout.baseView()->superview().get(), static_cast<ui::View*>(tvout.tvoutWindow().get()));

  // The second item goes to the display once it can play.
  release.set_value();
  settle([&] { return playable(*player); });
  EXPECT_EQ(player->video()->isrc(), "USV111300003");
  // The second item plays on the display once it can play.
  EXPECT_EQ(player->mp()->view()->superview().get(), static_cast<ui::View*>(tvout.tvoutWindow().get()));
  player->forceQuit();
  ui::Screen::disconnectExternalScreen(screen);
}

TEST_F(ZarnMoviePlayerPlaybackTest, TwoQuickNextTapsPlayTheNextItemNotTheOneAfter) {
  ads::setGivesNoAdManagerForTesting(true);
  const Playlist::Videos videos{carrying("USV111300001"), carrying("USV111300003"), carrying("USV111300004")};
  auto player = presentedPlayer();
  player->playPlaylist(playlistOf(videos), 0);
  settle([&] { return playable(*player); });
  player->playNextVideoWithSender(nullptr);
  // 100 ms is inside the 350 ms switching fade.
  env.fastForwardBy(100ms);
  player->playNextVideoWithSender(nullptr);  // inside the fade: ignored
  // Previous and camera-pick taps made during the fade are also ignored.
  player->playPreviousVideoWithSender(nullptr);
  player->playStreamAtIndex(2);
  env.fastForwardBy(1s);
  settle([&] { return playable(*player); });
  EXPECT_EQ(player->video(), videos[1]);
  // Index 2, one-based, is videos[1], the item right after the first.
  EXPECT_EQ(player->currentVideoIndex(), 2);
  // Once the switch is done the arrows work again.
  player->playNextVideoWithSender(nullptr);
  env.fastForwardBy(350ms);
  settle([&] { return playable(*player); });
  EXPECT_EQ(player->video(), videos[2]);
  player->forceQuit();
}

TEST_F(ZarnMoviePlayerPlaybackTest, ThePlayerPresentedUprightComesUpOnItsSideWithEveryControlInside) {
  ads::setGivesNoAdManagerForTesting(true);
  auto& app = ui::Application::sharedApplication();
  // The test starts from portrait.
  ASSERT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::Portrait);
  auto withBuyLink = carrying("USV111300020");
  withBuyLink->setIsExtended(false);
  app.setStatusBarHidden(true);  // as every caller presents it
  auto player = presentedPlayer();
  player->playPlaylist(playlistOf({withBuyLink, carrying("USV111300001")}), 0);
  settle([&] { return playable(*player); });
  // Once playing, the player has turned to landscape left.
  EXPECT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::LandscapeLeft);
  const ui::Rect bounds = player->view()->bounds();
  // 480×320 landscape bounds, against which each control is checked.
  EXPECT_EQ(bounds, ui::Rect(0, 0, 480, 320));
  const auto controls = player->moviePlayerControlView();
  ASSERT_TRUE(controls);
  // Shows the controls so their hidden state does not skip them in the walk.
  controls->fadeIn();
  env.fastForwardBy(1s);
  std::size_t checked = 0;
  // Walks visible views depth first; a hidden view and its whole subtree are skipped. Each
  // control's frame is converted to the player view's coordinates and must fit inside its bounds.
  std::function<void(const std::shared_ptr<ui::View>&)> visit = [&](const std::shared_ptr<ui::View>& view) {
    if (view->isHidden()) return;
    if (std::dynamic_pointer_cast<ui::Control>(view)) {
      ++checked;
      const ui::Rect frame = view->superview()->convertRectToView(view->frame(), player->view().get());
      EXPECT_TRUE(bounds.contains(frame)) << ui::describe(view);
    }
    for (const auto& sub : view->subviews()) visit(sub);
  };
  visit(controls);
  EXPECT_GE(checked, 8u);  // done, share, add, info, buy, play, the arrows and the picker's slots
  // A finger reaches them there.
  for (const auto& button : {controls->buyButton(), controls->doneButton()}) {
    // The button's centre is converted with a null target, and the touch hit-test must land on the
    // button or on a view inside it.
    const auto reached = ui::viewReachedByTouchAt(button->superview()->convertPointToView(button->center(), nullptr));
    EXPECT_TRUE(reached && (reached == button || reached->isDescendantOfView(button.get())));
  }
  player->forceQuit();
}

TEST_F(ZarnMoviePlayerPlaybackTest, ClosingCancelsTheFacebookWatchInFlightAndEndsItsTimedEvent) {
  auto& fb = facebook::Session::activeSession();
  fb.openActiveSessionWithReadPermissions({"publish_actions"}, false, [](auto&, auto, auto&) {});
  fb.openWithTokenForTesting(ns::Secret("token-1"), ns::Clock::current().now() + 24h);
  ZMSession::sharedInstance().setIsFacebookSocialEnabled(true);
  ads::setGivesNoAdManagerForTesting(true);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Holds every watch post until `release.set_value()`, so the post stays in flight.
  service.replaceRoute("POST", "/me/video.watches", [released](const zarn::service::Request&) {
    released.wait();
    return zarn::service::Reply::json({{"id", "1"}});
  });

  auto player = presentedPlayer();
  player->playVideo(carrying("USV111300001"));
  settle([&] { return playable(*player); });
  // 15 s of playback reaches the point where the watch is posted.
  env.fastForwardBy(15s);
  ASSERT_TRUE(env.runUntil([&] { return asked("/me/video.watches") == 1; }));
  // The post is in flight when the player is stopped.
  ASSERT_TRUE(player->reports()->isFacebookPostInFlight());
  player->stopPlayer();
  env.fastForwardBy(100ms);
  EXPECT_TRUE(player->isClosed());
  // Closing the player cancels the in-flight post.
  EXPECT_FALSE(player->reports()->isFacebookPostInFlight());
  // The held reply is let through only after closing, so a late answer cannot count as success.
  release.set_value();
  env.runUntilIdle();
  // The timed event ends once, as cancelled.
  std::vector<std::string> ends;
  // Collects the result of each end of the scrobble timed event; an entry without one reads as an
  // empty string.
  for (const auto& entry : usage::SessionAnalytics::sharedInstance().entries()) {
    if (entry.kind == usage::SessionAnalytics::Entry::Kind::EndTimedEvent && entry.name == "facebook_music_scrobble") {
      ends.push_back(entry.parameters.value("result", ""));
    }
  }
  // Exactly one end, recorded as cancelled.
  EXPECT_EQ(ends, std::vector<std::string>{"cancelled"});
}

}  // namespace
