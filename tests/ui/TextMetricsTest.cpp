#include "platform/ui/TextMetrics.h"

#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ui::Font;
using ui::Size;

// The metrics are a fixed table, so the sizes below hold on every machine. Each expectation is worked
// out by hand from the table: widths in thousandths of the point size, a line 1.2 x the size.
TEST(TextMetricsTest, MeasuresFixedSizesPerFontAndText) {
  struct Case {
    const char* text;
    Font font;
    Size expected;
  };
  const Case cases[] = {
      // "Hello": H 667 + e 556 + l 250 + l 250 + o 556 = 2279 units; 15 pt -> 34.185 -> 35; line 18.
      {"Hello", Font::systemFontOfSize(15), {35, 18}},
      // Bold x1.1: 2279 * 1.1 * 15 / 1000 = 37.6035 -> 38.
      {"Hello", Font::boldSystemFontOfSize(15), {38, 18}},
      // A blank has width: "a b" = 556 + 278 + 556 = 1390 units; 10 pt -> 13.9 -> 14; line 12.
      {"a b", Font::systemFontOfSize(10), {14, 12}},
      // Named fonts take their weight from the name: Black x1.15 -> "Hi" = (667+250) * 1.15 * 16 / 1000 = 16.87 -> 17.
      {"Hi", Font::fontWithName("ProximaNovaA-Black", 16), {17, 20}},
      // Two lines by line feed: widest "abc" = 1668 units * 12 / 1000 = 20.016 -> 21; 2 * 14.4 = 28.8 -> 29.
      {"ab\nabc", Font::systemFontOfSize(12), {21, 29}},
      {"", Font::systemFontOfSize(12), {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::sizeWithFont(c.text, c.font), c.expected) << c.text << " in " << ui::toString(c.font);
  }
  // A whole-number sum stays exact: "mmmm" = 4 * 833 * 12 / 1000 = 39.984.
  EXPECT_DOUBLE_EQ(ui::textWidth("mmmm", Font::systemFontOfSize(12)), 39.984);
  EXPECT_GT(ui::advanceWidth(U' ', Font::systemFontOfSize(12)), 0);
}

TEST(TextMetricsTest, WrapsAtBlanksAndBreaksWordsLongerThanTheLine) {
  const Font font = Font::systemFontOfSize(10);  // "aaaa" = 22.24 pt, a blank 2.78 pt, a line 12 pt
  // "aaaa aaaa aaaa" within 50 pt: "aaaa aaaa" = 47.26 fits, the third word wraps.
  EXPECT_EQ(ui::wrapLines("aaaa aaaa aaaa", font, 50), (std::vector<std::string>{"aaaa aaaa ", "aaaa"}));
  EXPECT_EQ(ui::sizeWithFont("aaaa aaaa aaaa", font, Size{50, 1000}), (Size{48, 24}));
  // The height limits the lines kept: one line fits in 20 pt.
  EXPECT_EQ(ui::sizeWithFont("aaaa aaaa aaaa", font, Size{50, 20}), (Size{48, 12}));
  // A word wider than the line is broken between characters: 10 "a" = 55.6 pt within 30 pt (5 a = 27.8).
  EXPECT_EQ(ui::wrapLines("aaaaaaaaaa", font, 30), (std::vector<std::string>{"aaaaa", "aaaaa"}));
  // Line feeds always break; a blank line stays a line.
  EXPECT_EQ(ui::wrapLines("a\n\nb", font, 100), (std::vector<std::string>{"a", "", "b"}));
  // One-line measuring within a width cuts the width, never wraps.
  EXPECT_EQ(ui::sizeWithFont("aaaa aaaa aaaa", font, 30.0, ui::LineBreakMode::TailTruncation), (Size{30, 12}));
}

class LabelSizeTest : public zarn::test::EnvironmentTest {};

TEST_F(LabelSizeTest, SizeToFitMeasuresOneLineOrWrapsWithinTheWidth) {
  auto label = ui::Label::create(ui::Rect(0, 0, 50, 10));
  label->setFont(Font::systemFontOfSize(10));
  label->setText("aaaa aaaa aaaa");
  label->sizeToFit();
  EXPECT_EQ(label->frame(), ui::Rect(0, 0, 73, 12));  // 12 * 556 + 2 * 278 = 7228 units -> 72.28 -> 73
  label->setFrame(ui::Rect(0, 0, 50, 10));
  label->setNumberOfLines(0);
  label->sizeToFit();
  EXPECT_EQ(label->frame(), ui::Rect(0, 0, 48, 24));
}

}  // namespace
