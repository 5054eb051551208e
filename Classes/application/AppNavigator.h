#pragma once
// The application's navigator, installed by the delegate at launch. Players start from the main
// window's root view controller (zarn::startPlayer); the post-video screen goes onto the menu
// container's content; menu entries are chosen through the left menu as a person would; the TV
// panel is the container's. A link quits the player this navigator started while it is on screen,
// and is dropped while the first-run tutorial is. Main thread only.

#include <memory>

#include "Classes/shell/Navigator.h"

class ZarnAppDelegate;
class ZarnMoviePlayerController;
class ZarnTVPullUpViewController;

class AppNavigator final : public zarn::Navigator {
public:
  explicit AppNavigator(std::weak_ptr<ZarnAppDelegate> delegate) : delegate_(std::move(delegate)) {}
  static void install(std::weak_ptr<ZarnAppDelegate> delegate);

  void play(const zarn::VideoPlayback& playback) override;
  // The artist page is not built yet: a fetched artist opens nothing.
  void showArtist(const std::shared_ptr<Artist>& artist, const std::string& source) override;
  // The playlist page is not built yet: the playlist plays from its first video.
  void showPlaylist(const std::shared_ptr<Playlist>& playlist, const std::string& source) override;
  void showPostVideo(const std::shared_ptr<Video>& video, std::int64_t sessionType) override;
  void presentModal(std::shared_ptr<ui::ViewController> modal, bool animated) override;
  void showMenuEntry(zarn::MenuEntry entry) override;
  void showTV() override;
  bool isTVPanelUp() override;
  void moveTVPanelDown(ns::OnceCallback<void()> then) override;
  bool clearForLink() override;
  // The search screen is not built yet: the search button opens nothing.
  void showSearch() override;

private:
  // The panel, while it is pulled up as the key window's root.
  std::shared_ptr<ZarnTVPullUpViewController> tvPanelUp() const;

  std::weak_ptr<ZarnAppDelegate> delegate_;
  // The player started last; a link quits it while it is presented.
  std::weak_ptr<ZarnMoviePlayerController> player_;
};
