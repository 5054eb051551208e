#pragma once
// The application's navigator, installed by the delegate at launch. A player (zarn::startPlayer)
// and a modal come up over whatever is on top of the main window: a modal a link leaves in place
// (a composer with what was written, the sign-in landing, a dialog) stays under the player and is
// back when it closes, so a link always plays what it names, phone and tablet alike. While a
// presentation or dismissal is in flight, they wait for its end rather than be refused. The
// post-video screen goes onto the menu container's content; menu entries are chosen through the
// left menu as a person would; the TV panel is the container's. A link quits the player this
// navigator started wherever it is on screen (what the player presents, a composer or a dialog,
// goes with it), docks the TV panel from under whatever covers it, and is dropped while the
// first-run tutorial is. Main thread only.

#include <functional>
#include <memory>

#include "Classes/shell/Navigator.h"

class ZarnAppDelegate;
class ZarnMoviePlayerController;
class ZarnTVPullUpViewController;

class AppNavigator final : public zarn::Navigator, public std::enable_shared_from_this<AppNavigator> {
public:
  explicit AppNavigator(std::weak_ptr<ZarnAppDelegate> delegate) : delegate_(std::move(delegate)) {}
  static void install(std::weak_ptr<ZarnAppDelegate> delegate);

  void play(const zarn::VideoPlayback& playback) override;
  // The artist page goes onto the menu container's content.
  void showArtist(const std::shared_ptr<Artist>& artist, const std::string& source) override;
  // A programmed playlist's videos, fetched by the playlist screen pushed onto the content.
  void showPlaylist(const std::shared_ptr<Playlist>& playlist, const std::string& source) override;
  void showPostVideo(const std::shared_ptr<Video>& video, std::int64_t sessionType) override;
  void presentModal(std::shared_ptr<ui::ViewController> modal, bool animated) override;
  void showMenuEntry(zarn::MenuEntry entry) override;
  void showTV() override;
  bool isTVPanelUp() override;
  void moveTVPanelDown(ns::OnceCallback<void()> then) override;
  bool clearForLink() override;
  void showSearch(const std::shared_ptr<ui::ViewController>& from) override;
  void showPlaylistPlaybackModePicker(const std::shared_ptr<Playlist>& playlist) override;
  void showFollowTwitter() override;
  void showCreatePasswordForFacebook(const std::shared_ptr<ui::ViewController>& from) override;
  void showAccountExistsForFacebook(const std::shared_ptr<ui::ViewController>& from,
                                    const std::optional<std::string>& email) override;
  void registerAppListener(const std::shared_ptr<ApplicationListener>& listener) override;
  std::shared_ptr<ui::Window> mainWindow() override;
  std::shared_ptr<ui::View> rootNavigationView() override;

private:
  // Runs `present` with the controller on top of the main window (none without one), once no
  // presentation or dismissal on the way there is in flight.
  void presentOverTop(std::function<void(const std::shared_ptr<ui::ViewController>&)> present);
  // The panel, while it is pulled up as the key window's root.
  std::shared_ptr<ZarnTVPullUpViewController> tvPanelUp() const;

  std::weak_ptr<ZarnAppDelegate> delegate_;
  // The player started last; a link quits it while it is presented.
  std::weak_ptr<ZarnMoviePlayerController> player_;
};
