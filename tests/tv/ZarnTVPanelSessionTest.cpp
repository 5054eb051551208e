// The viewing session as a person lives it in the panel: Retry after the Wi-Fi rule, an ad break
// under a drag of the bar, and learn more during the break.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/tv/ZarnTVControlView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Find.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdContext.h"
#include "platform/vendor/ads/AdSlot.h"
#include "tests/tv/TVPanelTest.h"

namespace {

using namespace std::chrono_literals;

class ZarnTVPanelSessionTest : public zarn::test::TVPanelTest {
protected:
  // A person's tap on the bar's expand (or collapse) button.
  void tapBarButton() {
    const auto button = panel->header()->pullUpButton();
    ui::tapWhereViewShows(*button, {button->bounds().width() / 2, button->bounds().height() / 2});
    play(1s);
  }

  void networkBecomes(sys::NetworkStatus status) {
    sys::Reachability::setDeviceNetwork(status);
    ns::NotificationCenter::defaultCenter().post(sys::kReachabilityChangedNotification);
    settle();
  }

  void requireWiFi() {
    service.replaceRoute("GET", "/v1/wifiauthentication.json", [](const zarn::service::Request&) {
      return zarn::service::Reply::json({{"success", true}, {"result", true}});
    });
    ZarnTVCoordinator::defaultCoordinator().requestWiFiOnlyLimitationStatusWithCompletionHandler({});
    settle();
    ASSERT_TRUE(ZarnTVCoordinator::defaultCoordinator().isWifiRequiredForZarnTV());
  }

  // The slate comes on air with the panel open; the break's request is answered with one 15 s ad.
  void openIntoABreak() {
    ads::setHoldsRequestsForTesting(true);
    channel->setScript({{kClipA, 6}, {"TIZRNSLATE00", 6}, {kClipB, 6}}, ns::Clock::current().now() - 60s);
    tapBarButton();
    play(6s);
    ASSERT_TRUE(player()->fwContext());
    ads::AnsweredSlot slot{"pre", ads::kTimePositionClassPreroll, {}, std::nullopt};
    slot.ads.push_back({15, 640, 360, "https://ads.example.com/click"});
    player()->fwContext()->answerForTesting({{slot}});
    play(1s);
    ASSERT_TRUE(player()->currentSlot());
  }
};

TEST_F(ZarnTVPanelSessionTest, TheWiFiNoticeShowsItsTwoLinesAndRetryBeforeADockLeavesNoStream) {
  requireWiFi();
  tapBarButton();
  ASSERT_TRUE(player()->isSessionRunning());
  networkBecomes(sys::ReachableViaWWAN);
  ASSERT_FALSE(player()->isSessionRunning());

  // The notice fits its text within the mini player's width less 20 and 65 points: two lines.
  auto message = std::dynamic_pointer_cast<ui::Label>(player()->noConnectionView()->viewWithTag(100));
  ASSERT_TRUE(message);
  EXPECT_EQ(message->text(), "ZARN TV is only available over WIFI, please connect to a WIFI connection.");
  const double line = ui::sizeWithFont("A", message->font()).height;
  EXPECT_LE(message->frame().width(), 280);
  EXPECT_GT(message->frame().height(), 1.5 * line);
  EXPECT_LE(message->frame().height(), 65);

  networkBecomes(sys::ReachableViaWiFi);
  auto retry = ui::touchablesTagged(101);
  ASSERT_FALSE(retry.empty());
  EXPECT_TRUE(retry.front().tap());
  play(1s);
  EXPECT_TRUE(player()->moviePlayer());
  EXPECT_TRUE(ui::Application::sharedApplication().isIdleTimerDisabled());

  tapBarButton();
  expectDocked();
  EXPECT_FALSE(player()->moviePlayer());
  EXPECT_EQ(player()->state(), ZarnTVPlayer::kStateClosed);
  EXPECT_FALSE(ui::Application::sharedApplication().isIdleTimerDisabled());
}

TEST_F(ZarnTVPanelSessionTest, ADragReleasedHighDuringABreakKeepsTheAdsPlaying) {
  openIntoABreak();
  const auto slot = player()->currentSlot();
  const int openings = player()->contentOpenings();

  dragBar(60);  // a short pull down: the panel opens again
  expectOpen();
  EXPECT_EQ(player()->currentSlot(), slot);
  EXPECT_EQ(slot->state(), ads::Slot::State::Playing);
  EXPECT_FALSE(player()->moviePlayer());
  EXPECT_EQ(player()->contentOpenings(), openings);
}

TEST_F(ZarnTVPanelSessionTest, LearnMoreHoldsTheBreakUntilTheBrowserCloses) {
  openIntoABreak();
  const auto slot = player()->currentSlot();
  auto learnMore = ui::touchablesShowing("Learn More");
  ASSERT_FALSE(learnMore.empty());
  EXPECT_TRUE(learnMore.front().tap());
  play(1s);
  ASSERT_TRUE(player()->fwContext()->isInAppViewOpen());
  EXPECT_EQ(slot->state(), ads::Slot::State::Paused);

  // The ad layer's browser is closed: the break goes on and the stream comes back after it.
  player()->fwContext()->closeInAppViewForTesting();
  play(1s);
  EXPECT_EQ(slot->state(), ads::Slot::State::Playing);
  const int openings = player()->contentOpenings();
  play(20s);
  EXPECT_GT(player()->contentOpenings(), openings);
}

}  // namespace
