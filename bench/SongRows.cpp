/*
 * Builds fixtures for the list benchmarks. pageOfVideos makes each video from a small dictionary
 * holding an ISRC and a title. SongRows serves a table as both its data source and its delegate,
 * and asks its injected callbacks how many rows there are and which row is the more row.
 */
#include "bench/SongRows.h"

#include "Classes/model/Video.h"
#include "platform/ui/Label.h"

namespace bench {

std::vector<std::shared_ptr<Video>> pageOfVideos(std::size_t count, const std::string& isrcPrefix) {
  std::vector<std::shared_ptr<Video>> videos;
  for (std::size_t i = 0; i < count; ++i) {
    // The ISRC is the prefix plus a number that starts at 1000000, so three videos with prefix "X"
    // get X1000000, X1000001 and X1000002.
    videos.push_back(
        Video::initFromDictionary({{"isrc", isrcPrefix + std::to_string(1000000 + i)}, {"title", "Song"}}));
  }
  return videos;
}

SongRows::SongRows(std::function<int()> rowCount, std::function<bool(int)> isMoreRow, double moreRowHeight)
    : rowCount_(std::move(rowCount)), isMoreRow_(std::move(isMoreRow)), moreRowHeight_(moreRowHeight) {}

std::optional<double> SongRows::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  // isMoreRow_ is asked on each call, so the row that gets the more-row height can move as the row
  // count changes.
  return isMoreRow_(path.row) ? moreRowHeight_ : 85;
}

std::shared_ptr<ui::TableViewCell> SongRows::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                            const ui::IndexPath&) {
  // Cells are reused under the "row" identifier, and a new one is made only when the table has
  // none to hand back.
  auto cell = table.dequeueReusableCellWithIdentifier("row");
  if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "row");
  cell->textLabel()->setText("Song");
  return cell;
}

}  // namespace bench
