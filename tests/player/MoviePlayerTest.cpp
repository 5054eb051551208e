/*
 * Tests the movie player against a local HTTP service and a controllable clock, and tests the
 * playlist parser it reads streams with. Each test builds a player for a service path and attaches
 * a Posts recorder. It then drives prepare, play, pause and stop while the environment runs the
 * main loop or moves time forward. Posts must exist before the first call that can post, because
 * it only sees posts made after its observers are added. Playback time follows the test clock, so
 * only fastForwardBy moves it.
 */
#include <cmath>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/StreamPlaylist.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using media::MoviePlaybackState;
using media::MoviePlayerController;

// Records what a player posts, by name, with the finish reason for the end.
struct Posts {
  // Names in the order they were posted, for every observed notification.
  std::vector<std::string> names;
  // One entry per finish post, so its size always matches the count of finish names in names.
  std::vector<int> reasons;
  std::vector<ns::ObserverToken> tokens;
  // The observers capture this, so a Posts must not be copied or moved while its player can still
  // post.
  explicit Posts(const MoviePlayerController& player) {
    auto& center = ns::NotificationCenter::defaultCenter();
    for (const auto name :
         {media::MPMoviePlayerLoadStateDidChangeNotification, media::MPMoviePlayerPlaybackStateDidChangeNotification,
          media::MPMoviePlayerIsAirPlayVideoActiveDidChangeNotification,
          media::MPMoviePlayerPlaybackDidFinishNotification}) {
      // Each of the four notifications gets one observer, registered against this player; the
      // tokens are kept for the life of the recorder.
      tokens.push_back(center.addObserver(
          name,
          [this](const ns::Notification& n) {
            names.push_back(n.name);
            if (n.name == media::MPMoviePlayerPlaybackDidFinishNotification) {
              reasons.push_back(n.userInfo[std::string(media::MPMoviePlayerPlaybackDidFinishReasonUserInfoKey)]);
            }
          },
          &player));
    }
  }
};

class MoviePlayerTest : public zarn::test::EnvironmentTest {
protected:
  // Every test shares the started local service; players are pointed at its base URL plus a path.
  zarn::service::Service& service = zarn::test::LocalService::start();

  std::shared_ptr<MoviePlayerController> playerFor(const std::string& path) {
    return std::make_shared<MoviePlayerController>(service.baseUrl() + path);
  }
  // Waits for the fetches over the wire to answer.
  bool settled(const MoviePlayerController& player, const Posts& posts) {
    // True once the load state is nonzero or a finish reason has arrived, which covers both a
    // successful load and a failed one.
    return env.runUntil([&] { return player.loadState() != 0 || !posts.reasons.empty(); });
  }
};

TEST_F(MoviePlayerTest, StreamsLoadOverHttpAndPlayOnTheClock) {
  struct Case {
    const char* path;
    double duration;  // NaN for live
    double indicatedBitrate;
    // 1 for a media playlist; 2 for a master playlist, because the chosen variant is fetched after
    // it.
    int fetches;
  };
  // A NaN duration marks a live stream with no end.
  const double live = std::nan("");
  // The master case differs from high.m3u8 only in the extra fetch and in reporting the variant's
  // bandwidth; the media-only cases report 0.
  for (const Case& c : std::vector<Case>{{"/streams/USV111300001/high.m3u8", 25.5, 0, 1},
                                         {"/streams/USV111300001/master.m3u8", 25.5, 1500000, 2},
                                         {"/streams/live/live.m3u8", live, 0, 1}}) {
    SCOPED_TRACE(c.path);
    auto player = playerFor(c.path);
    Posts posts(*player);
    // Before any load, the current time is NaN rather than 0.
    EXPECT_TRUE(std::isnan(player->currentPlaybackTime()));
    player->prepareToPlay();
    ASSERT_TRUE(settled(*player, posts));
    EXPECT_EQ(player->loadState(), media::MovieLoadStatePlayable);
    EXPECT_EQ(player->callCounts().loads, c.fetches);
    // Still one log entry for the two-fetch master case.
    ASSERT_EQ(player->accessLog().size(), 1u);
    EXPECT_EQ(player->accessLog()[0].indicatedBitrate, c.indicatedBitrate);
    EXPECT_EQ(player->accessLog()[0].serverAddress, "127.0.0.1");
    // NaN never compares equal, so the test checks NaN-ness first and compares values only for
    // finite durations.
    EXPECT_EQ(std::isnan(player->duration()), std::isnan(c.duration));
    if (!std::isnan(c.duration)) {
      EXPECT_DOUBLE_EQ(player->duration(), c.duration);
    }
    // Autoplay: playing from 0, and the time moves only with the clock.
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Playing);
    EXPECT_EQ(player->currentPlaybackTime(), 0);
    env.fastForwardBy(10s);
    EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 10);
    // While paused the clock moves 5 s, but the playback time holds at 10.
    player->pause();
    env.fastForwardBy(5s);
    EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 10);
    player->play();
    env.fastForwardBy(20s);
    // After 10 + 20 = 30 s, a live stream is still playing at 30. A 25.5 s stream instead clamps
    // at its duration, stops, and posts one finish with reason 0.
    if (std::isnan(c.duration)) {
      EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 30);
      EXPECT_EQ(player->playbackState(), MoviePlaybackState::Playing);
      EXPECT_TRUE(posts.reasons.empty());
    } else {
      EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), c.duration);
      EXPECT_EQ(player->playbackState(), MoviePlaybackState::Stopped);
      EXPECT_EQ(posts.reasons, std::vector<int>{0});
    }
    player->stop();
    // A second stop on a stopped player must not fail.
    player->stop();
  }
}

TEST_F(MoviePlayerTest, UnplayableContentEndsWithAnError) {
  // The route serves a playlist header, but the injected fault drops the connection, so its
  // content never reaches the player.
  service.replaceRoute("GET", "/streams/gone/drop.m3u8", [](const zarn::service::Request&) {
    return zarn::service::Reply::text("#EXTM3U\n", "application/vnd.apple.mpegurl");
  });
  service.inject("GET", "/streams/gone/drop.m3u8", zarn::service::Fault::dropped());
  // A missing stream, a dropped reply, a page that is not a playlist, and a JSON reply.
  for (const char* path :
       {"/streams/nothing/here.m3u8", "/streams/gone/drop.m3u8", "/streams/broken/page.m3u8", "/v1/genre/list.json"}) {
    SCOPED_TRACE(path);
    auto player = playerFor(path);
    Posts posts(*player);
    // play on an unprepared player starts the load itself.
    player->play();
    ASSERT_TRUE(settled(*player, posts));
    // Each failure posts exactly one finish, with reason 1, and leaves the load state at 0.
    EXPECT_EQ(posts.reasons, std::vector<int>{1});
    EXPECT_EQ(player->loadState(), 0u);
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Stopped);
  }
}

TEST_F(MoviePlayerTest, StopWhileLoadingLeavesNothingToArriveLater) {
  // The reply is held until the test lets it go (and in any case before the service stops).
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Releases the held reply at most once. Its destructor also releases it when an assertion leaves
  // the test early, so the handler never waits forever.
  struct Opener {
    std::promise<void>& promise;
    bool done = false;
    void open() {
      // std::exchange makes a repeat call a no-op; a second set_value on the promise would throw.
      if (!std::exchange(done, true)) promise.set_value();
    }
    ~Opener() { open(); }
  } gate{release};
  service.replaceRoute("GET", "/streams/held/a.m3u8", [released](const zarn::service::Request&) {
    // Blocks the service's handler until gate.open() runs.
    released.wait();
    return zarn::service::Reply::text("#EXTM3U\n#EXTINF:1,\ns.ts\n#EXT-X-ENDLIST\n", "application/vnd.apple.mpegurl");
  });
  auto player = playerFor("/streams/held/a.m3u8");
  Posts posts(*player);
  player->prepareToPlay();
  player->prepareToPlay();  // already loading: one fetch
  // Waits until the request has reached the service, so that stop falls in the middle of the
  // transfer.
  ASSERT_TRUE(env.runUntil([&] { return service.requestsTo("/streams/held/a.m3u8").size() == 1; }));
  player->stop();
  gate.open();
  env.runUntilIdle();  // the transfer has ended and its reply was dropped
  // No load-state, playback or finish post arrives for the dropped reply.
  EXPECT_TRUE(posts.names.empty());
  EXPECT_EQ(player->loadState(), 0u);

  // Destroyed while loading: the reply finds nothing to touch.
  auto gone = playerFor("/streams/USV111300001/low.m3u8");
  gone->prepareToPlay();
  gone.reset();
  env.runUntilIdle();

  // A later prepare of the stopped player loads normally.
  player->prepareToPlay();
  ASSERT_TRUE(settled(*player, posts));
  // 2 counts the first prepare (the repeat was merged into it) plus this one.
  EXPECT_EQ(player->callCounts().loads, 2);
  // The held route's playlist has one 1 s segment and an end tag.
  EXPECT_DOUBLE_EQ(player->duration(), 1);
}

TEST_F(MoviePlayerTest, TestControlsForceStatesTimesAndEnds) {
  auto player = playerFor("/streams/USV111300001/high.m3u8");
  Posts posts(*player);
  // With autoplay off, a successful load leaves the player stopped.
  player->setShouldAutoplay(false);
  player->prepareToPlay();
  ASSERT_TRUE(settled(*player, posts));
  EXPECT_EQ(player->playbackState(), MoviePlaybackState::Stopped);
  player->setLoadState(media::MovieLoadStatePlayable | media::MovieLoadStatePlaythroughOK);
  player->setAirPlayVideoActive(true);
  // A repeated set to the same value posts nothing a second time.
  player->setAirPlayVideoActive(true);
  player->play();
  // Setting the time posts no notification (see the expected names). Then 24 + 1 s = 25, which is
  // still short of the 25.5 s end.
  player->setCurrentPlaybackTime(24);
  env.fastForwardBy(1s);
  EXPECT_DOUBLE_EQ(player->currentPlaybackTime(), 25);
  // The forced finish stops playback, so the natural end due at 25.5 s never fires and only reason
  // 23 is recorded.
  player->finishPlaybackWithReason(23);
  env.fastForwardBy(1s);  // the natural end no longer comes
  EXPECT_EQ(posts.reasons, std::vector<int>{23});
  // In order: the load, the forced load state, one active-video change, play, the stop from the
  // forced finish, and the finish itself.
  EXPECT_EQ(
      posts.names,
      (std::vector<std::string>{
          "MPMoviePlayerLoadStateDidChangeNotification", "MPMoviePlayerLoadStateDidChangeNotification",
          "MPMoviePlayerIsAirPlayVideoActiveDidChangeNotification", "MPMoviePlayerPlaybackStateDidChangeNotification",
          "MPMoviePlayerPlaybackStateDidChangeNotification", "MPMoviePlayerPlaybackDidFinishNotification"}));
  EXPECT_TRUE(player->isAirPlayVideoActive());
  EXPECT_EQ(player->callCounts().play, 1);
}

TEST(StreamPlaylistTest, ReadsVariantsSegmentsAndTheEnd) {
  using media::StreamPlaylist;
  // The line ends are CRLF and an AVERAGE-BANDWIDTH attribute comes first. BANDWIDTH must still be
  // read as 800000, not 9.
  const auto master = StreamPlaylist::parse(
      "\xEF\xBB\xBF#EXTM3U\r\n#EXT-X-STREAM-INF:AVERAGE-BANDWIDTH=9,BANDWIDTH=800000\r\na/v.m3u8\r\n");
  EXPECT_EQ(master.kind, StreamPlaylist::Kind::Master);
  ASSERT_EQ(master.variants.size(), 1u);
  EXPECT_EQ(master.variants[0].uri, "a/v.m3u8");
  EXPECT_EQ(master.variants[0].bandwidth, 800000);
  // 4.5 + 3 = 7.5. The title after the EXTINF comma does not affect the duration.
  const auto media = StreamPlaylist::parse("#EXTM3U\n#EXTINF:4.5,\ns.ts\n#EXTINF:3,title\ns2.ts\n#EXT-X-ENDLIST\n");
  EXPECT_EQ(media.kind, StreamPlaylist::Kind::Media);
  EXPECT_DOUBLE_EQ(media.totalDuration, 7.5);
  EXPECT_TRUE(media.ended);
  // Empty input, HTML, a header that is not on the first line, and a variant tag with no URI line
  // after it are all rejected.
  for (const char* body : {"", "<html>", "#EXT-X-ENDLIST\n#EXTM3U", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\n"}) {
    EXPECT_EQ(StreamPlaylist::parse(body).kind, StreamPlaylist::Kind::NotAPlaylist) << body;
  }
}

}  // namespace
