/*
 * Sets up the benchmarks' list page in two steps: it parses the 40-video screen reply, then
 * decodes the shared result into the videos screen's items.
 */
#include "bench/ListPage.h"

#include <memory>
#include <optional>

#include "Classes/api/ZMRequest.h"
#include "Classes/browse/VideoListViewController.h"
#include "bench/ListReply.h"

namespace bench {

EntityRecord parsedListPage() {
  std::optional<ns::Value> reply = ZMRequest::objectFromJSONData(listScreenReplyOf40());
  // If the parse fails, this returns a shared empty value rather than null, so callers always get
  // a record.
  if (!reply) return std::make_shared<const ns::Value>();
  return std::make_shared<const ns::Value>(std::move((*reply)["result"]));
}

std::vector<ZarnBaseListViewController::Item> decodedAsTheListScreensDo(const EntityRecord& result) {
  // The screen is created once and reused by every call.
  static const auto screen = VideoListViewController::create();  // its view is never loaded
  const EntityBase::SharedRecordScope scope(result);
  auto page = screen->pageOfReply(*result);
  // If pageOfReply cannot read the reply, the caller gets no items.
  return page ? std::move(page->items) : std::vector<ZarnBaseListViewController::Item>{};
}

}  // namespace bench
