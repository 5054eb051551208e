#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Singleton.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Popover.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/Touch.h"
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

// Records the search's steps; its results are the names that contain the text.
class Finder : public SearchLog,
               public ui::SearchDisplayDelegate,
               public ui::TableViewDataSource,
               public ui::TableViewDelegate {
public:
  std::vector<std::string> names = {"Ana", "Bea", "Dana", "Cory"};
  std::vector<std::string> found;
  void searchBarTextDidEndEditing(ui::SearchBar&) override { events.emplace_back("ended"); }
  void searchDisplayControllerWillBeginSearch(ui::SearchDisplayController&) override {
    events.emplace_back("will begin search");
  }
  void searchDisplayControllerDidBeginSearch(ui::SearchDisplayController&) override {
    events.emplace_back("did begin search");
  }
  void searchDisplayControllerWillEndSearch(ui::SearchDisplayController&) override {
    events.emplace_back("will end search");
  }
  void searchDisplayControllerDidEndSearch(ui::SearchDisplayController&) override {
    events.emplace_back("did end search");
  }
  void searchDisplayControllerDidShowSearchResultsTableView(ui::SearchDisplayController&, ui::TableView&) override {
    events.emplace_back("results shown");
  }
  void searchDisplayControllerDidHideSearchResultsTableView(ui::SearchDisplayController&, ui::TableView&) override {
    events.emplace_back("results hidden");
  }
  bool searchDisplayControllerShouldReloadTableForSearchString(ui::SearchDisplayController&,
                                                               const std::string& text) override {
    found.clear();
    for (const auto& name : names) {
      if (name.find(text) != std::string::npos) found.push_back(name);
    }
    return true;
  }
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(found.size()); }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                    const ui::IndexPath& path) override {
    auto cell = ui::TableViewCell::create();
    cell->textLabel()->setText(found[static_cast<std::size_t>(path.row)]);
    return cell;
  }
};

TEST_F(BarsTest, SearchDisplayControllerShowsResultsWhileTheBarHoldsText) {
  auto contents = std::make_shared<ui::ViewController>();
  auto navigation = ui::NavigationController::create(contents);
  auto window = zarn::test::showOnScreen();
  window->setRootViewController(navigation);
  auto bar = ui::SearchBar::create(Rect(0, 0, 320, 44));
  contents->view()->addSubview(bar);
  auto finder = std::make_shared<Finder>();
  bar->setDelegate(finder);
  auto display = ui::SearchDisplayController::create(bar, contents);
  display->setDelegate(finder);
  display->setSearchResultsDataSource(finder);
  display->setSearchResultsDelegate(finder);
  // Editing begins the search: the contents dim below the bar, the navigation bar makes room.
  EXPECT_TRUE(bar->tapField());
  EXPECT_TRUE(display->isActive());
  EXPECT_TRUE(bar->showsCancelButton());
  EXPECT_TRUE(navigation->isNavigationBarHidden());
  const Rect below = Rect(0, 44, 320, 460 - 44);  // the contents grew under the hidden navigation bar
  EXPECT_EQ(contents->view()->bounds().height(), 460);
  ASSERT_TRUE(display->dimmingView());
  EXPECT_EQ(display->dimmingView()->frame(), below);
  EXPECT_FALSE(display->isShowingSearchResults());

  // Text brings the results table over the contents; no text takes it away.
  EXPECT_TRUE(bar->typeText("a"));
  auto results = display->searchResultsTableView();
  EXPECT_TRUE(display->isShowingSearchResults());
  EXPECT_EQ(results->frame(), below);
  EXPECT_EQ(results->numberOfRowsInSection(0), 3);
  EXPECT_TRUE(bar->typeText("n"));
  ASSERT_EQ(results->visibleCells().size(), 1u);
  EXPECT_EQ(results->visibleCells()[0]->textLabel()->text(), "Dana");
  bar->searchField()->deleteBackward();
  bar->searchField()->deleteBackward();
  EXPECT_FALSE(display->isShowingSearchResults());

  // A tap on the dimmed contents ends the search.
  EXPECT_TRUE(ui::tapAtScreenPoint(ui::screenPointOf(*display->dimmingView(), {160, 100})).touchedView);
  EXPECT_FALSE(display->isActive());
  EXPECT_FALSE(bar->isFirstResponder());
  EXPECT_FALSE(bar->showsCancelButton());
  EXPECT_FALSE(navigation->isNavigationBarHidden());
  EXPECT_EQ(finder->events, (std::vector<std::string>{"should begin", "began", "will begin search", "did begin search",
                                                      "text a", "results shown", "text an", "text a", "text ",
                                                      "results hidden", "will end search", "ended", "did end search"}));

  // The cancel button: the bar's delegate hears it, then the text goes and the search ends.
  finder->events.clear();
  EXPECT_TRUE(bar->tapField());
  EXPECT_TRUE(bar->typeText("Bea"));
  EXPECT_TRUE(bar->tapCancelButton());
  EXPECT_EQ(bar->text(), "");
  EXPECT_FALSE(display->isActive());
  EXPECT_EQ(results->superview(), nullptr);
  EXPECT_EQ(finder->events, (std::vector<std::string>{"should begin", "began", "will begin search", "did begin search",
                                                      "text Bea", "results shown", "cancel", "will end search",
                                                      "results hidden", "ended", "did end search"}));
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

// The navigation bar's order hook is process-wide: the reset between tests takes it away, so one
// test's hook never runs in the next.
TEST_F(BarsTest, TheSubviewOrderHookGoesWithTheResetBetweenTests) {
  int runs = 0;
  ui::NavigationBar::setSubviewOrderHook([&](ui::NavigationBar&) { ++runs; });
  auto bar = std::make_shared<ui::NavigationBar>(Rect(0, 0, 320, 44));
  bar->addSubview(ui::View::create());
  EXPECT_EQ(runs, 1);

  ns::resetAllSingletons();  // what the test environment does after every test
  bar->addSubview(ui::View::create());
  EXPECT_EQ(runs, 1);
}

}  // namespace
