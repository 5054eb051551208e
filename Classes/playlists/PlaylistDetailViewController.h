#pragma once
// The videos of one playlist under a header with its title, its count and a play button.
//
// Two modes, fixed at creation. A catalogue list (a playlist the service programs) fetches its
// videos itself, under "v1" when its id reads as a number and "v2" otherwise, and cannot be
// edited. A user list shows one of the user's playlists from the store: always a copy, taken
// again by id on every store update, so edits touch only the copy until Save stores it. In edit
// mode videos move and go; Cancel puts back the list as it was, Save stores a copy of what is
// shown, or removes the playlist and leaves the screen when no video is left. Outside edit mode a
// swipe across a row deletes its video, stored at once.
//
// A user list opened while signed in is refreshed from the service at load. Through the store
// (which saves what it fetches) only for the user's own playlists: a friend's playlist, or any
// list whose editing was turned off, is fetched and shown without being stored.
//
// A row plays the playlist from that video (after the connectivity check), the play button asks
// for play-all or shuffle, a cell's add button opens the add-to-playlist picker. Delayed steps,
// requests and observers die with the screen. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Classes/api/ZarnError.h"
#include "Classes/model/Playlist.h"
#include "Classes/screens/ZarnBaseViewController.h"
#include "Classes/shell/VideoCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

class PlaylistDetailViewController : public ZarnBaseViewController, public zarn::VideoCellDelegate {
public:
  static constexpr double kHeaderWidth = 320;
  static constexpr double kHeaderHeight = 65;
  static constexpr double kFooterHeight = 36;
  // After a delete in edit mode, the footer is redrawn this much later.
  static constexpr double kFooterAfterDeleteDelay = 0.5;
  // Cancel and Save finish this much after edit mode has closed.
  static constexpr double kAfterEditingDelay = 0.33;
  // The alert a failed catalogue fetch shows.
  static constexpr int kRequestFailedAlertTag = 1;

  PlaylistDetailViewController(std::shared_ptr<Playlist> playlist, bool isZarnList);
  // initWithPlaylist:isZarnList:
  static std::shared_ptr<PlaylistDetailViewController> create(std::shared_ptr<Playlist> playlist, bool isZarnList) {
    return std::make_shared<PlaylistDetailViewController>(std::move(playlist), isZarnList);
  }

  const std::shared_ptr<Playlist>& playlist() const { return playlist_; }
  // Shows another playlist: a user list shows a copy of it.
  void setPlaylist(const std::shared_ptr<Playlist>& playlist);
  bool isZarnList() const { return isZarnList_; }
  // Takes the edit button away for good: the list is read-only.
  void disableEditing();
  bool isEditingDisabled() const { return editingDisabled_; }
  const std::string& screenNameForOpenEvent() const { return screenNameForOpenEvent_; }
  void setScreenNameForOpenEvent(std::string name) { screenNameForOpenEvent_ = std::move(name); }
  // The videos as they were when edit mode began; none outside edit mode.
  const std::optional<Playlist::Videos>& videosBeforeEdit() const { return videosBeforeEdit_; }
  const std::shared_ptr<ui::Button>& playButton() const { return button_; }
  const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }

  // Actions.
  void startPlaylist();
  void cancelEditing();
  void saveEditing();
  void videoCellAddToPlaylistPressed(zarn::VideoCell& cell) override;

  // Lifecycle.
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void setEditing(bool editing, bool animated) override;

  // Table.
  int rowCount() const override;
  void animateReload() override;
  void renderCounterFooter() override;
  void pageDidFinishLoading() override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  bool tableViewCanEditRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  bool tableViewCanMoveRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void tableViewMoveRowAtIndexPath(ui::TableView& table, const ui::IndexPath& from, const ui::IndexPath& to) override;
  void tableViewCommitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                   const ui::IndexPath& path) override;
  // Only a list the person may edit offers a swipe across a row its "Delete".
  bool tableViewCommitsDeletes(ui::TableView&) override { return isEditable(); }

private:
  Playlist::Videos videos() const;
  // A user list whose editing is on.
  bool isEditable() const { return !isZarnList_ && !editingDisabled_; }
  void setupHeaders();
  // The edit button is on while the list can be edited: a user list whose editing is on, with
  // videos, holding every video its count says (a playlist whose videos were never all fetched
  // cannot be saved without losing the others).
  void updateEditButton();
  void setCountText();
  void getPlaylistVideos();
  void playlistArrived(const ns::Value& result);
  void playlistFailed(const zarn::Error& error);
  // The refresh at load of a list that is not stored: its videos, shown only.
  void refreshWithoutStoring();
  void refreshArrived(const ns::Value& result);
  // The store's list changed. In edit mode it waits: Cancel shows the stored list, Save stores the
  // person's order with what was added meanwhile.
  void playlistsUpdatedObserved();
  std::shared_ptr<Playlist> storedPlaylist() const;
  Playlist::Videos editedWithStoredAdditions() const;
  void backToBrowsing();

  std::shared_ptr<Playlist> playlist_;
  bool isZarnList_;
  bool editingDisabled_ = false;
  std::shared_ptr<ui::Button> button_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> descriptionLabel_;
  std::optional<Playlist::Videos> videosBeforeEdit_;
  bool storeUpdateWaiting_ = false;
  std::string screenNameForOpenEvent_;
  ns::ObserverToken playlistsObserver_;
  ns::TimerHandle footerTimer_;
  ns::TimerHandle afterEditingTimer_;
};
