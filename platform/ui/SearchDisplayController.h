#pragma once
// The search display controller: a search bar over a controller's view (the contents controller),
// with a table of results of its own shown while a search is under way.
//
// - It becomes active when the bar's field begins editing (or by setActive): the delegate hears
//   willBeginSearch, the bar shows its cancel button, a dimming view covers the contents view below
//   the bar, the contents controller's navigation bar (when it has one) hides, then didBeginSearch.
// - While active, every change of the bar's text asks the delegate's shouldReloadTableForSearchString
//   and a change of scope shouldReloadTableForSearchScope; a yes reloads the results table. The
//   results table (made on first use: didLoadSearchResultsTableView, then filled by the results data
//   source and delegate) is on show, over the contents view below the bar, while the bar holds text:
//   will/didShowSearchResultsTableView and will/didHideSearchResultsTableView around each change.
//   While the keyboard is up the table's content and indicator insets grow at the bottom by the
//   part the keyboard covers, so that every row can be scrolled above it.
// - The bar's cancel button (after the bar's own delegate heard it) empties the text and ends the
//   search; a tap on the dimmed contents or setActive(false) ends it keeping the text: willEndSearch, the results table
//   and the dimming view go, the bar resigns and hides its cancel button, the navigation bar returns, then
//   didEndSearch.
//
// The contents controller usually owns the display controller; the display controller holds the
// bar and only a weak reference to the contents controller.

#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace ui {

class SearchDisplayController;

class SearchDisplayDelegate {
public:
  virtual ~SearchDisplayDelegate() = default;
  virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController& controller) {}
  virtual void searchDisplayControllerDidBeginSearch(SearchDisplayController& controller) {}
  virtual void searchDisplayControllerWillEndSearch(SearchDisplayController& controller) {}
  virtual void searchDisplayControllerDidEndSearch(SearchDisplayController& controller) {}
  virtual void searchDisplayControllerDidLoadSearchResultsTableView(SearchDisplayController& controller,
                                                                    TableView& table) {}
  virtual void searchDisplayControllerWillShowSearchResultsTableView(SearchDisplayController& controller,
                                                                     TableView& table) {}
  virtual void searchDisplayControllerDidShowSearchResultsTableView(SearchDisplayController& controller,
                                                                    TableView& table) {}
  virtual void searchDisplayControllerWillHideSearchResultsTableView(SearchDisplayController& controller,
                                                                     TableView& table) {}
  virtual void searchDisplayControllerDidHideSearchResultsTableView(SearchDisplayController& controller,
                                                                    TableView& table) {}
  // Whether the results table reloads for the new text (or scope).
  virtual bool searchDisplayControllerShouldReloadTableForSearchString(SearchDisplayController& controller,
                                                                       const std::string& searchString) {
    return true;
  }
  virtual bool searchDisplayControllerShouldReloadTableForSearchScope(SearchDisplayController& controller, int scope) {
    return true;
  }
};

class SearchDisplayController : public std::enable_shared_from_this<SearchDisplayController> {
public:
  // Use create: the bar learns of its display controller.
  SearchDisplayController(std::shared_ptr<SearchBar> searchBar, std::weak_ptr<ViewController> contents);
  static std::shared_ptr<SearchDisplayController> create(std::shared_ptr<SearchBar> searchBar,
                                                         const std::shared_ptr<ViewController>& contents);
  ~SearchDisplayController();

  std::shared_ptr<SearchBar> searchBar() const { return bar_; }
  std::shared_ptr<ViewController> searchContentsController() const { return contents_.lock(); }
  std::weak_ptr<SearchDisplayDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<SearchDisplayDelegate> delegate) { delegate_ = std::move(delegate); }
  // Given to the results table when it is made (and at once when it exists).
  void setSearchResultsDataSource(std::weak_ptr<TableViewDataSource> dataSource);
  void setSearchResultsDelegate(std::weak_ptr<TableViewDelegate> delegate);

  // Made on first use.
  std::shared_ptr<TableView> searchResultsTableView();
  bool isActive() const { return active_; }
  void setActive(bool active, bool animated = false);
  // Whether the results table is on show.
  bool isShowingSearchResults() const { return showingResults_; }
  // The view that dims the contents while a search is active without results (null otherwise).
  std::shared_ptr<View> dimmingView() const { return active_ ? dimming_ : nullptr; }

  // The bar's events (called by the search bar).
  void searchBarDidBeginEditing();
  void searchTextDidChange();
  void searchScopeDidChange();
  void searchBarCancelled();

private:
  // The contents view's area below the bar, in the contents view's coordinates.
  Rect areaBelowBar(View& contents) const;
  void updateResultsTable();
  void showResults(bool show);
  // The results table's bottom insets: the part of it the keyboard covers.
  void fitResultsAboveKeyboard();

  std::shared_ptr<SearchBar> bar_;
  std::weak_ptr<ViewController> contents_;
  std::weak_ptr<SearchDisplayDelegate> delegate_;
  std::weak_ptr<TableViewDataSource> resultsDataSource_;
  std::weak_ptr<TableViewDelegate> resultsDelegate_;
  std::shared_ptr<TableView> results_;
  std::shared_ptr<View> dimming_;
  bool active_ = false;
  bool showingResults_ = false;
  bool hidNavigationBar_ = false;
  ns::ObserverToken keyboardShown_, keyboardHidden_;
};

}  // namespace ui
