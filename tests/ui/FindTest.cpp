#include "platform/ui/Find.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Touch.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ui::Rect;

class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
  static constexpr int kSubtitleTag = 31;
  std::vector<std::string> selected;
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 3; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
    cell->textLabel()->setText(path.row == 1 ? "Videos" : "Row " + std::to_string(path.row));
    if (path.row == 2 && !cell->contentView()->viewWithTag(kSubtitleTag)) {
      auto subtitle = ui::Label::create(Rect(10, 24, 200, 16));
      subtitle->setTag(kSubtitleTag);
      subtitle->setText("by Artist");
      cell->contentView()->addSubview(subtitle);
    }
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

TEST_F(FindTest, FindsARowByAnyTextItsCellShowsAndAFieldByItsPlaceholder) {
  auto rows = std::make_shared<Rows>();
  auto table = ui::TableView::create(Rect(0, 200, 320, 280));
  table->setDataSource(rows);
  table->setDelegate(rows);
  screen->addSubview(table);
  auto field = ui::TextField::create(Rect(0, 0, 320, 31));
  field->setPlaceholder("Search");
  screen->addSubview(field);

  const auto byArtist = ui::touchablesShowing("by Artist");
  ASSERT_EQ(descriptions(byArtist), (std::vector<std::string>{"row 0.2 \"Row 2\""}));
  EXPECT_TRUE(byArtist.front().tap());
  EXPECT_EQ(rows->selected, (std::vector<std::string>{ui::toString(ui::IndexPath::forRow(2, 0))}));

  const auto search = ui::touchablesShowing("Search");
  ASSERT_EQ(descriptions(search), (std::vector<std::string>{"field \"Search\""}));
  EXPECT_TRUE(search.front().tap());
  EXPECT_TRUE(field->isFirstResponder()) << "a tap on a field starts editing it";
}

TEST_F(FindTest, AnUntitledButtonIsFoundByTheLabelATouchReachesItThrough) {
  // A menu row drawn as a label with an untitled button laid over it.
  auto label = ui::Label::create(Rect(15, 11, 110, 22));
  label->setText("Playlists");
  screen->addSubview(label);
  addButton("", Rect(0, 0, 260, 44), 4);
  // A label no touch reaches a control through names nothing.
  auto caption = ui::Label::create(Rect(15, 300, 110, 22));
  caption->setText("Caption");
  screen->addSubview(caption);

  const auto found = ui::touchablesShowing("Playlists");
  ASSERT_EQ(descriptions(found), (std::vector<std::string>{"control \"Playlists\" (tag 4)"}));
  EXPECT_TRUE(found.front().tap());
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(ui::touchablesShowing("Caption").empty());
}

TEST_F(FindTest, ByTagAnyViewOnShowIsFoundAndTappedWhereItShows) {
  struct TouchRecorder : ui::View {
    using ui::View::View;
    int ended = 0;
    void touchesEnded(const ui::Touch&) override { ++ended; }
  };
  auto overlay = std::make_shared<TouchRecorder>(Rect(0, 0, 320, 480));
  overlay->setTag(12);
  screen->addSubview(overlay);
  auto hidden = ui::View::create(Rect(0, 0, 10, 10));
  hidden->setTag(13);
  hidden->setHidden(true);
  screen->addSubview(hidden);

  const auto found = ui::touchablesTagged(12);
  ASSERT_EQ(descriptions(found), (std::vector<std::string>{"view (tag 12)"}));
  EXPECT_TRUE(found.front().tap());
  EXPECT_EQ(overlay->ended, 1);
  EXPECT_TRUE(ui::touchablesTagged(13).empty());
}

}  // namespace
