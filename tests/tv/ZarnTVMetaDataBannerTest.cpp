/*
 * Tests the banner's layout: once a size preset has been applied, setting its three optional lines
 * and the explicit tag resizes the banner and places each label from the side and top edges, the
 * gap and the line heights. Fonts shrink when the text grows too tall. smallBanner applies the
 * iPhone default preset without animation, and kLine and kTag are the heights that preset's fonts
 * give.
 */
#include "Classes/tv/ZarnTVMetaDataBanner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TextMetrics.h"
#include "tests/support/TestEnvironment.h"

namespace {

// In the small preset one line of the 12 point font is 15 points high and the tag (10 points,
// "EXPLICIT") 12 + 2.
constexpr double kLine = 15;
constexpr double kTag = 14;

class ZarnTVMetaDataBannerTest : public zarn::test::EnvironmentTest {
protected:
  std::shared_ptr<ZarnTVMetaDataBanner> smallBanner() {
    auto banner = ZarnTVMetaDataBanner::create({0, 0, 200, 60});
    banner->transformToDefaultSizeiPhoneAnimated(false);
    return banner;
  }
  // The tag's width is its text measured in the 10 point bold font plus 4.
  static double tagWidth() {
    return ui::sizeWithFont("EXPLICIT", ui::Font::fontWithName("ProximaNovaA-Bold", 10)).width + 4;
  }
};

TEST_F(ZarnTVMetaDataBannerTest, TheBannerFitsItsLinesAndTagWithEdgesAndGaps) {
  struct Case {
    const char* name;
    std::optional<std::string> line1, line2, line3;
    bool isExplicit;
    double height;
    std::vector<double> tops;  // line 1, line 2, line 3, tag
  };
  const std::vector<Case> cases{
      {"three lines and the tag",
       "Artist",
       "Title",
       "Directed by",
       true,
       2 * 10 + 3 * 2 + 3 * kLine + kTag,
       {10, 27, 44, 61}},
      {"line 1 only", "Artist", std::nullopt, std::nullopt, false, 2 * 10 + kLine, {10, 27, 27, 27}},
      {"line 2 empty", "Artist", "", "Directed by", false, 2 * 10 + 2 + 2 * kLine, {10, 27, 27, 44}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto banner = smallBanner();
    banner->setLine1(c.line1);
    banner->setLine2(c.line2);
    banner->setLine3(c.line3);
    banner->setIsExplicit(c.isExplicit);
    EXPECT_DOUBLE_EQ(banner->bounds().height(), c.height);
    const std::vector<double> tops{banner->line1Label()->frame().y(), banner->line2Label()->frame().y(),
                                   banner->line3Label()->frame().y(), banner->explicitLabel()->frame().y()};
    EXPECT_EQ(tops, c.tops);
    EXPECT_DOUBLE_EQ(banner->line1Label()->frame().x(), 10);
    EXPECT_EQ(banner->explicitLabel()->superview() != nullptr, c.isExplicit);
  }
  auto banner = smallBanner();
  banner->setIsExplicit(true);
  // With only the tag, the width is the tag plus an edge of 10 on each side.
  EXPECT_DOUBLE_EQ(banner->bounds().width(), tagWidth() + 2 * 10);
}

TEST_F(ZarnTVMetaDataBannerTest, ALongLineWrapsAtTheMaximumWidthAndNarrowsTheSideEdgeToNoLessThan5) {
  auto banner = smallBanner();
  banner->setLine1("A title long enough to wrap onto a second line of the banner");
  EXPECT_LE(banner->line1Label()->frame().width(), 210);
  EXPECT_DOUBLE_EQ(banner->line1Label()->frame().height(), 29);  // two lines of 14.4 points
  // The side edge is half the room left in the 210 maximum, but never below 5; a wrapped label 196
  // wide gives 7.
  EXPECT_DOUBLE_EQ(banner->xEdge(), std::max(5.0, (210 - banner->line1Label()->frame().width()) / 2));
  EXPECT_GE(banner->xEdge(), 5);
  EXPECT_LT(banner->xEdge(), 10);
}

TEST_F(ZarnTVMetaDataBannerTest, TextTooTallLosesTheGapThenShrinksTheFontsUntilAPresetRestoresThem) {
  auto banner = smallBanner();
  const std::string paragraph = "Words that fill the banner line after line until it is far too tall to fit";
  banner->setLine1(paragraph);
  banner->setLine2(paragraph);
  banner->setLine3("Directed by someone");
  banner->setIsExplicit(true);
  // Too-tall text first loses the gap, then shrinks the fonts with the tag kept 2 points smaller,
  // until the banner is at most 90 high.
  EXPECT_DOUBLE_EQ(banner->yGap(), 0);
  EXPECT_LT(banner->line1Label()->font().pointSize(), 12);
  EXPECT_EQ(banner->explicitLabel()->font().pointSize(), banner->line1Label()->font().pointSize() - 2);
  EXPECT_LE(banner->bounds().height(), 90);

  // Shorter text keeps the smaller fonts and the lost gap; a preset brings the fonts back.
  const double shrunk = banner->line1Label()->font().pointSize();
  banner->setLine1("Artist");
  banner->setLine2("Title");
  // Shorter text does not undo the shrinking; the preset restores 12 and 10 but leaves the gap at
  // 0.
  EXPECT_EQ(banner->line1Label()->font().pointSize(), shrunk);
  banner->transformToDefaultSizeiPhoneAnimated(false);
  EXPECT_EQ(banner->line1Label()->font().pointSize(), 12);
  EXPECT_EQ(banner->explicitLabel()->font().pointSize(), 10);
  EXPECT_DOUBLE_EQ(banner->yGap(), 0);
}

TEST_F(ZarnTVMetaDataBannerTest, TextThatCannotFitStopsShrinkingAt6Points) {
  auto banner = smallBanner();
  std::string endless;
  for (int i = 0; i < 200; ++i) endless += "word ";
  banner->setLine1(endless);
  banner->setIsExplicit(true);
  // At the 6 point floor, the tag is no longer 2 points smaller than the lines.
  EXPECT_EQ(banner->line1Label()->font().pointSize(), 6);
  EXPECT_EQ(banner->explicitLabel()->font().pointSize(), 6);
  EXPECT_GE(banner->yEdge(), 0);
}

TEST_F(ZarnTVMetaDataBannerTest, NothingIsLaidOutBeforeAPresetAndEqualTextChangesNothing) {
  auto banner = ZarnTVMetaDataBanner::create({0, 0, 200, 60});
  banner->setLine1("Artist");
  // Before any preset, the frame stays as created and the label keeps its 14 point font.
  EXPECT_EQ(banner->bounds(), (ui::Rect{0, 0, 200, 60}));
  EXPECT_EQ(banner->line1Label()->font().pointSize(), 14);

  banner->transformToDefaultSizeWhenZarnTVIsFullScreenOniPhoneAnimated(false);
  // The full-screen preset's maximum width is 0.65 × 480 = 312.
  EXPECT_DOUBLE_EQ(banner->maxWidth(), 0.65 * 480);
  const auto laidOut = banner->bounds();
  // Zeroing the frame by hand reveals any new layout: setting the same text must leave it zero.
  banner->line1Label()->setFrame({});
  banner->setLine1("Artist");  // the same text: no new layout
  EXPECT_EQ(banner->line1Label()->frame(), ui::Rect{});
  EXPECT_EQ(banner->bounds(), laidOut);
}

}  // namespace
