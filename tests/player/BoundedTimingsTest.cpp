// Timings the service, the ad server and stream playlists set are bounded where they are read: a
// value that is not a number of seconds from 0 to a day counts as none.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Classes/ads/AdSlotQueue.h"
#include "Classes/model/Rendition.h"
#include "Classes/model/Video.h"
#include "Classes/player/controls/StreamPickerScrollView.h"
#include "platform/media/StreamPlaylist.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdSlot.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;

class BoundedTimingsTest : public zarn::test::EnvironmentTest {
protected:
  // A live video of two cameras whose thumbnails announce `interval`.
  static std::shared_ptr<Video> cameras(const ns::Value& interval) {
    auto video = Video::initFromDictionary(ns::Value{{"isrc", "USV111300005"}});
    Video::Renditions renditions;
    for (int i = 0; i < 2; ++i) {
      renditions.push_back(
          Rendition::initFromDictionary(ns::Value{{"url", fmt::format("http://127.0.0.1:9/live/{}.m3u8", i)},
                                                  {"thumbnail", fmt::format("http://127.0.0.1:9/thumbs/{}.jpg", i)},
                                                  {"thumbnail_update_interval", interval}}));
    }
    video->setRenditions(renditions);
    video->setHasMultipleRendition(true);
    return video;
  }
  std::size_t thumbnailUpdates() {
    std::size_t n = 0;
    for (const auto& line : env.logs().lines()) n += line.find("Updating thumbnail") != std::string::npos;
    return n;
  }
};

TEST_F(BoundedTimingsTest, OutsideTimingsThatAreNotSecondsOfADayCountAsNone) {
  struct Case {
    double seconds;
    const char* text;  // as a stream playlist writes it
    double counted;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : {Case{-5, "-5", 0}, Case{0, "0", 0}, Case{nan, "nan", 0}, Case{1e300, "1e300", 0},
                        Case{1e10, "1e400", 0}, Case{86401, "86401", 0}, Case{12, "12", 12}}) {
    SCOPED_TRACE(c.text);
    // An ad of that length beside one of 15 s, and a slot without ads that long in all.
    const ads::Slot withAds(
        ads::AnsweredSlot{"pre", ads::kTimePositionClassPreroll, {{c.seconds, 0, 0, {}}, {15, 0, 0, {}}}, std::nullopt},
        {}, nullptr);
    EXPECT_EQ(AdSlotQueue::countedSeconds(withAds), 15 + static_cast<std::int64_t>(c.counted));
    const ads::Slot bare(ads::AnsweredSlot{"pre", ads::kTimePositionClassPreroll, {}, c.seconds}, {}, nullptr);
    EXPECT_EQ(AdSlotQueue::countedSeconds(bare), static_cast<std::int64_t>(c.counted));

    // A segment of that length beside one of 10 s.
    const auto stream = media::StreamPlaylist::parse(
        fmt::format("#EXTM3U\n#EXTINF:{},\na.ts\n#EXTINF:10,\nb.ts\n#EXT-X-ENDLIST\n", c.text));
    EXPECT_EQ(stream.totalDuration, 10 + c.counted);

    // Camera thumbnails refreshed at that interval: only a whole number of seconds refreshes.
    const auto before = thumbnailUpdates();
    auto picker = StreamPickerScrollView::create(ui::Rect(0, 290, 320, 150), {cameras(c.seconds)}, 0);
    EXPECT_EQ(picker->refreshInterval(), static_cast<int>(c.counted));
    EXPECT_EQ(picker->isRefreshing(), c.counted > 0);
    env.fastForwardBy(20s);  // one refresh of both cameras at most
    EXPECT_EQ(thumbnailUpdates() - before, c.counted > 0 ? 4u : 2u);
  }
}

}  // namespace
