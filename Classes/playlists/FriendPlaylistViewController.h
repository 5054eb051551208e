#pragma once
// The public playlists of one Facebook friend who has an account of the service, pushed by the
// friends screen. A row opens the playlist's videos read-only; its save button offers to save a
// copy among the user's own playlists, under a title the user may change ("Anna's Summer Songs"),
// or to share it. A save fetches the playlist's videos first and stores a new playlist with a new
// id through the playlist store; the "added" message shows only once the local save succeeded.
//
// The screen holds its friend. The list is fetched once, when the view loads, and only for a
// friend with a service user id. Every request dies with the screen. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/api/ZarnError.h"
#include "Classes/screens/ZarnBaseViewController.h"

class FacebookFriend;
class ZMPlaylist;

class FriendPlaylistViewController : public ZarnBaseViewController {
public:
  // Views of a row, found by tag in its content view.
  static constexpr int kTitleLabelTag = 100;
  static constexpr int kIconTag = 101;
  static constexpr int kCountLabelTag = 102;
  static constexpr int kSaveButtonTag = 103;
  // The empty-list text, in the screen's view.
  static constexpr int kNoListLabelTag = 104;
  // The alert of a failed fetch of the videos to save.
  static constexpr int kRequestFailedAlertTag = 1;
  static constexpr double kPlaylistRowHeight = 85;
  static constexpr const char* kCellIdentifier = "PlaylistCell";
  // The "added" message stays this long, then fades out over kSuccessMessageFade.
  static constexpr double kSuccessMessageWait = 2.0;
  static constexpr double kSuccessMessageFade = 1.0;
  // The buttons of the save-or-share sheet.
  static constexpr int kSaveButtonIndex = 0;
  static constexpr int kShareButtonIndex = 1;

  explicit FriendPlaylistViewController(std::shared_ptr<FacebookFriend> fbFriend);
  // initWithFriend:
  static std::shared_ptr<FriendPlaylistViewController> initWithFriend(std::shared_ptr<FacebookFriend> fbFriend) {
    return std::make_shared<FriendPlaylistViewController>(std::move(fbFriend));
  }

  const std::shared_ptr<FacebookFriend>& fbFriend() const { return fbFriend_; }
  // The friend's playlists in the reply's order; none before the reply.
  const std::optional<std::vector<std::shared_ptr<ZMPlaylist>>>& playlists() const { return playlists_; }
  // The playlist whose save button was tapped last.
  const std::shared_ptr<ZMPlaylist>& selectedPlaylist() const { return selectedPlaylist_; }

  // "<first name>'s <title>": the friend's name up to its first blank.
  static std::string proposedTitle(const std::optional<std::string>& friendName, const std::string& playlistTitle);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) override;

  // The list of the friend's playlists (nothing for a friend without a service user id).
  void getPlaylists();
  void showNoListView();
  void hideNoListView();
  void searchButtonPressed();
  // The save button of the row `row`: the save-or-share sheet for its playlist.
  void onSaveButtonClicked(int row);
  void showNewPlaylistPrompt() override;
  // The "added" message in the middle of `view`; it fades out after kSuccessMessageWait.
  void showSuccessMessage(const std::shared_ptr<ui::View>& view);

  // Table.
  int rowCount() const override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  bool tableViewCanMoveRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override { return false; }

  // The sheet and the prompt.
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

private:
  void playlistsArrived(const ns::Value& reply);
  void playlistsFailed(const zarn::Error& error);
  void sharePlaylist();
  // Fetches the selected playlist's videos, then saves it as a new playlist of the user.
  void saveSelectedPlaylist();
  void videosToSaveArrived(const std::shared_ptr<ZMPlaylist>& playlist, const ns::Value& result);
  void videosToSaveFailed(const zarn::Error& error);
  void configureRow(ui::TableViewCell& cell, int row);

  std::shared_ptr<FacebookFriend> fbFriend_;
  std::optional<std::vector<std::shared_ptr<ZMPlaylist>>> playlists_;
  std::shared_ptr<ZMPlaylist> selectedPlaylist_;
  std::shared_ptr<ui::ActionSheet> saveSheet_;
};
