#pragma once
// The TV panel as the application has it: installed by the menu shell under its first screen in
// the "US", the coordinator's schedule, stream and Wi-Fi rule answered by the service, the live
// channel playing two clips in turn, Wi-Fi on, a navigator double that knows the main window.

#include <memory>
#include <optional>

#include "Classes/tv/ZarnTVCoordinator.h"
#include "Classes/tv/ZarnTVPlayer.h"
#include "Classes/tv/ZarnTVPullUpHeaderView.h"
#include "Classes/tv/ZarnTVPullUpViewController.h"
#include "platform/system/DeviceProfile.h"
#include "platform/system/Reachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "service/LiveChannel.h"
#include "tests/menu/MenuShell.h"
#include "tests/support/NavigatorDouble.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/Settling.h"
#include "tests/tv/TVScheduleReplies.h"

namespace zarn::test {

class TVPanelTest : public ScreenTest {
protected:
  static constexpr const char* kClipA = "USZTV1400001";
  static constexpr const char* kClipB = "USZTV1400002";

  // On `device` (the phone by default), chosen before the menu shell makes its screens.
  explicit TVPanelTest(std::optional<sys::DeviceProfile> device = std::nullopt) : device_(device) {
    using namespace std::chrono_literals;
    env.clock().setWallTime(at("2026-01-01 11:40"));
    sys::Reachability::setDeviceNetwork(sys::ReachableViaWiFi);
    channel = service::LiveChannel::install(service);
    channel->setScript({{kClipA, 6}, {kClipB, 6}}, ns::Clock::current().now() - 60s);
    answerTVSchedule(service,
                     ns::Value::array({tvShow("a", "2026-01-01T11:00:00Z"), tvShow("b", "2026-01-01T12:00:00Z"),
                                       tvShow("c", "2026-01-01T13:00:00Z")}));
    storeCountryCode("US");
    nav->window = shell.window;
    // The menu shell may have made the coordinator before the schedule above was in place.
    ZarnTVCoordinator::defaultCoordinator().restartScheduleUpdateTimer();
    settle();
    shell.menu->fromTheLeftMenuTableViewControllerTheUserSelectedIndexIs(0);
    settle();
    play(100ms);
    panel = shell.menu->zarnTVPullUpViewController();
  }

  void play(ns::Duration d) { fastForwardSettling(env, d); }
  std::shared_ptr<ZarnTVPlayer> player() const { return panel->zarnTVPlayer(); }
  std::shared_ptr<ui::View> host() const { return shell.content(); }
  static std::shared_ptr<ui::Window> keyWindow() { return ui::Application::sharedApplication().keyWindow(); }

  // A finger on the bar, moved by `dy` and lifted; the panel settles after it unless `settle` is
  // false (its slide is then still under way).
  void dragBar(double dy, bool settle = true) {
    using namespace std::chrono_literals;
    const auto start = ui::screenPointOf(*panel->header(), {160, 25});
    auto drag = ui::Drag::touchDown(start);
    const double step = dy < 0 ? -10 : 10;
    drag->moveBy({0, step}, {0, step * 10});
    drag->moveBy({0, dy}, {0, dy * 3});
    drag->lift({0, dy * 3});
    if (settle) play(300ms);
  }

  // The application resigns, the system takes the key window while it is away, and it becomes
  // active again: what the panel hears as the application's listener.
  void tripToTheBackground() {
    using namespace std::chrono_literals;
    auto listener = nav->appListeners.front();
    listener->appWillResign();
    shell.window->makeKeyAndVisible();
    listener->appDidBecomeActive();
    play(1s);
  }

  // What a docked panel shows: the bar at the bottom of the host, the main window key.
  void expectDocked() const {
    const auto height = host()->bounds().height();
    EXPECT_EQ(panel->view()->superview(), host());
    EXPECT_EQ(panel->view()->frame(), ui::Rect(0, height - 50, 320, 460));
    EXPECT_EQ(keyWindow(), shell.window);
    EXPECT_FALSE(panel->ztvWindow());
    EXPECT_TRUE(panel->header()->showPullUpButton());
    EXPECT_TRUE(panel->header()->showTicker());
    EXPECT_FALSE(panel->isOpen());
  }
  // What an open panel shows: its own key window with the panel as root.
  void expectOpen() const {
    ASSERT_TRUE(panel->ztvWindow());
    EXPECT_EQ(panel->view()->superview(), panel->ztvWindow());
    EXPECT_EQ(panel->view()->frame(), ui::Rect(0, 20, 320, 460));
    EXPECT_EQ(keyWindow(), panel->ztvWindow());
    EXPECT_EQ(panel->ztvWindow()->rootViewController(), panel);
    EXPECT_FALSE(panel->header()->showPullUpButton());
    EXPECT_FALSE(panel->header()->showTicker());
    EXPECT_TRUE(panel->isOpen());
  }

  struct DeviceChoice {
    explicit DeviceChoice(const std::optional<sys::DeviceProfile>& device) {
      if (device) ui::useDeviceProfile(*device);
    }
  };

  DeviceChoice device_;
  std::shared_ptr<NavigatorDouble> nav = NavigatorDouble::install();
  MenuShell shell;
  std::shared_ptr<service::LiveChannel> channel;
  std::shared_ptr<ZarnTVPullUpViewController> panel;
};

}  // namespace zarn::test
