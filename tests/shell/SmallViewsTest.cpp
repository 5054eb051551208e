/*
 * Drives small shell views and checks their frames, animations, recorded drawing and touch
 * handling. Each test builds its views directly and calls the methods the app would use, such as
 * animateLabel, setProgress, displayIfNeeded or a tap routed from a screen point. It then reads
 * back frames, the list of running animations or the primitives the view drew. Time only moves
 * when env.fastForwardBy is called, so animation timing is checked to the millisecond.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/shell/CheckboxButton.h"
#include "Classes/shell/ExploreTileButton.h"
#include "Classes/shell/PremiereLabel.h"
#include "Classes/shell/ProgressBar.h"
#include "Classes/shell/ShadowLabel.h"
#include "Classes/shell/UnderlineButton.h"
#include "Classes/shell/ZarnSegmentedControl.h"
#include "Classes/shell/ZarnTriangleView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Touch.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using Kind = ui::DrawingPrimitive::Kind;

class SmallViewsTest : public zarn::test::EnvironmentTest {};

TEST_F(SmallViewsTest, PremiereBadgeSlidesOutFromTheLeftEdgeStaysAndSlidesBack) {
  auto controls = ui::View::create(ui::Rect(0, 0, 480, 320));
  // The badge starts at zero width, so nothing shows. Its title label is 165 wide inside the 180
  // point frame, and clipping hides it until the frame grows.
  auto badge = zarn::PremiereLabel::create(ui::Rect(20, 40, 180, 38), "PREMIERE", controls);
  controls->addSubview(badge);
  EXPECT_EQ(badge->bounds().width(), 0);
  EXPECT_EQ(badge->titleLabel()->frame(), ui::Rect(0, 0, 165, 38));
  EXPECT_TRUE(badge->clipsToBounds());

  badge->animateLabel();
  // Right after animateLabel the frame already holds its end value, x 0 and the full width of 180,
  // while one 1.5 s ease-out animation plays toward it.
  EXPECT_EQ(badge->frame(), ui::Rect(0, 40, 180, 38));
  ASSERT_EQ(ui::runningAnimations().size(), 1u);
  EXPECT_EQ(ui::runningAnimations()[0].duration, 1.5);
  EXPECT_EQ(ui::runningAnimations()[0].options, ui::AnimationOptionCurveEaseOut);

  // The slide back starts exactly 6500 ms after animateLabel. At 6499 ms the width is still 180;
  // one millisecond later it is 0, under a new 0.7 s animation.
  env.fastForwardBy(6499ms);
  EXPECT_EQ(badge->frame().width(), 180);
  env.fastForwardBy(1ms);
  EXPECT_EQ(badge->frame(), ui::Rect(0, 40, 0, 38));
  ASSERT_EQ(ui::runningAnimations().size(), 1u);
  EXPECT_EQ(ui::runningAnimations()[0].duration, 0.7);
}

TEST_F(SmallViewsTest, ProgressBarShowsTheLeftPartOfTheBarImageUnscaledAndClamps) {
  auto bar = zarn::ProgressBar::withImages(ui::Image::imageWithSize({220, 20}), ui::Image::imageWithSize({200, 10}),
                                           {160, 100});
  // The third argument is the centre: a 220 x 20 frame around (160, 100) gets the origin (160 -
  // 110, 100 - 10) = (50, 90).
  EXPECT_EQ(bar->frame(), ui::Rect(50, 90, 220, 20));
  auto layer = bar->barLayer();
  // The bar layer is centred in the background at ((220 - 200) / 2, (20 - 10) / 2) = (10, 5) and
  // starts at width 0.
  EXPECT_EQ(layer->frame(), ui::Rect(10, 5, 0, 10));
  bar->setProgress(0.5);
  EXPECT_EQ(layer->frame(), ui::Rect(10, 5, 100, 10));  // grows to the right from its left edge
  // At 0.5 the width is 0.5 × 200 = 100. The contents rect shows the left half of the bar image at
  // its own scale rather than squeezing the whole image.
  EXPECT_EQ(bar->barContentsRect(), ui::Rect(0, 0, 0.5, 1));
  bar->setProgress(0);
  EXPECT_EQ(layer->frame().width(), 0);
  // Progress is clamped into 0...1. A value of 1.7 reads back as 1 and fills all 200 points, and
  // −3 gives an empty contents rect.
  bar->setProgress(1.7);
  EXPECT_EQ(bar->progress(), 1);
  EXPECT_EQ(layer->frame(), ui::Rect(10, 5, 200, 10));
  bar->setProgress(-3);
  EXPECT_EQ(bar->barContentsRect(), ui::Rect(0, 0, 0, 1));

  // A bar built without images gets no subviews from setProgress.
  auto plain = std::make_shared<zarn::ProgressBar>(ui::Rect(0, 0, 10, 10));
  plain->setProgress(0.5);
  EXPECT_TRUE(plain->subviews().empty());
}

TEST_F(SmallViewsTest, SegmentedControlSelectsOnEveryTouchAndDrawsOnlyWithBothTitles) {
  auto owner = std::make_shared<int>(0);
  std::vector<unsigned> sent;
  auto control =
      zarn::ZarnSegmentedControl::create(ui::Rect(0, 0, 200, 30), std::string("Videos"), std::string("Tour"));
  // The action records the selected index every time the control sends it.
  control->setTarget(owner, [&](zarn::ZarnSegmentedControl& c) { sent.push_back(c.selectedSegmentIndex()); });
  control->displayIfNeeded();
  const auto texts = control->recordedDrawing().primitivesOfKind(Kind::Text);
  // With both titles, the selected segment 0 is drawn in white and the other segment in 76 %
  // white.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].color, ui::Color::whiteColor());
  EXPECT_EQ(texts[1].color, ui::Color::white(0.76, 1));
  EXPECT_EQ(texts[0].rect.center().x, 49.75);  // S = 99.5
  // The 200 points hold two segments of 99.5 around a 1 point divider, so the second centre is
  // 99.5 + 1 + 99.5 / 2 = 150.25.
  EXPECT_EQ(texts[1].rect.center().x, 150.25);
  const auto divider = control->recordedDrawing().primitivesOfKind(Kind::FillRect);
  ASSERT_EQ(divider.size(), 1u);
  // The divider is 18 high and centred in the height of 30, at y (30 - 18) / 2 = 6.
  EXPECT_EQ(divider[0].rect, ui::Rect(99.5, 6, 1, 18));

  // A person's touches, routed from the screen down to where the control shows.
  auto window = zarn::test::showOnScreen(control);
  // Taps at the screen point of a point in the view, and reports whether hit-testing delivered the
  // touch to that view itself.
  const auto touch = [](const ui::View& view, ui::Point point) {
    return ui::tapAtScreenPoint(ui::screenPointOf(view, point)).touchedView.get() == &view;
  };
  ASSERT_TRUE(touch(*control, {150, 10}));
  // Touching the right half selects segment 1 and asks for a redraw.
  EXPECT_TRUE(control->needsDisplay());
  control->displayIfNeeded();
  ASSERT_TRUE(touch(*control, {190, 10}));  // the selected half again: sent, not redrawn
  EXPECT_FALSE(control->needsDisplay());
  EXPECT_EQ(sent, (std::vector<unsigned>{1, 1}));

  owner.reset();  // the target is not kept alive
  // The touch still lands, but with the owner gone no action is sent.
  touch(*control, {10, 10});
  EXPECT_EQ(sent.size(), 2u);

  auto half = zarn::ZarnSegmentedControl::create(ui::Rect(0, 0, 200, 30), std::string("Only"), std::nullopt);
  auto other = std::make_shared<int>(0);
  half->setTarget(other, [&](zarn::ZarnSegmentedControl& c) { sent.push_back(c.selectedSegmentIndex()); });
  half->displayIfNeeded();
  // With one title the control draws nothing and shows only its 1 point border. A touch in the
  // right half still selects segment 1 and sends it.
  EXPECT_TRUE(half->recordedDrawing().empty());
  EXPECT_EQ(half->layer().borderWidth, 1);
  // Removing the first control leaves the second one alone at that spot in the window, so the tap
  // reaches it.
  control->removeFromSuperview();
  window->addSubview(half);
  ASSERT_TRUE(touch(*half, {150, 10}));
  EXPECT_EQ(sent.back(), 1u);
}

TEST_F(SmallViewsTest, CheckboxPicturesChangeOnlyWhenToggled) {
  auto box = zarn::CheckboxButton::create(ui::Rect(0, 0, 220, 28));
  auto normal = [&] { return box->backgroundImageForState(ui::ControlStateNormal)->name(); };
  // setIsChecked alone does not swap pictures: after it sets checked, the normal image is still
  // the unchecked one.
  box->setIsChecked(true);
  EXPECT_EQ(normal(), "checkbox.png");
  box->setIsChecked(false);
  // toggleCheckbox flips the state and swaps the pictures. The checked image becomes the normal
  // one, and the unchecked image shows while highlighted.
  box->toggleCheckbox(box.get());
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(normal(), "checkbox-checked.png");
  EXPECT_EQ(box->backgroundImageForState(ui::ControlStateHighlighted)->name(), "checkbox.png");
  // In the 220 point button, the label starts 36 points in and is 180 wide.
  EXPECT_EQ(box->label()->frame(), ui::Rect(36, 0, 180, 28));
}

TEST_F(SmallViewsTest, DrawnViewsRecordTheirShapes) {
  auto triangle = zarn::ZarnTriangleView::create(ui::Rect(0, 0, 12, 8));
  triangle->setTriangleColor(ui::Color::redColor());
  triangle->displayIfNeeded();
  const auto fills = triangle->recordedDrawing().primitivesOfKind(Kind::FillPath);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].color, ui::Color::redColor());
  // The fill covers the whole 12 x 8 bounds in the chosen colour, and its path ends with a close
  // element.
  EXPECT_EQ(fills[0].rect, ui::Rect(0, 0, 12, 8));
  EXPECT_EQ(fills[0].path.elements().back().kind, ui::BezierPath::ElementKind::Close);

  auto label = zarn::ShadowLabel::create(ui::Rect(0, 0, 100, 20));
  label->setText("Halo");
  label->displayIfNeeded();
  const auto text = label->recordedDrawing().primitivesOfKind(Kind::Text);
  ASSERT_EQ(text.size(), 1u);
  // The text is drawn with a black shadow of blur 3 and no offset.
  EXPECT_EQ(text[0].shadow, (ui::Shadow{{0, 0}, 3, ui::Color::rgb(0, 0, 0, 1)}));

  auto learnMore = zarn::UnderlineButton::create(ui::Rect(0, 0, 120, 30));
  learnMore->setTitle(std::string("Learn more"));
  learnMore->setTitleColor(ui::Color::blueColor());
  learnMore->displayIfNeeded();
  const auto lines = learnMore->recordedDrawing().primitivesOfKind(Kind::StrokePath);
  ASSERT_EQ(lines.size(), 1u);
  const ui::Rect l = learnMore->titleLabel()->frame();
  // The underline is a zero-height stroke in the title colour, as wide as the label. It lies at
  // the label's bottom edge plus the font's descender plus 2.
  const double y = l.y() + l.height() + learnMore->titleLabel()->font().descender() + 2;
  EXPECT_EQ(lines[0].rect, ui::Rect(l.x(), y, l.width(), 0));
  EXPECT_EQ(lines[0].color, ui::Color::blueColor());

  auto tile = zarn::ExploreTileButton::create(ui::Rect(0, 0, 150, 100));
  tile->setTitle(std::string("Pop"));
  tile->layoutIfNeeded();
  ASSERT_TRUE(tile->titleBackground());
  // Layout puts a title strip over the bottom 25 of the 100 points. The label sits over the strip,
  // inset 9 from the left, and is the frontmost subview.
  EXPECT_EQ(tile->titleBackground()->frame(), ui::Rect(0, 75, 150, 25));
  EXPECT_EQ(tile->titleLabel()->frame(), ui::Rect(9, 75, 141, 25));
  EXPECT_EQ(tile->subviews().back(), tile->titleLabel());
}

}  // namespace
