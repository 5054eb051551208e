#pragma once
// A navigator for screen tests: it records every call as one line of text, in order ("play video
// USV111300001 session 100", "showArtist 4711", "showMenuEntry 4", ...), and keeps what the
// calls carried. What the screen on show answers links (the TV panel up, a screen that drops
// links) is set by the test; moving the panel down runs its completion at once. A test that needs
// real players sets `onPlay`. Header only: the test area links the shell and the model.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Classes/model/Artist.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Video.h"
#include "Classes/shell/Navigator.h"

namespace zarn::test {

class NavigatorDouble : public Navigator {
public:
  std::vector<std::string> calls;
  std::vector<VideoPlayback> playbacks;
  std::vector<std::shared_ptr<Artist>> artists;
  std::vector<std::shared_ptr<Playlist>> playlists;
  std::vector<std::shared_ptr<ui::ViewController>> modals;
  std::function<void(const VideoPlayback&)> onPlay;
  bool tvPanelUp = false;
  bool dropsLinks = false;

  static std::shared_ptr<NavigatorDouble> install() {
    auto double_ = std::make_shared<NavigatorDouble>();
    installNavigator(double_);
    return double_;
  }

  void play(const VideoPlayback& playback) override {
    playbacks.push_back(playback);
    std::string line =
        playback.playlist
            ? fmt::format("play playlist {} from {}", idOf(playback.playlist->playlistId()), playback.startIndex)
            : fmt::format("play video {}", idOf(playback.video ? playback.video->isrc() : std::nullopt));
    if (playback.sessionType) line += fmt::format(" session {}", *playback.sessionType);
    if (playback.shuffled) line += " shuffled";
    if (playback.isReplay) line += " replay";
    calls.push_back(line);
    if (onPlay) onPlay(playback);
  }
  void showArtist(const std::shared_ptr<Artist>& artist, const std::string&) override {
    artists.push_back(artist);
    calls.push_back("showArtist " + idOf(artist ? artist->artistId() : std::nullopt));
  }
  void showPlaylist(const std::shared_ptr<Playlist>& playlist, const std::string&) override {
    playlists.push_back(playlist);
    calls.push_back("showPlaylist " + idOf(playlist ? playlist->playlistId() : std::nullopt));
  }
  void showPostVideo(const std::shared_ptr<Video>& video, std::int64_t sessionType) override {
    calls.push_back(
        fmt::format("showPostVideo {} session {}", idOf(video ? video->isrc() : std::nullopt), sessionType));
  }
  void presentModal(std::shared_ptr<ui::ViewController> modal, bool) override {
    modals.push_back(std::move(modal));
    calls.push_back("presentModal");
  }
  void showMenuEntry(MenuEntry entry) override {
    calls.push_back(fmt::format("showMenuEntry {}", static_cast<unsigned>(entry)));
  }
  void showTV() override { calls.push_back("showTV"); }
  bool isTVPanelUp() override { return tvPanelUp; }
  void moveTVPanelDown(ns::OnceCallback<void()> then) override {
    calls.push_back("moveTVPanelDown");
    tvPanelUp = false;
    then.run();
  }
  bool clearForLink() override {
    calls.push_back("clearForLink");
    return !dropsLinks;
  }
  void showSearch(const std::shared_ptr<ui::ViewController>&) override { calls.push_back("showSearch"); }
  void showPlaylistPlaybackModePicker(const std::shared_ptr<Playlist>& playlist) override {
    playlists.push_back(playlist);
    calls.push_back("showPlaylistPlaybackModePicker " + idOf(playlist ? playlist->playlistId() : std::nullopt));
  }
  void showFollowTwitter() override { calls.push_back("showFollowTwitter"); }
  void showCreatePasswordForFacebook(const std::shared_ptr<ui::ViewController>&) override {
    calls.push_back("showCreatePasswordForFacebook");
  }
  void showAccountExistsForFacebook(const std::shared_ptr<ui::ViewController>&,
                                    const std::optional<std::string>& email) override {
    calls.push_back("showAccountExistsForFacebook " + idOf(email));
  }

private:
  static std::string idOf(const std::optional<std::string>& id) { return id ? *id : "(none)"; }
};

}  // namespace zarn::test
