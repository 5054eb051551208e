#pragma once
// The music map's callout above the pin: a header, the trending videos as numbered rows, and a
// loading state and a too-few state in their place. Four states:
//   loading   from showLoading until a list arrives;
//   too few   fewer than 3 videos: the no-data label shows (the videos are still kept);
//   filled    the table and the disclosure button show, and a touch on the upper body opens the
//             popular-here list (the bottom 15 pt are the pointer, and open nothing);
//   hidden    the map hides the callout while its pin is not selected.
// The touch is taken by the callout itself (its rows are not selected), when it lands.

#include <memory>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class MusicMapViewController;
class Video;

class MapInfoCallout : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
  static inline const ui::Rect kFrame{0, 0, 271, 158};
  static constexpr double kRowHeight = 34;
  // The callout's pointer at its bottom, which opens nothing.
  static constexpr double kPointerHeight = 15;
  // Fewer videos than this show the no-data label.
  static constexpr std::size_t kFewestShown = 3;

  MapInfoCallout(ui::Rect frame, std::weak_ptr<MusicMapViewController> controller);
  // initWithFrame:withController:
  static std::shared_ptr<MapInfoCallout> create(ui::Rect frame, std::weak_ptr<MusicMapViewController> controller);

  void showLoading();
  void loadNewData(const std::vector<std::shared_ptr<Video>>& videos);
  const std::vector<std::shared_ptr<Video>>& entities() const { return entities_; }

  bool isLoading() const { return !loadingView_->isHidden(); }
  bool isFilled() const { return loadingView_->isHidden() && notEnoughDataLabel_->isHidden(); }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::Label> notEnoughDataLabel() const { return notEnoughDataLabel_; }
  std::shared_ptr<ui::Button> disclosureButton() const { return disclosureButton_; }
  std::shared_ptr<ui::Label> mapInfoViewLabel() const { return mapInfoViewLabel_; }
  std::shared_ptr<ui::View> loadingView() const { return loadingView_; }
  std::shared_ptr<ui::ActivityIndicatorView> loadingIndicator() const { return loadingIndicator_; }

  // A filled callout takes a touch on its upper body for itself, and opens the list with it.
  std::shared_ptr<ui::View> hitTest(ui::Point point) override;
  void touchesBegan(const ui::Touch& touch) override;

  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;

private:
  void build();
  bool opensListAt(ui::Point point) const;

  std::weak_ptr<MusicMapViewController> controller_;
  std::vector<std::shared_ptr<Video>> entities_;
  std::shared_ptr<ui::ImageView> background_;
  std::shared_ptr<ui::Label> mapInfoViewLabel_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> disclosureButton_;
  std::shared_ptr<ui::Label> notEnoughDataLabel_;
  std::shared_ptr<ui::View> loadingView_;
  std::shared_ptr<ui::ActivityIndicatorView> loadingIndicator_;
};
