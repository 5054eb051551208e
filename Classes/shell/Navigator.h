#pragma once
// How a screen opens another: it asks the navigator, never a screen of another folder. The
// navigator plays a video or a playlist in a new full-screen player, shows an artist, a playlist or
// the post-video screen, presents a modal over whatever is on top, and offers what links need of
// the screen (a menu entry, the TV channel, clearing what covers the screen first). The screens
// live below the application that knows them all, so the composition root installs the
// implementation (`installNavigator`) and everything else reaches it through `navigator()`. Until
// one is installed (a test, a tool) a stand-in logs and drops every call. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Callbacks.h"

class ApplicationListener;
class Artist;
class Playlist;
class Video;

namespace ui {
class View;
class ViewController;
class Window;
}  // namespace ui

namespace zarn {

// Recommendation-session types of a playback: the player opens a session of this type to go on
// by itself after the video; none when started without a session.
inline constexpr std::int64_t kSessionNone = 0;
inline constexpr std::int64_t kSessionByVideo = 100;
inline constexpr std::int64_t kSessionByArtist = 101;
inline constexpr std::int64_t kSessionByGenre = 102;

// What a new player plays: one video (with a session type), or a playlist from a play position.
struct VideoPlayback {
  std::shared_ptr<Video> video;
  std::shared_ptr<Playlist> playlist;
  // The 0-based play position a playlist starts from.
  std::int64_t startIndex = 0;
  // The playlist plays in a fresh shuffled order.
  bool shuffled = false;
  // A single video without a session type plays alone, with no recommendation session.
  std::optional<std::int64_t> sessionType;
  // The video is played again from the post-video screen, which it then does not lead back to.
  bool isReplay = false;

  static VideoPlayback ofVideo(std::shared_ptr<Video> video, std::optional<std::int64_t> sessionType) {
    return {.video = std::move(video), .sessionType = sessionType};
  }
  static VideoPlayback ofPlaylist(std::shared_ptr<Playlist> playlist, std::int64_t startIndex = 0,
                                  bool shuffled = false) {
    return {.playlist = std::move(playlist), .startIndex = startIndex, .shuffled = shuffled};
  }
};

// The menu entries a link can open.
enum class MenuEntry : unsigned { Videos = 1, Playlists = 4 };

class Navigator {
public:
  virtual ~Navigator() = default;

  // A new player, presented full screen over whatever is on top, plays `playback`.
  virtual void play(const VideoPlayback& playback) = 0;
  // The artist's page; none gets the content-not-available alert.
  virtual void showArtist(const std::shared_ptr<Artist>& artist, const std::string& source) = 0;
  // The playlist; none gets the content-not-available alert.
  virtual void showPlaylist(const std::shared_ptr<Playlist>& playlist, const std::string& source) = 0;
  // The post-video screen of the video that ended, pushed onto the content's navigation stack.
  virtual void showPostVideo(const std::shared_ptr<Video>& video, std::int64_t sessionType) = 0;
  // Presents `modal` over whatever is on top.
  virtual void presentModal(std::shared_ptr<ui::ViewController> modal, bool animated) = 0;

  // ---- What links open besides entities ----
  virtual void showMenuEntry(MenuEntry entry) = 0;
  // The TV channel comes up over the closed menu.
  virtual void showTV() = 0;
  // The TV panel is pulled up over everything.
  virtual bool isTVPanelUp() = 0;
  // Moves the TV panel down, then runs `then`.
  virtual void moveTVPanelDown(ns::OnceCallback<void()> then) = 0;
  // Clears what covers the screen before a link opens: a playing video quits. False when what is on
  // screen drops links (the first-run tutorial).
  virtual bool clearForLink() = 0;
  // The search screen, pushed onto `from`'s navigation controller.
  virtual void showSearch(const std::shared_ptr<ui::ViewController>& from) = 0;

  // ---- What screens ask besides opening entities ----
  // Asks whether the playlist plays in order or shuffled, then plays it; a playlist of one video
  // plays at once.
  virtual void showPlaylistPlaybackModePicker(const std::shared_ptr<Playlist>& playlist) = 0;
  // The service's Twitter page, presented over the application with a Done button.
  virtual void showFollowTwitter() = 0;

  // ---- The friends screen's Facebook sign-in ----
  // The create-password screen of a Facebook user without an e-mail account, pushed onto `from`'s
  // navigation controller; its success never shows the post-login screen.
  virtual void showCreatePasswordForFacebook(const std::shared_ptr<ui::ViewController>& from) = 0;
  // The account-exists screen for the Facebook user's address `email`, pushed onto `from`'s
  // navigation controller: signing in there links the Facebook account, and success never shows
  // the post-login screen.
  virtual void showAccountExistsForFacebook(const std::shared_ptr<ui::ViewController>& from,
                                            const std::optional<std::string>& email) = 0;

  // ---- What the TV panel asks of the application ----
  // `listener` hears the application become active and resign active from now on (registering
  // twice keeps one entry).
  virtual void registerAppListener(const std::shared_ptr<ApplicationListener>& listener) {}
  // The application's main window, made key again when the TV panel leaves its own; none without
  // an application.
  virtual std::shared_ptr<ui::Window> mainWindow() { return nullptr; }
  // The root navigation controller's view, put back in place below the status bar after full
  // screen; none without an application.
  virtual std::shared_ptr<ui::View> rootNavigationView() { return nullptr; }
};

// The installed navigator, or the stand-in while none is installed.
std::shared_ptr<Navigator> navigator();
// Reset with the singletons.
void installNavigator(std::shared_ptr<Navigator> navigator);

}  // namespace zarn
