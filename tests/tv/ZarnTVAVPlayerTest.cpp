/*
 * Tests ZarnTVAVPlayer against a local live channel service. A Reports delegate records each
 * callback and marks any that arrive off the main thread. The fixture puts a wrapper on a
 * ContainerView backed by a player layer. prepare() starts a preparation, settles, and returns
 * every completion value, so a test can check the wrapper answered exactly once. The tests cover
 * the layer hookup and report order, failures from bad URLs, service faults and platform creation
 * failures, and shutdown removing all observations and silencing a preparation still in flight.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/tv/ContainerView.h"
#include "Classes/tv/ZarnTVAVPlayer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/PlayerLayer.h"
#include "platform/ui/View.h"
#include "service/LiveChannel.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/Settling.h"

namespace {

using namespace std::chrono_literals;

// What the wrapper tells the TV player, and on which thread.
class Reports final : public ZarnTVAVPlayerDelegate {
public:
  void fatalError(ZarnTVAVPlayer&) override { note("fatalError"); }
  void readyToPlay(ZarnTVAVPlayer&) override { note("readyToPlay"); }
  void beginPlaybackStall(ZarnTVAVPlayer&) override { note("beginPlaybackStall"); }
  void endPlaybackStall(ZarnTVAVPlayer&) override { note("endPlaybackStall"); }
  void receivedTimedMetadata(ZarnTVAVPlayer&, const std::vector<media::MetadataItem>& items) override {
    // Records only the first item's string, so the first expected report names the clip in force.
    note("metadata " + (items.empty() ? std::string() : items.front().stringValue().value_or("")));
  }
  void note(std::string what) {
    // A report made off the main thread gets a suffix, so the expected lists fail on it.
    if (!ns::RunLoop::main().isLoopThread()) what += " (off main)";
    seen.push_back(std::move(what));
  }
  std::vector<std::string> seen;
};

class ZarnTVAVPlayerTest : public zarn::test::ScreenTest {
protected:
  ZarnTVAVPlayerTest() {
    // The channel plays one scripted clip that began a minute before the test's current time.
    zarn::service::LiveChannel::install(service)->setScript({{"USZTV1400001", 30}}, ns::Clock::current().now() - 60s);
    wrapper->setDelegate(reports);
  }

  std::string streamURL(const char* path = "/streams/tv/zarntv.m3u8") const {
    return std::string(kServiceAddress) + path;
  }

  // Prepares `url` and lets everything it started finish; the completions heard.
  std::vector<bool> prepare(const std::string& url) {
    std::vector<bool> completions;
    // Completions are gathered by reference, so a second or missing answer shows in the returned
    // list.
    wrapper->prepareToPlayStreamURL(url, [&completions](bool prepared) { completions.push_back(prepared); });
    settle();
    return completions;
  }

  std::shared_ptr<ContainerView> surface = ContainerView::create({0, 0, 300, 169});
  std::shared_ptr<ZarnTVAVPlayer> wrapper = ZarnTVAVPlayer::initWithDisplay(surface);
  std::shared_ptr<Reports> reports = std::make_shared<Reports>();
};

TEST_F(ZarnTVAVPlayerTest, OnlyAViewBackedByAPlayerLayerTakesAWrapper) {
  // A plain view has no player layer, so neither it nor null yields a wrapper.
  EXPECT_FALSE(ZarnTVAVPlayer::initWithDisplay(ui::View::create({0, 0, 300, 169})));
  EXPECT_FALSE(ZarnTVAVPlayer::initWithDisplay(nullptr));
  EXPECT_TRUE(wrapper);
}

TEST_F(ZarnTVAVPlayerTest, APreparedStreamShowsInTheLayerReadyReportsOnMainAndPlays) {
  EXPECT_EQ(prepare(streamURL()), std::vector<bool>{true});
  ASSERT_TRUE(wrapper->avPlayer());
  auto* layer = media::PlayerLayer::of(*surface);
  EXPECT_EQ(layer->player(), wrapper->avPlayer());
  EXPECT_EQ(layer->videoGravity(), media::kLayerVideoGravityResizeAspect);
  // The clip in force is named at once; readiness follows the first segment.
  EXPECT_EQ(reports->seen, (std::vector<std::string>{"metadata zarntv/USZTV1400001", "readyToPlay"}));

  // Playing is no stall; a pause is none either.
  wrapper->start();
  zarn::test::fastForwardSettling(env, 4s);
  wrapper->pause();
  settle();
  // Starting, four seconds of play and a pause must add no stall report to the two from
  // preparation.
  EXPECT_EQ(reports->seen.size(), 2U);
  EXPECT_EQ(wrapper->avPlayer()->rate(), 0);
  const auto log = wrapper->playerLogEvent();
  ASSERT_TRUE(log);
  // The log event reports the variant the player picked, not the master playlist it was given.
  EXPECT_EQ(log->indicatedBitrate, 500000);
  EXPECT_EQ(log->URI, streamURL("/streams/tv/live.m3u8"));
}

TEST_F(ZarnTVAVPlayerTest, AFailedPreparationAnswersOnceWithOneFatalErrorAndNothingAfter) {
  const struct {
    const char* name;
    std::string url;
    int fatalErrors;
  } cases[] = {
      {"no scheme", "zarn-service.test/streams/tv/zarntv.m3u8", 0},
      {"a file", "file:///streams/tv/zarntv.m3u8", 0},
      {"no URL", "", 0},
      {"not found", streamURL("/streams/tv/none.m3u8"), 1},
      {"not a playlist", streamURL("/streams/broken/page.m3u8"), 1},
  };
  for (const auto& c : cases) {
    reports->seen.clear();
    EXPECT_EQ(prepare(c.url), std::vector<bool>{false}) << c.name;
    EXPECT_EQ(reports->seen, std::vector<std::string>(c.fatalErrors, "fatalError")) << c.name;
    EXPECT_FALSE(wrapper->avPlayer()) << c.name;
  }

  // A dropped connection, and the platform giving no item or no player.
  service.inject("GET", "/streams/tv/zarntv.m3u8", zarn::service::Fault::dropped());
  reports->seen.clear();
  EXPECT_EQ(prepare(streamURL()), std::vector<bool>{false});
  service.clearFaults();
  media::PlayerItem::setCreationFailsForTesting(true);
  EXPECT_EQ(prepare(streamURL()), std::vector<bool>{false});
  media::PlayerItem::setCreationFailsForTesting(false);
  media::Player::setCreationFailsForTesting(true);
  EXPECT_EQ(prepare(streamURL()), std::vector<bool>{false});
  EXPECT_EQ(reports->seen, std::vector<std::string>(3, "fatalError"));
  EXPECT_TRUE(env.logs().contains("TVAVPlayer: FATAL ERROR: Failed to create AVPlayer with AVPlayerItem."));
  EXPECT_FALSE(wrapper->avPlayer());
  EXPECT_FALSE(wrapper->playerItem());

  // Nothing of them comes later.
  zarn::test::fastForwardSettling(env, 10s);
  EXPECT_EQ(reports->seen.size(), 3U);
}

TEST_F(ZarnTVAVPlayerTest, AShutdownLeavesNoObservationAndNothingArrivesLate) {
  EXPECT_EQ(prepare(streamURL()), std::vector<bool>{true});
  const auto item = wrapper->playerItem();
  const auto player = wrapper->avPlayer();
  // Observations on the item and on the player are counted so that shutdown can be checked to
  // remove every one.
  EXPECT_EQ(item->observationCount(), 2U);
  EXPECT_EQ(player->observationCount(), 3U);
  wrapper->shutdown();
  // A second shutdown must be harmless.
  wrapper->shutdown();
  EXPECT_EQ(item->observationCount(), 0U);
  EXPECT_EQ(player->observationCount(), 0U);
  EXPECT_FALSE(player->currentItem());
  EXPECT_EQ(media::PlayerLayer::of(*surface)->player(), player);  // the layer keeps what it showed

  // Shut down while the asset loads: no completion and no report, ever.
  reports->seen.clear();
  bool answered = false;
  wrapper->prepareToPlayStreamURL(streamURL(), [&answered](bool) { answered = true; });
  // Shutting down before the asset has loaded must suppress both the completion and every report.
  wrapper->shutdown();
  zarn::test::fastForwardSettling(env, 10s);
  EXPECT_FALSE(answered);
  EXPECT_TRUE(reports->seen.empty());
  EXPECT_FALSE(wrapper->avPlayer());
}

}  // namespace
