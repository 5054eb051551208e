#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Singleton.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Describe.h"
#include "platform/ui/Find.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Popover.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/TableView.h"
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
  EXPECT_FALSE(ui::tapShowing("Cancel"));  // not shown
  bar->setShowsCancelButton(true);
  EXPECT_LT(bar->searchField()->frame().maxX(), bar->cancelButton()->frame().minX());
  EXPECT_TRUE(ui::tapShowing("Cancel"));  // a button of the bar, touched by its text
  EXPECT_FALSE(bar->tapScopeButton(1));   // no scope bar shown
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
  // The keyboard (216 points up from the screen's bottom) covers the table's lower part: its rows
  // can be scrolled above it.
  EXPECT_EQ(results->contentInset().bottom, 216);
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
  EXPECT_TRUE(navigation->isNavigationBarHidden());
  EXPECT_TRUE(ui::tapShowing("Cancel"));
  EXPECT_EQ(bar->text(), "");
  EXPECT_FALSE(display->isActive());
  EXPECT_FALSE(navigation->isNavigationBarHidden());  // the way back returns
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

// A button that counts the taps that reach it.
std::shared_ptr<ui::Button> countingButton(const std::string& title, Rect frame, int& taps) {
  auto button = ui::Button::create(frame);
  button->setTitle(title);
  button->addTarget(
      nullptr, [&taps](ui::Control&) { ++taps; }, ui::ControlEventTouchUpInside);
  return button;
}

// One row, "Pick me", that notes its selection.
class OneRow : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
  int selected = 0;
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 1; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    auto cell = ui::TableViewCell::create();
    cell->textLabel()->setText("Pick me");
    return cell;
  }
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { ++selected; }
};

TEST_F(BarsTest, PopoverLivesWhileShownAndATapOutsideAsksBeforeClosing) {
  auto window = zarn::test::showOnScreen();
  int behindTaps = 0, insideTaps = 0;
  window->addSubview(countingButton("Behind", Rect(0, 300, 320, 100), behindTaps));
  auto content = std::make_shared<ui::ViewController>();
  content->view()->addSubview(countingButton("Inside", Rect(10, 10, 100, 40), insideTaps));
  auto rows = std::make_shared<OneRow>();
  auto table = ui::TableView::create(Rect(0, 60, 210, 100));
  table->setDataSource(rows);
  table->setDelegate(rows);
  content->view()->addSubview(table);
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
  // Below what it points at, kept 5 points inside the screen; in a window above the key window,
  // described with the others.
  EXPECT_EQ(shown[0]->popoverFrame(), Rect(5, 74, 210, 175));
  ASSERT_TRUE(shown[0]->popoverWindow());
  EXPECT_EQ(ui::windowsFromTheTop().front(), shown[0]->popoverWindow());
  EXPECT_TRUE(window->isKeyWindow());
  EXPECT_NE(ui::describeWindows().find("\"Inside\""), std::string::npos);

  // Its content takes a person's touches.
  const auto inside = ui::touchablesShowing("Inside");
  ASSERT_FALSE(inside.empty());
  EXPECT_TRUE(inside[0].tap());
  EXPECT_EQ(insideTaps, 1);
  // A touch on a row passes up through the popover's window without closing it.
  const auto row = ui::touchablesShowing("Pick me");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_TRUE(row[0].tap());
  EXPECT_EQ(rows->selected, 1);
  EXPECT_TRUE(shown[0]->isPopoverVisible());

  // A touch outside it asks the delegate; it goes no further than the popover either way.
  log->allow = false;
  ui::tapAtScreenPoint({160, 350});
  EXPECT_TRUE(shown[0]->isPopoverVisible());
  log->allow = true;
  ui::tapAtScreenPoint({160, 350});
  EXPECT_FALSE(shown[0]->isPopoverVisible());
  EXPECT_EQ(behindTaps, 0);
  EXPECT_EQ(log->dismissed, 1);
  EXPECT_EQ(content->appearanceState(), ui::AppearanceState::Disappeared);
  EXPECT_TRUE(ui::PopoverController::visiblePopovers().empty());
  EXPECT_EQ(ui::describeWindows().find("\"Inside\""), std::string::npos);
  ui::tapAtScreenPoint({160, 350});
  EXPECT_EQ(behindTaps, 1);

  // An action sheet shown from a rectangle keeps it while shown.
  auto sheet = ui::ActionSheet::create("Share", {}, std::string("Cancel"), std::nullopt, {"Mail"});
  sheet->showFromRect(Rect(200, 10, 40, 30), window, true);
  EXPECT_EQ(sheet->shownFromRect(), Rect(200, 10, 40, 30));
  sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
  EXPECT_FALSE(sheet->shownFromRect().has_value());
}

TEST_F(BarsTest, APopoverPointsFromTheSideItsArrowsAllowAndLetsItsPassthroughViewsBeTouched) {
  auto window = zarn::test::showOnScreen();
  int passthroughTaps = 0;
  auto passthrough = countingButton("Keep", Rect(0, 440, 100, 40), passthroughTaps);
  window->addSubview(passthrough);
  struct Case {
    unsigned arrows;
    Rect from;
    Rect shown;
  };
  for (const Case& c : {Case{ui::PopoverArrowDirectionDown, Rect(100, 400, 40, 30), Rect(20, 200, 200, 200)},
                        Case{ui::PopoverArrowDirectionLeft, Rect(10, 100, 40, 30), Rect(50, 15, 200, 200)},
                        Case{ui::PopoverArrowDirectionRight, Rect(260, 100, 40, 30), Rect(60, 15, 200, 200)},
                        // No room below: any arrow takes the side above.
                        Case{ui::PopoverArrowDirectionAny, Rect(100, 400, 40, 30), Rect(20, 200, 200, 200)}}) {
    SCOPED_TRACE(c.arrows);
    auto popover = ui::PopoverController::create(std::make_shared<ui::ViewController>());
    popover->setPopoverContentSize({200, 200});
    popover->setPassthroughViews({passthrough});
    popover->presentPopoverFromRect(c.from, window, c.arrows, false);
    EXPECT_EQ(popover->popoverFrame(), c.shown);
    const int before = passthroughTaps;
    ui::tapAtScreenPoint({50, 460});
    EXPECT_EQ(passthroughTaps, before + 1);
    EXPECT_TRUE(popover->isPopoverVisible());
    popover->dismissPopoverAnimated(false);
  }
}

// Turned with the interface, the popover keeps pointing at its anchor the right way up; when its
// anchor leaves the window (another screen took the window), it goes too and its delegate hears it.
TEST_F(BarsTest, APopoverFollowsTheInterfaceAndGoesWithItsAnchor) {
  auto root = std::make_shared<ui::ViewController>();
  auto window = zarn::test::showControllerOnScreen(root);
  auto anchor = ui::View::create(Rect(10, 44, 80, 30));
  root->view()->addSubview(anchor);
  auto content = std::make_shared<ui::ViewController>();
  auto log = std::make_shared<PopoverLog>();
  auto popover = ui::PopoverController::create(content);
  popover->setDelegate(log);
  popover->setPopoverContentSize({210, 175});
  popover->presentPopoverFromRect(anchor->bounds(), anchor, ui::PopoverArrowDirectionUp, false);
  // Where the content lies, in the anchor's own coordinates: right under it.
  auto contentUnderAnchor = [&] { return content->view()->convertRectToView(content->view()->bounds(), anchor.get()); };
  EXPECT_EQ(contentUnderAnchor(), Rect(-5, 30, 210, 175));
  for (const auto orientation : {ui::InterfaceOrientation::LandscapeRight, ui::InterfaceOrientation::LandscapeLeft,
                                 ui::InterfaceOrientation::Portrait}) {
    SCOPED_TRACE(static_cast<int>(orientation));
    ASSERT_TRUE(ui::ApplicationLifecycle::rotateInterfaceTo(orientation));
    env.runUntilIdle();
    EXPECT_EQ(popover->popoverFrame().size, (ui::Size{210, 175}));
    EXPECT_EQ(contentUnderAnchor(), Rect(-5, 30, 210, 175));
  }
  EXPECT_EQ(log->dismissed, 0);

  // A full-screen controller takes the window: the root's view, and the anchor in it, leave it.
  root->presentViewController(std::make_shared<ui::ViewController>(), false);
  EXPECT_EQ(anchor->window(), nullptr);
  EXPECT_FALSE(popover->isPopoverVisible());
  EXPECT_TRUE(ui::PopoverController::visiblePopovers().empty());
  EXPECT_EQ(log->dismissed, 1);
  root->dismissViewControllerAnimated(false);

  // A popover pointing from elsewhere stays when an unrelated view goes.
  popover->presentPopoverFromRect(anchor->bounds(), anchor, ui::PopoverArrowDirectionUp, false);
  auto other = ui::View::create(Rect(0, 0, 10, 10));
  root->view()->addSubview(other);
  other->removeFromSuperview();
  EXPECT_TRUE(popover->isPopoverVisible());
  anchor->removeFromSuperview();
  EXPECT_FALSE(popover->isPopoverVisible());
  EXPECT_EQ(log->dismissed, 2);
}

TEST_F(BarsTest, EverySystemItemShowsItsTitleOrPictureAndABarRedrawsAnItemThatChanges) {
  auto window = zarn::test::showOnScreen();
  auto bar = std::make_shared<ui::NavigationBar>(Rect(0, 20, 320, 44));
  window->addSubview(bar);
  auto item = std::make_shared<ui::NavigationItem>("Map");
  bar->setItems(item, nullptr);
  using S = ui::BarButtonSystemItem;
  struct Case {
    S system;
    const char* title;  // what the button reads
    const char* name;   // what a person is told a picture is
  };
  for (const Case& c : {Case{S::Done, "Done", ""}, Case{S::Edit, "Edit", ""}, Case{S::Redo, "Redo", ""},
                        Case{S::Bookmarks, "", "Bookmarks"}, Case{S::Add, "", "Add"}, Case{S::Action, "", "Share"},
                        Case{S::Trash, "", "Delete"}, Case{S::FastForward, "", "Fast Forward"}}) {
    SCOPED_TRACE(static_cast<int>(c.system));
    int presses = 0;
    item->setRightBarButtonItem(
        ui::BarButtonItem::withSystemItem(c.system, nullptr, [&](ui::BarButtonItem&) { ++presses; }));
    bar->refresh();
    auto button = std::dynamic_pointer_cast<ui::Button>(bar->rightItemView());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), c.title);
    EXPECT_EQ(button->currentImage() != nullptr, std::string(c.title).empty());
    EXPECT_GT(button->frame().width(), 0);
    EXPECT_GT(button->frame().height(), 0);
    const auto found = ui::touchablesShowing(std::string(c.title).empty() ? c.name : c.title);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].tap());
    EXPECT_EQ(presses, 1);
  }
  // Spaces show nothing.
  item->setRightBarButtonItem(ui::BarButtonItem::withSystemItem(S::FlexibleSpace, nullptr, {}));
  bar->refresh();
  EXPECT_FALSE(bar->rightItemView());

  // A change of title, picture or enabled state shows at once on the bar.
  auto edit = ui::BarButtonItem::withSystemItem(S::Edit, nullptr, [](ui::BarButtonItem&) {});
  item->setRightBarButtonItem(edit);
  bar->refresh();
  auto button = std::dynamic_pointer_cast<ui::Button>(bar->rightItemView());
  ASSERT_TRUE(button);
  const double editWidth = button->frame().width();
  edit->setTitle("Done, all of it");
  EXPECT_EQ(button->currentTitle(), "Done, all of it");
  bar->layoutIfNeeded();
  EXPECT_GT(button->frame().width(), editWidth);
  EXPECT_EQ(button->frame().maxX(), 315);  // still 5 points from the right edge
  edit->setEnabled(false);
  EXPECT_FALSE(button->isEnabled());
  edit->setEnabled(true);
  EXPECT_TRUE(button->isEnabled());
  edit->setImage(ui::Image::imageWithSize({24, 24}, 2, "pencil"));
  EXPECT_EQ(button->currentImage(), edit->image());
  EXPECT_EQ(button->currentTitle(), "");
  // A picture its maker names is found by that name, as a system item's is.
  EXPECT_TRUE(ui::touchablesShowing("Pencil").empty());
  edit->setAccessibilityLabel("Pencil");
  const auto pencil = ui::touchablesShowing("Pencil");
  ASSERT_EQ(pencil.size(), 1u);
  EXPECT_EQ(pencil[0].description(), "control \"Pencil\" (tag 0)");
}

// The bar keeps its title view clear of its buttons, as the platform's does: moved aside from the
// left one and narrowed before the right one, and its own width again once there is room; an image
// item whose picture the bundle lacks still has a place to be touched.
TEST_F(BarsTest, TheTitleViewKeepsClearOfTheButtonsAndAnItemWithoutItsPictureCanBeTouched) {
  auto window = zarn::test::showOnScreen();
  auto bar = std::make_shared<ui::NavigationBar>(Rect(0, 20, 320, 44));
  window->addSubview(bar);
  auto item = std::make_shared<ui::NavigationItem>();
  auto title = ui::View::create(Rect(0, 0, 300, 30));
  item->setTitleView(title);
  bar->setItems(item, nullptr);
  EXPECT_EQ(title->frame(), Rect(10, 7, 300, 30));  // centred: room enough

  int backs = 0;
  auto back = ui::Button::create(Rect(0, 0, 54, 44));
  back->setAccessibilityLabel("Back");
  back->addTarget(
      nullptr, [&](ui::Control&) { ++backs; }, ui::ControlEventTouchUpInside);
  item->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));
  bar->refresh();
  EXPECT_EQ(title->frame(), Rect(64, 7, 251, 30));
  ASSERT_TRUE(ui::tapShowing("Back"));
  EXPECT_EQ(backs, 1);

  int searches = 0;
  auto search = ui::BarButtonItem::withImage(nullptr, ui::BarButtonItemStyle::Plain, nullptr,
                                             [&](ui::BarButtonItem&) { ++searches; });
  search->setAccessibilityLabel("Search");
  item->setRightBarButtonItem(search);
  bar->refresh();
  EXPECT_EQ(bar->rightItemView()->frame(), Rect(271, 0, 44, 44));
  EXPECT_EQ(title->frame(), Rect(64, 7, 202, 30));
  ASSERT_TRUE(ui::tapShowing("Search"));
  EXPECT_EQ(searches, 1);

  item->setLeftBarButtonItem(nullptr);
  item->setRightBarButtonItem(nullptr);
  bar->refresh();
  EXPECT_EQ(title->frame(), Rect(10, 7, 300, 30));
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
