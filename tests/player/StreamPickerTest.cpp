/*
 * Checks StreamPickerScrollView, the horizontal strip of 138-point slots under the player that
 * lists either a playlist or the camera angles of one live video. On creation the strip scrolls to
 * the playing item and loads only the slots that overlap the visible 320 points, marking each
 * loaded slot with tag 1. The collapsed state is shared across strips, so a strip made while
 * collapsed loads nothing until toggleView expands it. Taps go to the delegate except on the
 * playing slot, and camera thumbnails are fetched again at their announced interval while the
 * strip is open.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/model/Rendition.h"
#include "Classes/model/Video.h"
#include "Classes/player/controls/StreamPickerScrollView.h"
#include "platform/foundation/Files.h"
#include "platform/vendor/imagecache/WebImageManager.h"
#include "platform/vendor/measurement/AudienceMeasurement.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using ui::Rect;

struct RecordingPickerDelegate : StreamPickerScrollViewDelegate {
  std::vector<int> picked;
  void playStreamAtIndex(int index) override { picked.push_back(index); }
};

class StreamPickerTest : public zarn::test::EnvironmentTest {
protected:
  static StreamPickerScrollView::Videos playlist(int count) {
    StreamPickerScrollView::Videos videos;
    for (int i = 0; i < count; ++i) {
      // Each video gets its own isrc by appending its index, and a matching title.
      videos.push_back(Video::initFromDictionary(
          ns::Value{{"isrc", "USV11130000" + std::to_string(i)}, {"title", "Song " + std::to_string(i)}}));
    }
    return videos;
  }
  // A live video with three cameras whose thumbnails announce these refresh intervals.
  static std::shared_ptr<Video> cameras(std::vector<int> intervals) {
    auto video = Video::initFromDictionary(ns::Value{{"isrc", "USV111300005"}});
    Video::Renditions renditions;
    for (std::size_t i = 0; i < intervals.size(); ++i) {
      renditions.push_back(Rendition::initFromDictionary(
          ns::Value{{"url", "http://127.0.0.1:9/live/" + std::to_string(i) + ".m3u8"},
                    {"name", "Camera " + std::to_string(i + 1)},
                    {"thumbnail", "http://127.0.0.1:9/thumbs/" + std::to_string(i) + ".jpg"},
                    {"thumbnail_update_interval", intervals[i]}}));
    }
    video->setRenditions(renditions);
    video->setHasMultipleRendition(true);
    return video;
  }
  static std::vector<int> slotTags(const StreamPickerScrollView& picker) {
    std::vector<int> tags;
    for (const auto& slot : picker.videoSlots()) tags.push_back(slot->tag());
    return tags;
  }
  // The watch-page reports audience measurement received.
  static std::vector<std::string> watchReports() {
    std::vector<std::string> reports;
    for (const auto& call : measurement::Client::sharedInstance().calls()) {
      // Only hidden events whose first label is "watch_page_events" count, and that label's value,
      // such as "playlist_down", is what gets recorded.
      if (call.kind == measurement::Client::Call::Kind::HiddenEvent && call.labels.at(0).first == "watch_page_events") {
        reports.push_back(call.labels.at(0).second);
      }
    }
    return reports;
  }
  std::size_t thumbnailUpdates() {
    std::size_t n = 0;
    // Each log line containing "Updating thumbnail" counts as one fetch, so a round adds one per
    // camera.
    for (const auto& line : env.logs().lines()) n += line.find("Updating thumbnail") != std::string::npos;
    return n;
  }
};

TEST_F(StreamPickerTest, TheStripOpensAtTheItemPlayingAndLoadsOnlyTheSlotsInView) {
  struct Case {
    int count;
    int index;
    double offset;
    std::vector<int> loaded;
  };
  // Slot i starts at 3 + 138·i. For item 4 the strip scrolls to 4·138 − 25 = 527 and shows 527 to
  // 847, which overlaps slots 3 to 6. For item 8 of 10 the offset stops at 3 + 1380 − 320 = 1063
  // so the last slot ends at the right edge, overlapping slots 7 to 9. The other two cases stay at
  // offset 0 with slots 0 to 2 in view.
  for (const Case& c : {Case{3, 2, 0, {1, 1, 1}}, Case{10, 0, 0, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
                        Case{10, 4, 4 * 138 - 25, {0, 0, 0, 1, 1, 1, 1, 0, 0, 0}},
                        Case{10, 8, 3 + 10 * 138 - 320, {0, 0, 0, 0, 0, 0, 0, 1, 1, 1}}}) {
    SCOPED_TRACE(testing::Message() << c.count << " items at " << c.index);
    auto picker = StreamPickerScrollView::create(Rect(0, 290, 320, 150), playlist(c.count), c.index);
    EXPECT_EQ(picker->frame(), Rect(0, 290, 320, 150));
    // There is a 3-point margin on each side of the slots.
    EXPECT_EQ(picker->mainScrollView()->contentSize().width, 3 + c.count * 138 + 3);
    EXPECT_EQ(picker->mainScrollView()->contentOffset().x, c.offset);
    EXPECT_EQ(slotTags(*picker), c.loaded);
    // The playing slot has no border; another slot, 0 or 1, whichever is not playing, has a
    // 1-point border.
    EXPECT_EQ(picker->videoSlots()[std::size_t(c.index)]->layer().borderWidth, 0);  // marked as playing
    EXPECT_EQ(picker->videoSlots()[std::size_t(c.index == 0)]->layer().borderWidth, 1);
  }
}

TEST_F(StreamPickerTest, TheCollapsedStateCarriesIntoTheNextStripWhichLoadsNothingUntilExpanded) {
  // Measurement is started first and run to idle; the watch-page reports checked at the end come
  // from the two toggles below.
  AnalyticsManager::defaultManager().startComScoreWithConnectionTypeWiFi("ZARN");
  env.runUntilIdle();
  auto first = StreamPickerScrollView::create(Rect(0, 290, 320, 150), playlist(3), 0);
  EXPECT_FALSE(StreamPickerScrollView::isControlCollapsed());
  EXPECT_TRUE(first->collapseImage()->isHidden());
  first->toggleView();
  EXPECT_TRUE(StreamPickerScrollView::isControlCollapsed());
  // Collapsing keeps the bottom edge at 440: 407 + 33 = 290 + 150.
  EXPECT_EQ(first->frame(), Rect(0, 407, 320, 33));  // the tab and the body's top line
  // The collapse and expand images swap only after the 400 ms have passed, not at the toggle.
  env.fastForwardBy(400ms);
  EXPECT_FALSE(first->collapseImage()->isHidden());
  EXPECT_TRUE(first->expandImage()->isHidden());

  // This strip starts collapsed from the shared state, at the collapsed frame, with no slot
  // loaded.
  auto next = StreamPickerScrollView::create(Rect(0, 290, 320, 150), playlist(3), 1);
  EXPECT_EQ(next->frame(), Rect(0, 407, 320, 33));
  EXPECT_EQ(slotTags(*next), (std::vector<int>{0, 0, 0}));
  next->toggleView();
  EXPECT_EQ(next->frame(), Rect(0, 290, 320, 150));
  EXPECT_EQ(slotTags(*next), (std::vector<int>{1, 1, 1}));
  env.runUntilIdle();
  // There is one report per toggle: the first strip's collapse and this strip's expand.
  EXPECT_EQ(watchReports(), (std::vector<std::string>{"playlist_down", "playlist_up"}));
}

TEST_F(StreamPickerTest, TappingAnotherItemAsksForItAndTappingTheOnePlayingDoesNothing) {
  auto delegate = std::make_shared<RecordingPickerDelegate>();
  auto picker = StreamPickerScrollView::create(Rect(0, 290, 320, 150), playlist(3), 1);
  picker->setDelegate(delegate);
  auto window = zarn::test::showOnScreen(picker);
  // The playing slot still takes the tap, but nothing is asked of the delegate, so picked holds
  // only 2 and 0.
  EXPECT_TRUE(picker->videoSlots()[1]->tap());
  // Slot 2 starts at 3 + 276 = 279, so only its first 41 points are inside the 320-point strip,
  // and the tap at x 10 lands there.
  EXPECT_TRUE(picker->videoSlots()[2]->tapAt({10, 35}));  // the part that shows at the right edge
  EXPECT_TRUE(picker->videoSlots()[0]->tap());
  EXPECT_EQ(delegate->picked, (std::vector<int>{2, 0}));
}

TEST_F(StreamPickerTest, CameraThumbnailsAreFetchedAfreshAtTheirAnnouncedInterval) {
  // A kept picture of the first camera goes before each load.
  const auto kept = imagecache::WebImageManager::diskPathForKey("http://127.0.0.1:9/thumbs/0.jpg");
  std::filesystem::create_directories(kept.parent_path());
  ASSERT_TRUE(ns::writeFileAtomically(kept, std::string("old picture")));

  auto picker = StreamPickerScrollView::create(Rect(0, 290, 320, 150), {cameras({0, 10, 5})}, 0);
  EXPECT_TRUE(picker->isMultipleAngleStream());
  EXPECT_EQ(picker->streamsCount(), 3);
  // From intervals 0, 10 and 5, the picker refreshes every 10 seconds.
  EXPECT_EQ(picker->refreshInterval(), 10);
  // A camera strip is 12 points shorter than a playlist strip and keeps its bottom at 440: 302 +
  // 138.
  EXPECT_EQ(picker->frame(), Rect(0, 302, 320, 138));
  EXPECT_EQ(picker->tabButton()->currentTitle(), "Camera Angles");
  // There is one fetch per camera on creation, then another round of three after 10 s.
  EXPECT_EQ(thumbnailUpdates(), 3u);
  EXPECT_FALSE(std::filesystem::exists(kept));
  env.fastForwardBy(10s);
  EXPECT_EQ(thumbnailUpdates(), 6u);

  // Collapsing stops the refresh.
  picker->toggleView();
  // toggleView collapses the strip, and collapsing ends the refresh: no fetch follows in the next
  // 30 s.
  EXPECT_FALSE(picker->isRefreshing());
  env.fastForwardBy(30s);
  EXPECT_EQ(thumbnailUpdates(), 6u);
}

TEST_F(StreamPickerTest, CameraThumbnailsThatAnnounceNoIntervalLoadOnce) {
  auto picker = StreamPickerScrollView::create(Rect(0, 290, 320, 150), {cameras({0, 0})}, 1);
  EXPECT_EQ(thumbnailUpdates(), 2u);
  // With every interval 0 there is no refresh, and an explicit refreshThumbnails call starts none
  // either.
  EXPECT_FALSE(picker->isRefreshing());
  picker->refreshThumbnails();
  env.fastForwardBy(60s);
  EXPECT_EQ(thumbnailUpdates(), 2u);

  // One rendition is no camera choice: the video shows as one video slot.
  auto single = cameras({0});
  // A single rendition gives one ordinary video slot and the "Playlist" tab title, not a camera
  // strip.
  auto one = StreamPickerScrollView::create(Rect(0, 290, 320, 150), {single}, 0);
  EXPECT_FALSE(one->isMultipleAngleStream());
  EXPECT_EQ(one->videoSlots().size(), 1u);
  EXPECT_EQ(one->tabButton()->currentTitle(), "Playlist");
}

}  // namespace
