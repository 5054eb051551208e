/*
 * Runs a search mode over a content view controller. Activating it shows Cancel, hides the
 * navigation bar, lays a dimming view below the bar and watches keyboard notifications;
 * deactivating undoes these steps. The bar reaches this controller through the display_ link that
 * create sets, on begin editing, text change, scope change and cancel. Text changes reload the
 * lazily made results table, which shows only while the text is not empty, and its bottom insets
 * follow the keyboard. create links the bar and the dimming tap, which the constructor alone does
 * not do.
 */
#include "platform/ui/SearchDisplayController.h"

#include <algorithm>

#include "platform/foundation/Callbacks.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"

namespace ui {

SearchDisplayController::SearchDisplayController(std::shared_ptr<SearchBar> searchBar,
                                                 std::weak_ptr<ViewController> contents)
    : bar_(std::move(searchBar)), contents_(std::move(contents)), dimming_(View::create()) {
  // The dimming view is 80% opaque black and gets its frame only on activation.
  dimming_->setBackgroundColor(Color::rgb(0, 0, 0, 0.8));
}

std::shared_ptr<SearchDisplayController> SearchDisplayController::create(
    std::shared_ptr<SearchBar> searchBar, const std::shared_ptr<ViewController>& contents) {
  auto controller = std::make_shared<SearchDisplayController>(std::move(searchBar), contents);
  // The bar holds this controller only weakly, and the dimming tap binds weakly to
  // setActive(false, true).
  if (controller->bar_) controller->bar_->display_ = controller;
  // A tap on the dimmed contents ends the search.
  controller->dimming_->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(
      ns::bindWeak(controller, &SearchDisplayController::setActive, false, true)));
  return controller;
}

SearchDisplayController::~SearchDisplayController() {
  // Takes away the views this controller may have added to the contents.
  if (results_) results_->removeFromSuperview();
  dimming_->removeFromSuperview();
}

void SearchDisplayController::setSearchResultsDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
  resultsDataSource_ = std::move(dataSource);
  if (results_) results_->setDataSource(resultsDataSource_);
}

void SearchDisplayController::setSearchResultsDelegate(std::weak_ptr<TableViewDelegate> delegate) {
  resultsDelegate_ = std::move(delegate);
  if (results_) results_->setDelegate(resultsDelegate_);
}

std::shared_ptr<TableView> SearchDisplayController::searchResultsTableView() {
  // Made on the first call with the stored data source and delegate, then reused; the delegate
  // hears the load only that once.
  if (results_) return results_;
  results_ = TableView::create();
  results_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
  results_->setDataSource(resultsDataSource_);
  results_->setDelegate(resultsDelegate_);
  auto keep = shared_from_this();
  if (auto d = delegate_.lock()) d->searchDisplayControllerDidLoadSearchResultsTableView(*this, *results_);
  return results_;
}

Rect SearchDisplayController::areaBelowBar(View& contents) const {
  const Rect b = contents.bounds();
  double top = b.minY();
  // The bar's bottom becomes the top only when the bar lies in the contents or shares its window,
  // held within the bounds. For example, bounds 0–460 with the bar ending at 44 give y 44 and
  // height 416.
  const bool sameTree = bar_ && (bar_->isDescendantOfView(&contents) ||
                                 (bar_->windowPointer() && bar_->windowPointer() == contents.windowPointer()));
  if (sameTree) top = bar_->convertRectToView(bar_->bounds(), &contents).maxY();
  top = std::clamp(top, b.minY(), b.maxY());
  return Rect(b.minX(), top, b.width(), b.maxY() - top);
}

void SearchDisplayController::setActive(bool active, bool animated) {
  // A call with the current state does nothing.
  if (active == active_) return;
  auto keep = shared_from_this();
  auto delegate = delegate_.lock();
  auto contents = contents_.lock();
  auto navigation = contents ? contents->navigationController() : nullptr;
  if (active) {
    if (delegate) delegate->searchDisplayControllerWillBeginSearch(*this);
    active_ = true;
    if (bar_) bar_->setShowsCancelButton(true, animated);
    // Only a visible navigation bar is hidden, and only one this controller hid is restored.
    if (navigation && !navigation->isNavigationBarHidden()) {
      navigation->setNavigationBarHidden(true, animated);
      hidNavigationBar_ = true;
    }
    // Dimming is added only when the contents' view is already loaded.
    if (contents && contents->isViewLoaded()) {
      auto view = contents->view();
      dimming_->setFrame(areaBelowBar(*view));
      view->addSubview(dimming_);
    }
    // The observers hold weak references; their tokens are kept and reset on deactivation.
    auto& center = ns::NotificationCenter::defaultCenter();
    keyboardShown_ =
        center.addObserver(UIKeyboardDidShowNotification, [weak = weak_from_this()](const ns::Notification&) {
          if (auto self = weak.lock()) self->fitResultsAboveKeyboard();
        });
    keyboardHidden_ =
        center.addObserver(UIKeyboardDidHideNotification, [weak = weak_from_this()](const ns::Notification&) {
          if (auto self = weak.lock()) self->fitResultsAboveKeyboard();
        });
    // Text already in the bar shows results at once.
    updateResultsTable();
    if (delegate) delegate->searchDisplayControllerDidBeginSearch(*this);
    return;
  }
  // Observers go first, then the results and dimming views, then the bar resigns and hides Cancel.
  keyboardShown_.reset();
  keyboardHidden_.reset();
  if (delegate) delegate->searchDisplayControllerWillEndSearch(*this);
  showResults(false);
  dimming_->removeFromSuperview();
  active_ = false;
  if (bar_) {
    bar_->resignFirstResponder();
    bar_->setShowsCancelButton(false, animated);
  }
  if (navigation && hidNavigationBar_) navigation->setNavigationBarHidden(false, animated);
  hidNavigationBar_ = false;
  if (delegate) delegate->searchDisplayControllerDidEndSearch(*this);
}

void SearchDisplayController::showResults(bool show) {
  if (show == showingResults_) return;
  auto contents = contents_.lock();
  auto delegate = delegate_.lock();
  auto table = searchResultsTableView();
  if (show) {
    // Without live contents nothing is shown, and showingResults_ stays false.
    if (!contents) return;
    if (delegate) delegate->searchDisplayControllerWillShowSearchResultsTableView(*this, *table);
    auto view = contents->view();
    table->setFrame(areaBelowBar(*view));
    view->addSubview(table);
    showingResults_ = true;
    if (delegate) delegate->searchDisplayControllerDidShowSearchResultsTableView(*this, *table);
    // Fitted right away, since a keyboard may already be up.
    fitResultsAboveKeyboard();
    return;
  }
  if (delegate) delegate->searchDisplayControllerWillHideSearchResultsTableView(*this, *table);
  table->removeFromSuperview();
  showingResults_ = false;
  if (delegate) delegate->searchDisplayControllerDidHideSearchResultsTableView(*this, *table);
}

void SearchDisplayController::fitResultsAboveKeyboard() {
  // Both bottom insets become the height the keyboard covers: a 416-high table with 200 left
  // uncovered gets 216.
  if (!results_ || !showingResults_) return;
  const Rect area = results_->bounds();
  const double covered = area.height() - Keyboard::shared().uncoveredPartOf(*results_, area).height();
  EdgeInsets insets = results_->contentInset();
  insets.bottom = covered;
  results_->setContentInset(insets);
  EdgeInsets indicators = results_->scrollIndicatorInsets();
  indicators.bottom = covered;
  results_->setScrollIndicatorInsets(indicators);
}

void SearchDisplayController::updateResultsTable() { showResults(active_ && bar_ && !bar_->text().empty()); }

void SearchDisplayController::searchBarDidBeginEditing() { setActive(true, true); }

void SearchDisplayController::searchTextDidChange() {
  if (!active_ || !bar_) return;
  auto keep = shared_from_this();
  auto delegate = delegate_.lock();
  // Without a delegate the table always reloads; a delegate may decline.
  const bool reload =
      !delegate || delegate->searchDisplayControllerShouldReloadTableForSearchString(*this, bar_->text());
  if (reload) searchResultsTableView()->reloadData();
  updateResultsTable();
}

void SearchDisplayController::searchScopeDidChange() {
  if (!active_ || !bar_) return;
  auto keep = shared_from_this();
  auto delegate = delegate_.lock();
  const int scope = bar_->selectedScopeButtonIndex();
  const bool reload = !delegate || delegate->searchDisplayControllerShouldReloadTableForSearchScope(*this, scope);
  if (reload) searchResultsTableView()->reloadData();
}

void SearchDisplayController::searchBarCancelled() {
  if (!active_) return;
  auto keep = shared_from_this();
  // Setting the text by program tells the bar's delegate nothing; the search then ends.
  if (bar_) bar_->setText("");
  setActive(false, true);
}

}  // namespace ui
