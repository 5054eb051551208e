#pragma once
// The state of a list fetched page by page, kept apart from its screen: the items held, the
// pages asked for, the "show more" row, the one request in flight, failure and retry. It sends
// nothing itself: each start answers the page to ask for (offset and max), and the screen hands
// back the reply or the failure with that page.
//
//   zarn::PagedList<Video> list;            // 40 records a page
//   list.setEnableLoadMore(true);
//   if (auto page = list.requestData()) send(*page);          // the first page, offset 0
//   ... on the reply:   if (auto change = list.pageArrived(page, records, std::move(videos))) apply(*change);
//   ... on a failure:   if (list.pageFailed(page)) reloadTable();
//   ... "show more":    if (auto page = list.loadMorePressed()) send(*page);
//
// Rules:
// - One request at a time: a load-more (or a retry) while a page is in flight asks nothing. A
//   refresh drops the items at once and asks for the first page again; the page in flight then
//   becomes stale, and a reply or failure of a stale page is dropped and changes nothing.
// - The "show more" row is offered while load-more is enabled, items are held, and the service
//   has more: the last reply's `total` when it gave one, else the last page was full (it counted
//   `batchSize` records, whether or not each became an item). A list that pages up to its item
//   limit (setShortPageEndsPaging(false)) keeps the row after a short or empty page too.
// - The next page starts after the items the list holds (the service's offset counts what the
//   person has been shown), not after the records received.
// - A failure keeps the items, the count of the last page and the "show more" row; retry() asks
//   for the failed page again. A handled reply stamps `lastUpdated` with the clock's wall time.
// - A load-more reply, even an empty one, removes the old "show more" row, appends its items'
//   rows and a new "show more" row when one is offered again.
// - A list can start with items another screen handed over (startWith): they count as a first
//   page that was full, so the "show more" row asks for the records after them. An item limit
//   ends the paging once the list holds that many, whatever the service has.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/foundation/Clock.h"

namespace zarn {

// One page to ask the service for.
struct PageRequest {
  std::uint64_t ticket = 0;  // tells this request's reply from an older one's
  std::size_t offset = 0;    // the first record asked for
  std::size_t max = 0;       // records at most: the page size
  bool loadMore = false;     // a further page; false for the first page
};

// The "show more" row: absent, offered, or showing its spinner while its page is in flight.
enum class MoreRow { Hidden, Offered, Loading };

// What a handled reply changed, for the table to follow.
struct PageChange {
  bool reloadAll = false;                     // the first page: reload the whole table
  std::optional<std::size_t> removedMoreRow;  // a load-more: the old "show more" row to delete
  std::size_t firstInsertedRow = 0;           // a load-more: the rows of the new items ...
  std::size_t insertedItemRows = 0;
  bool insertedMoreRow = false;  // ... followed by a new "show more" row
  bool operator==(const PageChange&) const = default;
};

template <class T>
class PagedList {
public:
  static constexpr std::size_t kBatchSize = 40;

  explicit PagedList(std::size_t batchSize = kBatchSize) : batchSize_(batchSize) {}

  std::size_t batchSize() const { return batchSize_; }
  bool enableLoadMore() const { return enableLoadMore_; }
  void setEnableLoadMore(bool enable) { enableLoadMore_ = enable; }
  // No "show more" row once this many items are held; none: no limit.
  void setItemLimit(std::optional<std::size_t> limit) { itemLimit_ = limit; }
  // Whether a page shorter than `batchSize` ends the paging (it does by default); a list that
  // pages until its item limit turns it off.
  void setShortPageEndsPaging(bool ends) { shortPageEndsPaging_ = ends; }

  // The items on show in the service's order; nothing until the first page arrives.
  const std::optional<std::vector<T>>& data() const { return data_; }
  // Records in the last reply; -1 before any.
  int latestBatchSize() const { return latestBatchSize_; }
  // The number of records the service said it has, when its last reply said so.
  std::optional<std::size_t> total() const { return total_; }
  // When the last reply was handled.
  std::optional<ns::WallTime> lastUpdated() const { return lastUpdated_; }
  const std::optional<PageRequest>& inFlight() const { return inFlight_; }
  // The last request failed and no request has started since.
  bool failed() const { return failed_.has_value(); }

  bool shouldShowLoadMore() const {
    if (!enableLoadMore_ || !data_ || data_->empty()) return false;
    if (itemLimit_ && data_->size() >= *itemLimit_) return false;
    if (total_) return received_ < *total_;
    return !shortPageEndsPaging_ || latestBatchSize_ == static_cast<int>(batchSize_);
  }
  MoreRow moreRow() const {
    if (!shouldShowLoadMore()) return MoreRow::Hidden;
    return inFlight_ && inFlight_->loadMore ? MoreRow::Loading : MoreRow::Offered;
  }
  std::size_t itemCount() const { return data_ ? data_->size() : 0; }
  // The item rows, and the "show more" row after them while it is offered.
  std::size_t rowCount() const { return itemCount() == 0 ? 0 : itemCount() + (shouldShowLoadMore() ? 1 : 0); }
  bool isMoreRow(std::size_t row) const { return shouldShowLoadMore() && row == itemCount(); }

  // Holds `items` as the first page, a full one, received from elsewhere: a request in flight
  // becomes stale, and the next page asked for starts after them.
  void startWith(std::vector<T> items) {
    inFlight_.reset();
    failed_.reset();
    total_.reset();
    received_ = items.size();
    latestBatchSize_ = static_cast<int>(batchSize_);
    data_ = std::move(items);
  }

  // The first page, unless the list holds items already or a first page is in flight.
  std::optional<PageRequest> requestData() {
    if (data_ || (inFlight_ && !inFlight_->loadMore)) return std::nullopt;
    return start(false);
  }
  // Drops the items and asks for the first page again; a page in flight becomes stale.
  PageRequest refreshData() {
    data_.reset();
    received_ = 0;
    return start(false);
  }
  // The next page, while the "show more" row is offered and nothing is in flight.
  std::optional<PageRequest> loadMorePressed() {
    if (inFlight_ || !shouldShowLoadMore()) return std::nullopt;
    return start(true);
  }
  // The page that failed, asked for again; nothing when the last request did not fail.
  std::optional<PageRequest> retry() {
    if (!failed_ || inFlight_) return std::nullopt;
    if (failed_->loadMore) return loadMorePressed();
    return refreshData();
  }

  // A reply of `recordCount` records, of which `items` became items. Nothing when `page` is not
  // the request in flight (the reply is dropped); otherwise what changed on the table.
  std::optional<PageChange> pageArrived(const PageRequest& page, std::size_t recordCount, std::vector<T> items,
                                        std::optional<std::size_t> total = std::nullopt) {
    if (!isCurrent(page)) return std::nullopt;
    const bool offeredBefore = shouldShowLoadMore();
    const std::size_t countBefore = itemCount();
    inFlight_.reset();
    if (!data_) data_.emplace();
    latestBatchSize_ = static_cast<int>(recordCount);
    received_ += recordCount;
    total_ = total;
    for (T& item : items) data_->push_back(std::move(item));
    lastUpdated_ = ns::Clock::current().now();

    PageChange change;
    if (countBefore == 0) {
      change.reloadAll = true;
      return change;
    }
    if (offeredBefore) change.removedMoreRow = countBefore;
    change.firstInsertedRow = countBefore;
    change.insertedItemRows = items.size();
    change.insertedMoreRow = shouldShowLoadMore();
    return change;
  }

  // The request for `page` failed. False when `page` is stale (the failure is dropped).
  bool pageFailed(const PageRequest& page) {
    if (!isCurrent(page)) return false;
    failed_ = page;
    inFlight_.reset();
    return true;
  }

private:
  PageRequest start(bool loadMore) {
    failed_.reset();
    inFlight_ = PageRequest{++lastTicket_, loadMore ? itemCount() : 0, batchSize_, loadMore};
    return *inFlight_;
  }
  bool isCurrent(const PageRequest& page) const { return inFlight_ && inFlight_->ticket == page.ticket; }

  std::size_t batchSize_;
  bool enableLoadMore_ = false;
  std::optional<std::size_t> itemLimit_;
  bool shortPageEndsPaging_ = true;
  std::optional<std::vector<T>> data_;
  int latestBatchSize_ = -1;
  std::size_t received_ = 0;  // records received over the pages held
  std::optional<std::size_t> total_;
  std::optional<ns::WallTime> lastUpdated_;
  std::optional<PageRequest> inFlight_;
  std::optional<PageRequest> failed_;
  std::uint64_t lastTicket_ = 0;
};

}  // namespace zarn
