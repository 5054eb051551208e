/*
 * Tests colorFromHex. After surrounding whitespace and one leading "#" are dropped, six digits
 * give RGB and eight give RGBA. Every other length gives black. Each pair reads up to its first
 * non-hex character, so "1G" gives 1 and "GG" gives 0 rather than black.
 */
#include "Classes/interface/ColorHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorHelpersTest, HexTextGivesRgbOrRgbaElseBlack) {
  struct Case {
    const char* text;
    ui::Color color;
  };
  const ui::Color black = ui::Color::blackColor();
  const Case cases[] = {
      {"#FF0000", ui::Color::rgb(1, 0, 0)},
      {"  ff000080\n", ui::Color::rgb(1, 0, 0, 128 / 255.0)},
      {"#ff320e", ui::Color::rgb255(255, 50, 14)},
      {"00FF00", ui::Color::rgb(0, 1, 0)},
      {"#1G0000", ui::Color::rgb(1 / 255.0, 0, 0)},  // a pair reads up to its first non-digit
      {"#GG0000", ui::Color::rgb(0, 0, 0)},
      {"#12345", black},
      {"FFF", black},
      {"", black},
      {"#FF00000", black},  // seven digits
      {"##FF0000", black},  // only one "#" is dropped
      {"#FF0000FF00", black},
  };
  // Colors are compared exactly, so 128 / 255.0 must be the alpha the helper produces.
  for (const auto& c : cases) EXPECT_EQ(zarn::colorFromHex(c.text), c.color) << c.text;
}

}  // namespace
