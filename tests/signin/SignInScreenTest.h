#pragma once
// The sign-in screens on the manual clock, answered by zarn-service's routes and fixtures: the
// flow presented over a home screen as the application presents it, or a screen pushed onto a
// stack of the application (settings, playlists); a person's taps by shown text; the Facebook
// sign-in page answered as a person would.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/screens/BaseScreenHost.h"
#include "Classes/shell/RootNavigationController.h"
#include "Classes/shell/TVBarHost.h"
#include "Classes/shell/ZMSpinnerV3.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Find.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/vendor/facebook/Session.h"
#include "platform/vendor/measurement/AudienceMeasurement.h"
#include "tests/support/ScreenTest.h"

namespace zarn::test {

// The menu container's TV bar, counting how often the screens hide it.
struct TVBarHidings : TVBarHost {
  int hidden = 0;
  void hideZarnTVBar(bool, std::function<void()>) override { ++hidden; }
  void showZarnTVBar(bool, std::function<void()>) override {}
};

// The application around the sign-in screens: the menu container with its TV bar.
struct SignInHost : BaseScreenHost {
  std::shared_ptr<TVBarHidings> container = std::make_shared<TVBarHidings>();
  bool isInternetReachable() override { return true; }
  void hideQXAlertModalView() override {}
  std::shared_ptr<TVBarHost> menuContainer() override { return container; }
  bool isZarnTVLegit() override { return true; }
  double pullUpBarHeight() override { return 0; }
};

class SignInScreenTest : public ScreenTest {
protected:
  std::shared_ptr<ui::ViewController> home = std::make_shared<ui::ViewController>();
  std::shared_ptr<SignInHost> host = std::make_shared<SignInHost>();

  SignInScreenTest() {
    BaseScreenHost::install(host);
    AnalyticsManager::defaultManager().startComScoreWithConnectionTypeWiFi("ZARN");
    settle();
  }

  // The names of the page views reported so far.
  static std::vector<std::string> pageViews() {
    std::vector<std::string> names;
    for (const auto& call : measurement::Client::sharedInstance().calls()) {
      if (call.kind != measurement::Client::Call::Kind::PageView) continue;
      for (const auto& [key, value] : call.labels) {
        if (key == "name") names.push_back(value);
      }
    }
    return names;
  }

  // How many measurement calls carried `value` among their labels (a sign-in step's name).
  static long callsLabelled(std::string_view value) {
    long count = 0;
    for (const auto& call : measurement::Client::sharedInstance().calls()) {
      for (const auto& [key, labelValue] : call.labels) {
        if (labelValue == value) {
          ++count;
          break;
        }
      }
    }
    return count;
  }

  // `root` as the first screen of the sign-in flow, presented over the home screen.
  std::shared_ptr<ui::NavigationController> presentFlow(std::shared_ptr<ui::ViewController> root) {
    show(home);
    auto nav = RootNavigationController::create(std::move(root));
    home->presentViewController(nav, false);
    finishAnimations();
    return nav;
  }
  // `screen` pushed onto the stack of a screen of the application.
  std::shared_ptr<ui::NavigationController> pushFromApp(std::shared_ptr<ui::ViewController> screen) {
    auto nav = ui::NavigationController::create(home);
    show(nav);
    nav->pushViewController(std::move(screen), false);
    finishAnimations();
    return nav;
  }
  // Replies arrive and every animation and transition ends.
  void finishAnimations() {
    settle();
    env.fastForwardBy(std::chrono::seconds(3));
    settle();
  }
  // A person taps what shows `text`; false when nothing on show does.
  static bool tap(std::string_view text) {
    for (const auto& touchable : ui::touchablesShowing(text)) return touchable.tap();
    return false;
  }
  // A person scrolls `scroll` to its end (where a form's last buttons are) and taps what shows `text`.
  static bool scrollDownAndTap(ui::ScrollView& scroll, std::string_view text) {
    const double hidden = scroll.contentSize().height - scroll.bounds().height();
    scroll.setContentOffset(ui::Point{0, hidden > 0 ? hidden : 0});
    return tap(text);
  }
  static std::shared_ptr<ui::AlertView> alertUp() {
    const auto alerts = ui::AlertView::visibleAlerts();
    return alerts.empty() ? nullptr : alerts.back();
  }
  // Answers the Facebook sign-in page once the connection asks for it, as `facebookToken`'s person.
  void signInToFacebook() {
    settle();
    env.fastForwardBy(std::chrono::milliseconds(100));
    facebook::Session::activeSession().openWithTokenForTesting(ns::Secret(facebookToken),
                                                               env.clock().now() + std::chrono::hours(1));
    finishAnimations();
  }
  // The usual profile's, which has an account of its own; "<profile>.<rest>" is a profile of
  // service/fixtures/graph/me/ (Facebook.h).
  std::string facebookToken = "fb-token";
  template <class Screen>
  static std::shared_ptr<Screen> top(const std::shared_ptr<ui::NavigationController>& nav) {
    return std::dynamic_pointer_cast<Screen>(nav->topViewController());
  }
};

}  // namespace zarn::test
