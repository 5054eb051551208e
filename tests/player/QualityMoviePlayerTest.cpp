/*
 * Checks quality::MoviePlayer's stream choice, its end-of-playback post and its cleanup. The
 * expected contentURL is the first http or https address in the list, and empty when there is
 * none. A finish posts kMoviePlayerPlaybackDidFinishNotification with the player, seen as a
 * media::MoviePlayerController, as sender. Each cleanup call is counted.
 */
#include "platform/vendor/quality/QualityMoviePlayer.h"

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "tests/support/TestEnvironment.h"

namespace {

class QualityMoviePlayerTest : public zarn::test::EnvironmentTest {};

TEST_F(QualityMoviePlayerTest, PlaysTheFirstWebStreamAndEndsUnderItsOwnName) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> choices{
      {{"https://s.zarn.com/a.m3u8", "http://s.zarn.com/b.m3u8"}, "https://s.zarn.com/a.m3u8"},
      {{"file:///etc/passwd", "javascript:x", "http://s.zarn.com/b.m3u8"}, "http://s.zarn.com/b.m3u8"},
      {{"file:///tmp/a.m3u8"}, ""},
      {{}, ""},
  };
  for (const auto& [urls, chosen] : choices) {
    EXPECT_EQ(quality::MoviePlayer(urls, {}).contentURL(), chosen);
  }

  auto player =
      std::make_shared<quality::MoviePlayer>(std::vector<std::string>{"https://s.zarn.com/a.m3u8"},
                                             quality::ContentInfo::createInfoForLightSessionWithAssetName("A"));
  std::vector<int> reasons;
  auto token = ns::NotificationCenter::defaultCenter().addObserver(
      quality::kMoviePlayerPlaybackDidFinishNotification,
      [&](const ns::Notification& n) {
        // The reason is read from userInfo with -1 as fallback, so a post without the key still
        // shows up, as -1.
        reasons.push_back(n.userInfo.value(std::string(media::MPMoviePlayerPlaybackDidFinishReasonUserInfoKey), -1));
      },
      static_cast<media::MoviePlayerController*>(player.get()));
  player->finishPlaybackWithReason(23);
  EXPECT_EQ(reasons, std::vector<int>{23});

  player->cleanup();
  // A second cleanup is still counted, so the expected count is 2 while the session stays closed.
  player->cleanup();
  EXPECT_FALSE(player->isSessionOpen());
  EXPECT_EQ(player->cleanups(), 2);
}

}  // namespace
