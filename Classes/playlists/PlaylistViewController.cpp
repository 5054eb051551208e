/*
 * Lists the store's playlists from playlists_, a snapshot of mPlaylists taken at load and again on
 * each store update. setupViews chooses between the empty view and the table. The table gets an
 * edit button, plus pull-to-refresh when signed in or a sign-in header when signed out. A row
 * opens a PlaylistDetailViewController on that playlist, or in edit mode a modal rename form whose
 * Save stores a renamed copy. Deletes go straight to the store, and the row leaves when the
 * store's update rebuilds the list. Each update also posts the playlist count for the left menu's
 * badge and closes the loading alert.
 */
#include "Classes/playlists/PlaylistViewController.h"

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/interface/RemoteImage.h"
#include "Classes/model/FormatText.h"
#include "Classes/model/OptionalUrl.h"
#include "Classes/playlists/EditButtonTint.h"
#include "Classes/playlists/MainThreadObserver.h"
#include "Classes/playlists/PlaylistDetailViewController.h"
#include "Classes/playliststore/ZMPlaylistManager.h"
#include "Classes/session/ZMSession.h"
#include "Classes/shell/PlaylistCell.h"
#include "Classes/shell/QXAlertCenter.h"
#include "Classes/signin/ZarnLoginFormViewController.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

using zarn::localizedFormat;
using zarn::urlOf;

// Compares the title with two fixed titles; an unset title matches neither. Only the analytics
// event chosen on selection depends on this.
bool isSocial(const ZMPlaylist& playlist) {
  const auto title = playlist.title();
  return title == "Social Playlist" || title == "Facebook Playlist";
}

}  // namespace

// Out-of-range rows, negative ones included, give null.
std::shared_ptr<ZMPlaylist> PlaylistViewController::playlistAt(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= playlists_.size()) return nullptr;
  return playlists_[static_cast<std::size_t>(row)];
}

// ----- Lifecycle ------------------------------------------------------------------------------------

void PlaylistViewController::viewDidLoad() {
  // Both observers run on the main thread, and each token is held for the screen's life.
  updatedObserver_ = zarn::observeOnMainThread(kPlaylistsHasBeenUpdatedNotification, ns::weakFrom(this),
                                               &PlaylistViewController::playlistsUpdatedObserved);
  loadingStateObserver_ = zarn::observeOnMainThread(kPlaylistsLoadingStateChangedNotification, ns::weakFrom(this),
                                                    &PlaylistViewController::playlistLoadingStateChanged);
  ZarnBaseViewController::viewDidLoad();
  // A row opens the rename form in edit mode.
  tableView()->setAllowsSelectionDuringEditing(true);
  // The list is read once here; afterwards only playlistsUpdatedObserved replaces it.
  playlists_ = ZMPlaylistManager::defaultManager().mPlaylists();
  setupViews();
  setTitle(ns::localizedString("Playlist_screen_title"));
  zarn::tintEditButtonForItsTitle(*editButtonItem());
  // The badge gets the count as soon as the screen loads.
  updatePlaylistBadgeNumberForTheLeftMenuViewController();
}

void PlaylistViewController::viewWillAppear(bool animated) {
  ZarnBaseViewController::viewWillAppear(animated);
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
  onZarnTVBecomeLegit(nullptr);
  // The loading alert appears only when signed in while the store is loading. It closes when
  // loading ends, when the list updates, or when the screen disappears.
  if (ZMSession::sharedInstance().isLoggedIntoZARN() &&
      ZMPlaylistManager::defaultManager().loadingState() == ZMPlaylistManager::kLoading) {
    zarn::QXAlertCenter::defaultCenter().postAlertWithMessage(ns::localizedString("Loading playlists..."), nullptr,
                                                              false, false, true);
  }
}

void PlaylistViewController::viewWillDisappear(bool animated) {
  ZarnBaseViewController::viewWillDisappear(animated);
  // The alert is closed without animation when the screen leaves.
  zarn::QXAlertCenter::defaultCenter().closeCurrentAlertWithAnimation(false);
}

void PlaylistViewController::viewDidAppear(bool animated) {
  ZarnBaseViewController::viewDidAppear(animated);
  auto& analytics = AnalyticsManager::defaultManager();
  analytics.logOpen("playlists");
  analytics.logOpenPlaylist();
}

// ----- Faces ------------------------------------------------------------------------------------------

void PlaylistViewController::setupViews() {
  // The previous empty view is removed on every call, so views do not pile up.
  if (emptyView_) {
    emptyView_->removeFromSuperview();
    emptyView_.reset();
  }
  const auto item = navigationItem();
  // With no playlists the edit button goes, and an empty view the size of the screen covers the
  // table.
  if (playlists_.empty()) {
    item->setRightBarButtonItem(nullptr);
    const ui::Rect bounds = view()->bounds();
    emptyView_ = EmptyPlaylistsView::create({0, 0, bounds.width(), bounds.height()});
    view()->addSubview(emptyView_);
    return;
  }
  item->setRightBarButtonItem(editButtonItem());
  // When signed in, the header is cleared; when signed out, the sign-in header replaces
  // pull-to-refresh.
  if (ZMSession::sharedInstance().isLoggedIntoZARN()) {
    setEnableRefresh(true);
    tableView()->setTableHeaderView(nullptr);
  } else {
    setEnableRefresh(false);
    tableView()->setTableHeaderView(signInHeader());
  }
  renderCounterFooter();
}

std::shared_ptr<ui::View> PlaylistViewController::signInHeader() {
  const auto background = ui::Image::imageNamed("playlists_local_tableheader_bg");
  const auto buttonImage = ui::Image::imageNamed("playlists_local_tableheader_loginbtn_bg");
  const ui::Size buttonSize = ui::sizeForControl(buttonImage);
  // Without its picture the header still holds its button.
  ui::Size size = ui::sizeForControl(background, buttonSize);
  // The table gives its header its own width (the tablet's is wider than the picture): the
  // button is centred in that width.
  if (const double tableWidth = tableView()->bounds().width(); tableWidth > 0) size.width = tableWidth;
  // The header is an image view with interaction turned on, so that the button inside it receives
  // touches.
  auto header = ui::ImageView::create({0, 0, size.width, size.height});
  header->setImage(background);
  header->setUserInteractionEnabled(true);

  // The offsets centre the button: for example, a width of 320 and a button 200 wide put it at x
  // 60.
  auto button = ui::Button::create({(size.width - buttonSize.width) / 2, (size.height - buttonSize.height) / 2,
                                    buttonSize.width, buttonSize.height});
  button->setBackgroundImage(buttonImage);
  button->setTitle(ns::localizedString("playlist_non_login_button"));
  const auto title = button->titleLabel();
  // Zero lines lets the title wrap over as many lines as it needs.
  title->setNumberOfLines(0);
  title->setTextAlignment(ui::TextAlignment::Center);
  title->setFont(ui::Font::fontWithName("ProximaNovaA-Semibold", 14));
  button->addTarget(this, ns::bindWeak(weak_from_this(), &PlaylistViewController::onLoginButtonClicked),
                    ui::ControlEventTouchUpInside);
  header->addSubview(button);
  return header;
}

int PlaylistViewController::rowCount() const { return static_cast<int>(playlists_.size()); }

void PlaylistViewController::renderCounterFooter() {
  const int count = rowCount();
  // At or below kFooterThreshold playlists, the footer is an empty zero-size label and no count
  // shows.
  if (count <= kFooterThreshold) {
    tableView()->setTableFooterView(ui::Label::create(ui::Rect()));
    return;
  }
  auto footer = ui::View::create({0, 0, kFooterWidth, kFooterHeight});
  auto label = ui::Label::create({0, 0, kFooterWidth, kFooterHeight});
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setTextColor(ui::Color::whiteColor());
  label->setFont(ui::Font::systemFontOfSize(13));
  // The count is formatted by the localised "Playlists_Table_Footer" format.
  label->setText(localizedFormat("Playlists_Table_Footer", {static_cast<std::int64_t>(count)}));
  footer->addSubview(label);
  tableView()->setTableFooterView(footer);
}

// ----- The store ------------------------------------------------------------------------------------

void PlaylistViewController::playlistsUpdatedObserved() {
  // Replaces the snapshot, then rebuilds the faces, redraws the rows, updates the badge and closes
  // the loading alert.
  playlists_ = ZMPlaylistManager::defaultManager().mPlaylists();
  setupViews();
  animateReload();
  updatePlaylistBadgeNumberForTheLeftMenuViewController();
  zarn::QXAlertCenter::defaultCenter().closeCurrentAlertWithAnimation(true);
}

void PlaylistViewController::playlistLoadingStateChanged() {
  // Closes the alert for any state other than loading.
  if (ZMPlaylistManager::defaultManager().loadingState() != ZMPlaylistManager::kLoading) {
    zarn::QXAlertCenter::defaultCenter().closeCurrentAlertWithAnimation(true);
  }
}

void PlaylistViewController::updatePlaylistBadgeNumberForTheLeftMenuViewController() {
  // The count travels as the attachment, with no sender.
  ns::NotificationCenter::defaultCenter().post(kPlaylistCountHasChangedNotification, nullptr,
                                               static_cast<std::int64_t>(playlists_.size()));
}

// ----- Pull to reload ----------------------------------------------------------------------------------

void PlaylistViewController::pullDownToReloadAction() {
  AnalyticsManager::defaultManager().logEvent("pullToreload", "Screen", "Playlists");
  // Starts a sync of every playlist; the list itself redraws on the store's update notification.
  ZMPlaylistManager::defaultManager().syncAllPlaylists();
  // The pull header closes after a fixed delay, whether or not the sync has finished.
  pullHeaderTimer_ = ns::Timer::scheduledTimer(
      kPullHeaderCloseDelay, false,
      ns::bindWeak(weak_from_this(), &PlaylistViewController::pullDownToReloadActionFinished));
}

void PlaylistViewController::pullDownToReloadActionFinished() {
  // Without a pull header there is nothing to close.
  const auto header = pullToReloadHeaderView();
  if (!header) return;
  header->setLastUpdatedDate(ns::Clock::current().now());
  header->finishReloading(*tableView(), true);
}

// ----- Rows -----------------------------------------------------------------------------------------

std::shared_ptr<ui::TableViewCell> PlaylistViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                          const ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<zarn::PlaylistCell>(table.dequeueReusableCellWithIdentifier("PlaylistCell"));
  if (!cell) cell = zarn::PlaylistCell::create(ui::TableViewCellStyle::Subtitle, "PlaylistCell");
  // The entity is cleared first, so a reused cell shows nothing stale for an out-of-range row.
  cell->setEntity(nullptr);
  const auto playlist = playlistAt(path.row);
  if (!playlist) return cell;
  cell->setEntity(playlist);
  // The picture fills the row's 122 x 70 thumbnail; the standard image view keeps the placeholder
  // that sizes the row's layout, whatever the picture's own size.
  zarn::setImageWithURL(cell->actualImageView(), urlOf(playlist->imageUrl()), ui::Image::imageNamed("placeholder.png"));
  return cell;
}

void PlaylistViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  // The selection is cleared in both modes.
  table.deselectRowAtIndexPath(path, true);
  const auto playlist = playlistAt(path.row);
  if (!playlist) return;
  if (isEditing()) {
    editItem(playlist);
    return;
  }
  auto& analytics = AnalyticsManager::defaultManager();
  if (isSocial(*playlist)) {
    analytics.logPlaylistSocialPlaylist();
  } else {
    analytics.logPlaylistUserPlaylist();
  }
  // false makes the detail a user list, which shows a copy of this record.
  auto detail = PlaylistDetailViewController::create(playlist, false);
  detail->setScreenNameForOpenEvent("user_playlist_details");
  if (const auto nav = navigationController()) nav->pushViewController(detail, true);
}

// ----- Edit mode ---------------------------------------------------------------------------------------

void PlaylistViewController::setEditing(bool editing, bool animated) {
  ZarnBaseViewController::setEditing(editing, animated);
  zarn::tintEditButtonForItsTitle(*editButtonItem());
  // Analytics logs entering edit mode only.
  if (editing) AnalyticsManager::defaultManager().logPlaylistEdit();
}

void PlaylistViewController::tableViewCommitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                         const ui::IndexPath& path) {
  if (style != ui::TableViewCellEditingStyle::Delete) return;
  // A delete on an out-of-range row does nothing.
  const auto playlist = playlistAt(path.row);
  if (!playlist) return;
  AnalyticsManager::defaultManager().logPlaylistDelete();
  // The row goes when the store's reload redraws the list.
  ZMPlaylistManager::defaultManager().removePlaylist(playlist, {}, {});
}

void PlaylistViewController::editItem(const std::shared_ptr<ZMPlaylist>& playlist) {
  // A new form is made each time and held in editController_ until Cancel or Save.
  editController_ = std::make_shared<PlaylistAddViewController>();
  editController_->setTitle(ns::localizedString("playlist_edit_title"));
  editController_->setPlaylist(playlist);
  auto cancel = ui::BarButtonItem::withSystemItem(
      ui::BarButtonSystemItem::Cancel, this, ns::bindWeak(weak_from_this(), &PlaylistViewController::cancelUpdate));
  cancel->setStyle(ui::BarButtonItemStyle::Bordered);
  auto save = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Save, this,
                                                ns::bindWeak(weak_from_this(), &PlaylistViewController::commitUpdate));
  save->setStyle(ui::BarButtonItemStyle::Bordered);
  editController_->navigationItem()->setLeftBarButtonItem(cancel);
  editController_->navigationItem()->setRightBarButtonItem(save);
  // The form gets its own navigation controller, so its Cancel and Save items show in a bar.
  auto navigation = ui::NavigationController::create(editController_);
  navigation->navigationBar()->setBarStyle(ui::BarStyle::Black);
  presentViewController(navigation, true);
}

void PlaylistViewController::cancelUpdate() {
  dismissViewControllerAnimated(true);
  // Dropping the form after dismissal means the next rename starts from a fresh one.
  editController_.reset();
}

void PlaylistViewController::commitUpdate() {
  dismissViewControllerAnimated(true);
  // Moving the form out leaves editController_ empty, whichever return follows.
  const auto form = std::move(editController_);
  // Nothing is saved without the form, its playlist or its title field.
  if (!form || !form->playlist() || !form->titleField()) return;
  // The loaded record is the store's and shared: the new title goes on a copy saved through it.
  auto renamed = ZMPlaylist::copyOf(*form->playlist());
  // If the copy fails, nothing is stored.
  if (!renamed) return;
  renamed->setTitle(form->titleField()->text());
  // The row shows the new title once the store's update notification rebuilds the list.
  ZMPlaylistManager::defaultManager().updatePlaylist(renamed, {}, {});
}

void PlaylistViewController::onLoginButtonClicked() {
  // The edit button is taken away while the login form is open.
  navigationItem()->setRightBarButtonItem(nullptr);
  // After the login the store moves the signed-out playlists to the user and reloads, which
  // rebuilds this screen; the form goes back to it without the post-login screen.
  auto form = ZarnLoginFormViewController::create();
  // The login form is told never to show the post-login screen.
  form->setLoginSuccessUIBehavior(ZarnLoginFormViewController::kLoginSuccessNeverShowsPostLogin);
  form->setIsFromSetting(true);
  if (const auto nav = navigationController()) nav->pushViewController(form, true);
}
