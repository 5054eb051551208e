/*
 * Drives the friend's playlists from request to table and on to saving or sharing. getPlaylists
 * starts the fetch when the view loads, and playlistsArrived stores the list in playlists_,
 * toggles the empty-list text and reloads the table. Rows are built once per cell by addRowViews
 * and refilled by configureRow. A row's save button calls onSaveButtonClicked, which sets
 * selectedPlaylist_ and shows the sheet. The sheet leads either to sharePlaylist or to the title
 * prompt, whose OK runs saveSelectedPlaylist, then videosToSaveArrived and the playlist store, and
 * all of these steps read selectedPlaylist_.
 */
#include "Classes/playlists/FriendPlaylistViewController.h"

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/interface/RemoteImage.h"
#include "Classes/model/FormatText.h"
#include "Classes/playlists/FriendRequests.h"
#include "Classes/playlists/PlaylistDetailViewController.h"
#include "Classes/playliststore/PlaylistRequests.h"
#include "Classes/playliststore/ZMPlaylist.h"
#include "Classes/playliststore/ZMPlaylistManager.h"
#include "Classes/session/FacebookFriend.h"
#include "Classes/sharing/ZMSocialShareManager.h"
#include "Classes/shell/AlertPrompt.h"
#include "Classes/shell/BarButtonItemHelpers.h"
#include "Classes/shell/Navigator.h"
#include "Classes/shell/PlaylistCell.h"
#include "Classes/shell/ZarnAlertManager.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextMetrics.h"

namespace {

// Row geometry uses this fixed width, not the table's: the title's width and the save button's
// right edge are both measured from it.
constexpr double kRowWidth = 320;
// The save button's bottom edge sits this far below the row's top, inside the 85-point row.
constexpr double kSaveButtonBottom = 80;
// The title stops this far short of the row's right edge, as the empty-list text does.
constexpr double kTitleRightMargin = 20;
// Within a 320-point view this leaves 20 points on each side (20 + 280 = 300).
const ui::Rect kNoListFrame{20, 60, 280, 120};
const ui::Size kSuccessMessageSize{250, 44};

// The tag is how configureRow finds the label again in a reused cell.
std::shared_ptr<ui::Label> rowLabel(const ui::Color& color, double fontSize, int tag) {
  auto label = ui::Label::create();
  label->setTextColor(color);
  label->setFont(ui::Font::boldSystemFontOfSize(fontSize));
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTag(tag);
  return label;
}

// The row's own views, made once per cell.
void addRowViews(ui::TableViewCell& cell) {
  // Runs only for a newly made cell. A dequeued cell already has these views, so adding them again
  // would stack duplicates.
  const auto content = cell.contentView();
  content->addSubview(rowLabel(ui::Color::whiteColor(), 15, FriendPlaylistViewController::kTitleLabelTag));
  const auto icon = ui::ImageView::create();
  icon->setImage(ui::Image::imageNamed("glyph-videos-stack"));
  icon->sizeToFit();
  icon->setTag(FriendPlaylistViewController::kIconTag);
  content->addSubview(icon);
  content->addSubview(rowLabel(ui::Color::grayColor(), 13, FriendPlaylistViewController::kCountLabelTag));
  const auto save = ui::Button::buttonWithType(ui::ButtonType::Custom);
  const auto image = ui::Image::imageNamed("glyph-friends-save-playlist");
  save->setImage(image);
  save->setAccessibilityLabel(ns::localizedString("FriendPlaylist_Save_Label"));
  const ui::Size size = image ? image->size() : ui::Size{};
  // The button is 20 points larger than its image each way, and the 10-point insets keep the image
  // centred, so the tap area reaches 10 points past the image on every side. A missing image gives
  // a 20 by 20 button.
  save->setBounds({0, 0, size.width + 20, size.height + 20});
  save->setImageEdgeInsets({10, 10, 10, 10});
  save->setTag(FriendPlaylistViewController::kSaveButtonTag);
  content->addSubview(save);
}

std::string videoCountText(std::int64_t count) {
  const std::string format = ns::localizedString("%d Videos");
  // If formatting with the count fails, the untouched localised format is shown.
  return zarn::formatChecked(format, {count}).value_or(format);
}

}  // namespace

FriendPlaylistViewController::FriendPlaylistViewController(std::shared_ptr<FacebookFriend> fbFriend)
    : fbFriend_(std::move(fbFriend)) {
  // Without a friend, or without a name, the title is empty.
  setTitle(fbFriend_ ? fbFriend_->name().value_or("") : "");
}

std::string FriendPlaylistViewController::proposedTitle(const std::optional<std::string>& friendName,
                                                        const std::string& playlistTitle) {
  const std::string name = friendName.value_or("");
  // find gives npos when there is no blank, and substr then keeps the whole name. "Jo Ray" gives
  // "Jo", "Jo" stays "Jo", and a missing name gives an empty first name, so the result starts with
  // "'s ".
  const std::string firstName = name.substr(0, name.find(' '));
  return firstName + "'s " + playlistTitle;
}

// ---- Life cycle ----

void FriendPlaylistViewController::viewDidLoad() {
  ZarnBaseViewController::viewDidLoad();
  tableView()->setTableFooterView(nullptr);
  tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  // The search action holds the screen weakly, so the bar button does not keep the screen alive.
  const auto weak = weak_from_this();
  navigationItem()->setRightBarButtonItem(zarn::barButtonItemWithImage(
      ui::Image::imageNamed("Nav_Bar_Search_Button.png"), ns::localizedString("NavBar_Search_Label"), this,
      ns::bindWeak(weak, &FriendPlaylistViewController::searchButtonPressed)));
  customizeBackButtonAppearance();
  // The list is requested here only, so it is not refreshed when the screen appears again.
  getPlaylists();
}

void FriendPlaylistViewController::viewWillAppear(bool animated) {
  ZarnBaseViewController::viewWillAppear(animated);
  // The navigation and status bars are shown on every appearance, whatever state the previous
  // screen left them in.
  if (const auto nav = navigationController()) nav->setNavigationBarHidden(false, true);
  AnalyticsManager::defaultManager().logOpen("friend_playlists");
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
}

bool FriendPlaylistViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) {
  return orientation == ui::InterfaceOrientation::Portrait;
}

void FriendPlaylistViewController::searchButtonPressed() {
  AnalyticsManager::defaultManager().logEvent("searchButton_pressed", "Screen", "Friend Playlists");
  zarn::navigator()->showSearch(shared_from_this());
}

// ---- The friend's playlists ----

void FriendPlaylistViewController::getPlaylists() {
  // Without a friend or a service user id nothing is requested, playlists_ stays without a value
  // and the table shows no rows.
  if (!fbFriend_ || !fbFriend_->zarnId()) return;
  // Holding the request in the screen's scope ties its life to the screen. The weak bindings mean
  // a reply arriving after the screen is gone calls nothing.
  requestScope().hold(
      friendrequests::friendPlaylists(*fbFriend_->zarnId())
          ->startAsyncWithCompletion(ns::bindWeak(weak_from_this(), &FriendPlaylistViewController::playlistsArrived),
                                     ns::bindWeak(weak_from_this(), &FriendPlaylistViewController::playlistsFailed)));
}

void FriendPlaylistViewController::playlistsArrived(const ns::Value& reply) {
  playlists_ = friendrequests::playlistsOf(reply);
  // An empty reply shows the text; a non-empty one removes any text left from an earlier reply.
  if (playlists_->empty()) {
    showNoListView();
  } else {
    hideNoListView();
  }
  tableView()->reloadData();
}

void FriendPlaylistViewController::playlistsFailed(const zarn::Error&) {
  // A failed fetch leaves playlists_ as it was and only shows the generic request-failed alert.
  zarn::ZarnAlertManager::defaultManager().showRequestFailedAlert();
}

void FriendPlaylistViewController::showNoListView() {
  // The tag check keeps repeated empty replies from stacking labels.
  if (view()->viewWithTag(kNoListLabelTag)) return;
  auto label = ui::Label::create(kNoListFrame);
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextColor(ui::Color::whiteColor());
  label->setFont(ui::Font::systemFontOfSize(17));
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setLineBreakMode(ui::LineBreakMode::WordWrap);
  label->setNumberOfLines(0);
  label->setText(ns::localizedString("Friend_no_list_text"));
  label->setTag(kNoListLabelTag);
  view()->addSubview(label);
}

void FriendPlaylistViewController::hideNoListView() {
  if (const auto label = view()->viewWithTag(kNoListLabelTag)) label->removeFromSuperview();
}

// ---- Table ----

int FriendPlaylistViewController::rowCount() const { return playlists_ ? static_cast<int>(playlists_->size()) : 0; }

std::optional<double> FriendPlaylistViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                     const ui::IndexPath&) {
  return kPlaylistRowHeight;
}

std::shared_ptr<ui::TableViewCell> FriendPlaylistViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
  // Cells are reused, so configureRow sets every piece of row state again.
  auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) {
    cell = zarn::PlaylistCell::create(ui::TableViewCellStyle::Subtitle, kCellIdentifier);
    addRowViews(*cell);
  }
  configureRow(*cell, path.row);
  return cell;
}

void FriendPlaylistViewController::configureRow(ui::TableViewCell& cell, int row) {
  const auto& playlist = playlists_->at(static_cast<std::size_t>(row));
  // The picture and the entity are set only on a PlaylistCell. Any other cell still gets its
  // tagged views filled, but no picture, and x falls back to 20.
  auto* playlistCell = dynamic_cast<zarn::PlaylistCell*>(&cell);
  if (playlistCell) {
    playlistCell->setEntity(playlist);
    zarn::setImageWithURL(playlistCell->actualImageView(),
                          playlist->imageUrl() ? ns::URL::parse(*playlist->imageUrl()) : std::nullopt,
                          ui::Image::imageNamed("placeholder.png"));
  }
  // The style's own labels and the accessory are blanked because the tagged views carry the row's
  // text; a reused cell could otherwise show an old value.
  cell.setAccessoryView(nullptr);
  cell.textLabel()->setText("");
  if (const auto detail = cell.detailTextLabel()) detail->setText("");
  // x is the left edge of the text column: a 110-point picture gives x = 130, and the title then
  // gets 320 − 20 − 130 = 170 points of width.
  const double x = (playlistCell ? playlistCell->actualImageView()->frame().width() : 0) + 20;
  const auto content = cell.contentView();

  const auto title = std::static_pointer_cast<ui::Label>(content->viewWithTag(kTitleLabelTag));
  // The title runs from beside the picture to the row's margin, never past the row's edge.
  title->setFrame({x, 0, kRowWidth - kTitleRightMargin - x, 25});
  title->setText(playlist->title().value_or(""));

  const auto icon = content->viewWithTag(kIconTag);
  // The icon keeps its own size and sits directly below the 25-point title.
  icon->setFrame({x, title->frame().maxY(), icon->frame().width(), icon->frame().height()});

  const auto count = std::static_pointer_cast<ui::Label>(content->viewWithTag(kCountLabelTag));
  count->setText(videoCountText(playlist->videoCount()));
  // The count is measured within 100 by 20 points, and its centre is chosen so its left edge lands
  // 5 points right of the icon. An icon ending at x 120 and a 60-point text give centre 155 and
  // left edge 125.
  const ui::Size size = ui::sizeWithFont(count->text(), count->font(), ui::Size{100, 20});
  count->setFrame({0, 0, size.width, size.height});
  count->setCenter({icon->frame().maxX() + 5 + size.width / 2, icon->center().y});

  // The button carries its row: its action is set again each time the row is shown.
  const auto save = std::static_pointer_cast<ui::Button>(content->viewWithTag(kSaveButtonTag));
  const double halfWidth = save->bounds().width() / 2, halfHeight = save->bounds().height() / 2;
  // Centring by half the bounds puts the right edge on the row's 320-point edge and the bottom at
  // 80. A 44 by 44 button is centred at (298, 58).
  save->setCenter({kRowWidth - halfWidth, kSaveButtonBottom - halfHeight});
  // Without removing the earlier action, a reused cell's button would also fire for the rows it
  // showed before.
  save->removeTarget(this);
  const auto weak = weak_from_this();
  save->addTarget(
      this,
      [weak, row](ui::Control&) {
        // The action holds the screen weakly, so the cell does not keep it alive, and a tap after
        // the screen is gone does nothing.
        if (auto self = std::static_pointer_cast<FriendPlaylistViewController>(weak.lock())) {
          self->onSaveButtonClicked(row);
        }
      },
      ui::ControlEventTouchUpInside);
}

void FriendPlaylistViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  // Taps before the reply and rows outside the list are ignored.
  if (!playlists_ || path.row < 0 || static_cast<std::size_t>(path.row) >= playlists_->size()) return;
  AnalyticsManager::defaultManager().logFriendsPlaylistSelected();
  auto detail = PlaylistDetailViewController::create(playlists_->at(static_cast<std::size_t>(path.row)), false);
  detail->setScreenNameForOpenEvent("friend_playlist_details");
  // The pushed detail is read-only: editing is disabled before it is shown.
  detail->disableEditing();
  if (const auto nav = navigationController()) nav->pushViewController(std::move(detail), true);
}

// ---- Save or share ----

void FriendPlaylistViewController::onSaveButtonClicked(int row) {
  if (!playlists_ || row < 0 || static_cast<std::size_t>(row) >= playlists_->size()) return;
  // The sheet, the prompt and the share all read selectedPlaylist_ rather than the row, so the
  // playlist is remembered here.
  selectedPlaylist_ = playlists_->at(static_cast<std::size_t>(row));
  // The sheet is kept so that actionSheetClickedButtonAtIndex can tell it from sheets the base
  // class shows.
  saveSheet_ = ui::ActionSheet::create(
      selectedPlaylist_->title().value_or(""), std::dynamic_pointer_cast<ui::ActionSheetDelegate>(shared_from_this()),
      ns::localizedString("friends_actionsheet_cancel"), std::nullopt,
      {ns::localizedString("friends_actionsheet_title"), ns::localizedString("friends_actionsheet_share")});
  saveSheet_->setActionSheetStyle(ui::ActionSheetStyle::BlackTranslucent);
  saveSheet_->showInView(view());
}

void FriendPlaylistViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
  // Sheets other than this screen's save sheet go to the base class.
  if (&sheet != saveSheet_.get()) {
    ZarnBaseViewController::actionSheetClickedButtonAtIndex(sheet, buttonIndex);
    return;
  }
  // The sheet is dropped whichever button was pressed; any index other than share or save does
  // nothing.
  saveSheet_.reset();
  if (buttonIndex == kShareButtonIndex) {
    sharePlaylist();
  } else if (buttonIndex == kSaveButtonIndex) {
    AnalyticsManager::defaultManager().logFriendsSavePlaylist();
    showNewPlaylistPrompt();
  }
}

void FriendPlaylistViewController::sharePlaylist() {
  // Only the outcome is logged; success or failure changes nothing on screen.
  ZMSocialShareManager::defaultManager().onShareButtonTappedWithPlaylist(
      selectedPlaylist_, view(), view()->frame(), shared_from_this(), [] { ns::log("Sharing playlist succeeded."); },
      [](const std::optional<zarn::Error>& error) {
        ns::logf(ns::LogLevel::Info, "Sharing playlist failed: {}",
                 error ? error->localizedDescription().value_or("") : std::string());
      });
}

void FriendPlaylistViewController::showNewPlaylistPrompt() {
  if (!selectedPlaylist_) return;
  const auto prompt =
      zarn::AlertPrompt::create(ns::localizedString("alert_title_add_playlist"), "\n\n", "",
                                std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()),
                                ns::localizedString("Shared_CancelButton"), ns::localizedString("alert_button_ok"));
  // The prompt opens already filled with the proposed title, for example "Jo's Road Trip".
  prompt->textField()->setText(
      proposedTitle(fbFriend_ ? fbFriend_->name() : std::nullopt, selectedPlaylist_->title().value_or("")));
  prompt->show();
}

void FriendPlaylistViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
  // Only the text prompt's non-cancel button saves. Other alerts, such as the failed-fetch alert,
  // end here.
  if (!dynamic_cast<zarn::AlertPrompt*>(&alert) || buttonIndex == alert.cancelButtonIndex()) return;
  if (!selectedPlaylist_) return;
  // The title as typed, even empty.
  selectedPlaylist_->setTitle(static_cast<zarn::AlertPrompt&>(alert).enteredText());
  // The title is set on the same object the list holds, so the friend's row shows the new title
  // after its next reload.
  saveSelectedPlaylist();
}

void FriendPlaylistViewController::saveSelectedPlaylist() {
  // The playlist is bound into the completion, so a tap on another row while the fetch runs does
  // not change which playlist receives the videos.
  const auto playlist = selectedPlaylist_;
  const auto id = playlist ? playlist->playlistId() : std::nullopt;
  if (!id || id->empty()) {
    // No id, nothing to fetch: asking anyway would request "/v1/userplaylist/.json".
    ns::log("***FriendPlaylistViewController: the playlist to save has no id.");
    zarn::ZarnAlertManager::defaultManager().showContentNotAvailableAlert();
    return;
  }
  requestScope().hold(playlistrequests::fetch(*id)->startAsyncWithCompletion(
      ns::bindWeak(weak_from_this(), &FriendPlaylistViewController::videosToSaveArrived, playlist),
      ns::bindWeak(weak_from_this(), &FriendPlaylistViewController::videosToSaveFailed)));
}

void FriendPlaylistViewController::videosToSaveArrived(const std::shared_ptr<ZMPlaylist>& playlist,
                                                       const ns::Value& result) {
  // A reply without usable videos yields none, and the save still goes ahead with an empty list.
  const auto videos =
      playlistrequests::videosOf(result, "***FriendPlaylistViewController: the playlist is no dictionary",
                                 "***FriendPlaylistViewController: the playlist has no videos");
  playlist->setVideos(videos.value_or(Playlist::Videos{}));
  const auto weak = weak_from_this();
  // The store's callback holds the screen weakly, and the message needs both the screen and a
  // successful save.
  ZMPlaylistManager::defaultManager().createNewPlaylistWithPlaylist(
      playlist,
      [weak](bool success, const std::optional<zarn::Error>&, const std::shared_ptr<ZMPlaylist>&) {
        // The message says the playlist was added: only once it was.
        const auto self = std::static_pointer_cast<FriendPlaylistViewController>(weak.lock());
        if (self && success) self->showSuccessMessage(self->view());
      },
      nullptr);
}

void FriendPlaylistViewController::videosToSaveFailed(const zarn::Error& error) {
  // Unlike the list fetch, a failed fetch of the videos shows the error's own description.
  auto alert = ui::AlertView::create(ns::localizedString("alert_title_request_failed"), error.displayedDescription(),
                                     {}, ns::localizedString("alert_button_ok"));
  alert->setTag(kRequestFailedAlertTag);
  alert->show();
}

void FriendPlaylistViewController::showSuccessMessage(const std::shared_ptr<ui::View>& view) {
  if (!view) return;
  const ui::Rect bounds = view->bounds();
  const auto message = ui::Label::create({0, 0, kSuccessMessageSize.width, kSuccessMessageSize.height});
  // The 250 by 44 label is centred in the view's bounds: bounds of 320 by 480 give centre (160,
  // 240).
  message->setCenter({bounds.width() / 2, bounds.height() / 2});
  message->setBackgroundColor(ui::Color::blackColor());
  message->setAlpha(0.9);
  message->setFont(ui::Font::boldSystemFontOfSize(14));
  message->setTextColor(ui::Color::whiteColor());
  message->setTextAlignment(ui::TextAlignment::Center);
  message->setText(ns::localizedString("alert_title_playlist_added"));
  message->layer().cornerRadius = 6;
  const auto check = ui::ImageView::create({0, 0, 16, 16});
  check->setImage(ui::Image::imageNamed("check-button.png"));
  // Within the 250 by 44 message, centre (205, 22) puts the 16-point check near the right end and
  // centres it vertically, since 22 is half of 44.
  check->setCenter({205, 22});
  message->addSubview(check);
  view->addSubview(message);
  view->bringSubviewToFront(message);
  // The blocks keep the message alive until it is removed. After the wait it fades to clear over
  // the fade time and then leaves the view.
  ui::View::animateWithDuration(
      kSuccessMessageFade, kSuccessMessageWait, ui::AnimationOptionCurveEaseOut, [message] { message->setAlpha(0); },
      [message](bool) { message->removeFromSuperview(); });
}
