/*
 * Builds the list's two filter buttons on the host's table and runs their pickers and the table's
 * drag rules. install makes both buttons through makeButton, whose targets send taps to
 * sortButtonPressed or genreButtonPressed. Each of these adds the dimming view and opens a
 * SimpleDataTableViewController in a popover through presentPicker; the genre path first fetches
 * the list through Genres::fetchAsync. A chosen row goes to sortChosen or genreRowChosen, which
 * update order_ or genre_, the button title and the host, then close the picker through dismiss.
 * Every close ends in popoverControllerDidDismissPopover, which clears the matching popover member
 * and removes the dimming view.
 */
#include "Classes/browse/ListFilterBar.h"

#include "Classes/api/Genres.h"
#include "Classes/browse/SimpleDataTableViewController.h"
#include "Classes/model/Genre.h"
#include "Classes/shell/UIPullToReloadHeaderView.h"
#include "Classes/shell/ZarnAlertView.h"
#include "Classes/shell/ZarnTriangleView.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace {

const ui::Color kFilterBarColour = ui::Color::rgb255(30, 30, 32);
// Width 12 and height 7 of each drop-down mark; install centres it vertically and places it from
// these numbers.
constexpr ui::Size kFilterMarkSize{12, 7};
constexpr double kSortButtonTitleInset = 7;
// Wider than the sort inset so the genre title stays clear of the mark: the mark takes 12 + 4 = 16
// pt from the button's right edge, under these 20.
constexpr double kGenreButtonTitleInset = 20;

std::string filterGenreTitle(const std::shared_ptr<Genre>& genre) {
  // No genre means the "all genres" row; a genre with no name shows as an empty title.
  return genre ? genre->name().value_or("") : ns::localizedString("GenreFilter_All");
}

}  // namespace

ListFilterBar::ListFilterBar(std::weak_ptr<ListFilterBarHost> host, std::vector<SortOption> sortOptions,
                             ui::Size sortPickerSize)
    : host_(std::move(host)), sortOptions_(std::move(sortOptions)), sortPickerSize_(sortPickerSize) {
  // The first option is the order in force from the start, so picking it again reports nothing.
  // With no options order_ stays empty.
  if (!sortOptions_.empty()) order_ = sortOptions_.front().value;
}

ui::PopoverAppearance ListFilterBar::popoverProperties() {
  return {.backgroundImageName = "popoverBg.png",
          .backgroundMargins = {.left = 5, .right = 15, .top = 13.5, .bottom = 18},
          .leftBackgroundCapSize = 16,
          .topBackgroundCapSize = 26,
          .contentMargins = {.left = 4, .right = 3, .top = 4, .bottom = 4},
          .upArrowImageName = "popoverArrowUp.png",
          .downArrowImageName = "popoverArrowDown.png",
          .leftArrowImageName = "popoverArrowLeft.png",
          .rightArrowImageName = "popoverArrowRight.png"};
}

// 0 before install, since the bar's height is the sort button's height.
double ListFilterBar::height() const { return sortButton_ ? sortButton_->frame().height() : 0; }

std::shared_ptr<ui::Button> ListFilterBar::makeButton(bool sort) {
  const auto image = ui::Image::imageNamed(kAnchorImage);
  // Both buttons take the anchor image's size; install then moves them and keeps that width and
  // height.
  const ui::Size size = ui::sizeForControl(image);
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame(ui::Rect(ui::Point{}, size));
  button->setBackgroundColor(kFilterBarColour);
  button->setTitleColor(ui::Color::white(0.5));
  button->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(12));
  // The target holds the bar only weakly, so a button kept by the table never keeps the bar alive;
  // a tap after the bar is gone does nothing.
  const std::weak_ptr<ListFilterBar> weak = weak_from_this();
  button->addTarget(
      this,
      [weak, sort](ui::Control&) {
        if (const auto self = weak.lock()) sort ? self->sortButtonPressed() : self->genreButtonPressed();
      },
      ui::ControlEventTouchUpInside);
  return button;
}

void ListFilterBar::install() {
  const auto host = host_.lock();
  // With the host gone no buttons are made and height() stays 0.
  if (!host) return;
  const auto table = host->filterBarTable();
  sortButton_ = makeButton(true);
  genreButton_ = makeButton(false);
  const double h = sortButton_->frame().height();
  // y = -h puts the button above the table's first row, in the band a top inset of h reveals.
  sortButton_->setFrame(ui::Rect(0, -h, sortButton_->frame().width(), h));
  sortButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
  sortButton_->setTitleEdgeInsets({.left = kSortButtonTitleInset});
  sortButton_->setTitle(sortOptions_.empty() ? std::string() : sortOptions_.front().text);
  const double right = host->filterBarContainer()->frame().width();
  // Right-aligned to the container's width, e.g. container 320 and button 100 give x = 220.
  genreButton_->setFrame(ui::Rect(right - genreButton_->frame().width(), -h, genreButton_->frame().width(), h));
  genreButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
  genreButton_->setTitleEdgeInsets({.right = kGenreButtonTitleInset});
  genreButton_->setTitle(filterGenreTitle(nullptr));
  table->addSubview(sortButton_);
  table->addSubview(genreButton_);

  // The marks: right of the sort title as laid out now, and near the genre button's right edge.
  sortButton_->layoutIfNeeded();
  // Read after layout so the sort mark follows the actual title width, e.g. a title ending at x =
  // 60 puts the mark at 63.
  const ui::Rect title = sortButton_->titleLabel()->frame();
  // Vertical centre: h = 30 gives 15 - 3.5 = 11.5.
  const double markY = h / 2 - kFilterMarkSize.height / 2;
  for (const auto& [button, x] : {std::pair{sortButton_, title.x() + title.width() + 3},
                                  std::pair{genreButton_, genreButton_->frame().width() - kFilterMarkSize.width - 4}}) {
    auto mark = zarn::ZarnTriangleView::create(ui::Rect(x, markY, kFilterMarkSize.width, kFilterMarkSize.height));
    mark->setTriangleColor(ui::Color::white(0.5));
    button->addSubview(mark);
  }
}

// ----- Pickers -------------------------------------------------------------------------------------

void ListFilterBar::addDimmingView() {
  const auto host = host_.lock();
  if (!host) return;
  // Takes the table's frame but goes on the container, so it covers the list and leaves the rest
  // of the screen uncovered.
  auto dimming = ui::View::create(host->filterBarTable()->frame());
  dimming->setBackgroundColor(ui::Color::blackColor());
  dimming->setAlpha(kDimmingAlpha);
  // The tag is how removeDimmingView finds this view again; the bar keeps no pointer to it.
  dimming->setTag(kDimmingViewTag);
  const std::weak_ptr<ListFilterBar> weak = weak_from_this();
  auto tap = std::make_shared<ui::TapGestureRecognizer>(ns::bindWeak(weak, &ListFilterBar::dismissFilterPopover));
  // With the bar as delegate, shouldReceiveTouch can keep touches on reorder handles from closing
  // the pickers.
  tap->setDelegate(weak);
  dimming->addGestureRecognizer(tap);
  host->filterBarContainer()->addSubview(dimming);
}

void ListFilterBar::removeDimmingView() {
  const auto host = host_.lock();
  if (!host) return;
  if (const auto dimming = host->filterBarContainer()->viewWithTag(kDimmingViewTag)) dimming->removeFromSuperview();
}

std::shared_ptr<ui::PopoverController> ListFilterBar::presentPicker(const std::shared_ptr<ui::ViewController>& picker,
                                                                    ui::Size size, const ui::Button& anchor,
                                                                    bool animated) {
  const auto host = host_.lock();
  auto popover = ui::PopoverController::create(picker);
  popover->setPopoverContentSize(size);
  popover->setAppearance(popoverProperties());
  popover->setDelegate(weak_from_this());
  ui::Rect from = anchor.frame();
  // The button sits at y = -h, so the rect's y becomes the host's offset plus that button's -h +
  // h: offset 44 and h 30 give y 44. The upward arrow then points at the bar's bottom edge in
  // container coordinates.
  from.origin.y += host->filterPopoverAnchorOffset() + from.height();
  popover->presentPopoverFromRect(from, host->filterBarContainer(), ui::PopoverArrowDirectionUp, animated);
  return popover;
}

void ListFilterBar::sortButtonPressed() {
  // A second tap on the button closes its open picker instead of opening another.
  if (sortFilterPopover_) {
    dismiss(sortFilterPopover_);
    return;
  }
  if (host_.expired()) return;
  addDimmingView();
  auto picker = SimpleDataTableViewController::create();
  picker->view()->setFrame(ui::Rect(ui::Point{}, sortPickerSize_));
  picker->tableView()->setScrollEnabled(false);
  std::vector<SimpleDataTableViewController::Choice> choices;
  // Each choice is its own copy of a sort option; the display and selection blocks below cast back
  // to SortOption, which holds because only these are put in.
  for (const auto& option : sortOptions_) choices.push_back(std::make_shared<const SortOption>(option));
  picker->setData(std::move(choices));
  picker->setDisplayTextForDataItemBlock([](const SimpleDataTableViewController::Choice& choice) {
    return choice ? static_cast<const SortOption*>(choice.get())->text : std::string();
  });
  const std::weak_ptr<ListFilterBar> weak = weak_from_this();
  picker->setDataSelectedBlock([weak](const SimpleDataTableViewController::Choice& choice) {
    const auto self = weak.lock();
    if (self && choice) self->sortChosen(*static_cast<const SortOption*>(choice.get()));
  });
  // Held here so the next tap, a tap on the dimming view and dismiss can find and close it.
  sortFilterPopover_ = presentPicker(picker, sortPickerSize_, *sortButton_, true);
}

void ListFilterBar::genreButtonPressed() {
  if (genreFilterPopover_) {
    dismiss(genreFilterPopover_);
    return;
  }
  // genresRequest_ is set only while an answer is pending, so a second tap meanwhile starts no
  // second fetch.
  if (host_.expired() || genresRequest_) return;  // a tap while the genres are on their way does nothing
  const std::weak_ptr<ListFilterBar> weakBar = weak_from_this();
  zarn::RequestTask request = Genres::fetchAsync([weakBar](const std::vector<std::shared_ptr<Genre>>& genres) {
    if (const auto self = weakBar.lock()) {
      // Cleared before the picker opens so a later tap after an empty answer fetches again.
      self->genresRequest_.reset();
      self->showGenrePicker(genres);
    }
  });
  // An answer given at once has already run; otherwise the request is held until it answers.
  if (request.isPending()) genresRequest_ = std::move(request);
}

void ListFilterBar::showGenrePicker(const std::vector<std::shared_ptr<Genre>>& genres) {
  // The answer may come after the host went away or after a picker already opened; either way
  // nothing opens.
  if (host_.expired() || genreFilterPopover_) return;
  // An empty list shows the alert and adds no dimming view, so nothing needs to be closed
  // afterwards.
  if (genres.empty()) {
    zarn::ZarnAlertView::create(ns::localizedString("GenresNotAvailable_Alert_Title"),
                                ns::localizedString("GenresNotAvailable_Alert_Description"), {},
                                ns::localizedString("Shared_CloseButton"))
        ->show();
    return;
  }
  addDimmingView();
  auto picker = SimpleDataTableViewController::create();
  picker->view()->setFrame(ui::Rect(ui::Point{}, kGenrePickerSize));
  // The first row (no object) stands for every genre.
  std::vector<SimpleDataTableViewController::Choice> choices{nullptr};
  for (const auto& genre : genres) choices.push_back(genre);
  picker->setData(std::move(choices));
  picker->setDisplayTextForDataItemBlock([](const SimpleDataTableViewController::Choice& choice) {
    // The void choice is cast back to Genre; the leading null row becomes null and shows the "all
    // genres" title.
    return filterGenreTitle(std::static_pointer_cast<Genre>(std::const_pointer_cast<void>(choice)));
  });
  const std::weak_ptr<ListFilterBar> weak = weak_from_this();
  picker->setDataSelectedBlock([weak](const SimpleDataTableViewController::Choice& choice) {
    if (const auto self = weak.lock()) {
      self->genreRowChosen(std::static_pointer_cast<Genre>(std::const_pointer_cast<void>(choice)));
    }
  });
  genreFilterPopover_ = presentPicker(picker, kGenrePickerSize, *genreButton_, false);
}

void ListFilterBar::sortChosen(const SortOption& option) {
  // Only a different order value changes the title and reaches the host; picking the order in
  // force just closes the picker.
  if (option.value != order_) {
    order_ = option.value;
    sortButton_->setTitle(option.text);
    if (const auto host = host_.lock()) host->sortOrderChosen(option);
  }
  dismiss(sortFilterPopover_);
}

void ListFilterBar::genreRowChosen(const std::shared_ptr<Genre>& genre) {
  // Compares pointers, so null against null or the same object is no change, while an equal genre
  // from a new fetch is a different object and is reported again.
  if (genre != genre_) {
    genre_ = genre;
    genreButton_->setTitle(filterGenreTitle(genre));
    if (const auto host = host_.lock()) host->genreChosen(genre);
  }
  dismiss(genreFilterPopover_);
}

// A popover closed by the program tells its delegate nothing, so the bar clears up here as it
// does when a tap outside closes one: otherwise the dimming view would stay over the list and the
// next tap on the button would only close a picker no longer on show.
void ListFilterBar::dismiss(std::shared_ptr<ui::PopoverController>& popover) {
  if (!popover) return;
  // The local copy keeps the popover alive and usable after popoverControllerDidDismissPopover
  // resets the member that `popover` may refer to.
  const auto closing = popover;
  closing->dismissPopoverAnimated(true);
  popoverControllerDidDismissPopover(*closing);
}

void ListFilterBar::dismissFilterPopover() {
  // Each dismiss also removes the dimming view; the second finds none left and does nothing more.
  dismiss(genreFilterPopover_);
  dismiss(sortFilterPopover_);
}

void ListFilterBar::popoverControllerDidDismissPopover(ui::PopoverController& popover) {
  // Only the member holding this popover is cleared, so closing one picker leaves the other's
  // state alone.
  if (genreFilterPopover_.get() == &popover) genreFilterPopover_.reset();
  if (sortFilterPopover_.get() == &popover) sortFilterPopover_.reset();
  removeDimmingView();
}

bool ListFilterBar::shouldReceiveTouch(ui::GestureRecognizer&, ui::View& touchedView) {
  // A row's reorder handle keeps its drag: a touch there never closes the pickers.
  return dynamic_cast<const ui::TableViewCellReorderControl*>(&touchedView) == nullptr;
}

// ----- Drag rules ----------------------------------------------------------------------------------

double ListFilterBar::topInsetAfterReload() {
  // The first two calls return 0 and count up; from the third on the count stays at 2 and every
  // call returns the bar's height.
  if (counter_ < 2) {
    ++counter_;
    return 0;
  }
  return height();
}

void ListFilterBar::didScroll(zarn::UIPullToReloadHeaderView* header, bool armed, double y) {
  if (!header || !armed || header->status() == zarn::UIPullToReloadHeaderView::kStatusLoading) return;
  // With h = 30 the release line is -95: y = -50 gives "pull to reload", y = -100 gives "release
  // to reload"; y exactly -95, or y >= 0, changes nothing.
  const double release = -(height() + kPullReloadDistance);
  if (y > release && y < 0) {
    header->setStatus(zarn::UIPullToReloadHeaderView::kStatusPullToReload, true);
  } else if (y < release) {
    header->setStatus(zarn::UIPullToReloadHeaderView::kStatusReleaseToReload, true);
  }
}

void ListFilterBar::didEndDragging(const zarn::UIPullToReloadHeaderView* header, ui::ScrollView& table) {
  if (header && header->status() == zarn::UIPullToReloadHeaderView::kStatusLoading) return;
  const double y = table.contentOffset().y;
  // Only a pull above the top matters; a drag ending inside the content leaves the inset as it is.
  if (y >= 0) return;
  const double h = height();
  auto* scroll = &table;
  // More than half the bar pulled keeps it open with inset h; less hides it. With h = 30, y = -20
  // stays open and y = -10 snaps back to 0.
  if (y < -h / 2) {
    ui::View::animateWithDuration(kBarAnimationDuration, [scroll, h] {
      auto inset = scroll->contentInset();
      inset.top = h;
      scroll->setContentInset(inset);
    });
  } else {
    ui::View::animateWithDuration(kBarAnimationDuration, [scroll] {
      scroll->setContentOffset({0, 0});
      scroll->setContentInset({});
    });
  }
}
