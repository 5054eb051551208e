#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewController.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace touch_test {

namespace {

using ui::Point;
using ui::Rect;
using State = ui::GestureRecognizer::State;

class TouchTest : public zarn::test::EnvironmentTest {};

TEST_F(TouchTest, AFingerReachesOnlyWhatIsShownOnTopInAWindow) {
  auto button = ui::Button::create(Rect(20, 20, 100, 40));
  int taps = 0;
  button->addTarget(
      nullptr, [&](ui::Control&) { ++taps; }, ui::ControlEventTouchUpInside);
  EXPECT_FALSE(button->tap());  // in no window
  auto window = zarn::test::showOnScreen(button);
  EXPECT_TRUE(button->tap());

  auto overlay = ui::View::create(window->bounds());
  window->addSubview(overlay);
  EXPECT_FALSE(button->tap());
  EXPECT_EQ(ui::viewReachedByTouchAt({70, 40}), overlay);

  // An overlay a finger passes through.
  struct Case {
    const char* name;
    void (*apply)(ui::View&);
  };
  for (const Case& c : {Case{"hidden", [](ui::View& v) { v.setHidden(true); }},
                        Case{"nearly transparent", [](ui::View& v) { v.setAlpha(0.005); }},
                        Case{"not interactive", [](ui::View& v) { v.setUserInteractionEnabled(false); }}}) {
    SCOPED_TRACE(c.name);
    auto see = ui::View::create(window->bounds());
    c.apply(*see);
    overlay->removeFromSuperview();
    window->addSubview(see);
    EXPECT_TRUE(button->tap());
    see->removeFromSuperview();
  }
  EXPECT_EQ(taps, 4);

  // Outside its superview's bounds, a button is drawn (no clipping) but not touchable.
  auto strip = ui::View::create(Rect(0, 300, 100, 40));
  window->addSubview(strip);
  auto outside = ui::Button::create(Rect(150, 0, 60, 40));
  strip->addSubview(outside);
  EXPECT_FALSE(outside->tap());
  EXPECT_EQ(ui::viewReachedByTouchAt({180, 320}), window);

  // A window of a higher level covers the key window.
  auto above = zarn::test::showOnScreen();
  above->setWindowLevel(1);
  EXPECT_FALSE(strip->subviews().empty());
  EXPECT_EQ(ui::viewReachedByTouchAt({70, 40}), above);
  window->makeKeyWindow();
  EXPECT_EQ(ui::viewReachedByTouchAt({70, 40}), above);
  above->setHidden(true);
  EXPECT_EQ(ui::viewReachedByTouchAt({70, 40}), button);  // its title label passes touches up
}

class Receiving : public ui::GestureRecognizerDelegate {
public:
  const ui::View* refused = nullptr;
  bool shouldReceiveTouch(ui::GestureRecognizer&, ui::View& touched) override {
    return !refused || !touched.isDescendantOfView(refused);
  }
};

class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
  int rows = 40;
  std::vector<std::string> events;
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return rows; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
    cell->textLabel()->setText("Row " + std::to_string(path.row));
    return cell;
  }
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
    events.push_back("select " + ui::toString(path));
  }
};

TEST_F(TouchTest, TapRecognizersTakeTouchesFromRowsButNotFromControls) {
  auto container = ui::View::create(Rect(0, 0, 320, 480));
  auto window = zarn::test::showOnScreen(container);
  auto rows = std::make_shared<Rows>();
  auto table = ui::TableView::create(Rect(0, 100, 320, 380));
  table->setDataSource(rows);
  table->setDelegate(rows);
  container->addSubview(table);
  auto button = ui::Button::create(Rect(0, 0, 100, 44));
  container->addSubview(button);
  int buttonTaps = 0;
  button->addTarget(
      nullptr, [&](ui::Control&) { ++buttonTaps; }, ui::ControlEventTouchUpInside);

  std::vector<std::string> recognized;
  auto tap = std::make_shared<ui::TapGestureRecognizer>(
      [&](ui::GestureRecognizer& g) { recognized.push_back(ui::toString(g.locationInView(container.get()))); });
  auto delegate = std::make_shared<Receiving>();
  tap->setDelegate(delegate);
  container->addGestureRecognizer(tap);

  // The recognizer cancels the touch: the row is not selected.
  EXPECT_FALSE(table->tapRowAtIndexPath({0, 0}));
  EXPECT_EQ(recognized, (std::vector<std::string>{"{160, 122}"}));
  // Told not to receive touches in the table, it lets the row have them.
  delegate->refused = table.get();
  EXPECT_TRUE(table->tapRowAtIndexPath({0, 0}));
  EXPECT_EQ(rows->events, (std::vector<std::string>{"select [0, 0]"}));
  // A recognizer that does not cancel touches lets both happen.
  delegate->refused = nullptr;
  tap->setCancelsTouchesInView(false);
  EXPECT_TRUE(table->tapRowAtIndexPath({0, 1}));
  EXPECT_EQ(recognized.size(), 2u);
  // A control's own tap wins over its ancestors' tap recognizers.
  EXPECT_TRUE(button->tap());
  EXPECT_EQ(buttonTaps, 1);
  EXPECT_EQ(recognized.size(), 2u);

  // One that must wait for another to fail does not recognise when that one succeeds.
  auto first = std::make_shared<ui::TapGestureRecognizer>();
  table->addGestureRecognizer(first);
  tap->requireGestureRecognizerToFail(first);
  EXPECT_TRUE(first->tap({10, 10}));
  EXPECT_FALSE(tap->tap({10, 110}));
  first->setEnabled(false);
  EXPECT_TRUE(tap->tap({10, 110}));
  EXPECT_EQ(recognized.size(), 3u);
}

// The sliding container's rule: its pan begins only for a horizontal drag.
class HorizontalOnly : public ui::GestureRecognizerDelegate {
public:
  int asked = 0;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& g) override {
    ++asked;
    const Point t = static_cast<ui::PanGestureRecognizer&>(g).translationInView(g.view());
    return t.y == 0 || std::abs(t.x) / std::abs(t.y) > 1;
  }
};

TEST_F(TouchTest, APanOfATableIsNotStolenByTheContainersRecognizer) {
  auto container = ui::View::create(Rect(0, 0, 320, 480));
  auto window = zarn::test::showOnScreen(container);
  auto rows = std::make_shared<Rows>();
  auto table = ui::TableView::create(container->bounds());
  table->setDataSource(rows);
  table->setDelegate(rows);
  container->addSubview(table);
  std::vector<std::string> slides;
  auto pan = std::make_shared<ui::PanGestureRecognizer>([&](ui::GestureRecognizer& g) {
    auto& p = static_cast<ui::PanGestureRecognizer&>(g);
    slides.push_back(ui::toString(p.translationInView(container.get())));
  });
  auto rule = std::make_shared<HorizontalOnly>();
  pan->setDelegate(rule);
  container->addGestureRecognizer(pan);

  // Vertical: the table scrolls; the container's pan is not even asked once the table began.
  EXPECT_TRUE(table->dragToAndRelease({0, 200}));
  EXPECT_EQ(table->contentOffset(), (Point{0, 200}));
  EXPECT_TRUE(slides.empty());

  // Horizontal: the vertical table cannot scroll that way; the container's pan takes the drag and
  // a button under the finger loses its touch.
  auto cell = table->cellForRowAtIndexPath({0, 6});
  ASSERT_TRUE(cell);
  auto accessory = ui::Button::create(Rect(0, 0, 320, 44));
  cell->contentView()->addSubview(accessory);
  std::vector<std::string> buttonEvents;
  accessory->addTarget(
      nullptr, [&](ui::Control&) { buttonEvents.push_back("down"); }, ui::ControlEventTouchDown);
  accessory->addTarget(
      nullptr, [&](ui::Control&) { buttonEvents.push_back("cancel"); }, ui::ControlEventTouchCancel);
  accessory->addTarget(
      nullptr, [&](ui::Control&) { buttonEvents.push_back("up"); }, ui::ControlEventTouchUpInside);
  auto drag = ui::Drag::touchDown({160, 90});
  EXPECT_EQ(drag->touchedView(), accessory);
  drag->moveBy({80, 5}, {600, 0});
  drag->moveBy({120, 5}, {600, 0});
  drag->lift({600, 0});
  EXPECT_EQ(slides, (std::vector<std::string>{"{80, 5}", "{120, 5}", "{120, 5}"}));
  EXPECT_EQ(buttonEvents, (std::vector<std::string>{"down", "cancel"}));
  EXPECT_EQ(table->contentOffset(), (Point{0, 200}));
  EXPECT_EQ(pan->state(), State::Possible);  // ready for the next touch

  // Vertical while the table does not scroll: the container's should-begin says no and nobody
  // moves.
  table->setScrollEnabled(false);
  slides.clear();
  EXPECT_FALSE(table->dragToAndRelease({0, 100}));
  EXPECT_TRUE(slides.empty());
  EXPECT_EQ(table->contentOffset(), (Point{0, 200}));
  table->setScrollEnabled(true);

  // Allowed to recognise together, both move.
  struct Together : HorizontalOnly {
    bool shouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override { return true; }
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer&) override { return true; }
  };
  auto together = std::make_shared<Together>();
  pan->setDelegate(together);
  EXPECT_TRUE(table->dragToAndRelease({0, 250}));
  EXPECT_EQ(table->contentOffset(), (Point{0, 250}));
  EXPECT_EQ(slides, (std::vector<std::string>{"{0, -50}", "{0, -50}"}));  // began, ended

  // Driven from the recognizer itself, should-begin reads the translation the drag begins with.
  pan->setDelegate(rule);
  slides.clear();
  EXPECT_TRUE(pan->begin({160, 300}, {40, 4}, {900, 0}));
  EXPECT_EQ(slides, (std::vector<std::string>{"{40, 4}"}));
  pan->end({900, 0});
  EXPECT_FALSE(pan->begin({160, 300}, {4, 40}));  // the table takes a vertical drag
  EXPECT_EQ(slides.size(), 2u);
}

// A view that handles touches itself, as a player's overlay does, and sees every hit test.
class Overlay : public ui::View {
public:
  using ui::View::View;
  std::vector<std::string> log;
  std::shared_ptr<ui::View> hitTest(Point point) override {
    auto hit = ui::View::hitTest(point);
    if (hit && hit.get() != this) log.emplace_back("hit a subview");
    return hit;
  }
  void touchesBegan(const ui::Touch& t) override { log.push_back("began " + std::to_string(t.tapCount)); }
  void touchesMoved(const ui::Touch& t) override { log.push_back("moved to " + ui::toString(t.locationInView(this))); }
  void touchesEnded(const ui::Touch& t) override {
    log.push_back("ended " + std::to_string(t.tapCount) + " at " + ui::toString(t.locationInView(this)));
  }
  void touchesCancelled(const ui::Touch&) override { log.emplace_back("cancelled"); }
};

class TouchedController : public ui::ViewController {
public:
  std::vector<std::string> log;
  void touchesEnded(const ui::Touch& t) override { log.push_back("controller ended " + std::to_string(t.tapCount)); }
};

TEST_F(TouchTest, ViewsGetTouchEventsThatPassUpTheResponderChain) {
  auto window = zarn::test::showOnScreen();
  auto overlay = std::make_shared<Overlay>(Rect(0, 100, 320, 200));
  window->addSubview(overlay);
  auto plain = ui::View::create(Rect(0, 0, 100, 100));
  overlay->addSubview(plain);
  auto button = ui::Button::create(Rect(200, 0, 100, 40));
  overlay->addSubview(button);

  // A double tap: each tap with its count; a plain subview passes them up to the overlay.
  ui::tapAtScreenPoint({50, 150}, 2);
  EXPECT_EQ(overlay->log, (std::vector<std::string>{"hit a subview", "began 1", "ended 1 at {50, 50}", "began 2",
                                                    "ended 2 at {50, 50}"}));
  // A control keeps its touches.
  overlay->log.clear();
  EXPECT_TRUE(button->tap());
  EXPECT_EQ(overlay->log, (std::vector<std::string>{"hit a subview"}));

  // A drag, and a drag that a recognizer takes away.
  overlay->log.clear();
  auto drag = ui::Drag::touchDown({10, 290});
  drag->moveBy({5, 0}, {});
  drag->lift({});
  auto pan = std::make_shared<ui::PanGestureRecognizer>();
  overlay->addGestureRecognizer(pan);
  drag = ui::Drag::touchDown({10, 290});
  drag->moveBy({5, 0}, {});
  drag->lift({});
  EXPECT_EQ(overlay->log, (std::vector<std::string>{"began 1", "moved to {15, 190}", "ended 1 at {15, 190}", "began 1",
                                                    "cancelled"}));

  // A controller's view that does not handle touches passes them to its controller.
  auto controller = std::make_shared<TouchedController>();
  controller->view()->setFrame(Rect(0, 320, 320, 100));
  window->addSubview(controller->view());
  ui::tapAtScreenPoint({20, 340});
  EXPECT_EQ(controller->log, (std::vector<std::string>{"controller ended 1"}));
}

TEST_F(TouchTest, MovementReadsInEachViewsCoordinatesAndSwipesAndPressesRecognise) {
  auto window = zarn::test::showOnScreen();
  auto turned = ui::View::create(Rect(60, 140, 200, 200));
  turned->setTransform(ui::AffineTransform::makeRotation(M_PI / 2));
  window->addSubview(turned);
  Point inWindow, inTurned, velocityInTurned;
  auto pan = std::make_shared<ui::PanGestureRecognizer>([&](ui::GestureRecognizer& g) {
    auto& p = static_cast<ui::PanGestureRecognizer&>(g);
    inWindow = p.translationInView(nullptr);
    inTurned = p.translationInView(turned.get());
    velocityInTurned = p.velocityInView(turned.get());
  });
  turned->addGestureRecognizer(pan);
  EXPECT_TRUE(pan->begin({100, 100}, {30, 0}, {300, 0}));
  // A quarter turn: the view's x axis points down the window.
  EXPECT_EQ(inTurned, (Point{30, 0}));
  EXPECT_EQ(inWindow, (Point{0, 30}));
  EXPECT_EQ(velocityInTurned, (Point{300, 0}));
  pan->setTranslation({0, 0}, turned.get());
  EXPECT_EQ(pan->translationInView(nullptr), (Point{0, 0}));
  pan->end({0, 0});

  auto swipe = std::make_shared<ui::SwipeGestureRecognizer>();
  swipe->setDirection(ui::SwipeDirectionLeft);
  int swipes = 0;
  swipe->addTarget(nullptr, [&](ui::GestureRecognizer&) { ++swipes; });
  window->addGestureRecognizer(swipe);
  auto drag = ui::Drag::touchDown({20, 20});
  drag->moveBy({-10, 0}, {-300, 0});  // too short yet
  EXPECT_EQ(swipes, 0);
  drag->moveBy({-40, 2}, {-300, 0});
  drag->lift({});
  EXPECT_EQ(swipes, 1);
  drag = ui::Drag::touchDown({20, 20});
  drag->moveBy({40, 0}, {300, 0});  // the wrong way
  drag->lift({});
  EXPECT_EQ(swipes, 1);

  auto press = std::make_shared<ui::LongPressGestureRecognizer>();
  std::vector<State> states;
  press->addTarget(nullptr, [&](ui::GestureRecognizer& g) { states.push_back(g.state()); });
  window->addGestureRecognizer(press);
  EXPECT_FALSE(press->press({20, 20}, 0.2));
  EXPECT_TRUE(press->press({20, 20}, 0.6));
  EXPECT_EQ(states, (std::vector<State>{State::Began, State::Ended}));
}

TEST_F(TouchTest, APinchReachesTheRecognizersWhereItIsCentredWithItsScaleAndLiftingVelocity) {
  auto window = zarn::test::showOnScreen();
  auto picture = ui::View::create(Rect(10, 50, 300, 169));
  window->addSubview(picture);
  std::vector<std::pair<State, double>> seen;
  auto pinch = std::make_shared<ui::PinchGestureRecognizer>([&](ui::GestureRecognizer& g) {
    auto& p = static_cast<ui::PinchGestureRecognizer&>(g);
    seen.emplace_back(p.state(), p.state() == State::Ended ? p.velocity() : p.scale());
  });
  picture->addGestureRecognizer(pinch);

  EXPECT_TRUE(pinch->pinch({150, 80}, 2.0, 3.5));
  EXPECT_EQ(seen,
            (std::vector<std::pair<State, double>>{{State::Began, 1.0}, {State::Changed, 2.0}, {State::Ended, 3.5}}));
  EXPECT_EQ(pinch->state(), State::Possible);

  // Outside the view, or on a view a finger cannot reach, nothing recognises it.
  seen.clear();
  EXPECT_TRUE(ui::pinchAtScreenPoint({5, 5}, 0.5, -2).recognized.empty());
  picture->setUserInteractionEnabled(false);
  EXPECT_FALSE(pinch->pinch({150, 80}, 0.5, -2));
  EXPECT_TRUE(seen.empty());
}

}  // namespace

}  // namespace touch_test
