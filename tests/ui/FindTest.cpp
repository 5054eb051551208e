#include "platform/ui/Find.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ui::Rect;

class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
  std::vector<std::string> selected;
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 3; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
    cell->textLabel()->setText(path.row == 1 ? "Videos" : "Row " + std::to_string(path.row));
    return cell;
  }
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
    selected.push_back(ui::toString(path));
  }
};

class FindTest : public zarn::test::EnvironmentTest {
protected:
  std::shared_ptr<ui::View> screen = ui::View::create(Rect(0, 0, 320, 480));
  std::shared_ptr<ui::Window> window = zarn::test::showOnScreen(screen);
  int taps = 0;

  std::shared_ptr<ui::Button> addButton(const std::string& title, Rect frame, int tag = 0) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title);
    button->setTag(tag);
    button->addTarget(
        nullptr, [this](ui::Control&) { ++taps; }, ui::ControlEventTouchUpInside);
    screen->addSubview(button);
    return button;
  }
  static std::vector<std::string> descriptions(const std::vector<ui::Touchable>& found) {
    std::vector<std::string> out;
    for (const auto& t : found) out.push_back(t.description());
    return out;
  }
};

TEST_F(FindTest, FindsWhatAFingerReachesByTextOrTag) {
  addButton("Next", Rect(0, 0, 100, 44), 7);
  addButton("Hidden", Rect(0, 50, 100, 44))->setHidden(true);
  addButton("Covered", Rect(0, 100, 100, 44));
  auto cover = ui::View::create(Rect(0, 100, 320, 60));  // over "Covered"
  screen->addSubview(cover);
  auto rows = std::make_shared<Rows>();
  auto table = ui::TableView::create(Rect(0, 200, 320, 280));
  table->setDataSource(rows);
  table->setDelegate(rows);
  screen->addSubview(table);

  EXPECT_EQ(descriptions(ui::touchablesShowing("Next")), (std::vector<std::string>{"button \"Next\""}));
  EXPECT_TRUE(ui::touchablesShowing("Hidden").empty());
  EXPECT_TRUE(ui::touchablesShowing("Covered").empty());
  ASSERT_EQ(ui::touchablesTagged(7).size(), 1u);

  ui::touchablesTagged(7).front().tap();
  EXPECT_EQ(taps, 1);
  const auto videos = ui::touchablesShowing("Videos");
  ASSERT_EQ(descriptions(videos), (std::vector<std::string>{"row 0.1 \"Videos\""}));
  EXPECT_TRUE(videos.front().tap());
  EXPECT_EQ(rows->selected, (std::vector<std::string>{ui::toString(ui::IndexPath::forRow(1, 0))}));
  EXPECT_EQ(ui::tablesOnScreen(), (std::vector<std::shared_ptr<ui::TableView>>{table}));
}

TEST_F(FindTest, WhileAnAlertIsUpOnlyItsButtonsCanBeTouched) {
  addButton("OK", Rect(0, 0, 100, 44));
  auto alert = ui::AlertView::create("Title", "Message", {}, "Cancel", {"OK"});
  alert->show();

  EXPECT_EQ(descriptions(ui::touchablesOnScreen()),
            (std::vector<std::string>{"alert button 0 \"Cancel\"", "alert button 1 \"OK\""}));
  ASSERT_TRUE(ui::touchablesShowing("OK").front().tap());
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(descriptions(ui::touchablesShowing("OK")), (std::vector<std::string>{"button \"OK\""}));
}

}  // namespace
