/*
 * Holds the process's navigator. installNavigator stores one in a process hook, and navigator()
 * returns it. When none is installed, navigator() returns one fallback made on first use, whose
 * actions log a warning and open nothing.
 */
#include "Classes/shell/Navigator.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"

namespace zarn {

namespace {

// Without an application around it nothing can be opened: each call says so in the log.
class StandInNavigator final : public Navigator {
public:
  void play(const VideoPlayback&) override { drop("play"); }
  void showArtist(const std::shared_ptr<Artist>&, const std::string&) override { drop("showArtist"); }
  void showPlaylist(const std::shared_ptr<Playlist>&, const std::string&) override { drop("showPlaylist"); }
  void showPostVideo(const std::shared_ptr<Video>&, std::int64_t) override { drop("showPostVideo"); }
  void presentModal(std::shared_ptr<ui::ViewController>, bool) override { drop("presentModal"); }
  void showMenuEntry(MenuEntry) override { drop("showMenuEntry"); }
  void showTV() override { drop("showTV"); }
  // The two queries answer without a warning: isTVPanelUp gives false and clearForLink gives true.
  bool isTVPanelUp() override { return false; }
  // The callback is dropped without being run.
  void moveTVPanelDown(ns::OnceCallback<void()>) override { drop("moveTVPanelDown"); }
  bool clearForLink() override { return true; }
  void showSearch(const std::shared_ptr<ui::ViewController>&) override { drop("showSearch"); }
  void showPlaylistPlaybackModePicker(const std::shared_ptr<Playlist>&) override {
    drop("showPlaylistPlaybackModePicker");
  }
  void showFollowTwitter() override { drop("showFollowTwitter"); }
  void showCreatePasswordForFacebook(const std::shared_ptr<ui::ViewController>&) override {
    drop("showCreatePasswordForFacebook");
  }
  void showAccountExistsForFacebook(const std::shared_ptr<ui::ViewController>&,
                                    const std::optional<std::string>&) override {
    drop("showAccountExistsForFacebook");
  }

private:
  static void drop(std::string_view operation) {
    // Each dropped call names its operation in the warning, for example "showTV does nothing".
    ns::logf(ns::LogLevel::Warning, "***Navigator: no navigator is installed; {} does nothing", operation);
  }
};

ns::ProcessHook<std::shared_ptr<Navigator>>& installed() {
  static ns::ProcessHook<std::shared_ptr<Navigator>> hook;
  return hook;
}

}  // namespace

std::shared_ptr<Navigator> navigator() {
  // Made once, on the first call, and shared by every later call that finds nothing installed.
  static const auto standIn = std::make_shared<StandInNavigator>();
  auto installedNavigator = installed().get();
  // The hook is read at each call, so a navigator installed later takes over at once.
  return installedNavigator ? installedNavigator : standIn;
}

// Installing null sends later calls back to the fallback.
void installNavigator(std::shared_ptr<Navigator> navigator) { installed().set(std::move(navigator)); }

}  // namespace zarn
