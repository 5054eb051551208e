/*
 * Builds and runs the left navigation menu in two forms: on the phone, labels and tagged buttons
 * made in code and laid out in three groups; on the tablet, a one-section table whose rows reorder
 * the entries through kEntryOfRow. Both paths end in didSelect, which reports the choice to
 * analytics and then, as an entry number, to the weak selection delegate. Counts arrive through
 * notification observers registered by setup and reach drawBadge through updateSlot. The phone
 * writes them into count labels beside the names, while the tablet stores them in badgeNumbers_
 * and reloads its table. Phone button presses are throttled by a monotonic press time, which
 * selectRow bypasses.
 */
#include "Classes/application/menu/LeftMenuController.h"

#include <fmt/format.h>
#include <any>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/application/menu/MenuCell.h"
#include "Classes/application/menu/ZarnMenuBadge.h"
#include "Classes/musiclibrary/MusicLibraryMatcher.h"
#include "Classes/playlists/FriendsViewController.h"
#include "Classes/playlists/PlaylistViewController.h"
#include "Classes/playliststore/ZMPlaylistManager.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Redact.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"

namespace {

// The label keys of the entries, phone and tablet.
constexpr const char* kPhoneKeys[LeftMenuController::kEntryCount] = {"menu_featured",
                                                                     "video_videos",
                                                                     "artist_title",
                                                                     "menu_originals",
                                                                     "playlist_playlists",
                                                                     "menu_matches",
                                                                     "Explore_MusicMapsButton_Text",
                                                                     "menu_friends",
                                                                     "info_seg_settings"};
// Same as the phone's keys except entry 4, which takes its own key here.
constexpr const char* kTabletKeys[LeftMenuController::kEntryCount] = {"menu_featured",
                                                                      "video_videos",
                                                                      "artist_title",
                                                                      "menu_originals",
                                                                      "playlsit_title_my",
                                                                      "menu_matches",
                                                                      "Explore_MusicMapsButton_Text",
                                                                      "menu_friends",
                                                                      "info_seg_settings"};
// The tablet's rows, by row: the entry each shows.
constexpr int kEntryOfRow[LeftMenuController::kEntryCount] = {0, 1, 2, 3, 4, 7, 5, 6, 8};

// Used for the phone's name labels at size 18 and the playlist count at size 17.
const char* const kMenuFont = "ProximaNovaA-Semibold";

// The phone interface's geometry: one row per entry, three groups.
constexpr double kPhoneRowHeight = 44;
// Added once above entry 4 and again above entry 8, splitting the nine rows into groups of four,
// four and one.
constexpr double kPhoneGroupGap = 16;
constexpr double kPhoneMenuWidth = 160;

// Gives the top of an entry's phone row. For example, entry 3 gives 10 + 132 = 142, entry 4 gives
// 10 + 176 + 16 = 202, and entry 8 gives 10 + 352 + 32 = 394.
double phoneRowTop(int entry) {
  const int gaps = entry >= 8 ? 2 : entry >= 4 ? 1 : 0;
  return 10 + entry * kPhoneRowHeight + gaps * kPhoneGroupGap;
}

// Returns nothing when the notification's userInfo is not a number, so the observer leaves the
// count as it was.
std::optional<int> countIn(const ns::Notification& notification) {
  if (!notification.userInfo.is_number()) return std::nullopt;
  return notification.userInfo.get<int>();
}

// Returns null when the attachment holds no matcher pointer of exactly this type, and the
// observers then do nothing.
std::shared_ptr<MusicLibraryMatcher> matcherIn(const ns::Notification& notification) {
  const auto* matcher = std::any_cast<std::shared_ptr<MusicLibraryMatcher>>(&notification.attachment);
  return matcher ? *matcher : nullptr;
}

}  // namespace

LeftMenuController::LeftMenuController(std::string nibName) : nibName_(std::move(nibName)) {}

// setup runs here rather than in the constructor because observeBadges and the phone buttons call
// shared_from_this, which needs the object to be owned by a shared_ptr already.
std::shared_ptr<LeftMenuController> LeftMenuController::create(std::string nibName) {
  auto menu = std::make_shared<LeftMenuController>(std::move(nibName));
  menu->setup();
  return menu;
}

bool LeftMenuController::isPhone() const {
  return ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone;
}

// Out-of-range rows come back unchanged; for example, row 5 gives entry 7 (friends).
int LeftMenuController::entryForRow(int row) { return row >= 0 && row < kEntryCount ? kEntryOfRow[row] : row; }

// Linear search through kEntryOfRow: entry 7 gives row 5. An entry that no row shows comes back
// unchanged.
int LeftMenuController::rowForEntry(int entry) {
  for (int row = 0; row < kEntryCount; ++row) {
    if (kEntryOfRow[row] == entry) return row;
  }
  return entry;
}

// Setup and the badge notifications ------------------------------------------------------------------

void LeftMenuController::setup() {
  observeBadges();
  // Starting the clock at creation means a press within 0.35 s of setup is also dropped.
  dateOfLastButtonPressed_ = ns::Clock::current().monotonicNow();
}

void LeftMenuController::observeBadges() {
  auto& center = ns::NotificationCenter::defaultCenter();
  // The observers capture only this weak pointer, so they neither keep the menu alive nor run
  // after it has gone. Their tokens stay in observers_ for the menu's whole life.
  std::weak_ptr<LeftMenuController> weak = std::static_pointer_cast<LeftMenuController>(shared_from_this());
  auto observe = [&](std::string_view name, std::function<void(LeftMenuController&, const ns::Notification&)> act) {
    observers_.push_back(center.addObserver(name, [weak, act](const ns::Notification& notification) {
      if (auto self = weak.lock()) act(*self, notification);
    }));
  };
  // Matching disabled shows no count.
  observe(kMusicLibraryMatcherStatusChangedNotification, [](auto& self, const auto& n) {
    // A status change while matching is disabled clears slot 6 to 0. Otherwise slot 6 shows the
    // number of matched artists, drawn highlighted (red).
    if (auto matcher = matcherIn(n)) {
      const int count =
          matcher->status() == MusicLibraryMatcher::Disabled ? 0 : static_cast<int>(matcher->matchedArtists().size());
      self.updateSlot(6, count, true);
    }
  });
  auto matchedCount = [](LeftMenuController& self, const ns::Notification& n) {
    if (auto matcher = matcherIn(n)) self.updateSlot(6, static_cast<int>(matcher->matchedArtists().size()), true);
  };
  // Both of these notifications share a handler that sets the matched-artist count without
  // checking the disabled status.
  observe(kMusicLibraryMatcherMatchRequestsStartingNotification, matchedCount);
  observe(kMusicLibraryMatcherFindMatchesBatchSucceededNotification, matchedCount);
  observe(kPlaylistCountHasChangedNotification, [](auto& self, const auto& n) {
    // The playlist count goes to slot 4, unhighlighted (grey).
    if (auto count = countIn(n)) self.updateSlot(4, *count, false);
  });
  observe(kZarnFriendsCountHasChangedNotification, [](auto& self, const auto& n) {
    // The userInfo passes through the redactor before it reaches the log.
    ns::logf(ns::LogLevel::Debug, " ...... ZarnFriendsViewController Has an Updated Playlist Count of: {} ......",
             ns::redact::json(n.userInfo));
    if (auto count = countIn(n)) self.updateSlot(5, *count, false);
  });
}

// The view --------------------------------------------------------------------------------------------

void LeftMenuController::loadView() {
  // Only the phone's interface name is built in code. Any other name, including the tablet's empty
  // one, is left to the base class.
  if (nibName_ == kPhoneInterface) {
    buildPhoneInterface();
  } else {
    ui::ViewController::loadView();
  }
}

// The phone's interface: the view, the twelve labels, the two collections and the nine buttons.
void LeftMenuController::buildPhoneInterface() {
  auto view = ui::View::create(ui::Screen::mainScreen()->applicationFrame());
  view->setBackgroundColor(ui::Color::rgb255(42, 42, 42));
  // Emptied first so that building the view again after an unload does not pile up stale labels or
  // buttons.
  leftMenuLabelItems_.clear();
  leftMenuButtonItems_.clear();
  for (int entry = 0; entry < kEntryCount; ++entry) {
    // The label is 22 high and starts 11 below the row top, centring it in the 44-high row.
    auto label = ui::Label::create(ui::Rect(15, phoneRowTop(entry) + 11, 110, 22));
    label->setBackgroundColor(ui::Color::clearColor());
    label->setTextColor(ui::Color::whiteColor());
    label->setHighlightedTextColor(ui::Color::rgb255(255, 0, 49));
    view->addSubview(label);
    nameLabels_[entry] = label;
    leftMenuLabelItems_.push_back(label);
  }
  // Count labels start at x 130; drawBadge moves each one to sit just right of its name once a
  // count shows.
  auto countLabel = [&](int entry) {
    auto label = ui::Label::create(ui::Rect(130, phoneRowTop(entry) + 11, 30, 22));
    label->setBackgroundColor(ui::Color::clearColor());
    label->setTextColor(ui::Color::lightGrayColor());
    view->addSubview(label);
    return label;
  };
  playlistCount_ = countLabel(4);
  // Friends is entry 7 on the phone but badge slot 5; countLabelForSlot and nameLabelForSlot keep
  // these pairings.
  friendsCount_ = countLabel(7);
  matchesCount_ = countLabel(5);
  std::weak_ptr<LeftMenuController> weak = std::static_pointer_cast<LeftMenuController>(shared_from_this());
  for (int entry = 0; entry < kEntryCount; ++entry) {
    auto button = ui::Button::create(ui::Rect(0, phoneRowTop(entry), kPhoneMenuWidth, kPhoneRowHeight));
    // The tag carries the entry number, which aLeftMenuItemWasPressed reads back.
    button->setTag(entry);
    button->addTarget(this, ns::bindWeak(weak, &LeftMenuController::aLeftMenuItemWasPressed),
                      ui::ControlEventTouchUpInside);
    view->addSubview(button);
    leftMenuButtonItems_.push_back(button);
  }
  setView(view);
}

void LeftMenuController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // The phone path returns before the table is made, so tableView_ stays null on the phone.
  // setViewFrame, the dismissal handlers and drawBadge all check for that.
  if (isPhone()) {
    if (nameLabels_[0]) nameLabels_[0]->setHighlighted(true);
    capturedLastSelectedIndexPath_ = ui::IndexPath::forRow(0, 0);
    for (int entry = 0; entry < kEntryCount; ++entry) {
      if (nameLabels_[entry]) nameLabels_[entry]->setText(ns::localizedString(kPhoneKeys[entry]));
    }
    for (const auto& label : leftMenuLabelItems_) label->setFont(ui::Font::fontWithName(kMenuFont, 18));
    if (playlistCount_) playlistCount_->setFont(ui::Font::fontWithName(kMenuFont, 17));
    // The counts start empty until drawBadge gets a count of at least 1.
    for (const auto& label : {playlistCount_, friendsCount_, matchesCount_}) {
      if (label) label->setText("");
    }
    for (const auto& button : leftMenuButtonItems_) button->setExclusiveTouch(true);
    return;
  }
  tableView_ = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Plain);
  auto self = std::static_pointer_cast<LeftMenuController>(shared_from_this());
  // The aliasing constructor shares the controller's ownership count while pointing at the
  // delegate and data-source bases.
  tableView_->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, this));
  tableView_->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, this));
  tableView_->setRowHeight(kRowHeight);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(ui::Color::clearColor());
  view()->setBackgroundColor(ui::Color::rgb255(42, 42, 42));
  view()->setOpaque(true);
  view()->addSubview(tableView_);
  // Row 0 (featured) starts selected, matching the captured path set next.
  tableView_->selectRowAtIndexPath(ui::IndexPath::forRow(0, 0), true, ui::TableViewScrollPosition::None);
  capturedLastSelectedIndexPath_ = ui::IndexPath::forRow(0, 0);
}

void LeftMenuController::viewDidUnload() {
  ui::ViewController::viewDidUnload();
  tableView_.reset();
  nameLabels_ = {};
  playlistCount_.reset();
  friendsCount_.reset();
  matchesCount_.reset();
  leftMenuLabelItems_.clear();
  leftMenuButtonItems_.clear();
  // Clearing the press time means the first press after the view is rebuilt is never dropped.
  dateOfLastButtonPressed_.reset();
}

void LeftMenuController::viewWillAppear(bool animated) {
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
}

void LeftMenuController::viewDidAppear(bool animated) {
  // Each appearance resets slot 4 from the playlist manager's own list size, whatever the last
  // notification said.
  drawBadge(static_cast<int>(ZMPlaylistManager::defaultManager().mPlaylists().size()), 4, false);
}

bool LeftMenuController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) {
  // The phone turns only to portrait; the tablet accepts every orientation.
  return !isPhone() || orientation == ui::InterfaceOrientation::Portrait;
}

unsigned LeftMenuController::supportedInterfaceOrientations() {
  return isPhone() ? ui::InterfaceOrientationMaskPortrait : ui::InterfaceOrientationMaskAll;
}

void LeftMenuController::setViewFrame(const ui::Rect& frame) {
  viewFrame_ = frame;
  view()->setFrame(frame);
  // The table always fills the view, so it follows each new frame.
  if (tableView_) tableView_->setFrame(view()->bounds());
}

void LeftMenuController::settingModalDismissed() {
  // Goes back to the row captured before the last selection, with animation; the TV dismissal
  // below does the same without animation.
  if (tableView_ && capturedLastSelectedIndexPath_) {
    tableView_->selectRowAtIndexPath(*capturedLastSelectedIndexPath_, true, ui::TableViewScrollPosition::None);
  }
}

void LeftMenuController::onZarnTVControllerDismissed() {
  if (tableView_ && capturedLastSelectedIndexPath_) {
    tableView_->selectRowAtIndexPath(*capturedLastSelectedIndexPath_, false, ui::TableViewScrollPosition::None);
  }
}

// Choosing ------------------------------------------------------------------------------------------

void LeftMenuController::aLeftMenuItemWasPressed(ui::Button& sender) {
  const ns::MonoTime now = ns::Clock::current().monotonicNow();
  // A press is dropped while the last accepted time plus 0.35 s is later than now. For example,
  // with the last press at 10.0, a press at 10.2 is dropped (10.35 > 10.2), and one at 10.4 is
  // accepted. Dropped presses do not move the reference time.
  if (dateOfLastButtonPressed_ && *dateOfLastButtonPressed_ + ns::seconds(kPressInterval) > now) return;
  dateOfLastButtonPressed_ = now;
  choosePhoneEntry(sender.tag());
}

void LeftMenuController::choosePhoneEntry(int entry) {
  // Tags or indexes outside 0 to 8 do nothing, so no label changes and no delegate call is made.
  if (entry < 0 || entry >= kEntryCount) return;
  for (const auto& label : leftMenuLabelItems_) label->setHighlighted(false);
  if (nameLabels_[entry]) nameLabels_[entry]->setHighlighted(true);
  didSelect(nullptr, ui::IndexPath::forRow(entry, 0));
}

void LeftMenuController::didSelect(ui::TableView* table, const ui::IndexPath& path) {
  // Analytics receives the raw row, which on the tablet is the table row and not the entry.
  AnalyticsManager::defaultManager().logLeftNavForIndexPath(path.section, path.row);
  // On the tablet, row 6 becomes entry 5 (matches); on the phone, the row already is the entry.
  const int entry = table ? entryForRow(path.row) : path.row;
  if (auto delegate = selectionDelegate_.lock()) {
    delegate->fromTheLeftMenuTableViewControllerTheUserDidSelectRowWithIndex(static_cast<unsigned>(entry));
  }
}

void LeftMenuController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  didSelect(&table, path);
}

std::optional<ui::IndexPath> LeftMenuController::tableViewWillSelectRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath& path) {
  // Records the row that was selected before the new selection, which the dismissal handlers later
  // restore.
  capturedLastSelectedIndexPath_ = table.indexPathForSelectedRow();
  return path;
}

void LeftMenuController::selectRow(unsigned index) {
  // Forces the view to load so that the labels or the table exist before they are touched.
  view();  // the labels and the table exist once the view is loaded
  if (isPhone()) {
    // The press interval guards against a person's double tap; a selection the application makes
    // (a link, often in the first moments after launch) is never one.
    choosePhoneEntry(static_cast<int>(index));
    return;
  }
  const auto path = ui::IndexPath::forRow(rowForEntry(static_cast<int>(index)), 0);
  // Selects without animation and calls didSelect directly, so the delegate hears of the choice
  // just as it would from a tap.
  tableView_->selectRowAtIndexPath(path, false, ui::TableViewScrollPosition::None);
  didSelect(tableView_.get(), path);
}

// Badges ----------------------------------------------------------------------------------------------

std::shared_ptr<ui::Label> LeftMenuController::countLabelForSlot(int slot) const {
  switch (slot) {
    case 4:
      return playlistCount_;
    case 5:
      return friendsCount_;
    case 6:
      return matchesCount_;
    default:
      return nullptr;
  }
}

std::shared_ptr<ui::Label> LeftMenuController::nameLabelForSlot(int slot) const {
  // Slots map to entries: slot 4 to playlists (entry 4), slot 5 to friends (entry 7), and slot 6
  // to matches (entry 5).
  switch (slot) {
    case 4:
      return nameLabels_[4];
    case 5:
      return nameLabels_[7];
    case 6:
      return nameLabels_[5];
    default:
      return nullptr;
  }
}

void LeftMenuController::drawBadge(int count, int slot, bool highlighted) {
  // The tablet keeps the count even before its table exists; cells read it when they are built.
  if (!isPhone()) {
    if (slot < 0 || slot >= kBadgeSlots) return;
    badgeNumbers_[slot] = count;
    badgeHighlights_[slot] = highlighted;
    if (!tableView_) return;
    // The selection is saved and reapplied around reloadData so the row on show stays marked.
    const auto selected = tableView_->indexPathForSelectedRow();
    tableView_->reloadData();
    if (selected) tableView_->selectRowAtIndexPath(*selected, false, ui::TableViewScrollPosition::None);
    return;
  }
  ns::logf(" ...... ROW SELECTED: <<< {} >>> .......", slot);
  auto countLabel = countLabelForSlot(slot);
  auto nameLabel = nameLabelForSlot(slot);
  // Both lookups above return null for these slots, so only slots 4 to 6 reach the labels.
  if (slot < 4 || slot > 6) {
    ns::log(" ...... WTF! Quick!... PANIC! ......");
    return;
  }
  if (!countLabel || !nameLabel) return;
  // Zero or negative counts blank the label instead of showing "(0)".
  if (count < 1) {
    countLabel->setText("");
    return;
  }
  // For example, 12 shows as "(12)"; both labels are then sized to their text.
  countLabel->setText(fmt::format("({})", count));
  nameLabel->sizeToFit();
  countLabel->sizeToFit();
  countLabel->setCenter({countLabel->center().x, nameLabel->center().y});
  auto frame = countLabel->frame();
  // Placed 3 points past the name's right edge: a name at x 15 with width 80 puts the count at x
  // 98.
  frame.origin.x = nameLabel->frame().x() + nameLabel->frame().width() + 3;
  countLabel->setFrame(frame);
}

// The tablet's rows -----------------------------------------------------------------------------------

std::shared_ptr<ui::TableViewCell> LeftMenuController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                      const ui::IndexPath& path) {
  // A new cell gets its badge, tagged kBadgeTag, only once; reused cells find the same badge again
  // through the tag.
  auto cell = std::dynamic_pointer_cast<MenuCell>(table.dequeueReusableCellWithIdentifier("Cell"));
  if (!cell) {
    cell = MenuCell::create(ui::TableViewCellStyle::Default, "Cell");
    auto badge = ZarnMenuBadge::badgeWithNumber(0, false);
    // The badge sits at x 170 and at half the row height plus 1, which is 28.5.
    badge->setCenter({170, kRowHeight / 2 + 1});
    badge->setTag(kBadgeTag);
    cell->contentView()->addSubview(badge);
    cell->textLabel()->setTextColor(ui::Color::whiteColor());
    cell->textLabel()->setHighlightedTextColor(ui::Color::rgb255(255, 0, 49));
  }
  const int row = path.row;
  auto badge = std::dynamic_pointer_cast<ZarnMenuBadge>(cell->contentView()->viewWithTag(kBadgeTag));
  // The badge is cleared first because a reused cell still carries the previous row's number.
  if (badge) badge->setBadgeNumber(0);
  if (row >= 0 && row < kEntryCount) cell->textLabel()->setText(ns::localizedString(kTabletKeys[kEntryOfRow[row]]));
  // Rows 0, 4 and 8 start groups and have no separator above them.
  cell->setShowSeparatorOnTop(row != 0 && row != 4 && row != 8);
  // Row 8 has no slot (there are only 8). A zero count leaves the badge at 0 and its highlight as
  // it was.
  if (badge && row >= 0 && row < kBadgeSlots && badgeNumbers_[row] != 0) {
    badge->setBadgeNumber(badgeNumbers_[row]);
    badge->setHighlighted(badgeHighlights_[row]);
  }
  return cell;
}

std::shared_ptr<ui::View> LeftMenuController::tableViewViewForHeaderInSection(ui::TableView& table, int section) {
  // The header image sets the header's size, and the label is given that same size, offset 10 from
  // the left.
  auto header = std::make_shared<ui::ImageView>(ui::Image::imageNamed("newNavSectionBar.png"));
  header->sizeToFit();
  const auto size = header->bounds().size;
  auto label = ui::Label::create(ui::Rect(10, 0, size.width, size.height));
  label->setBackgroundColor(ui::Color::clearColor());
  label->setFont(ui::Font::boldSystemFontOfSize(12));
  label->setTextColor(ui::Color::rgb255(142, 142, 142));
  label->setText(ns::localizedString("menu_explore"));
  header->addSubview(label);
  return header;
}
