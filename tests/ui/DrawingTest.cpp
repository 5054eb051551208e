/*
 * Checks that a view's drawing is recorded as a list of primitives instead of being rendered. The
 * Box subclass draws a shadowed rounded rectangle, a text and an image. The environment's display
 * pass calls drawRect once, and a later pass calls it again only after setNeedsDisplay. A label's
 * recorded text shows where its text rectangle lands.
 */
#include <gtest/gtest.h>

#include "platform/ui/Drawing.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ui::DrawingPrimitive;
using ui::Rect;

// A box that draws itself like a HUD: a dark rounded rectangle, a text and a picture, with a shadow.
class Box : public ui::View {
public:
  using View::View;
  std::string text = "Loading";
  int draws = 0;
  void drawRect(const Rect& rect) override {
    ++draws;
    auto* context = ui::currentContext();
    // Saving the state keeps the shadow and the translucent fill to the rounded rectangle alone;
    // the white text drawn after restoreState gets neither.
    context->saveState();
    context->setShadow({0, 2}, 4, ui::Color::blackColor());
    context->setFillColor(ui::Color::blackColor().withAlpha(0.85));
    ui::BezierPath::roundedRect(rect, 10).fill();
    context->restoreState();
    context->setFillColor(ui::Color::whiteColor());
    context->drawText(text, Rect(20, 15, 100, 20), ui::Font::boldSystemFontOfSize(15), ui::LineBreakMode::WordWrap,
                      ui::TextAlignment::Center);
    context->drawImageAtPoint(ui::Image::imageNamed("artist_ontour.png"), {30, 40});
  }
};

class DrawingTest : public zarn::test::EnvironmentTest {};

TEST_F(DrawingTest, ViewsRecordTheirDrawingWhenDisplayedAndAgainWhenAskedTo) {
  auto parent = ui::View::create(Rect(0, 0, 320, 480));
  auto box = std::make_shared<Box>(Rect(0, 0, 140, 90));
  parent->addSubview(box);
  EXPECT_EQ(box->draws, 0);
  env.runUntilIdle();  // the display pass
  ASSERT_EQ(box->draws, 1);
  const auto& primitives = box->recordedDrawing().primitives();
  // State changes record nothing here, so only the fill, the text and the image become primitives.
  ASSERT_EQ(primitives.size(), 3u);
  EXPECT_EQ(primitives[0].kind, DrawingPrimitive::Kind::FillRoundedRect);
  EXPECT_EQ(primitives[0].rect, Rect(0, 0, 140, 90));
  EXPECT_EQ(primitives[0].cornerRadius, 10);
  EXPECT_EQ(primitives[0].color, ui::Color::blackColor().withAlpha(0.85));
  EXPECT_EQ(primitives[0].shadow.offset, (ui::Size{0, 2}));
  EXPECT_EQ(primitives[1].kind, DrawingPrimitive::Kind::Text);
  EXPECT_EQ(primitives[1].text, "Loading");
  EXPECT_EQ(primitives[1].alignment, ui::TextAlignment::Center);
  EXPECT_EQ(primitives[1].color, ui::Color::whiteColor());
  EXPECT_FALSE(primitives[1].shadow.color.has_value());  // restored with the state
  EXPECT_EQ(primitives[2].kind, DrawingPrimitive::Kind::Image);
  // Only a point was given to the draw call; the 40 by 40 size in the expected rect comes from the
  // image itself.
  EXPECT_EQ(primitives[2].rect, Rect(30, 40, 40, 40));

  env.runUntilIdle();
  EXPECT_EQ(box->draws, 1);  // nothing asked for a new display
  box->text = "Done";
  box->setNeedsDisplay();
  env.runUntilIdle();
  EXPECT_EQ(box->draws, 2);
  EXPECT_EQ(box->recordedDrawing().primitivesOfKind(DrawingPrimitive::Kind::Text)[0].text, "Done");

  // A label draws its text in its text rectangle: centred vertically, across the label's width.
  auto label = ui::Label::create(Rect(0, 0, 100, 40));
  label->setText("Hi");
  label->setTextAlignment(ui::TextAlignment::Right);
  label->displayIfNeeded();
  const auto text = label->recordedDrawing().primitivesOfKind(DrawingPrimitive::Kind::Text);
  ASSERT_EQ(text.size(), 1u);
  // With the text 21 high in a 40-high label, (40 − 21) / 2 = 9.5 is the top that centres it.
  EXPECT_EQ(text[0].rect, Rect(0, 9.5, 100, 21));
  EXPECT_EQ(text[0].alignment, ui::TextAlignment::Right);
}

}  // namespace
