/*
 * Checks the stream debug panel: how its observed bitrate is worded, which formatted texts stay
 * off screen, and how its labels are laid out as the current URL grows and shrinks. Each test
 * builds a panel and pushes readings through its update methods, mostly by way of refresh. It then
 * reads label texts, frames, a description of the view tree or stored snapshots.
 */
#include <gtest/gtest.h>

#include <string>

#include "Classes/analytics/StreamDebugView.h"
#include "platform/ui/Describe.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestEnvironment.h"

namespace {

class StreamDebugViewTest : public zarn::test::EnvironmentTest {};

ns::URL url(const std::string& text) { return *ns::URL::parse(text); }

// One refresh as the on-demand player makes it.
void refresh(StreamDebugView& panel, double bitrate, int dropped, const std::string& current) {
  // The indicated rate is twice the observed one so the two can be told apart: 16,777,216 observed
  // gives 33,554,432 indicated, shown as 4.000000 MB/s.
  panel.updateIndicatedBitrate(bitrate * 2);
  panel.updateObservedBitrate(bitrate);
  panel.updateNumberOfDroppedFrames(dropped);
  panel.updateServerAddress("203.0.113.7");
  panel.updateRenditions({url("https://cdn.zarn.example/a.m3u8")}, url(current));
  // Laying out last makes the frames read afterwards match the new texts.
  panel.layoutIfNeeded();
}

TEST_F(StreamDebugViewTest, RatesShowInKilobytesUpToOneMegabyteASecond) {
  struct Case {
    double bitsPerSecond;
    const char* shown;
  };
  // Rates are bits per second divided by 8 and then by 1024: 1,000,000 gives 122.070312 KB/s, and
  // 8,388,608 is exactly 1024 KB/s yet still shows in KB; 8 bits more tip it into MB at 1.000001.
  for (const Case& c : {Case{1'000'000, "Bitrate: 122.070312 KB/s"}, Case{8'388'608, "Bitrate: 1024.000000 KB/s"},
                        Case{8'388'616, "Bitrate: 1.000001 MB/s"}, Case{16'777'216, "Bitrate: 2.000000 MB/s"},
                        Case{0, "Bitrate: 0.000000 KB/s"}}) {
    auto panel = StreamDebugView::create({0, 60, 400, 200});
    panel->updateObservedBitrate(c.bitsPerSecond);
    EXPECT_EQ(panel->observedBitrateLabel()->text(), c.shown) << c.bitsPerSecond;
  }
}

TEST_F(StreamDebugViewTest, IndicatedBitrateAndServerAddressAreFormattedButNotShown) {
  auto panel = StreamDebugView::create({0, 60, 400, 200});
  refresh(*panel, 16'777'216, 3, "https://cdn.zarn.example/b.m3u8");
  EXPECT_EQ(panel->indicatedBitrateText(), "Indicated bitrate: 4.000000 MB/s");
  EXPECT_EQ(panel->serverAddressText(), "Server Address: 203.0.113.7");
  // Neither the indicated bitrate nor the server address reaches the view tree, which holds four
  // subviews.
  const std::string shown = ui::describe(panel);
  EXPECT_EQ(shown.find("Indicated"), std::string::npos);
  EXPECT_EQ(shown.find("203.0.113.7"), std::string::npos);
  EXPECT_EQ(panel->subviews().size(), 4u);
}

TEST_F(StreamDebugViewTest, ALongUrlWrapsBelowLinesThatStayPutAndTheNextUrlReplacesIt) {
  auto panel = StreamDebugView::create({0, 60, 400, 200});
  EXPECT_TRUE(zarn::test::matchesSnapshot(panel, "stream-debug-initial"));

  const std::string longUrl =
      "https://cdn.zarn.example/hls/USV111300001/renditions/1280x720/segment-playlist-with-a-long-name.m3u8"
      "?token=abcdefghijklmnopqrstuvwxyz0123456789";
  refresh(*panel, 1'000'000, 12, longUrl);
  EXPECT_TRUE(zarn::test::matchesSnapshot(panel, "stream-debug-long-url"));
  const ui::Rect bitrate = panel->observedBitrateLabel()->frame();
  const ui::Rect dropped = panel->numDroppedFramesLabel()->frame();
  const ui::Rect dimension = panel->dimesionLabel()->frame();
  const ui::Rect urlLine = panel->currentUrlLabel()->frame();
  // The first label sits at (5, 20), and each later one starts 10 points below the bottom of the
  // one above.
  EXPECT_EQ(bitrate.origin, (ui::Point{5, 20}));
  EXPECT_EQ(dropped.y(), bitrate.maxY() + 10);
  EXPECT_EQ(dimension.y(), dropped.maxY() + 10);
  EXPECT_EQ(urlLine.y(), dimension.maxY() + 10);
  EXPECT_GE(urlLine.height(), 3 * bitrate.height());  // the title line and the URL over two lines or more
  EXPECT_LE(urlLine.width(), 390);
  EXPECT_EQ(panel->dimesionLabel()->text(), "Dimension:");

  refresh(*panel, 1'000'000, 12, "https://cdn.zarn.example/b.m3u8");
  EXPECT_EQ(panel->currentUrlLabel()->text(), "Currently Played URL:\nhttps://cdn.zarn.example/b.m3u8");
  // With the short URL the upper three frames are unchanged, and only the URL label gets shorter.
  EXPECT_EQ(panel->observedBitrateLabel()->frame(), bitrate);
  EXPECT_EQ(panel->numDroppedFramesLabel()->frame(), dropped);
  EXPECT_EQ(panel->dimesionLabel()->frame(), dimension);
  EXPECT_LT(panel->currentUrlLabel()->frame().height(), urlLine.height());
}

}  // namespace
