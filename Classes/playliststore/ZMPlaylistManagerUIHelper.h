#pragma once
// The one helper through which any screen puts a video into one of the user's playlists.
//
// The picker is an action sheet over the caller's view: a "new playlist" entry, one entry per
// loaded playlist, and Cancel. Choosing a playlist adds the video to a copy of the playlist the
// sheet listed there through the store; the new-playlist entry (or an empty store) asks for a title and creates a
// playlist holding the video, with a loading panel on the view while it is made. A short "added" toast follows a
// successful save. Whenever the sheet or the prompt closes, kMovieShouldResumeNotification tells a
// paused player to go on.
//
// The TV channel's watch-later list is an ordinary playlist titled "ZARN TV Watch Later", created on
// first use; a callout bubble over the caller's view says what happened.
//
// The store's remote results are not waited for. Main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "Classes/playliststore/ZMPlaylistManager.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class Video;

namespace zarn {

inline constexpr int kPlaylistLoadingPanelTag = 12345;
inline constexpr int kPlaylistCalloutTag = 1234;
inline constexpr std::string_view kWatchLaterPlaylistTitle = "ZARN TV Watch Later";

class ZMPlaylistManagerUIHelper : public ui::AlertViewDelegate,
                                  public ui::ActionSheetDelegate,
                                  public std::enable_shared_from_this<ZMPlaylistManagerUIHelper> {
public:
  // The one helper, made on first use and kept for the process.
  static ZMPlaylistManagerUIHelper& sharedHelper();

  std::shared_ptr<Video> currentVideo() const { return currentVideo_; }
  std::shared_ptr<ui::View> operatingView() const { return operatingView_; }
  // The full-size overlay of the loading panel, while one was shown.
  std::shared_ptr<ui::View> loadingIndicator() const { return loadingIndicator_; }

  // Opens the picker for the video over the view; with no playlists loaded, the title prompt.
  void showPlaylistPickerForVideo(const std::shared_ptr<Video>& video, const std::shared_ptr<ui::View>& view);
  // Adds the video to the watch-later list unless it is already its last video. The completion
  // receives the store's local result.
  void addVideoToZTVWatchLaterPlaylist(const std::shared_ptr<Video>& video, bool showCallout,
                                       const std::shared_ptr<ui::View>& view, ZMPlaylistManager::Completion completion);
  void showNewPlaylistPrompt();
  // Creates a playlist with this title holding currentVideo; an empty title does nothing.
  void saveItem(const std::string& title);

  void showSuccessMessage(const std::shared_ptr<ui::View>& view);
  void fadeOutLabel(const std::shared_ptr<ui::Label>& label);
  void showLoadingIndicator(const std::string& text);
  void showLoadingIndicator(const std::string& text, const std::shared_ptr<ui::View>& view);
  void stopLoadingIndicator();
  // A bubble centred on the view, replacing the one shown there before; it fades after 3 s.
  void showCallout(const std::string& text, const std::shared_ptr<ui::View>& view);

  void willPresentActionSheet(ui::ActionSheet& sheet) override;
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

private:
  void addCurrentVideoToPlaylistAt(std::size_t position);
  static void postMovieShouldResume();

  std::shared_ptr<Video> currentVideo_;
  std::shared_ptr<ui::View> operatingView_;
  std::shared_ptr<ui::View> loadingIndicator_;
  // The playlists the shown sheet lists, from its second button on: a choice adds to the playlist
  // its button showed, even when the store's list changed while the sheet was up.
  ZMPlaylistManager::Playlists listed_;
};

}  // namespace zarn
