#pragma once
// A screen's add-to-playlist sheet for its chosen video: "New Playlist", each stored playlist in
// the store's order, cancel. The sheet keeps the playlists it listed, so a choice adds to the
// playlist its button showed even when the store changed meanwhile; the store adds to a copy of
// that record. "New Playlist" asks the host for its new-playlist prompt. Only a save that succeeded
// shows the "Added to Playlist" toast (2.0 s, then a 0.5 s fade, then gone). The host is the
// sheet's delegate and hands the sheet's choice back to clickedButtonAtIndex. Main thread only.

#include <memory>

#include "Classes/playliststore/ZMPlaylistManager.h"
#include "platform/ui/AlertView.h"

class Video;

namespace ui {
class View;
}

namespace zarn {

// What the sheet needs of its screen.
class AddToPlaylistSheetHost : public ui::ActionSheetDelegate {
public:
  // Where the sheet and the toast show.
  virtual std::shared_ptr<ui::View> playlistSheetView() = 0;
  virtual void showNewPlaylistPrompt() = 0;
};

class AddToPlaylistSheet {
public:
  static constexpr double kToastWait = 2.0;
  static constexpr double kToastFade = 0.5;

  void setHost(std::weak_ptr<AddToPlaylistSheetHost> host) { host_ = std::move(host); }

  // The video a choice adds.
  std::shared_ptr<Video> video() const { return video_; }
  void setVideo(std::shared_ptr<Video> video) { video_ = std::move(video); }

  void show();
  // A sheet without the add-to-playlist tag, and cancel, change nothing.
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex);

  // The toast in the middle of `view`.
  static void showAddedToast(ui::View& view);

private:
  std::weak_ptr<AddToPlaylistSheetHost> host_;
  std::shared_ptr<Video> video_;
  // The playlists the shown sheet lists, button 1 onwards.
  ZMPlaylistManager::Playlists listed_;
};

}  // namespace zarn
