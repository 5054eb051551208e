#pragma once
// The home screen, menu entry 0: the service's featured carousel as full-width picture tiles, one
// row per entry in the reply's order, and a search button in the navigation bar. A tap on a tile
// reads the entry's action link (ZarnURLParser) and plays the video, opens the artist page (phones
// only) or the programmed playlist (phones only). Those three fetches are synchronous on the main
// thread: the interface waits for them.
//
// The carousel is fetched again on an appearance more than 1200 s after the last fetch started
// (entering the background forgets that time), and on a did-become-active more than 1800 s after
// the last such refresh, or the first one. A failed or unusable reply leaves the rows as they are.
// Each entry's picture is prefetched at the tile's pixel size as soon as a reply arrives, so that
// the tiles find it in the image cache. The screen asks for no bottom banner. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "Classes/browse/CarouselViewUserTouchDelegate.h"
#include "Classes/browse/ZarnURLParser.h"
#include "Classes/screens/ZarnBaseViewController.h"
#include "platform/foundation/TimeTypes.h"

class Carousel;

namespace ui {
class ImageView;
}

class ZarnHomeViewController : public ZarnBaseViewController, public CarouselViewUserTouchDelegate {
public:
  static constexpr double kCarouselRowHeight = 181.0;
  static constexpr int kTileTag = 2001;
  static constexpr int kSeparatorTag = 2002;
  static constexpr const char* kCellIdentifier = "carousel_cell_id";
  // Seconds after which an appearance, and an activation, fetch the carousel again.
  static constexpr double kAppearanceRefreshAge = 1200.0;
  static constexpr double kActivationRefreshAge = 1800.0;

  static std::shared_ptr<ZarnHomeViewController> create() { return std::make_shared<ZarnHomeViewController>(); }

  const std::vector<std::shared_ptr<Carousel>>& carousels() const { return carousels_; }
  // The off-screen image views holding the prefetch of each entry's picture of the last reply.
  const std::vector<std::shared_ptr<ui::ImageView>>& carouselImages() const { return carouselImages_; }
  const std::optional<ns::WallTime>& lastRefreshDate() const { return lastRefreshDate_; }

  void viewDidLoad() override;
  // Replaces the base screen's will-appear work: the explore page view, a stale refresh, the bar.
  void viewWillAppear(bool animated) override;
  void refreshContent() override;
  void enterForeground(const ns::Notification& notification) override;
  void leftNavDidShow() override;
  void leftNavDidHide() override;
  void searchButtonPressed();
  void buildCustomZarnNavigationBar_WithImages_andTargetActionSetButtons();

  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

  // A tap on a page of the carousel pager: like a row's tap, except that a video plays only on a
  // phone and a failed video fetch is not reported to analytics.
  void fromTheCarouselViewTheUserTouchedScreenForCaroiuselItem(CarouselItem& item) override;

private:
  enum class TapSource { Row, Pager };
  void carouselArrived(const ns::Value& result);
  void open(const Carousel& entry, TapSource source);
  void openVideo(const std::string& isrc, TapSource source);
  void openArtist(const std::string& artistId);
  void openPlaylist(const std::string& playlistId);

  std::vector<std::shared_ptr<Carousel>> carousels_;
  std::vector<std::shared_ptr<ui::ImageView>> carouselImages_;
  std::optional<ns::WallTime> lastRefreshDate_;
};
