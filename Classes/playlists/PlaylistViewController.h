#pragma once
// The user's playlists (menu entry 4), as the store loaded them.
//
// One of three faces, chosen again on every store update: the empty state while there are no
// playlists; the list under a sign-in header while nobody is signed in; the list with
// pull-to-reload (a full synchronisation) while a user is. More than four playlists get a
// counter footer. A row opens the playlist's screen; in edit mode a row opens the rename form
// and a delete removes the playlist through the store. A rename edits a copy saved through the
// store: the playlist the screen showed changes only when the store reloads.
//
// While a user is signed in and the store is loading, appearing shows the "Loading playlists..."
// HUD until the store's state leaves loading (a change the store may post from its
// synchronisation thread; the screen handles it on the main thread). Each update posts the count
// for the left menu's badge. Main thread only.

#include <memory>
#include <string_view>
#include <vector>

#include "Classes/playlists/EmptyPlaylistsView.h"
#include "Classes/playliststore/ZMPlaylist.h"
#include "Classes/screens/PlaylistAddViewController.h"
#include "Classes/screens/ZarnBaseViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

class PlaylistViewController : public ZarnBaseViewController {
public:
  static constexpr double kFooterWidth = 320;
  static constexpr double kFooterHeight = 36;
  // More playlists than this get the counter footer.
  static constexpr int kFooterThreshold = 4;
  // The pull header closes this long after a pull, whatever the synchronisation is doing.
  static constexpr double kPullHeaderCloseDelay = 2.0;

  PlaylistViewController() = default;
  static std::shared_ptr<PlaylistViewController> create() { return std::make_shared<PlaylistViewController>(); }

  const std::vector<std::shared_ptr<ZMPlaylist>>& playlists() const { return playlists_; }
  bool isEmpty() const { return playlists_.empty(); }
  const std::shared_ptr<EmptyPlaylistsView>& emptyView() const { return emptyView_; }
  const std::shared_ptr<PlaylistAddViewController>& editController() const { return editController_; }

  // Lifecycle.
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void setEditing(bool editing, bool animated) override;

  // The face for the playlists held now.
  void setupViews();
  int rowCount() const override;
  void renderCounterFooter() override;
  void pullDownToReloadAction() override;
  void pullDownToReloadActionFinished();

  // Rename.
  void editItem(const std::shared_ptr<ZMPlaylist>& playlist);
  void cancelUpdate();
  void commitUpdate();
  void onLoginButtonClicked();
  void updatePlaylistBadgeNumberForTheLeftMenuViewController();

  // Table.
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void tableViewCommitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                   const ui::IndexPath& path) override;
  bool tableViewCommitsDeletes(ui::TableView&) override { return true; }

private:
  void playlistsUpdatedObserved();
  void playlistLoadingStateChanged();
  std::shared_ptr<ui::View> signInHeader();
  std::shared_ptr<ZMPlaylist> playlistAt(int row) const;

  std::vector<std::shared_ptr<ZMPlaylist>> playlists_;
  std::shared_ptr<EmptyPlaylistsView> emptyView_;
  std::shared_ptr<PlaylistAddViewController> editController_;
  ns::ObserverToken updatedObserver_;
  ns::ObserverToken loadingStateObserver_;
  ns::TimerHandle pullHeaderTimer_;
};

// Posted by the playlists screen when the number of playlists it lists changes; the userInfo is the
// count (a number).
inline constexpr std::string_view kPlaylistCountHasChangedNotification =
    "k_Notification_ZAMyPlaylistTableViewController_PlaylistCountHasChanged_Sending_Object_PlaylistNSNumberCount";
