#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/analytics/ComScoreManager.h"
#include "Classes/analytics/TVStreamReadings.h"
#include "Classes/model/Video.h"
#include "Classes/model/ZarnTVShow.h"
#include "platform/foundation/Locale.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/MusicPlayer.h"
#include "platform/vendor/measurement/AudienceMeasurement.h"
#include "tests/support/TestEnvironment.h"

namespace streaming_measurement_test {

namespace {

using Call = measurement::StreamSense::Call;
using Kind = Call::Kind;
using measurement::Labels;

AnalyticsManager& analytics() { return AnalyticsManager::defaultManager(); }

// Returns a copy of the calls recorded after the first count; the count is clamped to the record's
// size, so a count beyond it gives an empty list instead of running past the end.
std::vector<Call> since(std::size_t count) {
  const auto all = measurement::StreamSense::calls();
  return {all.begin() + static_cast<std::ptrdiff_t>(std::min(count, all.size())), all.end()};
}

std::size_t callCount() { return measurement::StreamSense::calls().size(); }

std::vector<Kind> kindsOf(const std::vector<Call>& calls) {
  std::vector<Kind> kinds;
  for (const auto& c : calls) kinds.push_back(c.kind);
  return kinds;
}

// The persistent labels of a 3G start on the default phone, with nothing stored.
Labels persistent(const std::string& name) {
  // Merged under every stream and clip label set below; connect_type is 3G because the fixture
  // starts measurement with the 3G call.
  return {{"ns_site", "global-prod"}, {"_site", "ios-iphone-prod"}, {"user_status", "logged_out"},
          {"user_id", "0"},           {"device_type", "ios"},       {"device_name", "apple_iphone"},
          {"app_version", "4.2.0"},   {"connect_type", "3G"},       {"name", name}};
}

// The 241-second duration appears as ns_st_cl 241000 milliseconds; an absent artist or title lets
// tests see which labels drop out.
std::shared_ptr<Video> video(std::optional<std::string> artist, std::optional<std::string> title) {
  auto v = Video::initFromDictionary(ns::Value::object());
  v->setIsrc("USV111300002");
  v->setTitle(std::move(title));
  v->setArtist(std::move(artist));
  v->setDuration(241);
  return v;
}

// Fixed readings for TV tests: a 100 by 100 picture shows as ns_st_cs 100x100, and position 0
// makes every TV notify report 0, while clip and programClip can be changed between reports.
class TVPlayer final : public TVStreamReadings {
public:
  float videoWidth() const override { return 100; }
  float videoHeight() const override { return 100; }
  std::int64_t clipNum() const override { return clip; }
  std::int64_t programClipNum() const override { return programClip; }
  std::int64_t currentPosition() const override { return 0; }
  std::int64_t clip = 1;
  std::int64_t programClip = 1;
};

class StreamingMeasurementTest : public zarn::test::EnvironmentTest {
protected:
  StreamingMeasurementTest() {
    // Started first so the persistent labels exist before any play; later, the content URL's path
    // without host or query becomes ns_st_cu, the bounds ns_st_cs 480x320 and the volume ns_st_vo
    // 50.
    analytics().startComScoreWithConnectionType3G("ZARN");
    player->setContentURL("http://127.0.0.1:9/hls/USV111300002/high.m3u8?token=1");
    player->view()->setBounds({{0, 0}, {480, 320}});
    player->setCurrentPlaybackTime(12.3456);
    media::MusicPlayer::applicationMusicPlayer().setVolume(0.5F);
  }

  std::shared_ptr<media::MoviePlayerController> player = std::make_shared<media::MoviePlayerController>();
};

TEST_F(StreamingMeasurementTest, APlayCreatesTheStreamAndReportsItsPosition) {
  analytics().logPlay(player, video("Band One", "My Song"), std::nullopt);

  const auto calls = since(0);
  // A first play builds the object in this order: create, pixel URL, self-reported mode, stream
  // labels, the position label, then the play notify.
  ASSERT_EQ(kindsOf(calls), (std::vector<Kind>{Kind::Create, Kind::PixelURL, Kind::SelfReportedMode, Kind::Labels,
                                               Kind::Label, Kind::Notify}));
  EXPECT_EQ(calls[1].text, "https://pixel.audiencemeter.net/p2?c1=19&c2=6035218");
  // Names and artists are lower-cased with spaces turned to underscores, as in
  // watch.band_one.my_song.usv111300002, and a play with no playlist gets no_playlist.
  const Labels labels = measurement::mergedLabels({{"c2", "6035218"},
                                                   {"c1", "19"},
                                                   {"video_id", "USV111300002"},
                                                   {"ns_st_ci", "USV111300002"},
                                                   {"video_content_type", "default"},
                                                   {"video_playback_location", "iPhone"},
                                                   {"player_ver", "iOS"},
                                                   {"name", "watch.band_one.my_song.usv111300002"},
                                                   {"video_artist", "band_one"},
                                                   {"ns_st_pl", "no_playlist"},
                                                   {"ns_st_ep", "my_song"},
                                                   {"ns_st_ty", "vod"},
                                                   {"ns_st_cs", "480x320"},
                                                   {"ns_st_mp", "iOS"},
                                                   {"ns_st_cl", "241000"},
                                                   {"ns_st_cu", "/hls/USV111300002/high.m3u8"},
                                                   {"ns_st_vo", "50"},
                                                   {"ns_st_mv", "1.0"}},
                                                  persistent("app_start"));
  EXPECT_EQ(calls[3].labels, labels);
  // The label is rounded, the notified position cut.
  EXPECT_EQ(calls[4].labels, (Labels{{"ns_st_pt", "12346"}}));
  EXPECT_EQ(calls[5].text, "play");
  // 12.3456 seconds is 12345.6 milliseconds, which the ns_st_pt label gives as 12346 and the
  // notify as 12345.
  EXPECT_EQ(calls[5].position, 12345);
  EXPECT_EQ(calls[5].labels, labels);
}

TEST_F(StreamingMeasurementTest, AbsentValuesLeaveOnlyTheirOwnLabelsOut) {
  // A NaN position is reported as 0, both in the notify and in the ns_st_pt label.
  player->setCurrentPlaybackTime(std::numeric_limits<double>::quiet_NaN());
  analytics().logPlay(player, video(std::nullopt, "My Song"), "Summer Hits");

  const auto calls = since(0);
  ASSERT_EQ(calls.back().kind, Kind::Notify);
  EXPECT_EQ(calls.back().position, 0);
  const auto& labels = *calls.back().labels;
  EXPECT_EQ(measurement::labelValue(labels, "video_artist"), std::nullopt);
  // A given playlist name is kept as written, not lower-cased like the title.
  EXPECT_EQ(measurement::labelValue(labels, "ns_st_pl"), "Summer Hits");
  EXPECT_EQ(measurement::labelValue(labels, "ns_st_ep"), "my_song");
  EXPECT_EQ(measurement::labelValue(labels, "ns_st_mv"), "1.0");
  EXPECT_EQ(calls[4].labels, (Labels{{"ns_st_pt", "0"}}));

  // An empty playlist counts as none and falls back to no_playlist.
  analytics().logPlay(player, video("A", "B"), "");
  EXPECT_EQ(measurement::labelValue(*since(0).back().labels, "ns_st_pl"), "no_playlist");
}

TEST_F(StreamingMeasurementTest, PauseEndThenPlayMakesANewStreamingObject) {
  const auto song = video("A", "B");
  analytics().logPause(player, song, std::nullopt);  // no object yet: ignored
  analytics().logEnd(player, song, std::nullopt);
  EXPECT_EQ(callCount(), 0u);

  analytics().logPlay(player, song, std::nullopt);
  const auto before = callCount();
  // 30.5 seconds reports as position 30500 in the pause notify.
  player->setCurrentPlaybackTime(30.5);
  analytics().logPause(player, song, std::nullopt);
  analytics().logEnd(player, song, std::nullopt);
  analytics().logPlay(player, song, std::nullopt);

  const auto calls = since(before);
  // Pause and end each send labels and then a notify on stream 1; the end then disengages that
  // object, and the next play repeats the full creation sequence on stream 2.
  ASSERT_EQ(kindsOf(calls),
            (std::vector<Kind>{Kind::Labels, Kind::Notify, Kind::Labels, Kind::Notify, Kind::Disengage, Kind::Create,
                               Kind::PixelURL, Kind::SelfReportedMode, Kind::Labels, Kind::Label, Kind::Notify}));
  EXPECT_EQ(calls[1].text, "pause");
  EXPECT_EQ(calls[1].position, 30500);
  EXPECT_EQ(calls[3].text, "end");
  EXPECT_EQ(calls[3].stream, 1);
  EXPECT_EQ(calls[4].stream, 1);
  EXPECT_EQ(calls[5].stream, 2);
  EXPECT_EQ(calls[10].text, "play");
  // The manager now holds the second object made in this test.
  EXPECT_EQ(analytics().comScoreManager()->streamSense()->serial(), 2);
}

class TVStreamingTest : public StreamingMeasurementTest {
protected:
  TVStreamingTest() {
    // The run's playlist is the show's start date in the device's time zone.
    ns::TimeZone::setDefaultForTesting("America/Los_Angeles");
    show = std::make_shared<ZarnTVShow>(ns::WallTime(std::chrono::seconds(1367463600)), "Morning Mix");
  }

  Labels streamLabels() const {
    // Stream-level labels of a TV run: no video or clip values, which go into the clip set, and
    // ns_st_po fixed at 0.
    return measurement::mergedLabels({{"c2", "6035218"},
                                      {"c1", "19"},
                                      {"video_content_type", "default"},
                                      {"player_ver", "iOS"},
                                      {"ns_st_mp", "iOS"},
                                      {"ns_st_vo", "50"},
                                      {"ns_st_mv", "1.0"},
                                      {"ns_st_po", "0"}},
                                     persistent("app_start"));
  }

  Labels clipLabels(const char* clip, const char* artist, const char* title) const {
    // Clip and program clip numbers both take clip because the tests keep them equal; an absent
    // artist or title shows as "-", and ns_st_id is the run's stream id in milliseconds of the
    // test clock.
    return measurement::mergedLabels({{"ns_st_cn", clip},
                                      {"za_st_prcn", clip},
                                      {"video_id", "USV111300002"},
                                      {"ns_st_ci", "USV111300002"},
                                      {"video_content_type", "default"},
                                      {"video_playback_location", "iPhone"},
                                      {"player_ver", "iOS"},
                                      {"name", "ignored: the persistent name wins"},
                                      {"video_artist", artist},
                                      {"ns_st_ep", title},
                                      {"ns_st_ty", "zarntv"},
                                      {"ns_st_cs", "100x100"},
                                      {"ns_st_cl", "241000"},
                                      {"ns_st_id", "1767268800000"},
                                      {"ns_st_pr", "Morning Mix"},
                                      {"za_st_prpl", "05/01/2013"},
                                      {"za_st_prel", "3600000"},
                                      {"ns_st_li", "1"}},
                                     persistent("app_start"));
  }

  std::shared_ptr<TVPlayer> tv = std::make_shared<TVPlayer>();
  std::shared_ptr<ZarnTVShow> show;
};

TEST_F(TVStreamingTest, ARunPlaysClipsAndEndsWithTheSessionEndInBothLabelSets) {
  const auto first = video("Band One", std::nullopt);
  const auto second = video(std::nullopt, "Second");
  // Starting the run creates the object and sends the playlist labels before any clip report.
  analytics().resetTVSession(tv, show);
  analytics().logPlayTV(tv, first, show);
  analytics().logEndTV(tv, first, show, false);
  // Both numbers move to 2 so the second clip's labels read 2.
  tv->clip = tv->programClip = 2;
  analytics().logPlayTV(tv, second, show);
  analytics().logBufferTV(tv, second, show);
  analytics().logEndTV(tv, second, show, true);
  analytics().stopTVSession();

  const auto calls = since(0);
  // Each report sends stream labels, clip labels and a notify on the same object, and stopping the
  // run disengages it.
  ASSERT_EQ(kindsOf(calls),
            (std::vector<Kind>{Kind::Create,   Kind::PixelURL,   Kind::SelfReportedMode, Kind::PlaylistLabels,
                               Kind::Labels,   Kind::ClipLabels, Kind::Notify,  // play
                               Kind::Labels,   Kind::ClipLabels, Kind::Notify,  // end of a clip
                               Kind::Labels,   Kind::ClipLabels, Kind::Notify,  // play
                               Kind::Labels,   Kind::ClipLabels, Kind::Notify,  // buffer
                               Kind::Labels,   Kind::ClipLabels, Kind::Notify,  // end of the run
                               Kind::Disengage}));
  EXPECT_EQ(calls[3].labels, measurement::mergedLabels({{"ns_st_pl", "05/01/2013"}}, persistent("app_start")));
  EXPECT_EQ(calls[4].labels, streamLabels());
  EXPECT_EQ(calls[5].labels, clipLabels("1", "band_one", "-"));
  for (const std::size_t notify : {6u, 9u, 12u, 15u, 18u}) EXPECT_EQ(calls[notify].position, 0);
  EXPECT_EQ(calls[6].text, "play");
  EXPECT_EQ(calls[9].text, "end");
  EXPECT_EQ(calls[7].labels, streamLabels());
  // Ending a clip with false leaves ns_st_pe out; ending with true, further on, sets ns_st_pe to 1
  // in both label sets.
  EXPECT_EQ(measurement::labelValue(*calls[8].labels, "ns_st_pe"), std::nullopt);
  EXPECT_EQ(calls[11].labels, clipLabels("2", "-", "second"));
  EXPECT_EQ(calls[15].text, "buffer");
  EXPECT_EQ(calls[18].text, "end");
  auto endedStream = streamLabels();
  measurement::setLabel(endedStream, "ns_st_pe", "1");
  auto endedClip = clipLabels("2", "-", "second");
  measurement::setLabel(endedClip, "ns_st_pe", "1");
  EXPECT_EQ(calls[16].labels, endedStream);
  EXPECT_EQ(calls[17].labels, endedClip);
  // Unlike an on-demand end, a clip end keeps the object, so every call stays on stream 1, and
  // stopping the run drops the object.
  for (const auto& call : calls) EXPECT_EQ(call.stream, 1);
  EXPECT_FALSE(analytics().comScoreManager()->streamSense());
}

TEST_F(TVStreamingTest, ANewRunGetsANewStreamIdAndKeepsAnExistingObject) {
  const auto clip = video("A", "B");
  analytics().logPlayTV(tv, clip, show);  // before any run: the id is made now and kept
  EXPECT_EQ(analytics().comScoreManager()->zarnTVStreamId(), "1767268800000");
  env.clock().advance(std::chrono::seconds(5));
  const auto before = callCount();
  analytics().resetTVSession(tv, show);
  EXPECT_EQ(callCount(), before);  // the object stays, with the labels it had
  // While an object exists, resetting makes no calls, yet it takes a new id from the clock, now 5
  // seconds on: 1767268800000 plus 5000.
  EXPECT_EQ(analytics().comScoreManager()->zarnTVStreamId(), "1767268805000");
}

TEST_F(TVStreamingTest, ReportsWithoutAShowOrVideoSendNothing) {
  const auto clip = video("A", "B");
  // Each report here lacks a show, a video or a player, or has a show without a date, and none of
  // them sends anything.
  analytics().logPlayTV(tv, clip, nullptr);
  analytics().logBufferTV(tv, clip, nullptr);
  analytics().logEndTV(tv, clip, nullptr, true);
  analytics().logPlayTV(tv, nullptr, show);
  analytics().logPlayTV(nullptr, clip, show);
  analytics().logPlayTV(tv, clip, std::make_shared<ZarnTVShow>(std::nullopt, "No date"));
  analytics().logEndTV(tv, clip, show, true);  // no streaming object
  EXPECT_EQ(callCount(), 0u);
}

}  // namespace

}  // namespace streaming_measurement_test
