#pragma once
// The user's playlists (menu entry 4). Not built yet: this stand-in says so on screen and in the log.

#include <memory>
#include <string_view>

#include "Classes/shell/NotBuiltYet.h"

class PlaylistViewController : public zarn::NotBuiltYetViewController {
public:
  PlaylistViewController();
  static std::shared_ptr<PlaylistViewController> create() { return std::make_shared<PlaylistViewController>(); }
};

// Posted by the playlists screen when the number of playlists it lists changes; the userInfo is the
// count (a number).
inline constexpr std::string_view kPlaylistCountHasChangedNotification =
    "k_Notification_ZAMyPlaylistTableViewController_PlaylistCountHasChanged_Sending_Object_PlaylistNSNumberCount";
