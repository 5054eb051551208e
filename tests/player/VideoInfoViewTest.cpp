/*
 * Checks VideoInfoView's layout: a summary column of poster, title, artist, view count and an
 * optional explicit tag, and a scrolling credits column built by createCreditViewWithFrame. The
 * credits column stacks a heading and a name for each section: primary artists first, then
 * featured artists if set, then each credit with a usable Key and Value. It sizes its content to
 * the last line plus a margin.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/model/Video.h"
#include "Classes/player/controls/VideoInfoView.h"
#include "platform/foundation/Value.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ui::Rect;

class VideoInfoViewTest : public zarn::test::EnvironmentTest {};

// Only a non-empty featured name is set, so "" means no featured artist.
std::shared_ptr<Video> makeVideo(const std::string& featured, ns::Value credits, bool isExplicit = false) {
  auto video = Video::initFromDictionary(ns::Value{{"isrc", "USV111300001"}});
  video->setTitle("Neon Harbour");
  video->setMainArtist("Lia Moreno");
  if (!featured.empty()) video->setFeaturedArtist(featured);
  video->setCredits(std::move(credits));
  video->setIsExplicit(isExplicit);
  return video;
}

struct ColumnLine {
  std::string text;
  double y;
  double height;
};

// Only labels count as lines; other subviews of the column are skipped.
std::vector<ColumnLine> columnLines(const ui::ScrollView& column) {
  std::vector<ColumnLine> lines;
  for (const auto& view : column.subviews()) {
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) {
      lines.push_back({label->text(), label->frame().y(), label->frame().height()});
    }
  }
  return lines;
}

TEST_F(VideoInfoViewTest, TheCreditsColumnStacksEachReadableSectionWithoutGaps) {
  const std::string longNames(400, 'w');
  const ns::Value director = {{"Key", "Director"}, {"Value", "Sam Reyes"}};
  struct Case {
    const char* name;
    std::string featured;
    ns::Value credits;
    std::vector<std::pair<std::string, double>> expected;  // text and y; one-line texts are 15 high
    double contentHeight;
  };
  // A name sits 14 below its heading and the next heading 29 below the name, so lines fall at 10,
  // 24, 53, 67 and so on. The content height adds 14 after the last 15-high line: 67 + 15 + 14 =
  // 96.
  const std::vector<Case> cases = {
      {"no featured artist: the first credit follows the main artist",
       "",
       ns::Value::array({director}),
       {{"PRIMARY ARTISTS", 10}, {"Lia Moreno", 24}, {"Director", 53}, {"Sam Reyes", 67}},
       96},
      {"a featured artist, then credits with null, missing or unreadable parts left out",
       "Kai Ito",
       ns::Value::array({{{"Key", nullptr}, {"Value", "x"}},
                         {{"Key", "Composer"}, {"Value", nullptr}},
                         {{"Value", "no role"}},
                         "not a dictionary",
                         {{"Key", 7}, {"Value", "a number for a role"}},
                         director}),
       {{"PRIMARY ARTISTS", 10},
        {"Lia Moreno", 24},
        {"FEATURED ARTISTS", 53},
        {"Kai Ito", 67},
        {"Director", 96},
        {"Sam Reyes", 110}},
       139},
      {"no credits at all", "", nullptr, {{"PRIMARY ARTISTS", 10}, {"Lia Moreno", 24}}, 53},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto column = VideoInfoView::createCreditViewWithFrame(Rect(0, 0, 240, 100), *makeVideo(c.featured, c.credits));
    const auto lines = columnLines(*column);
    ASSERT_EQ(lines.size(), c.expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].text, c.expected[i].first);
      EXPECT_EQ(lines[i].y, c.expected[i].second);
    }
    EXPECT_EQ(column->contentSize(), (ui::Size{240, c.contentHeight}));
    EXPECT_TRUE(column->alwaysBounceVertical());
    EXPECT_EQ(column->indicatorStyle(), ui::ScrollView::IndicatorStyle::White);
  }

  // Long names wrap to at most five lines; the column is then taller than its frame.
  auto column = VideoInfoView::createCreditViewWithFrame(
      Rect(0, 0, 240, 100), *makeVideo("", ns::Value::array({{{"Key", "Director"}, {"Value", longNames}}})));
  const auto lines = columnLines(*column);
  ASSERT_EQ(lines.size(), 4u);
  // The wrapped name is 72 high at its five-line limit, and the content grows past the 100-point
  // frame to that line's end plus the 14-point margin.
  EXPECT_EQ(lines[3].height, 72);
  EXPECT_EQ(column->contentSize().height, lines[3].y + 72 + 14);
}

TEST_F(VideoInfoViewTest, TheSummaryStacksTitleArtistCountAndTheExplicitTag) {
  for (bool isExplicit : {false, true}) {
    SCOPED_TRACE(isExplicit);
    auto video = makeVideo("", nullptr, isExplicit);
    // Three billion exceeds a signed 32-bit int, and the count is shown with grouping commas.
    video->setViewcount(3'000'000'000);
    auto view = VideoInfoView::create(Rect(0, 0, 480, 250), video);
    // The summary stacks below the 105-point poster after a 5-point gap. The title is at 25 + 105
    // + 5 = 135, the next 15-point rows are at 150 and 165, and the explicit tag is at 185.
    EXPECT_EQ(view->posterView()->frame(), Rect(20, 25, 183, 105));
    EXPECT_EQ(view->titleLabel()->frame(), Rect(20, 135, 183, 15));
    EXPECT_EQ(view->artistLabel()->frame(), Rect(20, 150, 183, 15));
    EXPECT_EQ(view->viewCountLabel()->frame(), Rect(20, 165, 183, 15));
    EXPECT_EQ(view->viewCountLabel()->text(), "3,000,000,000 views");
    // The credits column starts 15 past the 183-wide summary (20 + 183 + 15 = 218) and fills the
    // rest: 480 − 218 − 15 = 247 wide and 250 − 25 = 225 high.
    EXPECT_EQ(view->creditView()->frame(), Rect(218, 25, 247, 225));
    // The explicit label exists only for an explicit video; for other videos it is absent, not
    // hidden.
    ASSERT_EQ(view->explicitLabel() != nullptr, isExplicit);
    if (isExplicit) {
      EXPECT_EQ(view->explicitLabel()->frame().origin, (ui::Point{20, 185}));
      EXPECT_EQ(view->explicitLabel()->text(), "EXPLICIT");
    }
  }
}

}  // namespace
