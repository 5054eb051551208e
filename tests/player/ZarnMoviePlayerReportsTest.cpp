/*
 * Checks the reporting helpers the player uses around playback: the wall-clock beacon, the
 * description built for the playback-quality session, the stream URL list, the diagnostics panel,
 * the Facebook watch post and the Last.fm scrobbler. Tests that use the network run against a
 * local service and read its recorded requests. The Facebook tests also read the usage-analytics
 * log to see a timed event open and close. Each test sets shared singletons, such as the app
 * session and the Facebook session, before calling into the reports object.
 */
#include "Classes/player/ZarnMoviePlayerReports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/analytics/ConvivaHelper.h"
#include "Classes/analytics/StreamDebugView.h"
#include "Classes/model/Rendition.h"
#include "Classes/model/Video.h"
#include "Classes/player/LastFMScrobbler.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/MemoryTransport.h"
#include "platform/foundation/URLLoader.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/vendor/facebook/Session.h"
#include "platform/vendor/usage/UsageAnalytics.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;

// Builds a video from the record's fields alone, with its renditions left unset.
std::shared_ptr<Video> videoOf(const ns::Value& record) { return Video::initFromDictionary(record); }

std::shared_ptr<Video> withRenditions(std::shared_ptr<Video> video, const std::vector<std::string>& urls) {
  Video::Renditions renditions;
  for (const auto& url : urls) {
    // An empty string gives a rendition with no URL field at all, which is how the URL-list test
    // covers a rendition that has none.
    renditions.push_back(Rendition::initFromDictionary(url.empty() ? ns::Value::object() : ns::Value{{"url", url}}));
  }
  video->setRenditions(renditions);
  return video;
}

class ZarnMoviePlayerReportsTest : public zarn::test::EnvironmentTest {
protected:
  std::shared_ptr<ZarnMoviePlayerReports> reports = std::make_shared<ZarnMoviePlayerReports>();
};

TEST_F(ZarnMoviePlayerReportsTest, TheBeaconCountsWallClockTimeUntilTheDurationIsReached) {
  reports->startBeacon(videoOf({{"isrc", "USV111300001"}, {"duration_in_seconds", 35}}));
  std::vector<std::int64_t> seen;
  // Six 10 s ticks against a 35 s duration. The count rises while it is still under 35, reaches 40
  // on the fourth tick, then stays at 40 with the beacon stopped.
  for (int tick = 0; tick < 6; ++tick) {
    env.fastForwardBy(10s);
    seen.push_back(reports->elapsedTime());
  }
  EXPECT_EQ(seen, (std::vector<std::int64_t>{10, 20, 30, 40, 40, 40}));
  EXPECT_FALSE(reports->isBeaconing());
}

TEST_F(ZarnMoviePlayerReportsTest, TheDescriptionOfASparseVideoHoldsOnlyWhatItHas) {
  auto video = videoOf({{"isrc", "USV111300009"}, {"title", "Night Drive"}, {"main_artist_name", "Ana Vel"}});
  // The artist safename is empty and there are no renditions. The asset name fills the missing
  // artist with "N/A", and the CDN name falls back to OTHER.
  video->setMainArtistUrlSafename("");
  video->setUrlSafeTitle("night-drive");
  const auto info = ZarnMoviePlayerReports::createConvivaSession(*video);

  EXPECT_TRUE(ConvivaHelper::isInitialized());
  // The asset name is the ISRC, the artist safename and the URL-safe title, joined by " - ".
  EXPECT_EQ(info.assetName, "USV111300009 - N/A - night-drive");
  EXPECT_EQ(info.cdnName, "OTHER");
  EXPECT_FALSE(info.isLive);
  // No user is signed in here, so there is no viewer id and the isRegistered tag reads NO.
  EXPECT_EQ(info.viewerId, std::nullopt);
  EXPECT_EQ(info.playerName, "ZARN iPhone " + ns::Bundle::mainBundle().shortVersionString());
  const std::map<std::string, std::string> expected{
      {"title", "Night Drive"},   {"urlSafeTitle", "night-drive"},
      {"mainArtists", "Ana Vel"}, {"platform", AnalyticsManager::devicePlatformString()},
      {"isPremiere", "false"},    {"isrc", "USV111300009"},
      {"isRegistered", "NO"}};
  EXPECT_EQ(info.tags, expected);

  // No title at all: the tag is there, empty.
  EXPECT_EQ(ZarnMoviePlayerReports::createConvivaSession(*videoOf({{"isrc", "X"}})).tags.at("title"), "");
}

TEST_F(ZarnMoviePlayerReportsTest, TheStreamURLsAreTheChosenCameraOfALiveVideoOrEveryRendition) {
  // The middle rendition has no URL. It is dropped from every list, and choosing it as a live
  // camera yields an empty list.
  const std::vector<std::string> urls{"https://s.zarn.com/0.m3u8", "", "https://s.zarn.com/2.m3u8"};
  struct Case {
    const char* name;
    bool live;
    bool multiple;
    std::int64_t index;
    std::vector<std::string> expected;
  };
  // Only a live video with multiple renditions uses the index, and an index past the end falls
  // back to the first rendition. Every other case lists all renditions that have URLs.
  const std::vector<Case> cases{
      {"on demand", false, false, 2, {urls[0], urls[2]}},
      {"live, one stream", true, false, 2, {urls[0], urls[2]}},
      {"live cameras, third picked", true, true, 2, {urls[2]}},
      {"live cameras, out of range", true, true, 7, {urls[0]}},
      {"live cameras, picked one has no URL", true, true, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto video = withRenditions(videoOf({{"isrc", "USV1"}}), urls);
    video->setIsLive(c.live);
    video->setHasMultipleRendition(c.multiple);
    EXPECT_EQ(ZarnMoviePlayerReports::generateURLArray(*video, c.index), c.expected);
  }
}

TEST_F(ZarnMoviePlayerReportsTest, TheDiagnosticsPanelShowsTheNewestStreamOfTheContentPlayer) {
  auto& service = zarn::test::LocalService::start();
  const std::string master = service.baseUrl() + "/streams/USV111300001/master.m3u8";
  auto video = withRenditions(videoOf({{"isrc", "USV111300001"}}), {master});
  auto panel = StreamDebugView::create({0, 60, 400, 200});
  media::MoviePlayerController player(master);

  // The panel changes only when this is called. Loading the stream afterwards leaves its label as
  // it was until the second call.
  ZarnMoviePlayerReports::updateStreamDebugInfo(*panel, player, *video, 0);  // nothing loaded yet
  const std::string before = panel->currentUrlLabel()->text();
  player.prepareToPlay();
  ASSERT_TRUE(env.runUntil([&] { return player.loadState() != 0; }));
  ASSERT_FALSE(player.accessLog().empty());
  EXPECT_EQ(panel->currentUrlLabel()->text(), before);

  ZarnMoviePlayerReports::updateStreamDebugInfo(*panel, player, *video, 0);
  // The rates come from the player's access log for the local stream, formatted by the panel's own
  // rateText.
  EXPECT_EQ(panel->observedBitrateLabel()->text(), "Bitrate: " + StreamDebugView::rateText(1500000));
  EXPECT_EQ(panel->indicatedBitrateText(), "Indicated bitrate: " + StreamDebugView::rateText(1500000));
  // The URL label holds the newest access-log entry, and the server address is the local service's
  // loopback address.
  EXPECT_NE(panel->currentUrlLabel()->text().find(player.accessLog().back().URI), std::string::npos);
  EXPECT_NE(panel->serverAddressText().find("127.0.0.1"), std::string::npos);
}

class FacebookWatchTest : public ZarnMoviePlayerReportsTest {
protected:
  // Opens the active session with the given permissions and a token valid for a day, then sets the
  // app's social-sharing flag.
  void connect(bool socialEnabled, std::vector<std::string> permissions) {
    auto& fb = facebook::Session::activeSession();
    fb.openActiveSessionWithReadPermissions(std::move(permissions), false, [](auto&, auto, auto&) {});
    fb.openWithTokenForTesting(ns::Secret("token-1"), ns::Clock::current().now() + 24h);
    ZMSession::sharedInstance().setIsFacebookSocialEnabled(socialEnabled);
  }

  zarn::service::Service& service = zarn::test::LocalService::start();
  std::shared_ptr<Video> video = videoOf({{"isrc", "USV111300001"}});
};

TEST_F(FacebookWatchTest, OnlyAConnectedSocialUserWhoGrantedPublishingGetsTheTimer) {
  struct Case {
    const char* name;
    bool connected;
    bool social;
    std::vector<std::string> permissions;
  };
  // Each case lacks exactly one of the three conditions: a connection, social sharing turned on,
  // or the publishing permission.
  const std::vector<Case> cases{
      {"not connected", false, true, {"publish_actions"}},
      {"social sharing off", true, false, {"publish_actions"}},
      {"no publishing permission", true, true, {"email"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Closes the session first, so a connection from an earlier case doesn't carry over.
    facebook::Session::activeSession().closeAndClearTokenInformation();
    if (c.connected) connect(c.social, c.permissions);
    ZMSession::sharedInstance().setIsFacebookSocialEnabled(c.social);
    reports->startFacebookScrobbleTimer(video);
    EXPECT_FALSE(reports->isFacebookScrobbleArmed());
  }
  // Twenty seconds, past the fifteen-second timer, confirm that no case posted anything.
  env.fastForwardBy(20s);
  EXPECT_TRUE(service.requestsTo("/me/video.watches").empty());
}

TEST_F(FacebookWatchTest, TheWatchIsPostedAfterFifteenSecondsUnlessTheContentEndsFirst) {
  connect(true, {"email", "publish_actions"});

  reports->startFacebookScrobbleTimer(video);
  env.fastForwardBy(10s);
  reports->cancelFacebookScrobble();  // Done at 10 s
  // Cancelling before 15 s means nothing is posted, even 30 s after the start.
  env.fastForwardBy(20s);
  EXPECT_TRUE(service.requestsTo("/me/video.watches").empty());

  reports->startFacebookScrobbleTimer(video);
  env.fastForwardBy(15s);
  // The post completes asynchronously. The test waits for the timer to disarm, then for the
  // analytics log to end with the closing event, before reading the service.
  ASSERT_TRUE(env.runUntil([&] { return !reports->isFacebookScrobbleArmed(); }));
  ASSERT_TRUE(env.runUntil([&] {
    const auto entries = usage::SessionAnalytics::sharedInstance().entries();
    return !entries.empty() && entries.back().kind == usage::SessionAnalytics::Entry::Kind::EndTimedEvent;
  }));
  const auto posts = service.requestsTo("/me/video.watches");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].method, "POST");
  // The post carries the token from connect as a bearer header, and the video's web page as the
  // form field.
  EXPECT_EQ(posts[0].header("Authorization"), "Bearer token-1");
  EXPECT_EQ(posts[0].form().at("video"), "https://www.zarn.com/video/USV111300001");

  const auto entries = usage::SessionAnalytics::sharedInstance().entries();
  ASSERT_GE(entries.size(), 2u);
  // The last two analytics entries are the timed event's start and its end under the same name,
  // the end with result success.
  const auto& started = entries[entries.size() - 2];
  EXPECT_EQ(started.name, "facebook_music_scrobble");
  EXPECT_TRUE(started.timed);
  EXPECT_EQ(entries.back().name, "facebook_music_scrobble");
  EXPECT_EQ(entries.back().parameters.value("result", ""), "success");
}

TEST_F(FacebookWatchTest, AVideoWithoutAWebPageIsNotPosted) {
  connect(true, {"publish_actions"});
  // Without an ISRC the video has no web page, so the timer runs out and nothing is posted.
  reports->startFacebookScrobbleTimer(videoOf({{"title", "No ISRC"}}));
  env.fastForwardBy(15s);
  env.runUntilIdle();
  EXPECT_TRUE(service.requestsTo("/me/video.watches").empty());
}

TEST_F(ZarnMoviePlayerReportsTest, TheScrobblerFollowsTheCurrentVideoOfASignedInScrobblingUser) {
  auto first = videoOf({{"isrc", "USV1"}});
  auto second = videoOf({{"isrc", "USV2"}});
  // Before the user is signed in with scrobbling on, this call creates no scrobbler.
  reports->startScrobbling(first);
  EXPECT_FALSE(reports->lastFMScrobbler());

  // The scrobbler tells Last.fm what plays; a transport in the process takes it.
  ns::URLLoader::useTransport(std::make_shared<ns::MemoryTransport>());
  // This state value and the enabled flag are what the second call needs to create a scrobbler.
  ZMSession::sharedInstance().setLastFmState(2);
  ZMSession::sharedInstance().setIsLastFmScrobblingEnabled(true);
  reports->startScrobbling(first);
  const auto scrobbler = reports->lastFMScrobbler();
  ASSERT_TRUE(scrobbler);
  EXPECT_EQ(scrobbler->video(), first);
  // A later video reuses the same scrobbler and only swaps the video it holds.
  reports->startScrobbling(second);
  EXPECT_EQ(reports->lastFMScrobbler(), scrobbler);
  EXPECT_EQ(scrobbler->video(), second);
}

}  // namespace
