/*
 * Tests zarn::startPlayer, which turns a VideoPlayback, for one video or for a playlist position,
 * into a player presented over a given view controller. The fixture shows a window whose root
 * controller is the presenter. Because only one player may be up at a time, quit() force-quits
 * each player and runs the loop until it is gone before the next start. The tests check what the
 * started player reports, and the application-wide status bar and activity indicator it changes.
 */
#include "Classes/player/PlayerStart.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/model/Playlist.h"
#include "Classes/model/Video.h"
#include "Classes/player/ZarnMoviePlayerController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/LocalService.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The minimal record a start accepts: an ISRC and a title.
std::shared_ptr<Video> startableVideo(const std::string& isrc) {
  return Video::initFromDictionary({{"isrc", isrc}, {"title", "Title " + isrc}});
}

// Builds an unshuffled playlist in the given order.
std::shared_ptr<Playlist> playlistOf(const std::vector<std::string>& isrcs) {
  auto playlist = Playlist::newPlaylist();
  Playlist::Videos videos;
  for (const auto& isrc : isrcs) videos.push_back(startableVideo(isrc));
  playlist->setVideos(videos);
  return playlist;
}

class PlayerStartTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();
  // The presenter has to be on screen for a start to present anything.
  std::shared_ptr<ui::Window> window = zarn::test::showOnScreen();
  std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();

  PlayerStartTest() { window->setRootViewController(root); }

  // Closes the player on show so that the next one can come up.
  void quit(const std::shared_ptr<ZarnMoviePlayerController>& player) {
    // The player closes without its normal controls; running until idle lets the dismissal finish.
    player->forceQuit();
    env.runUntilIdle();
    ASSERT_FALSE(root->presentedViewController());
  }
};

TEST_F(PlayerStartTest, AVideoPlaysInOnePresentedPlayerWithTheSessionTypeGiven) {
  struct Case {
    // nullopt leaves the session type unset.
    std::optional<std::int64_t> sessionType;
    bool replay;
    std::int64_t expectedType;
  };
  // Video, artist and genre sessions map to 100, 101 and 102; an unset session type gives 0. Only
  // the genre case is a replay.
  for (const Case& c : std::vector<Case>{{zarn::kSessionByVideo, false, 100},
                                         {zarn::kSessionByArtist, false, 101},
                                         {zarn::kSessionByGenre, true, 102},
                                         {std::nullopt, false, 0}}) {
    SCOPED_TRACE(c.expectedType);
    auto& application = ui::Application::sharedApplication();
    // Resetting both flags first means the checks after the start prove that the start set them.
    application.setStatusBarHidden(false);
    application.setNetworkActivityIndicatorVisible(false);
    const auto video = startableVideo("USV111300001");
    // Without a genre key, the genre-session case would have nothing to attach to.
    video->setGenreKey("pop");  // a session by genre needs one
    auto playback = zarn::VideoPlayback::ofVideo(video, c.sessionType);
    playback.isReplay = c.replay;

    const auto player = zarn::startPlayer(playback, root);
    ASSERT_TRUE(player);
    EXPECT_EQ(root->presentedViewController(), player);
    EXPECT_EQ(player->video(), video);
    EXPECT_EQ(player->videoSessionType(), c.expectedType);
    EXPECT_EQ(player->isReplay(), c.replay);
    // Presenting a player hides the status bar and turns on the network activity indicator.
    EXPECT_TRUE(application.isStatusBarHidden());
    EXPECT_TRUE(application.isNetworkActivityIndicatorVisible());

    // A second start while this player is up is refused: one player at a time, and it plays nothing.
    EXPECT_FALSE(zarn::startPlayer(zarn::VideoPlayback::ofVideo(startableVideo("USV111300003"), c.sessionType), root));
    EXPECT_EQ(root->presentedViewController(), player);
    EXPECT_EQ(player->video(), video);
    quit(player);
  }
}

TEST_F(PlayerStartTest, APlaylistPlaysFromItsPositionInTheOrderAsked) {
  const auto inOrder = playlistOf({"USV111300001", "USV111300003", "USV111300004"});
  auto player = zarn::startPlayer(zarn::VideoPlayback::ofPlaylist(inOrder, 1), root);
  ASSERT_TRUE(player);
  EXPECT_EQ(root->presentedViewController(), player);
  EXPECT_EQ(player->playlist(), inOrder);
  // The index is already one past the item that is playing, so it reads 2 for position 1.
  EXPECT_EQ(player->currentVideoIndex(), 2);  // the item at 1 has started
  EXPECT_EQ(player->video(), inOrder->videos()->at(1));
  // An ordered start does not create a shuffled order.
  EXPECT_FALSE(inOrder->shuffledVideos());
  quit(player);

  const auto shuffled = playlistOf({"USV111300001", "USV111300003", "USV111300004"});
  // With shuffle on, the order is built over all three videos and play starts at its first entry.
  player = zarn::startPlayer(zarn::VideoPlayback::ofPlaylist(shuffled, 0, true), root);
  ASSERT_TRUE(player);
  ASSERT_TRUE(shuffled->shuffledVideos());
  EXPECT_EQ(shuffled->shuffledVideos()->size(), 3u);
  EXPECT_EQ(player->video(), shuffled->shuffledVideos()->at(0));
  quit(player);
}

TEST_F(PlayerStartTest, NothingToPlayOrNoPresenterStartsNoPlayer) {
  // A null video, a null playlist and a null presenter each make startPlayer return null.
  EXPECT_FALSE(zarn::startPlayer(zarn::VideoPlayback::ofVideo(nullptr, zarn::kSessionByVideo), root));
  EXPECT_FALSE(zarn::startPlayer(zarn::VideoPlayback::ofPlaylist(nullptr), root));
  EXPECT_FALSE(
      zarn::startPlayer(zarn::VideoPlayback::ofVideo(startableVideo("USV111300001"), zarn::kSessionByVideo), nullptr));
  env.runUntilIdle();
  EXPECT_FALSE(root->presentedViewController());
  // A refused start never asks for the video's renditions.
  EXPECT_TRUE(service.requestsTo("/v3/video/renditions/USV111300001.json").empty());
}

}  // namespace
