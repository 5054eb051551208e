/*
 * Runs list screens for subclasses, which supply the page URL, the item for each record and its
 * cell. A zarn::PagedList (list_) owns the items, the page in flight and the load-more row.
 * requestData, loadMorePressed and refreshData ask it for a page and sendPage sends it. Each reply
 * or failure is bound to its page and handed back to the list, which rejects stale ones; only
 * accepted pages change the table. When presetData_ is set it replaces the list: no request is
 * sent and no load-more row appears.
 */
#include "Classes/browse/ZarnBaseListViewController.h"

#include <fmt/format.h>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/browse/GetMoreCell2.h"
#include "Classes/browse/SearchViewController.h"
#include "Classes/model/EntityBase.h"
#include "Classes/screens/BaseScreenHost.h"
#include "Classes/shell/ZarnAlertManager.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"

namespace {

// The code point at `at` of UTF-8 text and its length in bytes (a broken sequence counts as one
// byte that is no letter).
std::pair<char32_t, std::size_t> utf8CodePointAt(const std::string& text, std::size_t at) {
  // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is 4.
  // A continuation or other byte gives 0.
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : lead >> 3 == 0x1E ? 4 : 0;
  // A bad lead byte, or a sequence cut off by the end of the text, yields U+FFFD over one byte, so
  // the scan advances one byte.
  if (length == 0 || at + length > text.size()) return {0xFFFD, 1};
  // Keeps the lead's payload bits, e.g. for "é" (C3 A9): (0xC3 & 0x1F) << 6 | (0xA9 & 0x3F) = 0x03
  // << 6 | 0x29 = 0xE9.
  char32_t value = length == 1 ? lead : lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  return {value, length};
}

// Letters and digits: ASCII ones, and beyond ASCII everything but the Latin-1 signs, the general
// and CJK punctuation blocks and the replacement character.
bool isNounCharacter(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  // Rejects 0x80–0xBF, plus 0xD7 and 0xF7.
  if (c <= 0xBF || c == 0xD7 || c == 0xF7) return false;
  if ((c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F) || c == 0xFFFD) return false;
  return true;
}

void showListNetworkActivity(bool visible) {
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(visible);
}

}  // namespace

// Example: "  Top Videos!" gives "Top Videos". Inner spaces and signs stay, only the ends are
// trimmed, and a title with no letter or digit gives "".
std::string ZarnBaseListViewController::nounFromTitle(const std::string& title) {
  // The span from the first letter or digit to the end of the last one.
  std::optional<std::size_t> first;
  std::size_t end = 0;
  for (std::size_t at = 0; at < title.size();) {
    const auto [c, length] = utf8CodePointAt(title, at);
    if (isNounCharacter(c)) {
      if (!first) first = at;
      // end moves just past each letter or digit found, so trailing signs are cut off.
      end = at + length;
    }
    at += length;
  }
  return first ? title.substr(*first, end - *first) : std::string();
}

const std::optional<std::vector<ZarnBaseListViewController::Item>>& ZarnBaseListViewController::data() const {
  // Preset data takes precedence over the paged list whenever it is set.
  return presetData_ ? presetData_ : list_.data();
}

std::size_t ZarnBaseListViewController::itemCount() const { return data() ? data()->size() : 0; }

bool ZarnBaseListViewController::isLoadMoreRow(int row) const {
  // Preset data never shows a load-more row.
  return !presetData_ && row >= 0 && list_.isMoreRow(static_cast<std::size_t>(row));
}

// ----- Lifecycle -----------------------------------------------------------------------------------

void ZarnBaseListViewController::viewDidLoad() {
  ZarnBaseViewController::viewDidLoad();
  // Separator lines are off by default; subclasses may turn them back on.
  tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  if (!excludeSearchButton_) {
    const auto search =
        ui::BarButtonItem::withImage(ui::Image::imageNamed(kSearchButtonImage), ui::BarButtonItemStyle::Plain, this,
                                     ns::bindWeak(weak_from_this(), &ZarnBaseListViewController::searchButtonPressed));
    search->setAccessibilityLabel(ns::localizedString("NavBar_Search_Label"));
    navigationItem()->setRightBarButtonItem(search);
  }
  // Requests only when there is no data yet; a view that loads again with its data kept sends
  // nothing.
  if (!data()) requestData();
}

void ZarnBaseListViewController::viewWillAppear(bool animated) {
  logOpenEvent();
  ZarnBaseViewController::viewWillAppear(animated);
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
}

void ZarnBaseListViewController::viewDidUnload() {
  ZarnBaseViewController::viewDidUnload();
  setTableView(nullptr);
}

bool ZarnBaseListViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) {
  return orientation == ui::InterfaceOrientation::Portrait;
}

void ZarnBaseListViewController::searchButtonPressed() {
  if (const auto nav = navigationController()) nav->pushViewController(SearchViewController::create(), true);
}

void ZarnBaseListViewController::logOpenEvent() {
  // The noun comes from the title only when none was set. It is then kept, so later title changes
  // do not alter it.
  if (openEventNoun_.empty()) openEventNoun_ = nounFromTitle(title());
  AnalyticsManager::defaultManager().logOpen(openEventNoun_);
}

void ZarnBaseListViewController::pullDownToReloadAction() {
  // Every list reports itself as "Videos"; the section follows only when the screen has a name.
  auto& analytics = AnalyticsManager::defaultManager();
  if (const auto section = analyticsName()) {
    analytics.logEvent("pullToreload", "Screen", "Videos", "Section", *section);
  } else {
    analytics.logEvent("pullToreload", "Screen", "Videos");
  }
  refreshData();
}

// ----- Requests ------------------------------------------------------------------------------------

void ZarnBaseListViewController::requestData() {
  // Preset data means there is nothing to request.
  if (presetData_) return;
  // When offline, the indicator and loading view are hidden and no page is asked for.
  if (!isConnected()) return requestEnded();
  // When the list gives no page, no loading view is shown and nothing is sent.
  if (const auto page = list_.requestData()) {
    showLoadingView();
    sendPage(*page);
  }
}

void ZarnBaseListViewController::loadMorePressed() {
  // The tap is ignored while a page is in flight or when no load-more row is shown.
  if (presetData_ || list_.inFlight() || !list_.shouldShowLoadMore()) return;
  if (!isConnected()) return requestEnded();
  if (const auto page = list_.loadMorePressed()) sendPage(*page);
}

void ZarnBaseListViewController::refreshData() {
  if (presetData_) return;
  if (!isConnected()) return requestEnded();
  // The page in flight belongs to the list being dropped.
  pageRequests_.cancelAll();
  // The list's refreshData always returns a page, the first one of a new generation.
  const auto page = list_.refreshData();
  showLoadingView();
  sendPage(page);
}

void ZarnBaseListViewController::refreshTable() { tableView()->reloadData(); }

void ZarnBaseListViewController::sendPage(const zarn::PageRequest& page) {
  const auto url = dataRequestUrl(page);
  const auto request = ZMRequest::requestWithAbsoluteURL(url);
  // When the URL gives no request, the page fails with code 400 through the same path as a network
  // failure.
  if (!request) {
    pageFailed(page, ZMRequest::errorForCode(400, "no list URL"));
    return;
  }
  const auto weak = weak_from_this();
  // pageRequests_ holds the handles so that refreshData can cancel them.
  pageRequests_.hold(
      request->startAsyncWithCompletion(ns::bindWeak(weak, &ZarnBaseListViewController::pageArrived, page),
                                        ns::bindWeak(weak, &ZarnBaseListViewController::pageFailed, page)));
}

std::optional<ZarnBaseListViewController::Page> ZarnBaseListViewController::pageOfReply(const ns::Value& reply) {
  // The subclass chooses where the records sit in the reply.
  const ns::Value* records = getRawDataItemsFromResponse(reply);
  if (!records || !records->is_array()) return std::nullopt;
  const EntityRecord shared = EntityBase::sharedRecordOf(*records);
  Page page;
  // records counts every entry, including non-objects and records that give no item, e.g. 40
  // records with 2 unreadable gives records 40 and items 38.
  page.records = records->size();
  page.items.reserve(records->size());
  for (const auto& record : *records) {
    if (!record.is_object()) continue;
    std::optional<EntityBase::SharedRecordScope> scope;
    // The scope lasts for this iteration only, around createItemFromApiData.
    if (shared) scope.emplace(EntityRecord(shared, &record));
    if (auto item = createItemFromApiData(record)) page.items.push_back(std::move(item));
  }
  return page;
}

void ZarnBaseListViewController::pageArrived(zarn::PageRequest page, const ns::Value& reply) {
  auto read = pageOfReply(reply);
  // A reply without a record array is handled as a failure with code 200.
  if (!read) {
    pageFailed(page, ZMRequest::errorForCode(200, "the reply holds no list"));
    return;
  }
  const auto change = list_.pageArrived(page, read->records, std::move(read->items));
  if (!change) return;  // an older generation's reply
  // The header's date is stamped only when a page was accepted.
  finishPullToReload(true);
  applyChange(*change);
  requestEnded();
}

void ZarnBaseListViewController::pageFailed(zarn::PageRequest page, const zarn::Error& error) {
  // A failure for a page the list no longer waits for changes nothing.
  if (!list_.pageFailed(page)) return;
  ns::log("List request failed: " + error.localizedDescription().value_or(""));
  // A reload that failed still ends: the header goes back to rest.
  if (const auto header = pullToReloadHeaderView();
      header && header->status() == zarn::UIPullToReloadHeaderView::kStatusLoading) {
    finishPullToReload(false);
  }
  requestEnded();
  // The whole table is reloaded from the list's state after the failure.
  refreshTable();
}

void ZarnBaseListViewController::applyChange(const zarn::PageChange& change) {
  const auto table = tableView();
  // On a full reload the table also scrolls to minus the subclass's top inset.
  if (change.reloadAll) {
    refreshTable();
    table->setContentOffset({0, -topInsetAfterReloadAction()}, true);
    return;
  }
  table->beginUpdates();
  // The load-more row is deleted and the new rows are inserted in one update batch.
  if (change.removedMoreRow) {
    ns::log("Removing Load More cell");
    table->deleteRowsAtIndexPaths({{0, static_cast<int>(*change.removedMoreRow)}}, ui::TableViewRowAnimation::None);
  }
  std::vector<ui::IndexPath> inserted;
  const auto first = static_cast<int>(change.firstInsertedRow);
  // The inserted rows are the new items plus a new load-more row when the list adds one, e.g.
  // first 40, with 40 items and a more row, gives rows 40 to 80.
  const auto count = static_cast<int>(change.insertedItemRows + (change.insertedMoreRow ? 1 : 0));
  for (int row = first; row < first + count; ++row) inserted.push_back({0, row});
  if (!inserted.empty()) table->insertRowsAtIndexPaths(inserted, ui::TableViewRowAnimation::Fade);
  table->endUpdates();
  ns::log(fmt::format("Inserted {} cells", inserted.size()));
}

void ZarnBaseListViewController::finishPullToReload(bool stampDate) {
  const auto header = pullToReloadHeaderView();
  // Does nothing when refresh is off or there is no header.
  if (!enableRefresh() || !header) return;
  if (stampDate) header->setLastUpdatedDate(ns::Clock::current().now());
  header->finishReloading(*tableView(), true);
}

void ZarnBaseListViewController::requestEnded() {
  // Success, failure and offline all end here the same way.
  showListNetworkActivity(false);
  hideLoadingView();
}

// ----- Table ---------------------------------------------------------------------------------------

int ZarnBaseListViewController::rowCount() const {
  // Preset data has exactly its item count as rows, with no load-more row.
  if (presetData_) return static_cast<int>(presetData_->size());
  return static_cast<int>(list_.rowCount());
}

int ZarnBaseListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return rowCount(); }

std::shared_ptr<ui::TableViewCell> ZarnBaseListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
  const auto row = static_cast<std::size_t>(path.row);
  std::shared_ptr<ui::TableViewCell> cell;
  // The subclass may return no cell for a data row, and that row then falls through to the empty
  // cell.
  if (path.row >= 0 && row < itemCount()) cell = cellForDataItem((*data())[row], table);
  if (!cell && isLoadMoreRow(path.row)) cell = createLoadMoreCell();
  if (cell) return cell;
  // Rows with no other cell get a plain cell, reused through kEmptyCellIdentifier.
  cell = table.dequeueReusableCellWithIdentifier(kEmptyCellIdentifier);
  return cell ? cell : std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kEmptyCellIdentifier);
}

std::shared_ptr<ui::TableViewCell> ZarnBaseListViewController::createLoadMoreCell() {
  auto cell = tableView()->dequeueReusableCellWithIdentifier(GetMoreCell2::kReuseIdentifier);
  if (!cell) cell = GetMoreCell2::create();
  // The text is set on every use, whether the cell is reused or new.
  cell->textLabel()->setText(ns::localizedString("show_more"));
  return cell;
}

std::optional<double> ZarnBaseListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                   const ui::IndexPath& path) {
  // Every row other than the load-more row, empty rows included, gets the item height.
  return isLoadMoreRow(path.row) ? kLoadMoreRowHeight : kItemRowHeight;
}

void ZarnBaseListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  const auto row = static_cast<std::size_t>(path.row);
  // A negative row is rejected before the size_t comparison.
  if (path.row >= 0 && row < itemCount()) {
    dataItemSelected((*data())[row]);
  } else if (isLoadMoreRow(path.row)) {
    loadMorePressed();
  }
}
