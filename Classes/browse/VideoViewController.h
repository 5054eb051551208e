#pragma once
// The popular-here list the music map opens: the callout's videos as a full-size table (its own
// copy: later trending replies on the map do not change it). A tap on a row plays the video with
// a by-video session; a row's add-to-playlist button opens the playlist picker; a last "more" row
// appends a page of 25 from the catalogue's most-viewed-today list, until the list holds 200.
//
// The pages are a zarn::PagedList started with the callout's videos: one page request is in
// flight at a time (a tap on the "more" row while a page loads sends nothing more), each asks from
// the number of videos listed, and the "more" row stays until the list holds 200, whatever a page
// held: a short, empty, malformed or failed page appends what it can and leaves the row for
// another try.
//
// Only the popular-here rendering mode (1) exists. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Classes/api/ZarnError.h"
#include "Classes/screens/PagedList.h"
#include "Classes/screens/ZarnBaseViewController.h"
#include "Classes/shell/GetMoreCell.h"
#include "Classes/shell/VideoCell.h"

class Video;

class VideoViewController : public ZarnBaseViewController, public zarn::VideoCellDelegate {
public:
  static constexpr std::int32_t kRenderingModePopularHere = 1;
  // The list's own length limit: no "more" row from here on.
  static constexpr std::int64_t kMaximumVideos = 200;
  static constexpr double kFooterHeight = 36;

  using VideoLists = std::map<std::int64_t, std::vector<std::shared_ptr<Video>>>;

  VideoViewController();
  static std::shared_ptr<VideoViewController> create() { return std::make_shared<VideoViewController>(); }

  std::int32_t renderingMode() const { return renderingMode_; }
  void setRenderingMode(std::int32_t mode) { renderingMode_ = mode; }
  // The list on show is list number 0; the others are not shown.
  void setArrayOfVideos(const VideoLists& lists);
  const std::vector<std::shared_ptr<Video>>& videos() const;
  std::shared_ptr<zarn::GetMoreCell> getMoreCell() const { return getMoreCell_; }
  bool isLoadingPage() const { return pages_.inFlight().has_value(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int rowCount() const override;
  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void videoCellAddToPlaylistPressed(zarn::VideoCell& cell) override;

  // Asks for the next page of 25 (nothing while one is on its way).
  void loadMore();

private:
  void pageArrived(const zarn::PageRequest& page, const ns::Value& result);
  void pageFailed(const zarn::PageRequest& page, const zarn::Error& error);
  void finishPage();
  std::shared_ptr<ui::TableViewCell> moreCell(ui::TableView& table);

  std::int32_t renderingMode_ = kRenderingModePopularHere;
  zarn::PagedList<std::shared_ptr<Video>> pages_;
  std::shared_ptr<zarn::GetMoreCell> getMoreCell_;
};
