/*
 * Checks how ZARNTVOutManager, AirPlayDetector and the movie-player helpers follow route changes
 * made through the test platform's screen and wireless-route switches. The manager builds its
 * TV-out window when a second screen connects, rebuilds it on each mode change or repeated start,
 * and drops it on disconnection. It posts start and stop notifications, which the fixture records
 * together with the manager's state at the moment of each post. The detector reflects wireless
 * availability only after startMonitoring.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/output/AirPlayDetector.h"
#include "Classes/output/MoviePlayerExtras.h"
#include "Classes/output/ZARNTVOutManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/WirelessRoutes.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

class RoutesTest : public zarn::test::EnvironmentTest {
protected:
  // What the players hear of the manager, with whether a window was held as each post came.
  std::vector<std::string> heard;
  std::vector<ns::ObserverToken> tokens;
  void listen() {
    auto& center = ns::NotificationCenter::defaultCenter();
    for (const auto name : {kZARNTVOUTDIDSTARTNOTIFICATION, kZARNTVOUTDIDSTOPNOTIFICATION}) {
      tokens.push_back(center.addObserver(name, [this](const ns::Notification& n) {
        const auto& manager = ZARNTVOutManager::defaultManager();
        // Each entry is the notification name, then " window" or " none" for whether tvoutWindow()
        // was set, then " started" if tvoutStarted() was true, e.g.
        // "kZARNTVOUTDIDSTARTNOTIFICATION window started".
        heard.push_back(n.name + (manager.tvoutWindow() ? " window" : " none") +
                        (manager.tvoutStarted() ? " started" : ""));
      }));
    }
  }
};

TEST_F(RoutesTest, TheExternalWindowFollowsConnectionModeChangeAndDisconnection) {
  auto& manager = ZARNTVOutManager::defaultManager();
  listen();
  EXPECT_FALSE(manager.isTVOutAvailable());
  manager.startTVOut();  // no second screen: nothing
  EXPECT_TRUE(heard.empty());

  // Connecting the screen alone makes the manager available and builds the window, with no
  // startTVOut call; this is the first of the three starts heard below.
  const auto screen = ui::Screen::connectExternalScreen({1280, 720});
  EXPECT_TRUE(manager.isTVOutAvailable());
  ASSERT_TRUE(manager.tvoutWindow());
  const auto first = manager.tvoutWindow();
  EXPECT_EQ(first->screen(), screen);
  EXPECT_FALSE(first->isHidden());
  EXPECT_FALSE(first->isUserInteractionEnabled());
  ASSERT_TRUE(manager.baseView());
  EXPECT_EQ(manager.baseView()->superview().get(), static_cast<ui::View*>(first.get()));
  EXPECT_EQ(manager.baseView()->frame(), ui::Rect(0, 0, 1280, 720));
  EXPECT_EQ(manager.baseView()->backgroundColor(), ui::Color::rgb(1.0, 0.0, 49.0 / 255.0));
  ASSERT_EQ(manager.baseView()->subviews().size(), 1u);
  // The logo is inset 50 points on each side of the 1280 by 720 base view: 1280 − 100 = 1180 wide,
  // 720 − 100 = 620 high.
  EXPECT_EQ(manager.baseView()->subviews()[0]->frame(), ui::Rect(50, 50, 1180, 620));
  const auto logo = std::dynamic_pointer_cast<ui::ImageView>(manager.baseView()->subviews()[0]);
  ASSERT_TRUE(logo);
  EXPECT_TRUE(logo->image());  // the logo is in the bundle

  // A mode change rebuilds the window for the new size, and so does a second start (a player
  // reacting to the same connection): a restart is heard as a start alone, never as a stop.
  ui::Screen::changeMode(screen, {1920, 1080});
  // The rebuild gives a new window object rather than resizing the old one.
  EXPECT_NE(manager.tvoutWindow(), first);
  EXPECT_EQ(manager.baseView()->frame(), ui::Rect(0, 0, 1920, 1080));
  manager.startTVOut();

  ui::Screen::disconnectExternalScreen(screen);
  EXPECT_FALSE(manager.tvoutWindow());
  EXPECT_FALSE(manager.tvoutStarted());
  // There are three starts, on connection, on the mode change and on the second startTVOut, and
  // each already sees the window and the started flag. The stop is posted after the window is gone
  // and the flag cleared, so it reads " none" with no " started".
  EXPECT_EQ(heard, (std::vector<std::string>{
                       "kZARNTVOUTDIDSTARTNOTIFICATION window started", "kZARNTVOUTDIDSTARTNOTIFICATION window started",
                       "kZARNTVOUTDIDSTARTNOTIFICATION window started", "kZARNTVOUTDIDSTOPNOTIFICATION none"}));
}

TEST_F(RoutesTest, TheDetectorFollowsTheWirelessRouteOnceMonitoring) {
  auto& detector = AirPlayDetector::defaultDetector();
  int posts = 0;
  auto token = ns::NotificationCenter::defaultCenter().addObserver(
      kAirPlayAvailabilityChanged, [&](const ns::Notification&) { ++posts; }, &detector);
  // Availability set before monitoring is not seen by the detector, but startMonitoring picks it
  // up, so isAirPlayAvailable turns true with no new change.
  media::WirelessRoutes::setAvailable(true);
  EXPECT_FALSE(detector.isAirPlayAvailable());  // not monitoring yet
  auto window = ui::Window::create({0, 0, 320, 480});
  detector.startMonitoring(window);
  EXPECT_TRUE(detector.isAirPlayAvailable());
  media::WirelessRoutes::setAvailable(true);
  media::WirelessRoutes::setAvailable(false);
  EXPECT_FALSE(detector.isAirPlayAvailable());
  // Two posts cover all the availability changes made after the observer was added, with the
  // detector as sender.
  EXPECT_EQ(posts, 2);
  EXPECT_EQ(detector.monitoredView(), window);
}

TEST_F(RoutesTest, EveryMoviePlayerHasTheSafeAirPlaySwitches) {
  media::MoviePlayerController player;
  zarn::setAllowsAirPlaySafely(player, true);
  EXPECT_TRUE(player.allowsAirPlay());
  EXPECT_FALSE(zarn::isAirPlayActive(player));
  // isAirPlayActive follows setAirPlayVideoActive, not allowsAirPlay: allowing AirPlay alone left
  // it false.
  player.setAirPlayVideoActive(true);
  EXPECT_TRUE(zarn::isAirPlayActive(player));
  EXPECT_TRUE(zarn::isAirplayNotificationAvailable());
}

}  // namespace
