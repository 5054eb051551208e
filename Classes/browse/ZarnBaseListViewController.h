#pragma once
// The base of the paged list screens (videos, artists, shows and a show's episodes): one flat list
// of items in one table section, fetched page by page from the URL the subclass computes, with a
// "show more" row while the last page was full, pull-to-reload, an open report on every
// appearance and a search button in the navigation bar. A subclass supplies the URL, turns each
// record into an item, makes the cell for an item and acts on a tap.
//
// The page state is a zarn::PagedList: one page request in flight at a time (a second "show more"
// tap while one loads asks nothing); a refresh drops the items and starts a new generation, and a
// reply or failure of an older request is dropped. A load-more reply updates the table in one
// batch: the old "show more" row out (even when the page was empty), the new item rows and, when
// offered again, a new "show more" row in. A failure keeps the items held, reloads the table and
// puts the pull-to-reload header back at rest. With no internet nothing is sent: the no-internet
// alert shows and the list stays as it is. Main thread only.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/api/RequestScope.h"
#include "Classes/api/ZarnError.h"
#include "Classes/screens/PagedList.h"
#include "Classes/screens/ZarnBaseViewController.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

class EntityBase;

class ZarnBaseListViewController : public ZarnBaseViewController {
public:
  using Item = std::shared_ptr<EntityBase>;

  static constexpr std::size_t kBatchSize = zarn::PagedList<Item>::kBatchSize;
  static constexpr double kItemRowHeight = 85;
  static constexpr double kLoadMoreRowHeight = 65;
  static constexpr const char* kEmptyCellIdentifier = "EmptyCell";
  static constexpr const char* kSearchButtonImage = "Nav_Bar_Search_Button.png";

  ZarnBaseListViewController() = default;

  // State.
  // The items on show in the service's order; none until the first reply (or the items given
  // before the view loaded).
  const std::optional<std::vector<Item>>& data() const;
  const zarn::PagedList<Item>& pages() const { return list_; }
  int latestBatchSize() const { return list_.latestBatchSize(); }
  bool enableLoadMore() const { return list_.enableLoadMore(); }
  void setEnableLoadMore(bool enable) { list_.setEnableLoadMore(enable); }
  bool excludeSearchButton() const { return excludeSearchButton_; }
  void setExcludeSearchButton(bool exclude) { excludeSearchButton_ = exclude; }
  const std::string& openEventNoun() const { return openEventNoun_; }
  void setOpenEventNoun(std::string noun) { openEventNoun_ = std::move(noun); }
  const std::optional<ns::URL>& fixedDataRequestUrl() const { return dataRequestUrl_; }
  void setDataRequestUrl(std::optional<ns::URL> url) { dataRequestUrl_ = std::move(url); }
  std::size_t batchSize() const { return list_.batchSize(); }
  bool shouldShowLoadMore() const { return list_.shouldShowLoadMore(); }

  // The noun of an open report taken from a title: the characters outside letters and digits
  // trimmed from both ends ("Top 40!" gives "Top 40").
  static std::string nounFromTitle(const std::string& title);

  // Lifecycle.
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidUnload() override;
  bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) override;

  // A page read from a reply: its items, each keeping its record within the reply when the reply
  // is shared with the completion (no copy of the list or of a record), and the number of records.
  struct Page {
    std::vector<Item> items;
    std::size_t records = 0;
  };
  // None when the reply holds no list.
  std::optional<Page> pageOfReply(const ns::Value& reply);

  // Requests.
  // The first page, unless items are held or the first page is on its way.
  void requestData();
  // The next page (the "show more" row).
  void loadMorePressed();
  // Drops the items and asks for the first page again.
  void refreshData();
  void refreshTable();
  void searchButtonPressed();
  void logOpenEvent();
  void pullDownToReloadAction() override;

  // Table.
  int rowCount() const override;
  int numberOfSectionsInTableView(ui::TableView& table) override { return 1; }
  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& table, int section) override { return 0; }
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  std::shared_ptr<ui::TableViewCell> createLoadMoreCell();

protected:
  // Hooks.
  // The URL of `page`; the fixed URL unless a subclass computes one.
  virtual std::optional<ns::URL> dataRequestUrl(const zarn::PageRequest& page) { return dataRequestUrl_; }
  // The records of a reply, within it (never a copy); the reply itself unless a subclass digs
  // them out; none when it holds no list.
  virtual const ns::Value* getRawDataItemsFromResponse(const ns::Value& reply) { return &reply; }
  // The item of one record; none skips it. Called while the record is offered as shared: an
  // entity made from exactly `record` keeps the reply's record, not a copy.
  virtual Item createItemFromApiData(const ns::Value& record) { return nullptr; }
  virtual std::shared_ptr<ui::TableViewCell> cellForDataItem(const Item& item, ui::TableView& table) { return nullptr; }
  virtual void dataItemSelected(const Item& item) {}
  // Items held before the view loads (a show's episodes): no page is asked for.
  void setPresetData(std::vector<Item> items) { presetData_ = std::move(items); }

private:
  std::size_t itemCount() const;
  bool isLoadMoreRow(int row) const;
  void sendPage(const zarn::PageRequest& page);
  void pageArrived(zarn::PageRequest page, const ns::Value& reply);
  void pageFailed(zarn::PageRequest page, const zarn::Error& error);
  void applyChange(const zarn::PageChange& change);
  void finishPullToReload(bool stampDate);
  void requestEnded();

  zarn::PagedList<Item> list_;
  std::optional<std::vector<Item>> presetData_;
  std::optional<ns::URL> dataRequestUrl_;
  std::string openEventNoun_;
  bool excludeSearchButton_ = false;
  // The page in flight; cancelled when a refresh starts a new generation.
  zarn::RequestScope pageRequests_;
};
