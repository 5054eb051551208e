/*
 * Shows one playlist's videos under a header (title, count, play button) above a count footer. The
 * constructor goes through setPlaylist, which for a user list holds a copy. viewDidLoad subscribes
 * to store updates, builds the header, and then loads. A catalogue list goes through
 * getPlaylistVideos, then playlistArrived or playlistFailed, and both end in pageDidFinishLoading.
 * A user list is synced through the store or fetched by refreshWithoutStoring. Edit mode keeps
 * videosBeforeEdit_ and storeUpdateWaiting_: Cancel restores the snapshot, and Save merges stored
 * additions into the person's order and stores a copy after kAfterEditingDelay. Requests, timers
 * and button actions reach the screen through weak bindings, so they do nothing once it is gone.
 */
#include "Classes/playlists/PlaylistDetailViewController.h"

#include <algorithm>

#include "Classes/ads/FreeWheelAdManager.h"
#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/api/CatalogueRequests.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/api/ZarnRequest.h"
#include "Classes/interface/RemoteImage.h"
#include "Classes/model/EntityReadings.h"
#include "Classes/model/FormatText.h"
#include "Classes/model/OptionalUrl.h"
#include "Classes/model/Video.h"
#include "Classes/playlists/EditButtonTint.h"
#include "Classes/playlists/MainThreadObserver.h"
#include "Classes/playliststore/PlaylistRequests.h"
#include "Classes/playliststore/ZMPlaylist.h"
#include "Classes/playliststore/ZMPlaylistManager.h"
#include "Classes/playliststore/ZMPlaylistManagerUIHelper.h"
#include "Classes/session/ZMSession.h"
#include "Classes/shell/Navigator.h"
#include "Classes/shell/ZarnAlertView.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

namespace {

using zarn::localizedFormat;
using zarn::urlOf;

// Set when the header is built, and set again when a load finishes, so the button always ends with
// this picture.
constexpr const char* kPlayButtonImage = "playlist-play@2x.png";

// A one-line label on a clear background; used for the header's title and count labels.
std::shared_ptr<ui::Label> clearLabel(ui::Rect frame, const ui::Font& font, const ui::Color& colour) {
  auto label = ui::Label::create(frame);
  label->setBackgroundColor(ui::Color::clearColor());
  label->setFont(font);
  label->setTextColor(colour);
  label->setNumberOfLines(1);
  return label;
}

}  // namespace

// isZarnList_ is set in the initialiser list before setPlaylist runs, because setPlaylist reads it
// to decide whether to copy. The view has not loaded yet, so this call neither builds headers nor
// fetches.
PlaylistDetailViewController::PlaylistDetailViewController(std::shared_ptr<Playlist> playlist, bool isZarnList)
    : isZarnList_(isZarnList) {
  setPlaylist(playlist);
}

// Returns a vector by value, empty when there is no playlist or its videos were never set. Editing
// methods change this local vector and hand it back through setVideos.
Playlist::Videos PlaylistDetailViewController::videos() const {
  return playlist_ ? playlist_->videos().value_or(Playlist::Videos{}) : Playlist::Videos{};
}

void PlaylistDetailViewController::setPlaylist(const std::shared_ptr<Playlist>& playlist) {
  // A user list shows a copy: what edit mode changes is never a record the store or an opener holds.
  playlist_ = playlist && !isZarnList_ ? std::shared_ptr<Playlist>(ZMPlaylist::copyOf(*playlist)) : playlist;
  // A null playlist leaves the header, edit button and play button as they are.
  if (!playlist_) return;
  // Before load, viewDidLoad builds the header instead; setupHeaders needs the table view.
  if (viewHasLoaded()) setupHeaders();
  if (isZarnList_) {
    // Before the view has loaded, the load fetches.
    if (viewHasLoaded()) getPlaylistVideos();
    return;
  }
  // button_ is null until setupHeaders has run; after that the play button turns on only once the
  // list holds a video.
  updateEditButton();
  if (button_ && !videos().empty()) button_->setEnabled(true);
}

// Only this sets the flag. isEditable, setupHeaders and setEditing(false) all read it, so the edit
// button never comes back.
void PlaylistDetailViewController::disableEditing() {
  editingDisabled_ = true;
  navigationItem()->setRightBarButtonItem(nullptr);
}

// ----- Lifecycle ------------------------------------------------------------------------------------

void PlaylistDetailViewController::viewDidLoad() {
  // The token lives in playlistsObserver_, so the subscription lasts only as long as the screen.
  playlistsObserver_ = zarn::observeOnMainThread(kPlaylistsHasBeenUpdatedNotification, ns::weakFrom(this),
                                                 &PlaylistDetailViewController::playlistsUpdatedObserved);
  ZarnBaseViewController::viewDidLoad();
  // setupHeaders dereferences playlist_, so the header is only built when there is one.
  if (playlist_) setupHeaders();
  customizeBackButtonAppearance();
  zarn::tintEditButtonForItsTitle(*editButtonItem());
  // With no playlist there is nothing to fetch or refresh.
  if (!playlist_) return;
  if (isZarnList_) {
    getPlaylistVideos();
    return;
  }
  // While signed out, the copy taken at creation is shown as it is.
  if (!ZMSession::sharedInstance().isLoggedIntoZARN()) return;
  // The store saves what it fetches: only the user's own playlists are refreshed through it.
  if (editingDisabled_ || playlist_->playlistType() == Playlist::kTypeShared) {
    refreshWithoutStoring();
  } else {
    ZMPlaylistManager::defaultManager().syncPlaylistWithRemoteServer(playlist_, {});
  }
}

void PlaylistDetailViewController::viewWillAppear(bool animated) {
  ZarnBaseViewController::viewWillAppear(animated);
  // The banner's ad context is replaced each time the screen appears.
  setFwContext(FreeWheelAdManager::sharedInstance().submitAdRequestForBannerWithSSID("iphone_videobrowse",
                                                                                     shared_from_this(), nullptr));
  // An empty name falls back to the default; the playlists screen sets its own name before pushing
  // this one.
  AnalyticsManager::defaultManager().logOpen(screenNameForOpenEvent_.empty() ? "playlist_details"
                                                                             : screenNameForOpenEvent_);
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
  onZarnTVBecomeLegit(nullptr);
}

// ----- Header and footer ------------------------------------------------------------------------------

void PlaylistDetailViewController::setupHeaders() {
  // Each call builds a new header and replaces the table's header, the play button and both
  // labels; the old views are no longer referenced from here.
  auto header = ui::View::create({0, 0, kHeaderWidth, kHeaderHeight});
  header->setBackgroundColor(ui::Color::blackColor());
  auto background = ui::ImageView::create({0, 0, kHeaderWidth, kHeaderHeight});
  background->setImage(ui::Image::imageNamed("playlist-detail-bg@2x.png"));
  header->addSubview(background);

  // At x 255 with width 65, the button's right edge sits at 320, which is kHeaderWidth.
  button_ = ui::Button::create({255, 0, 65, 63});
  button_->setBackgroundImage(ui::Image::imageNamed(kPlayButtonImage));
  button_->setAccessibilityLabel(ns::localizedString("Playlist_PlayAll_Label"));
  // The action is bound through a weak reference to the screen.
  button_->addTarget(this, ns::bindWeak(weak_from_this(), &PlaylistDetailViewController::startPlaylist),
                     ui::ControlEventTouchUpInside);
  header->addSubview(button_);

  titleLabel_ = clearLabel({10, 22, 230, 14}, ui::Font::boldSystemFontOfSize(12), ui::Color::whiteColor());
  // An unset title shows as an empty label.
  titleLabel_->setText(playlist_->title().value_or(""));
  header->addSubview(titleLabel_);
  // Placed below the title: the title ends at 22 + 14 = 36, and this starts at 38.
  descriptionLabel_ = clearLabel({10, 38, 230, 13}, ui::Font::systemFontOfSize(11), ui::Color::rgb255(160, 160, 160));
  // Must follow the label's creation, because setCountText returns early while descriptionLabel_
  // is null.
  setCountText();
  header->addSubview(descriptionLabel_);

  tableView()->setTableHeaderView(header);
  setTitle(playlist_->title().value_or(""));
  // In edit mode the right item is Save (set by setEditing), so a header rebuilt mid-edit must not
  // put the edit button back over it.
  if (!isZarnList_ && !editingDisabled_ && !isEditing()) navigationItem()->setRightBarButtonItem(editButtonItem());
  updateEditButton();
}

void PlaylistDetailViewController::updateEditButton() {
  // The item is made once the screen is shared (at load), so that its presses reach the screen.
  if (!isEditable() || !playlist_ || !viewHasLoaded()) return;
  // Example: a playlist whose count says 12 but holds 10 fetched videos gets a disabled button;
  // with 12 of 12 it is enabled; with 0 it is disabled.
  const auto held = static_cast<std::int64_t>(videos().size());
  editButtonItem()->setEnabled(held >= 1 && held >= playlist_->videoCount());
}

void PlaylistDetailViewController::setCountText() {
  if (!descriptionLabel_ || !playlist_) return;
  // One video reads as the footer and the playlists screen read it, not "1 Videos".
  const auto count = playlist_->videoCount();
  // Reads the playlist's videoCount, not the held list; animateReload brings the two in line.
  descriptionLabel_->setText(count == 1 ? ns::localizedString("1 Video") : localizedFormat("%d Videos", {count}));
}

void PlaylistDetailViewController::renderCounterFooter() {
  // The edit button is re-evaluated on each footer redraw, since the held list may have changed.
  updateEditButton();
  auto footer = ui::View::create({0, 0, kHeaderWidth, kFooterHeight});
  auto label = ui::Label::create({0, 0, kHeaderWidth, kFooterHeight});
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setTextColor(ui::Color::whiteColor());
  label->setFont(ui::Font::systemFontOfSize(13));
  // Counts the videos held: 0 reads "No Video", 1 reads "1 Video", 7 reads "7 Videos".
  const int rows = rowCount();
  if (rows == 1) {
    label->setText(ns::localizedString("1 Video"));
  } else if (rows > 1) {
    label->setText(localizedFormat("%d Videos", {static_cast<std::int64_t>(rows)}));
  } else {
    label->setText(ns::localizedString("No Video"));
  }
  footer->addSubview(label);
  tableView()->setTableFooterView(footer);
}

// ----- The catalogue fetch -------------------------------------------------------------------------

void PlaylistDetailViewController::getPlaylistVideos() {
  const auto table = tableView();
  // A blank footer hides the previous count while loading.
  table->setTableFooterView(ui::View::create(ui::Rect()));
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(true);
  showLoadingView();
  // Separators stay off during the load; pageDidFinishLoading turns them back on.
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  // A playlist without an id asks with an empty id.
  auto request =
      ZarnRequest::requestWithRelativeUrl(catalogue::linkedPlaylistPath(playlist_->playlistId().value_or("")));
  request->setSucceededBlock(ns::bindWeak(weak_from_this(), &PlaylistDetailViewController::playlistArrived));
  request->setErrorBlock(ns::bindWeak(weak_from_this(), &PlaylistDetailViewController::playlistFailed));
  // requestScope holds the started request, so it ends with the screen.
  requestScope().hold(request->start());
}

void PlaylistDetailViewController::playlistArrived(const ns::Value& result) {
  // Replaces the videos with those built from the result's "videos" list; videoCount is updated
  // afterwards by animateReload.
  playlist_->setVideos(zarn::madeFromList<Video>(result, "videos"));
  pageDidFinishLoading();
}

void PlaylistDetailViewController::playlistFailed(const zarn::Error& error) {
  // The loading state ends before the alert, and the rows keep what they held.
  pageDidFinishLoading();
  auto alert = zarn::ZarnAlertView::create(ns::localizedString("alert_title_request_failed"),
                                           error.displayedDescription(), {}, ns::localizedString("alert_button_ok"));
  alert->setTag(kRequestFailedAlertTag);
  alert->show();
}

// Shared by both fetch outcomes, and run on a delay by cancelEditing.
void PlaylistDetailViewController::pageDidFinishLoading() {
  hideLoadingView();
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
  renderCounterFooter();
  tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  animateReload();
  if (button_) {
    button_->setBackgroundImage(ui::Image::imageNamed(kPlayButtonImage));
    button_->setEnabled(true);
  }
}

void PlaylistDetailViewController::animateReload() {
  // Setting videoCount to the held size keeps the count label and updateEditButton's held >= count
  // test in agreement.
  if (playlist_) playlist_->setVideoCount(static_cast<std::int64_t>(videos().size()));
  setCountText();
  tableView()->reloadData();
}

// ----- The refresh of a list that is not stored ----------------------------------------------------

void PlaylistDetailViewController::refreshWithoutStoring() {
  // Failures are ignored: the list keeps what it showed.
  requestScope().hold(
      playlistrequests::fetch(playlist_->playlistId().value_or(""))
          ->startAsyncWithCompletion(ns::bindWeak(weak_from_this(), &PlaylistDetailViewController::refreshArrived),
                                     [](const zarn::Error&) {}));
}

void PlaylistDetailViewController::refreshArrived(const ns::Value& result) {
  auto fetched = playlistrequests::videosOf(
      result, "***PlaylistDetailViewController: Failed to refresh playlist. Result is not an NSDictionary.",
      "***PlaylistDetailViewController: Failed to refresh playlist. Value for videos key is not an NSArray!");
  // videosOf gives nothing for a malformed result. A refresh that lands during edit mode is
  // dropped, so it cannot overwrite the person's edit.
  if (!fetched || isEditing()) return;
  playlist_->setVideos(std::move(*fetched));
  // The header is rebuilt so its count and title follow the fetched list.
  setupHeaders();
  renderCounterFooter();
  tableView()->reloadData();
}

// ----- The store ------------------------------------------------------------------------------------

std::shared_ptr<Playlist> PlaylistDetailViewController::storedPlaylist() const {
  if (!playlist_) return nullptr;
  // Returns the first stored playlist whose id equals this one's, or null when none matches.
  const auto id = playlist_->playlistId();
  for (const auto& stored : ZMPlaylistManager::defaultManager().mPlaylists()) {
    if (stored->playlistId() == id) return stored;
  }
  return nullptr;
}

void PlaylistDetailViewController::playlistsUpdatedObserved() {
  // Catalogue lists are not in the store, so its updates are ignored.
  if (isZarnList_ || !playlist_) return;
  // The edit in progress is the person's: the stored list waits until Save or Cancel.
  if (isEditing()) {
    storeUpdateWaiting_ = true;
    return;
  }
  // setPlaylist takes a fresh copy of the stored record, so later edits still touch only the copy.
  storeUpdateWaiting_ = false;
  if (const auto stored = storedPlaylist()) {
    setPlaylist(stored);
    tableView()->reloadData();
  }
}

namespace {

bool sameVideo(const std::shared_ptr<Video>& a, const std::shared_ptr<Video>& b) {
  // Two nulls are equal; a null and a video are not.
  if (!a || !b) return a == b;
  // Videos are matched by isrc when both have one: two separate objects with the same isrc count
  // as the same video. Otherwise only the same object matches.
  if (a->isrc() && b->isrc()) return *a->isrc() == *b->isrc();
  return a == b;
}

// Takes one video equal to `video` out of `videos`; false when none is left.
bool takeOne(Playlist::Videos& videos, const std::shared_ptr<Video>& video) {
  const auto found =
      std::find_if(videos.begin(), videos.end(), [&](const auto& held) { return sameVideo(held, video); });
  if (found == videos.end()) return false;
  videos.erase(found);
  return true;
}

}  // namespace

Playlist::Videos PlaylistDetailViewController::editedWithStoredAdditions() const {
  // Works on the local vector that videos() returned.
  auto edited = videos();
  const auto stored = storeUpdateWaiting_ ? storedPlaylist() : nullptr;
  // Nothing is merged unless a store update arrived during the edit and a snapshot exists.
  if (!stored || !videosBeforeEdit_) return edited;
  // What was added elsewhere while the person edited (Watch Later from the TV panel) is kept, after
  // the person's order. A list may hold a video twice, so each video the list held when editing
  // began accounts for one stored copy only: the rest were added meanwhile.
  auto before = *videosBeforeEdit_;
  // Example: the snapshot is [A, B, A] and the stored list is [A, B, A, C, A]. A, B and A each
  // consume one snapshot copy; C and the last A find none left, so they are appended and the
  // result is the edit followed by [C, A].
  for (const auto& video : stored->videos().value_or(Playlist::Videos{})) {
    if (!takeOne(before, video)) edited.push_back(video);
  }
  return edited;
}

// ----- Cells and rows --------------------------------------------------------------------------------

int PlaylistDetailViewController::rowCount() const { return static_cast<int>(videos().size()); }

std::shared_ptr<ui::TableViewCell> PlaylistDetailViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
  // Reuses a cell when the table has one; otherwise it makes one.
  auto cell = std::dynamic_pointer_cast<zarn::VideoCell>(table.dequeueReusableCellWithIdentifier("VideoCell"));
  if (!cell) cell = zarn::VideoCell::create(ui::TableViewCellStyle::Subtitle, "VideoCell");
  // Only playlists of type kTypeNew drop the cell's accessory view.
  if (playlist_->playlistType() == Playlist::kTypeNew) cell->setAccessoryView(nullptr);
  // In edit mode the videos of a user list move by their reorder control.
  cell->setShowsReorderControl(!isZarnList_);
  const auto shown = videos();
  // An out-of-range row gets the cell without a video set.
  if (path.row < 0 || static_cast<std::size_t>(path.row) >= shown.size()) return cell;
  const auto& video = shown[static_cast<std::size_t>(path.row)];
  cell->setEntity(video);
  // The delegate receives the cell's add-button press in videoCellAddToPlaylistPressed.
  cell->setDelegate(ns::weakFrom(this));
  // The picture fills the row's 122 x 70 thumbnail; the standard image view keeps the placeholder
  // that sizes the row's layout, whatever the picture's own size.
  zarn::setImageWithURL(cell->actualImageView(), urlOf(video->imageUrl()), ui::Image::imageNamed("placeholder.png"));
  return cell;
}

void PlaylistDetailViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  // Out-of-range rows and a failed connectivity check play nothing.
  if (path.row < 0 || path.row >= rowCount()) return;
  if (!isConnected()) return;
  zarn::navigator()->play(zarn::VideoPlayback::ofPlaylist(playlist_, path.row));
}

void PlaylistDetailViewController::startPlaylist() {
  // An empty list opens no picker.
  if (videos().empty()) return;
  zarn::navigator()->showPlaylistPlaybackModePicker(playlist_);
}

void PlaylistDetailViewController::videoCellAddToPlaylistPressed(zarn::VideoCell& cell) {
  // The cast gives null when the cell's entity is not a Video.
  zarn::ZMPlaylistManagerUIHelper::sharedHelper().showPlaylistPickerForVideo(
      std::dynamic_pointer_cast<Video>(cell.entity()), view());
}

// ----- Edit mode ---------------------------------------------------------------------------------------

bool PlaylistDetailViewController::tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  // This returns the same isEditable test that tableViewCommitEditingStyle checks before it
  // deletes.
  return isEditable();
}

bool PlaylistDetailViewController::tableViewCanMoveRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  // Any user list may move rows, whether or not its editing was disabled.
  return !isZarnList_;
}

void PlaylistDetailViewController::setEditing(bool editing, bool animated) {
  ZarnBaseViewController::setEditing(editing, animated);
  zarn::tintEditButtonForItsTitle(*editButtonItem());
  const auto item = navigationItem();
  if (editing) {
    // In edit mode, Cancel replaces the back button and Save replaces the edit button.
    auto cancel =
        ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Cancel, this,
                                          ns::bindWeak(weak_from_this(), &PlaylistDetailViewController::cancelEditing));
    cancel->setTintColor(ui::Color::rgb255(77, 77, 77));
    item->setLeftBarButtonItem(cancel);
    item->setRightBarButtonItem(
        ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Save, this,
                                          ns::bindWeak(weak_from_this(), &PlaylistDetailViewController::saveEditing)));
    // The snapshot is what Cancel restores and what editedWithStoredAdditions compares the stored
    // list against.
    videosBeforeEdit_ = videos();
    return;
  }
  const auto nav = navigationController();
  // Leaving edit mode puts the navigation controller's back item on the left, or clears it when
  // there is none.
  item->setLeftBarButtonItem(nav ? nav->navigationItem()->backBarButtonItem() : nullptr);
  // When editing is disabled the right item stays empty.
  item->setRightBarButtonItem(editingDisabled_ ? nullptr : editButtonItem());
}

void PlaylistDetailViewController::tableViewMoveRowAtIndexPath(ui::TableView&, const ui::IndexPath& from,
                                                               const ui::IndexPath& to) {
  // Example: [A, B, C] moved from row 0 to row 2: erasing A gives [B, C], and inserting at 2 gives
  // [B, C, A].
  auto shown = videos();
  const auto size = static_cast<int>(shown.size());
  if (from.row < 0 || from.row >= size || to.row < 0 || to.row >= size) return;
  auto moved = shown[static_cast<std::size_t>(from.row)];
  shown.erase(shown.begin() + from.row);
  shown.insert(shown.begin() + to.row, std::move(moved));
  playlist_->setVideos(std::move(shown));
}

void PlaylistDetailViewController::tableViewCommitEditingStyle(ui::TableView& table,
                                                               ui::TableViewCellEditingStyle style,
                                                               const ui::IndexPath& path) {
  // Only a delete on an editable list is handled.
  if (!isEditable() || style != ui::TableViewCellEditingStyle::Delete) return;
  auto shown = videos();
  if (path.row < 0 || static_cast<std::size_t>(path.row) >= shown.size()) return;
  shown.erase(shown.begin() + path.row);
  // Checked before the vector is moved into the playlist.
  const bool emptied = shown.empty();
  playlist_->setVideos(std::move(shown));
  setCountText();
  table.deleteRowsAtIndexPaths({path}, ui::TableViewRowAnimation::Fade);
  // Deleting the last video saves at once: the save removes the playlist and leaves the screen.
  if (emptied) {
    saveEditing();
    return;
  }
  // A swipe across a row deletes outside edit mode, where no Save follows: it is stored at once.
  if (!isEditing()) saveEditing();
  // Held in footerTimer_, which replaces any redraw still pending.
  footerTimer_ =
      ns::Timer::scheduledTimer(kFooterAfterDeleteDelay, false,
                                ns::bindWeak(weak_from_this(), &PlaylistDetailViewController::renderCounterFooter));
}

void PlaylistDetailViewController::cancelEditing() {
  // Puts back the videos as they were when edit mode began.
  if (videosBeforeEdit_) playlist_->setVideos(*videosBeforeEdit_);
  videosBeforeEdit_.reset();
  setEditing(false, true);
  // A store update that waited during the edit is applied now and replaces the restored copy.
  if (storeUpdateWaiting_) playlistsUpdatedObserved();
  // The reload, footer and play button follow once edit mode has closed.
  afterEditingTimer_ = ns::Timer::scheduledTimer(
      kAfterEditingDelay, false, ns::bindWeak(weak_from_this(), &PlaylistDetailViewController::pageDidFinishLoading));
  updateEditButton();
}

void PlaylistDetailViewController::saveEditing() {
  // The button stays off until updateEditButton runs again on a header rebuild or footer redraw.
  editButtonItem()->setEnabled(false);
  // The merge must come before the flag and the snapshot are reset below, because
  // editedWithStoredAdditions reads both.
  playlist_->setVideos(editedWithStoredAdditions());
  storeUpdateWaiting_ = false;
  setEditing(false, true);
  customizeBackButtonAppearance();
  videosBeforeEdit_.reset();
  tableView()->reloadData();
  // What is saved is taken now, and the store step is not the screen's: leaving the screen within
  // the delay loses no edit. Only going back after a removal needs the screen.
  auto saved = ZMPlaylist::copyOf(*playlist_);
  // The timer handle is not kept. The block holds the saved copy and only a weak reference to the
  // screen.
  ns::Timer::scheduledTimer(kAfterEditingDelay, false, [saved, weak = ns::weakFrom(this)](ns::Timer&) {
    auto& store = ZMPlaylistManager::defaultManager();
    // A copy with at least one video is updated in the store. Otherwise the playlist is removed,
    // and the screen is popped afterwards only if it still exists.
    if (saved->videoCount() >= 1) {
      store.updatePlaylist(saved, {}, {});
      return;
    }
    store.removePlaylist(saved, ns::bindWeak(weak, &PlaylistDetailViewController::backToBrowsing), {});
  });
}

void PlaylistDetailViewController::backToBrowsing() {
  // The screen is popped only when it is inside a navigation controller.
  if (const auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
