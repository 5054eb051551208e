#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/AlertView.h"
#include "platform/ui/Popover.h"
#include "platform/ui/SearchBar.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ui::Rect;

class BarsTest : public zarn::test::EnvironmentTest {};

class SearchLog : public ui::SearchBarDelegate {
public:
  std::vector<std::string> events;
  bool allowEditing = true;
  bool searchBarShouldBeginEditing(ui::SearchBar&) override {
    events.emplace_back("should begin");
    return allowEditing;
  }
  void searchBarTextDidBeginEditing(ui::SearchBar&) override { events.emplace_back("began"); }
  void searchBarTextDidChange(ui::SearchBar&, const std::string& text) override { events.push_back("text " + text); }
  void searchBarSearchButtonClicked(ui::SearchBar& bar) override { events.push_back("search " + bar.text()); }
  void searchBarCancelButtonClicked(ui::SearchBar&) override { events.emplace_back("cancel"); }
  void searchBarSelectedScopeButtonIndexDidChange(ui::SearchBar&, int index) override {
    events.push_back("scope " + std::to_string(index));
  }
};

TEST_F(BarsTest, SearchBarTellsItsDelegateWhatAPersonDoes) {
  auto bar = ui::SearchBar::create();
  auto log = std::make_shared<SearchLog>();
  bar->setDelegate(log);
  bar->setPlaceholder("Search artists");
  bar->setScopeButtonTitles({"All", "Videos"});
  EXPECT_FALSE(bar->tapField());  // in no window
  auto window = zarn::test::showOnScreen(bar);
  log->allowEditing = false;
  EXPECT_FALSE(bar->tapField());
  log->allowEditing = true;
  EXPECT_TRUE(bar->tapField());
  EXPECT_TRUE(bar->typeText("zz"));
  bar->setText("top");  // by program: nothing told
  EXPECT_TRUE(bar->pressSearchButton());
  EXPECT_FALSE(bar->tapCancelButton());  // not shown
  bar->setShowsCancelButton(true);
  EXPECT_TRUE(bar->tapCancelButton());
  EXPECT_FALSE(bar->tapScopeButton(1));  // no scope bar shown
  bar->setShowsScopeBar(true);
  EXPECT_TRUE(bar->tapScopeButton(1));
  EXPECT_EQ(log->events, (std::vector<std::string>{"should begin", "should begin", "began", "text zz", "search top",
                                                   "cancel", "scope 1"}));
  EXPECT_EQ(bar->searchField()->placeholder(), "Search artists");
}

class PopoverLog : public ui::PopoverControllerDelegate {
public:
  bool allow = true;
  int dismissed = 0;
  bool popoverControllerShouldDismissPopover(ui::PopoverController&) override { return allow; }
  void popoverControllerDidDismissPopover(ui::PopoverController&) override { ++dismissed; }
};

TEST_F(BarsTest, PopoverLivesWhileShownAndATapOutsideAsksBeforeClosing) {
  auto window = zarn::test::showOnScreen();
  auto content = std::make_shared<ui::ViewController>();
  auto log = std::make_shared<PopoverLog>();
  {
    auto popover = ui::PopoverController::create(content);
    popover->setDelegate(log);
    popover->setPopoverContentSize({210, 175});
    popover->presentPopoverFromRect(Rect(10, 44, 80, 30), window, ui::PopoverArrowDirectionUp, false);
  }
  auto shown = ui::PopoverController::visiblePopovers();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(content->appearanceState(), ui::AppearanceState::Appeared);
  EXPECT_EQ(content->view()->frame(), Rect(0, 0, 210, 175));
  EXPECT_EQ(shown[0]->presentedFromRect(), Rect(10, 44, 80, 30));
  log->allow = false;
  EXPECT_FALSE(shown[0]->tapOutside());
  log->allow = true;
  EXPECT_TRUE(shown[0]->tapOutside());
  EXPECT_EQ(log->dismissed, 1);
  EXPECT_EQ(content->appearanceState(), ui::AppearanceState::Disappeared);
  EXPECT_TRUE(ui::PopoverController::visiblePopovers().empty());

  // An action sheet shown from a rectangle keeps it while shown.
  auto sheet = ui::ActionSheet::create("Share", {}, std::string("Cancel"), std::nullopt, {"Mail"});
  sheet->showFromRect(Rect(200, 10, 40, 30), window, true);
  EXPECT_EQ(sheet->shownFromRect(), Rect(200, 10, 40, 30));
  sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
  EXPECT_FALSE(sheet->shownFromRect().has_value());
}

}  // namespace
