/*
 * Tests the base view: subviews autoresizing when a superview's frame changes, layout deferred to
 * the run loop, subview order, tags, coordinate conversion and hit testing, how geometry numbers
 * print, and the text tree that describe produces. Every autoresizing case starts from the same
 * 300 x 200 parent and 100 x 60 child, so each mask's result can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Describe.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ui::Rect;
using ui::View;

class ViewTest : public zarn::test::EnvironmentTest {};

TEST_F(ViewTest, AutoresizingSubviewFollowsItsSuperviewAsThePlatformSharesTheChange) {
  // A 300 x 200 superview grows to 400 x 300; the subview sits at (50, 40) sized 100 x 60, leaving
  // margins 150 (right) and 100 (bottom).
  struct Case {
    unsigned mask;
    Rect expected;
  };
  using namespace ui;
  // Flexible parts share the growth in proportion to their current sizes, and fixed parts keep
  // theirs; in the third case the left margin of 50 is the only flexible horizontal part, so it
  // takes all +100 and becomes 150.
  const Case cases[] = {
      {AutoresizingNone, Rect(50, 40, 100, 60)},
      {AutoresizingFlexibleWidth | AutoresizingFlexibleHeight, Rect(50, 40, 200, 160)},
      {AutoresizingFlexibleLeftMargin | AutoresizingFlexibleTopMargin, Rect(150, 140, 100, 60)},
      {AutoresizingFlexibleRightMargin | AutoresizingFlexibleBottomMargin, Rect(50, 40, 100, 60)},
      // Left margin 50 and width 100 share +100 in proportion 1 : 2.
      {AutoresizingFlexibleLeftMargin | AutoresizingFlexibleWidth, Rect(50 + 100.0 / 3, 40, 100 + 200.0 / 3, 60)},
      // All three flexible horizontally: 50 : 100 : 150 of +100; vertically 40 : 60 : 100 of +100.
      {AutoresizingFlexibleLeftMargin | AutoresizingFlexibleWidth | AutoresizingFlexibleRightMargin |
           AutoresizingFlexibleTopMargin | AutoresizingFlexibleHeight | AutoresizingFlexibleBottomMargin,
       Rect(50 + 100.0 * 50 / 300, 40 + 100.0 * 40 / 200, 100 + 100.0 * 100 / 300, 60 + 100.0 * 60 / 200)},
  };
  // Each case builds a fresh parent, so no earlier resize carries over.
  for (const auto& c : cases) {
    auto parent = View::create(Rect(0, 0, 300, 200));
    auto child = View::create(Rect(50, 40, 100, 60));
    child->setAutoresizingMask(c.mask);
    parent->addSubview(child);
    // The child's frame is read right after the resize, so autoresizing happens at once, without a
    // turn of the run loop.
    parent->setFrame(Rect(0, 0, 400, 300));
    const Rect f = child->frame();
    EXPECT_NEAR(f.x(), c.expected.x(), 1e-9) << "mask " << c.mask;
    EXPECT_NEAR(f.y(), c.expected.y(), 1e-9) << "mask " << c.mask;
    EXPECT_NEAR(f.width(), c.expected.width(), 1e-9) << "mask " << c.mask;
    EXPECT_NEAR(f.height(), c.expected.height(), 1e-9) << "mask " << c.mask;
  }
  // A superview that does not autoresize its subviews leaves them alone.
  auto parent = View::create(Rect(0, 0, 300, 200));
  auto child = View::create(Rect(50, 40, 100, 60));
  child->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
  parent->addSubview(child);
  parent->setAutoresizesSubviews(false);
  parent->setFrame(Rect(0, 0, 400, 300));
  EXPECT_EQ(child->frame(), Rect(50, 40, 100, 60));
}

// Counts calls to layoutSubviews and does no layout of its own.
class CountingView : public View {
public:
  using View::View;
  int layouts = 0;
  void layoutSubviews() override { ++layouts; }
};

TEST_F(ViewTest, LayoutRunsOnTheNextRunLoopTurnAfterInvalidationOrResizeAndAtOnceWhenForced) {
  auto view = std::make_shared<CountingView>(Rect(0, 0, 10, 10));
  // Runs any layout the new view schedules and then resets the count, so only the requests below
  // are counted.
  env.runUntilIdle();
  view->layouts = 0;
  view->setNeedsLayout();
  view->setNeedsLayout();
  EXPECT_EQ(view->layouts, 0);
  env.runUntilIdle();
  EXPECT_EQ(view->layouts, 1);  // two requests, one layout

  view->setFrame(Rect(0, 0, 20, 10));
  // layoutIfNeeded runs the pending layout from the resize at once.
  view->layoutIfNeeded();
  EXPECT_EQ(view->layouts, 2);
  view->setFrame(Rect(5, 5, 20, 10));  // moved, same size
  env.runUntilIdle();
  EXPECT_EQ(view->layouts, 2);
}

TEST_F(ViewTest, SubviewOrderTagsAndCoordinates) {
  auto root = View::create(Rect(0, 0, 320, 480));
  auto a = View::create(Rect(10, 10, 100, 100));
  auto b = View::create(Rect(20, 20, 50, 50));
  auto c = View::create(Rect(5, 5, 10, 10));
  c->setTag(7);
  root->addSubview(a);
  root->addSubview(b);
  b->addSubview(c);
  // Sending to the back and bringing to the front reorder only the direct subviews; the last entry
  // is frontmost.
  root->sendSubviewToBack(b);
  EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{b, a}));
  root->bringSubviewToFront(b);
  EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{a, b}));
  EXPECT_EQ(root->viewWithTag(7), c);
  EXPECT_EQ(root->viewWithTag(8), nullptr);
  // c sits at (5, 5) inside b, which sits at (20, 20) in root, so c's origin is (25, 25) in root.
  EXPECT_EQ(c->convertPointToView({0, 0}, root.get()), (ui::Point{25, 25}));
  // (26, 26) lies inside a, b and c; c is returned because b is in front of a and c is the deepest
  // view there.
  EXPECT_EQ(root->hitTest({26, 26}), c);

  // Moving a view to another superview detaches it from the first; removal clears the back reference.
  a->addSubview(c);
  // Adding c to a took it out of b's list.
  EXPECT_TRUE(b->subviews().empty());
  EXPECT_EQ(c->superview(), a);
  c->removeFromSuperview();
  EXPECT_EQ(c->superview(), nullptr);
}

TEST(GeometryText, NumbersPrintAsMeantWithoutTheNoiseOfSums) {
  // Printing rounds away floating-point noise, prints -0 as 0, and keeps at most six decimal
  // places, as 56.568542 shows.
  EXPECT_EQ(ui::toString(ui::Point{0, 251.99999999999997}), "{0, 252}");
  EXPECT_EQ(ui::toString(ui::Point{3173.4000000000005, -0.0}), "{3173.4, 0}");
  EXPECT_EQ(ui::toString(ui::Size{56.568542494923804, 0.5}), "{56.568542, 0.5}");
  EXPECT_EQ(ui::formatNumber(-0.0000001), "0");
}

TEST_F(ViewTest, DescribePrintsTheTreeWithWhatAPersonReads) {
  auto root = View::create(Rect(0, 0, 320, 480));
  auto label = ui::Label::create(Rect(10, 20, 100, 21));
  label->setText("Hello \"you\"");
  auto button = ui::Button::create(Rect(10, 50, 80, 30));
  button->setTitle("OK");
  button->setTag(5);
  // The frame printed below, 8 x 12, comes from the image; a hidden view still appears in the
  // tree, marked "hidden".
  auto image = ui::ImageView::withImageNamed("arrow_right.png");
  image->setHidden(true);
  root->addSubview(label);
  root->addSubview(button);
  // Children print in the order they were added, indented two spaces per level, with quotes in
  // text escaped; the button's label is centred at (80 - 23) / 2 = 28.5 and (30 - 18) / 2 = 6.
  root->addSubview(image);
  // The button's title label: "OK" in bold 15 is (667 + 667) * 1.1 * 15 / 1000 = 22.011 -> 23 x 18, centred.
  EXPECT_EQ(ui::describe(root),
            "ui::View {{0, 0}, {320, 480}}\n"
            "  ui::Label {{10, 20}, {100, 21}} text=\"Hello \\\"you\\\"\"\n"
            "  ui::Button {{10, 50}, {80, 30}} tag=5 title=\"OK\"\n"
            "    ui::Label {{28.5, 6}, {23, 18}} text=\"OK\"\n"
            "  ui::ImageView {{0, 0}, {8, 12}} hidden image=\"arrow_right.png\"\n");
}

}  // namespace
