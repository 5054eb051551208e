// What a person reaches where it half hides: a row half under buttons laid over its list, a bar
// above a list's first row, the header of a panel that takes every touch on its body; and a tap
// that finds nothing leaves the lists where they were.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Touch.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace half_hidden_test {

using ui::Rect;

// A 40-row list whose rows read "Show 0" to "Show 39"; it serves the fixture's table as both data
// source and delegate and records each row the table reports selected.
class Schedule : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
  // Row numbers in the order the table reported them; tests compare the whole vector, so a second
  // report of one tap would show up as an extra entry.
  std::vector<int> selected;
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 40; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override {
    // Reuses a cell under the "show" identifier and makes one only when none is free; the text is
    // set on both paths, so a reused cell never keeps its old row's text.
    auto cell = table.dequeueReusableCellWithIdentifier("show");
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "show");
    cell->textLabel()->setText("Show " + std::to_string(path.row));
    return cell;
  }
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
    selected.push_back(path.row);
  }
};

// A 320 x 480 screen on show with a full-screen table of 44-point rows, so at offset zero row n
// spans 44n to 44n + 44.
class HalfHiddenTest : public zarn::test::EnvironmentTest {
protected:
  std::shared_ptr<ui::View> screen = ui::View::create(Rect(0, 0, 320, 480));
  // Members are built in declaration order, so screen already exists when it is put on show here.
  std::shared_ptr<ui::Window> window = zarn::test::showOnScreen(screen);
  std::shared_ptr<Schedule> schedule = std::make_shared<Schedule>();
  std::shared_ptr<ui::TableView> table = ui::TableView::create(Rect(0, 0, 320, 480));
  // Counts touch-up-inside on any button that button() made.
  int taps = 0;

  HalfHiddenTest() {
    table->setRowHeight(44);
    table->setDataSource(schedule);
    table->setDelegate(schedule);
    screen->addSubview(table);
  }

  // Makes a custom button whose touch-up-inside adds one to taps; the caller places it in a view.
  std::shared_ptr<ui::Button> button(const std::string& title, Rect frame) {
    auto made = ui::Button::buttonWithType(ui::ButtonType::Custom);
    made->setFrame(frame);
    made->setTitle(title);
    made->addTarget(
        this, [this](ui::Control&) { ++taps; }, ui::ControlEventTouchUpInside);
    return made;
  }
};

TEST_F(HalfHiddenTest, ARowHalfUnderOverlaidButtonsIsTappedWhereItShowsAndNotTakenForThem) {
  // The buttons cover the lower half of row 2 (88 to 132), its text's centre included.
  screen->addSubview(button("Watch Later", Rect(0, 100, 320, 60)));

  // Whatever is offered for "Show 2" must be the row, never the button over it; an empty result
  // passes this loop, so the tap below checks that the row is reached at all.
  for (const auto& t : ui::touchablesShowing("Show 2")) EXPECT_EQ(t.description(), "row 0.2 \"Show 2\"");
  // Only 88 to 100 of the row shows above the button's top at 100, so the tap has to land there
  // rather than at the text's centre.
  const auto tapped = ui::tapShowing("Show 2");

  ASSERT_TRUE(tapped) << tapped.said;
  EXPECT_EQ(tapped.said, "tapped row 0.2 \"Show 2\"");
  EXPECT_EQ(schedule->selected, std::vector<int>{2});
  // No tap reached the button, so the touch went to the row.
  EXPECT_EQ(taps, 0);
}

TEST_F(HalfHiddenTest, AFailedTapLeavesTheListWhereItWas) {
  struct Case {
    const char* text;
    ui::TapChoice choice;
    const char* said;
  };
  const Case cases[] = {
      {"Show 99", {}, "error: nothing that can be touched shows Show 99"},
      {"Show 5", {0, "Show 6"}, "error: nothing that can be touched shows Show 5 in a row showing \"Show 6\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case starts from the same offset, with row 6 (264 to 308) straddling the top, so the
    // check below shows that any scrolling done while searching was undone.
    table->setContentOffset({0, 300});
    const auto failed = ui::tapShowing(c.text, c.choice);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.said, c.said) << "the list was looked through and put back";
    EXPECT_EQ(table->contentOffset(), (ui::Point{0, 300}));
  }
  // One that succeeds keeps the scroll that brought its row into reach.
  const auto tapped = ui::tapShowing("Show 39");
  ASSERT_TRUE(tapped) << tapped.said;
  // Row 39 spans 1716 to 1760, far below a 480-point view at offset 300, so the list had to scroll
  // down and stays there.
  EXPECT_GT(table->contentOffset().y, 300);
  EXPECT_EQ(schedule->selected, std::vector<int>{39});
}

TEST_F(HalfHiddenTest, ABarAboveTheFirstRowIsPulledIntoReachNoFurtherThanItTakes) {
  table->setContentOffset({0, 500});
  // At y -40 in the table's own coordinates the bar lies above row 0, out of view while the table
  // is scrolled to 500.
  auto sort = button("Most Viewed Today", Rect(10, -40, 150, 36));
  table->addSubview(sort);

  const auto tapped = ui::tapShowing("Most Viewed Today");

  ASSERT_TRUE(tapped) << tapped.said;
  // The report shows the list scrolled only to -40, the bar's top edge.
  EXPECT_NE(tapped.said.find("scrolled ui::TableView from 0 500 to 0 -40"), std::string::npos) << tapped.said;
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(table->contentOffset().y, -40) << "pulled just past the bar";
  env.fastForwardBy(std::chrono::seconds(3));
  // Three seconds later the list has gone back from -40 to its top at 0.
  EXPECT_EQ(table->contentOffset().y, 0) << "let go, the list settles at its top";
}

// A panel that takes every touch on its body, over the list it opens (a map callout), under a
// header of its own.
class Callout : public ui::View, public ui::TableViewDataSource {
public:
  explicit Callout(Rect frame) : ui::View(frame) {}
  int opened = 0;
  // The panel takes any hit above its bottom 15 points; below that line, 143 to 158 in this
  // 158-high panel, the subview hit keeps the touch, and a miss stays null.
  std::shared_ptr<ui::View> hitTest(ui::Point point) override {
    auto hit = ui::View::hitTest(point);
    return hit && point.y < bounds().height() - 15 ? shared_from_this() : hit;
  }
  // Counts touches delivered to the panel itself, which is how the test sees the header tap land
  // here.
  void touchesBegan(const ui::Touch&) override { ++opened; }
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 2; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    // A fresh cell for each row, both reading "Harbour Lights"; this list is never scrolled or
    // tapped.
    auto cell = ui::TableViewCell::create();
    cell->textLabel()->setText("Harbour Lights");
    return cell;
  }
};

TEST_F(HalfHiddenTest, TheHeaderOfAPanelThatTakesEveryTouchIsTappedByItsText) {
  auto callout = std::make_shared<Callout>(Rect(20, 100, 271, 158));
  auto header = ui::Label::create(Rect(15, 5, 320, 20));
  header->setText("Popular Here");
  callout->addSubview(header);
  auto list = ui::TableView::create(Rect(15, 27, 250, 102));
  // The panel serves as its own list's data source.
  list->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(callout));
  callout->addSubview(list);
  screen->addSubview(callout);

  const auto tapped = ui::tapShowing("Popular Here");

  ASSERT_TRUE(tapped) << tapped.said;
  // Reported as a plain text because the touch goes to the panel, not to a control or a row.
  EXPECT_EQ(tapped.said, "tapped text \"Popular Here\"");
  EXPECT_EQ(callout->opened, 1);
  // The same header on a panel that hands its touches to its list is only a text.
  auto plain = ui::View::create(Rect(20, 300, 271, 158));
  auto caption = ui::Label::create(Rect(15, 5, 200, 20));
  caption->setText("Trending Here");
  plain->addSubview(caption);
  plain->addSubview(ui::TableView::create(Rect(15, 27, 250, 102)));
  screen->addSubview(plain);
  // The plain view keeps the default hit test, so nothing that acts reaches the caption on it.
  EXPECT_TRUE(ui::touchablesShowing("Trending Here").empty());
}

// A strip of tiles scrolling sideways, each a start time and a title under a clear button of its
// own, on a screen that turns.
class Strip : public ui::ViewController {
public:
  // Tile numbers in the order their buttons fired.
  std::vector<int> chosen;
  unsigned supportedInterfaceOrientations() override { return ui::InterfaceOrientationMaskAllButUpsideDown; }
  void viewDidLoad() override {
    // As wide as the view at load and stretched with it, so a turn widens the strip without moving
    // its content.
    auto scroll = ui::ScrollView::create(Rect(0, 100, view()->bounds().width(), 120));
    scroll->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    scroll->setContentSize({1200, 120});
    view()->addSubview(scroll);
    for (int i = 0; i < 4; ++i) {
      // Tiles start 300 apart, at x 25, 325, 625 and 925 in 1200 points of content.
      const double x = 25 + 300.0 * i;
      auto start = ui::Label::create(Rect(x, 10, 63, 17));
      start->setText(std::to_string(i + 1) + ":00PM");
      scroll->addSubview(start);
      auto title = ui::Label::create(Rect(x, 30, 186, 33));
      title->setText("Show " + std::to_string(i));
      scroll->addSubview(title);
      auto choose = ui::Button::buttonWithType(ui::ButtonType::Custom);
      // The clear button (x to x + 214, 10 to 82) covers both the start time (ending at x + 63,
      // 27) and the title (ending at x + 186, 63); added after them, it lies on top.
      choose->setFrame(Rect(x, 10, 214, 72));
      // i is captured by value, so each button records its own tile.
      choose->addTarget(
          this, [this, i](ui::Control&) { chosen.push_back(i); }, ui::ControlEventTouchUpInside);
      scroll->addSubview(choose);
    }
  }
};

TEST_F(HalfHiddenTest, ATileScrolledAwayAnswersToTheTextsItLiesOverOnATurnedScreen) {
  auto strip = std::make_shared<Strip>();
  auto shown = zarn::test::showControllerOnScreen(strip);
  ASSERT_TRUE(ui::ApplicationLifecycle::rotateInterfaceTo(ui::InterfaceOrientation::LandscapeRight));

  // Each text maps to the tile whose button lies over it: "2:00PM" is tile 1's start time (i + 1 =
  // 2), and tile 3 at x 925 lies past a 480-wide turned screen, so it has to be scrolled to.
  for (const auto& [text, tile] : {std::pair{"Show 3", 3}, std::pair{"2:00PM", 1}, std::pair{"Show 0", 0}}) {
    SCOPED_TRACE(text);
    const auto tapped = ui::tapShowing(text);
    ASSERT_TRUE(tapped) << tapped.said;
    ASSERT_FALSE(strip->chosen.empty());
    EXPECT_EQ(strip->chosen.back(), tile);
  }
  // Three taps made exactly three choices.
  EXPECT_EQ(strip->chosen.size(), 3u);
}

}  // namespace half_hidden_test
