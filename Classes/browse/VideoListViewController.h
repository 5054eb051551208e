#pragma once
// The videos screen (menu entry 1): a paged list of the web API's videos, 40 a page, in one of
// four sort orders and optionally one genre, chosen on the sort bar above the first row
// (ListFilterBar). A tapped video plays full screen with a recommendation session by video, or by
// genre while a genre is chosen; a cell's add-to-playlist button opens the playlist picker. The
// screen shows a bottom banner and lays its table out above the TV bar on every appearance.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Classes/browse/ListFilterBar.h"
#include "Classes/browse/ZarnBaseListViewController.h"
#include "Classes/shell/VideoCell.h"

class Genre;

class VideoListViewController : public ZarnBaseListViewController,
                                public ListFilterBarHost,
                                public zarn::VideoCellDelegate {
public:
  static constexpr const char* kBannerSiteSection = "iphone_videobrowse";
  static constexpr ui::Size kSortPickerSize{210, 175};
  static constexpr double kTVBarAnimationDuration = 0.3;

  VideoListViewController();
  static std::shared_ptr<VideoListViewController> create() { return std::make_shared<VideoListViewController>(); }
  // The four orders, with their texts.
  static std::vector<SortOption> videoSortOptions();

  const std::shared_ptr<ListFilterBar>& filterBar() const { return filterBar_; }
  const std::string& order() const;
  std::shared_ptr<Genre> genre() const;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void onZarnTVBecomeLegit(const ns::Notification* notification) override;
  double topInsetAfterReloadAction() override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

  void videoCellAddToPlaylistPressed(zarn::VideoCell& cell) override;

  std::shared_ptr<ui::View> filterBarContainer() override { return view(); }
  std::shared_ptr<ui::TableView> filterBarTable() override { return tableView(); }
  double filterPopoverAnchorOffset() override;
  void sortOrderChosen(const SortOption& option) override;
  void genreChosen(const std::shared_ptr<Genre>& genre) override;

protected:
  std::optional<ns::URL> dataRequestUrl(const zarn::PageRequest& page) override;
  Item createItemFromApiData(const ns::Value& record) override;
  std::shared_ptr<ui::TableViewCell> cellForDataItem(const Item& item, ui::TableView& table) override;
  void dataItemSelected(const Item& item) override;

private:
  std::shared_ptr<ListFilterBar> filterBar_;
};
