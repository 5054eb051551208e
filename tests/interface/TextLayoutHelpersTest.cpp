#include "Classes/interface/TextLayoutHelpers.h"

#include <gtest/gtest.h>

#include "platform/ui/Image.h"

namespace {

using Lines = std::vector<std::string>;

// In the system font at 10 points a lower-case "a" is 5.56 points wide and a space 2.78; a measured
// width is rounded up to whole points.
const ui::Font kFont = ui::Font::systemFontOfSize(10);

TEST(TextLayoutHelpersTest, BreaksGreedilyAndCutsWordsWiderThanTheLine) {
  struct Case {
    const char* text;
    ui::Float width;
    Lines lines;
  };
  const Case cases[] = {
      {"aaaa aaaa aaaa", 50, {"aaaa aaaa ", "aaaa"}},  // a finished line keeps its space
      {"aaaa aaaa", 50, {"aaaa aaaa"}},
      {"aa  bb", 100, {"aa  bb"}},  // double spaces stay
      {"", 50, {""}},
      {"abcdefghijklmn", 50, {"abcdefghij-", "klmn"}},   // 14 characters: cut after 10
      {"aaaaaaaaaa bb", 50, {"aaaaaaaa-", "aa", "bb"}},  // 10 characters: cut to what fits
      {"cc aaaaaaaaaa", 50, {"cc ", "aaaaaaaa-", "aa"}},
      {"aaaaaaaaa\xF0\x9F\x98\x80"
       "b",
       20,
       {"aaaaaaaaa-",
        "\xF0\x9F\x98\x80"
        "b"}},  // emoji kept whole
      // Widths nothing fits in end instead of spinning.
      {"ab cd", 0, {"-", "ab", "-", "cd"}},
      {"ab", -5, {"-", "ab"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zarn::breakIntoLinesWithMaxWidth(c.text, c.width, kFont), c.lines) << c.text << " at " << c.width;
  }
}

TEST(TextLayoutHelpersTest, FontsShrinkForTheLongestWordThenTheHeightButNotBelowTen) {
  const ui::Font font = ui::Font::boldSystemFontOfSize(20);
  struct Case {
    const char* text;
    ui::Size size;
    ui::Float pointSize;
  };
  const Case cases[] = {
      {"aa aaaa a", {1000, 1000}, 20},  // fits as it is
      {"aa aaaa a", {35, 1000}, 14},    // "aaaa" is 4 x 0.6116 x size wide
      {"aaaa", {10, 1000}, 10},         // the floor
      {"aaaa", {1000, 20}, 16},         // one line is 1.2 x size high
      {"aaaa aaaa aaaa", {60, 20}, 10},
  };
  for (const auto& c : cases) {
    const ui::Font adjusted = zarn::adjustedFont(c.text, font, c.size);
    EXPECT_EQ(adjusted.pointSize(), c.pointSize) << c.text;
    EXPECT_EQ(adjusted.fontName(), font.fontName());
  }
  const auto image = zarn::imageRepresentationWithFont("aaaa", font, ui::Color::blackColor(), ui::Size{35, 1000});
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (ui::Size{35, 17}));
}

}  // namespace
