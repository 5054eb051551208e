/*
 * Tests a set of view helpers. alignTop and alignBottom pad a label's text with newlines so it
 * sits at the top or bottom of the label's lines. stringSize measures wrapped text within the
 * label's width and line count. renderToImage draws a view into an image of the view's size at the
 * screen scale. A map logo lookup takes the first direct subview that is exactly a plain image
 * view.
 */
#include "Classes/interface/ViewHelpers.h"

#include <gtest/gtest.h>

#include "Classes/interface/MapHelpers.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::test::EnvironmentTest;
class ViewHelpersTest : public EnvironmentTest {};

// At 10 points one line is 12 points high.
std::shared_ptr<ui::Label> labelWith(const std::string& text, int lines, ui::Float width = 200) {
  // The height is 12 points per line, so the label holds exactly lines lines of 10-point text.
  auto label = ui::Label::create(ui::Rect(0, 0, width, 12.0 * lines));
  label->setFont(ui::Font::systemFontOfSize(10));
  label->setNumberOfLines(lines);
  label->setText(text);
  return label;
}

TEST_F(ViewHelpersTest, LabelsArePaddedToShowTheirTextFromTheTopOrBottom) {
  struct Case {
    const char* text;
    int lines;
    ui::Float width;
    const char* top;
    const char* bottom;
  };
  // "Hello" uses one of three lines, so top alignment adds two newlines after it, ending in a
  // space, and bottom alignment puts two before it. Text that already fills its lines gets no
  // newlines.
  const Case cases[] = {
      {"Hello", 3, 200, "Hello\n\n ", "\n\nHello"},
      {"Hello", 1, 200, "Hello ", "Hello"},                                // fills its one line
      {"aaaa aaaa aaaa", 3, 50, "aaaa aaaa aaaa\n ", "\naaaa aaaa aaaa"},  // takes two lines
      {"aaaa aaaa aaaa aaaa aaaa aaaa", 2, 50, "aaaa aaaa aaaa aaaa aaaa aaaa ",
       "aaaa aaaa aaaa aaaa aaaa aaaa"},  // more than fits
      {"", 3, 200, " ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto label = labelWith(c.text, c.lines, c.width);
    zarn::alignTop(*label);
    EXPECT_EQ(label->text(), c.top);
    // alignTop changed the text, so it is reset before bottom alignment.
    label->setText(c.text);
    zarn::alignBottom(*label);
    EXPECT_EQ(label->text(), c.bottom);
  }
  // 24 is two lines of 12 points. The wrapped width of 48 stays under the label's width of 50.
  EXPECT_EQ(zarn::stringSize(*labelWith("aaaa aaaa aaaa aaaa aaaa aaaa", 2, 50)),
            (ui::Size{48, 24}));  // wrapped at the width, cut at two lines
}

TEST_F(ViewHelpersTest, AViewsImageIsEmptyAndOfItsSize) {
  auto view = ui::View::create(ui::Rect(7, 8, 5, 6));
  const auto image = zarn::renderToImage(*view);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (ui::Size{5, 6}));
  EXPECT_EQ(image->scale(), ui::Screen::mainScreen()->scale());
  // getAsImage gives null for a plain view, unlike renderToImage.
  EXPECT_EQ(zarn::getAsImage(*view), nullptr);
}

class LogoView : public ui::ImageView {};

// LogoView is skipped because only an exact ui::ImageView counts. Nested views are not searched.
// Once a logo is found, later image views do not replace it.
TEST_F(ViewHelpersTest, MapLogoIsTheFirstPlainImageView) {
  auto map = ui::View::create(ui::Rect(0, 0, 320, 400));
  EXPECT_EQ(zarn::googleLogo(*map), nullptr);
  map->addSubview(ui::View::create());
  map->addSubview(std::make_shared<LogoView>());
  EXPECT_EQ(zarn::googleLogo(*map), nullptr);
  auto inner = ui::View::create();
  inner->addSubview(ui::ImageView::create());  // not a direct subview
  map->addSubview(inner);
  EXPECT_EQ(zarn::googleLogo(*map), nullptr);
  auto logo = ui::ImageView::create();
  map->addSubview(logo);
  map->addSubview(ui::ImageView::create());
  EXPECT_EQ(zarn::googleLogo(*map), logo);
}

}  // namespace
