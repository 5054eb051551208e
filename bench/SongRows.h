#pragma once
// What the list benchmarks show: pages of listed videos, and a table of song rows (85 points
// high) whose "show more" row has a height of its own, as the list screens lay them out.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"

class Video;

namespace bench {

// `count` videos as a list reply names them: an ISRC from `isrcPrefix` and a title.
std::vector<std::shared_ptr<Video>> pageOfVideos(std::size_t count, const std::string& isrcPrefix);

class SongRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
  SongRows(std::function<int()> rowCount, std::function<bool(int)> isMoreRow, double moreRowHeight);

  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return rowCount_(); }
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath&) override;

private:
  std::function<int()> rowCount_;
  std::function<bool(int)> isMoreRow_;
  double moreRowHeight_;
};

}  // namespace bench
