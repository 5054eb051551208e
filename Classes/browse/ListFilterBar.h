#pragma once
// The sort bar of the videos and artists lists and its two pickers. Two buttons sit on the list's
// table just above its first row: the sort order on the left, the genre on the right, each with a
// drop-down mark. A tap opens a single-choice picker in a popover under the button, over a faint
// dimming view whose tap closes the pickers; a second tap on the button closes its picker. A new
// choice sets the button's title and is handed to the host, which reports it and reloads; the
// choice in force changes nothing. The genre list is fetched off the main thread at the first tap
// (the picker opens when it comes); an empty or failed list gets the "genres not available" alert,
// and the next tap asks again.
//
// The bar also keeps the table's drag rules of these lists: the bar is hidden above the first row
// after the first page, stays open when pulled down more than half its height, and pull-to-reload
// arms only 65 pt beyond it. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/api/RequestTask.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Popover.h"
#include "platform/ui/TableView.h"

class Genre;

namespace zarn {
class UIPullToReloadHeaderView;
}

// One choice of the sort picker: the API's order name and the text shown.
struct SortOption {
  std::string value;
  std::string text;
};

// What the bar needs of its screen.
class ListFilterBarHost {
public:
  virtual ~ListFilterBarHost() = default;
  // The screen's view, where the dimming view and the popovers go.
  virtual std::shared_ptr<ui::View> filterBarContainer() = 0;
  // The list's table, which carries the bar.
  virtual std::shared_ptr<ui::TableView> filterBarTable() = 0;
  // How far down the popovers' anchors move besides the button's height: the y of what holds the
  // table in the screen's view.
  virtual double filterPopoverAnchorOffset() = 0;
  // A new order or genre (none: every genre) was chosen; the bar already shows it.
  virtual void sortOrderChosen(const SortOption& option) = 0;
  virtual void genreChosen(const std::shared_ptr<Genre>& genre) = 0;
};

class ListFilterBar : public ui::PopoverControllerDelegate,
                      public ui::GestureRecognizerDelegate,
                      public std::enable_shared_from_this<ListFilterBar> {
public:
  static constexpr int kDimmingViewTag = 99;
  static constexpr double kDimmingAlpha = 0.1;
  static constexpr const char* kAnchorImage = "filter_popover_anchor_bg.png";
  static constexpr ui::Size kGenrePickerSize{230, 220};
  static constexpr double kPullReloadDistance = 65;
  static constexpr double kBarAnimationDuration = 0.15;

  ListFilterBar(std::weak_ptr<ListFilterBarHost> host, std::vector<SortOption> sortOptions, ui::Size sortPickerSize);
  static std::shared_ptr<ListFilterBar> create(std::weak_ptr<ListFilterBarHost> host,
                                               std::vector<SortOption> sortOptions, ui::Size sortPickerSize) {
    return std::make_shared<ListFilterBar>(std::move(host), std::move(sortOptions), sortPickerSize);
  }
  // The appearance both pickers' popovers take.
  static ui::PopoverAppearance popoverProperties();

  // Puts the two buttons on the host's table (the screen's loadView).
  void install();

  const std::string& order() const { return order_; }
  const std::shared_ptr<Genre>& genre() const { return genre_; }
  const std::vector<SortOption>& sortOptions() const { return sortOptions_; }
  std::shared_ptr<ui::Button> sortButton() const { return sortButton_; }
  std::shared_ptr<ui::Button> genreButton() const { return genreButton_; }
  std::shared_ptr<ui::PopoverController> sortFilterPopover() const { return sortFilterPopover_; }
  std::shared_ptr<ui::PopoverController> genreFilterPopover() const { return genreFilterPopover_; }
  // The bar's height (H).
  double height() const;

  void sortButtonPressed();
  void genreButtonPressed();
  // Closes whichever pickers are open (genre first) and takes the dimming view away.
  void dismissFilterPopover();

  // The list's top inset after a reply: 0 for the first two answers (the first page's reply asks
  // twice, so the bar starts hidden), the bar's height after that.
  double topInsetAfterReload();
  std::uint32_t counter() const { return counter_; }
  // The drag rules (the header is null while pull-to-reload is off).
  void didScroll(zarn::UIPullToReloadHeaderView* header, bool armed, double offsetY);
  void didEndDragging(const zarn::UIPullToReloadHeaderView* header, ui::ScrollView& table);

  bool popoverControllerShouldDismissPopover(ui::PopoverController& popover) override { return true; }
  void popoverControllerDidDismissPopover(ui::PopoverController& popover) override;
  bool shouldReceiveTouch(ui::GestureRecognizer& recognizer, ui::View& touchedView) override;

private:
  std::shared_ptr<ui::Button> makeButton(bool sort);
  void addDimmingView();
  void removeDimmingView();
  std::shared_ptr<ui::PopoverController> presentPicker(const std::shared_ptr<ui::ViewController>& picker, ui::Size size,
                                                       const ui::Button& anchor, bool animated);
  void sortChosen(const SortOption& option);
  void genreRowChosen(const std::shared_ptr<Genre>& genre);
  void showGenrePicker(const std::vector<std::shared_ptr<Genre>>& genres);
  void dismiss(std::shared_ptr<ui::PopoverController>& popover);

  std::weak_ptr<ListFilterBarHost> host_;
  std::vector<SortOption> sortOptions_;
  ui::Size sortPickerSize_;
  std::string order_;
  std::shared_ptr<Genre> genre_;
  std::shared_ptr<ui::Button> sortButton_;
  std::shared_ptr<ui::Button> genreButton_;
  std::shared_ptr<ui::PopoverController> sortFilterPopover_;
  std::shared_ptr<ui::PopoverController> genreFilterPopover_;
  std::uint32_t counter_ = 0;
  // The genre list on its way.
  std::optional<zarn::RequestTask> genresRequest_;
};
