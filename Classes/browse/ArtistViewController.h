#pragma once
// The artists screen (menu entry 2). A two-item section picker under the navigation bar moves
// between two pages side by side in a scroll view only the picker scrolls:
// - page 1, all artists: a paged list of the web API's artists with the sort bar of the videos
//   list (two orders, a genre); a tap opens the artist's page;
// - page 2, emerging artists: the episodes of the emerging-artist show, fetched once from the web
//   site's feed under its header image (320 pt wide, its height from the picture's proportions);
//   a tap plays the episode's playlist, under a loading cover while it is fetched.
// The bottom banner's key-values follow the page on show; the pages stay above the TV bar on
// every appearance.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/browse/EpisodeLoadingOverlay.h"
#include "Classes/browse/KivelTableViewHandler.h"
#include "Classes/browse/ListFilterBar.h"
#include "Classes/browse/ZarnBaseListViewController.h"
#include "Classes/shell/ZarnSegmentedControl.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

class Genre;

class ArtistViewController : public ZarnBaseListViewController,
                             public ListFilterBarHost,
                             public KivelTableViewDelegate {
public:
  static constexpr const char* kBannerSiteSection = "iphone_artistbrowse";
  static constexpr const char* kBannerPageKey = "iphone_artist";
  static constexpr const char* kBannerEmergingValue = "emerging_artists";
  static constexpr double kSectionPickerHeight = 44;
  static constexpr double kSectionPickerMargin = 0;
  static constexpr ui::Size kSortPickerSize{210, 85};
  static constexpr double kHeaderFadeDuration = 0.3;
  static constexpr double kTVBarAnimationDuration = 0.3;
  // How much shorter than the view the pages are besides the TV bar, while the channel is offered.
  static constexpr double kPagesShortening = 35;

  ArtistViewController();
  static std::shared_ptr<ArtistViewController> create() { return std::make_shared<ArtistViewController>(); }
  static std::vector<SortOption> artistSortOptions();

  const std::shared_ptr<ListFilterBar>& filterBar() const { return filterBar_; }
  const std::shared_ptr<zarn::ZarnSegmentedControl>& emergingToggle() const { return emergingToggle_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::TableView>& kivelTableView() const { return kivelTableView_; }
  const std::shared_ptr<KivelTableViewHandler>& kivelTableViewHandler() const { return kivelHandler_; }
  const std::shared_ptr<ui::ImageView>& kivelHeaderImage() const { return kivelHeaderImage_; }
  const EpisodeLoadingOverlay& kivelLoadingOverlay() const { return overlay_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void onZarnTVBecomeLegit(const ns::Notification* notification) override;
  double topInsetAfterReloadAction() override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
  bool providedLocationForAdBanner() override { return true; }
  double bottomLeftCornerForAdBanner() override;
  void adBannerDidDisplay(ui::Rect bannerFrame) override;

  void sectionPickerControlValueChanged(zarn::ZarnSegmentedControl& picker);

  void willMakeNetworkRequestForKivelEpisode() override;
  void didFinishNetworkRequestForKivelEpisode() override;
  void playKivelPlaylist(const std::shared_ptr<Playlist>& playlist) override;

  std::shared_ptr<ui::View> filterBarContainer() override { return view(); }
  std::shared_ptr<ui::TableView> filterBarTable() override { return tableView(); }
  double filterPopoverAnchorOffset() override { return scrollView_->frame().y(); }
  void sortOrderChosen(const SortOption& option) override;
  void genreChosen(const std::shared_ptr<Genre>& genre) override;

protected:
  std::optional<ns::URL> dataRequestUrl(const zarn::PageRequest& page) override;
  Item createItemFromApiData(const ns::Value& record) override;
  std::shared_ptr<ui::TableViewCell> cellForDataItem(const Item& item, ui::TableView& table) override;
  void dataItemSelected(const Item& item) override;

private:
  void requestBanner();
  void emergingShowArrived(const ns::Value& result);
  void headerImageChanged(ui::ImageView& imageView);

  std::shared_ptr<ListFilterBar> filterBar_;
  std::shared_ptr<zarn::ZarnSegmentedControl> emergingToggle_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::TableView> kivelTableView_;
  std::shared_ptr<KivelTableViewHandler> kivelHandler_;
  std::shared_ptr<ui::ImageView> kivelHeaderImage_;
  ui::ImageChangeObservation headerImageObservation_;
  EpisodeLoadingOverlay overlay_;
};
