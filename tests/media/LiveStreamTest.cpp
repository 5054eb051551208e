#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/URLAsset.h"
#include "service/LiveChannel.h"
#include "service/Service.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/Settling.h"

namespace {

using namespace std::chrono_literals;
using zarn::service::LiveChannel;

// What the item and the player report, where and when.
class Recorder final : public media::KeyValueObserver {
public:
  struct Report {
    std::string keyPath;
    media::KeyValue value;
    bool onMain = false;
    double date = 0;  // the item's playhead then
  };

  explicit Recorder(std::shared_ptr<media::PlayerItem>* item) : item_(item) {}

  void observeValue(const std::string& keyPath, const void*, const media::KeyValueChange& change, void*) override {
    const auto date = *item_ ? (*item_)->currentDate() : std::nullopt;
    std::lock_guard lock(mutex_);
    reports_.push_back({keyPath, change.newValue, ns::RunLoop::main().isLoopThread(), date.value_or(0)});
  }

  std::vector<Report> reports(const std::string& keyPath) const {
    std::lock_guard lock(mutex_);
    std::vector<Report> found;
    for (const auto& report : reports_) {
      if (report.keyPath == keyPath) found.push_back(report);
    }
    return found;
  }

  std::vector<double> rates() const {
    std::vector<double> rates;
    for (const auto& report : reports("rate")) rates.push_back(std::get<double>(report.value));
    return rates;
  }

private:
  std::shared_ptr<media::PlayerItem>* item_;
  mutable std::mutex mutex_;
  std::vector<Report> reports_;
};

class LiveStreamTest : public zarn::test::ScreenTest {
protected:
  LiveStreamTest() {
    // A 7 s clip and a 5 s one, on air for a minute: the window is [48 s, 60 s) of the script.
    origin = ns::Clock::current().now() - 60s;
    channel = LiveChannel::install(service);
    channel->setScript({{"USZTV1400001", 7}, {"USZTV1400002", 5}}, origin);
    service.replaceRoute("GET", "/streams/tv/live.m3u8", [this](const zarn::service::Request&) {
      const auto now = ns::Clock::current().now();
      {
        std::lock_guard lock(reloadsMutex);
        reloads.push_back(sinceStart(now));
      }
      return zarn::service::Reply::text(livePlaylist ? *livePlaylist : channel->mediaPlaylist(now),
                                        "application/vnd.apple.mpegurl");
    });
  }

  double sinceStart(ns::WallTime time) const { return std::chrono::duration<double>(time - origin).count() - 60; }
  double scriptSecond(double date) const {
    return date - std::chrono::duration<double>(origin.time_since_epoch()).count();
  }

  // The channel's stream, loaded into a player that is watched.
  void open() {
    auto asset = media::URLAsset::create(std::string(kServiceAddress) + "/streams/tv/zarntv.m3u8");
    asset->loadValuesAsynchronouslyForKeys({"playable"}, [] {});
    settle();
    item = media::PlayerItem::create(asset);
    ASSERT_TRUE(item);
    item->addObserver(recorder, "timedMetadata", media::KeyValueObservingOptionNew, nullptr);
    item->addObserver(recorder, "status", media::KeyValueObservingOptionNew, nullptr);
    player = media::Player::create(item);
    player->addObserver(recorder, "rate", media::KeyValueObservingOptionNew, nullptr);
    settle();
  }

  void play(ns::Duration d) { zarn::test::fastForwardSettling(env, d); }

  // The tags reported, with the script second the playhead was at.
  std::vector<std::pair<double, std::string>> tags() const {
    std::vector<std::pair<double, std::string>> tags;
    for (const auto& report : recorder->reports("timedMetadata")) {
      for (const auto& item : std::get<std::vector<media::MetadataItem>>(report.value)) {
        tags.emplace_back(scriptSecond(report.date), item.stringValue().value_or("?"));
      }
    }
    return tags;
  }

  std::vector<double> reloadTimes() {
    std::lock_guard lock(reloadsMutex);
    return reloads;
  }

  ns::WallTime origin;
  std::shared_ptr<LiveChannel> channel;
  std::optional<std::string> livePlaylist;  // a fixed answer in place of the sliding one
  std::mutex reloadsMutex;
  std::vector<double> reloads;  // seconds since the test began
  std::shared_ptr<media::PlayerItem> item;
  std::shared_ptr<media::Player> player;
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>(&item);
};

TEST_F(LiveStreamTest, StartsThreeTargetDurationsFromTheEndAndReportsEachRangeOnceOffMain) {
  open();
  ASSERT_EQ(item->status(), media::PlayerItem::Status::ReadyToPlay);
  EXPECT_EQ(player->status(), media::Player::Status::ReadyToPlay);
  // The window ends at 60 s: the start is the segment that begins 6 s before.
  EXPECT_EQ(scriptSecond(*item->currentDate()), 54);
  // The clip in force at the start is named at once, before playing.
  using Tags = std::vector<std::pair<double, std::string>>;
  EXPECT_EQ(tags(), (Tags{{54, "zarntv/USZTV1400001"}}));

  player->play();
  play(13s);
  EXPECT_EQ(tags(), (Tags{{54, "zarntv/USZTV1400001"},
                          {55, "zarntv/USZTV1400002"},
                          {60, "zarntv/USZTV1400001"},
                          {67, "zarntv/USZTV1400002"}}));
  EXPECT_EQ(scriptSecond(*item->currentDate()), 67);
  EXPECT_EQ(recorder->rates(), std::vector<double>{1});
  for (const auto& report : recorder->reports("timedMetadata")) EXPECT_FALSE(report.onMain);
  // Only the IDs still in the window are remembered.
  EXPECT_LE(item->rememberedRangeCount(), 3U);

  // A pause holds the playhead.
  player->pause();
  play(5s);
  EXPECT_EQ(scriptSecond(*item->currentDate()), 67);
  EXPECT_EQ(recorder->rates(), (std::vector<double>{1, 0}));
}

TEST_F(LiveStreamTest, ReloadsEveryTargetDurationAndHalfAsOftenWhenUnchanged) {
  open();
  player->play();
  play(6s);
  EXPECT_EQ(reloadTimes(), (std::vector<double>{0, 2, 4, 6}));

  // From now on the playlist stays as it is: it is asked for every half target duration.
  livePlaylist = channel->mediaPlaylist(ns::Clock::current().now());
  play(4s);
  EXPECT_EQ(reloadTimes(), (std::vector<double>{0, 2, 4, 6, 8, 9, 10}));
}

TEST_F(LiveStreamTest, OutOfSegmentsThePlayerWaitsUntilMoreCome) {
  open();
  player->play();
  play(1s);
  // Reloads fail from 2 s to 9 s: the playhead plays out what it knows (up to 60 s), then waits.
  zarn::service::Fault failing = zarn::service::Fault::status(500);
  failing.times = 8;
  service.inject("GET", "/streams/tv/live.m3u8", failing);
  play(8s);
  EXPECT_EQ(recorder->rates(), (std::vector<double>{1, 0}));
  EXPECT_EQ(scriptSecond(*item->currentDate()), 60);
  play(3s);
  EXPECT_EQ(recorder->rates(), (std::vector<double>{1, 0, 1}));
  EXPECT_EQ(scriptSecond(*item->currentDate()), 62);

  // A segment withheld stops the playhead at its start until a reload comes, then it plays on.
  zarn::service::Fault withheld = zarn::service::Fault::status(404);
  withheld.times = 1;
  service.inject("GET", "/streams/tv/segments/:sequence.ts", withheld);
  play(6s);
  EXPECT_EQ(recorder->rates(), (std::vector<double>{1, 0, 1, 0, 1}));
  EXPECT_EQ(item->status(), media::PlayerItem::Status::ReadyToPlay);
}

TEST_F(LiveStreamTest, AStreamThatIsNoPlaylistIsNotPlayable) {
  for (const char* path : {"/streams/broken/page.m3u8", "/streams/none.m3u8"}) {
    auto asset = media::URLAsset::create(std::string(kServiceAddress) + path);
    bool done = false;
    asset->loadValuesAsynchronouslyForKeys({"playable"}, [&done] { done = true; });
    settle();
    EXPECT_TRUE(done) << path;
    EXPECT_FALSE(asset->isPlayable() && asset->statusOfValueForKey("playable") == media::URLAsset::KeyStatus::Loaded)
        << path;
    EXPECT_FALSE(media::PlayerItem::create(asset)) << path;
  }
}

}  // namespace
