#pragma once
// The application launched as the device launches it, for the tests of the launch, the gate and the
// lifecycle: a ZarnAppDelegate through ui::ApplicationLifecycle, the local service answering the
// start-up authentication, and readings of what the launch left behind.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/application/ZarnAppDelegate.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/Reachability.h"
#include "platform/ui/Application.h"
#include "platform/vendor/crash/CrashReporter.h"
#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace zarn::test {

using namespace std::chrono_literals;

inline constexpr char kAuthenticationPath[] = "/v2/authentication.json";

class AppTest : public EnvironmentTest {
protected:
  service::Service& service = LocalService::start();
  std::shared_ptr<ZarnAppDelegate> app = ZarnAppDelegate::create();

  void SetUp() override { sys::Reachability::setDeviceNetwork(sys::ReachableViaWiFi); }

  static void storeCountry(const std::string& code) { ns::UserDefaults::standard().setObject(code, "country_code"); }
  // The launch options of a launch from a push notification.
  static ns::Value pushLaunch(const ns::Value& payload) {
    return ns::Value{{std::string(ui::UIApplicationLaunchOptionsRemoteNotificationKey), payload}};
  }

  static bool hasBreadcrumb(const std::string& text) {
    const auto crumbs = crash::Reporter::shared().breadcrumbs();
    return std::find(crumbs.begin(), crumbs.end(), text) != crumbs.end();
  }
  static bool authenticationEnded() {
    return hasBreadcrumb("Authentication succeeded.") || hasBreadcrumb("Authentication failed!");
  }

  // Launches and, when an authentication was sent, waits for its end.
  bool launch(const ns::Value& options = nullptr) {
    const bool launched = ui::ApplicationLifecycle::launch(app, options);
    if (!service.requestsTo(kAuthenticationPath).empty()) {
      EXPECT_TRUE(env.runUntil(authenticationEnded));
    }
    env.runUntilIdle();
    return launched;
  }

  std::size_t authenticationRequests() const { return service.requestsTo(kAuthenticationPath).size(); }
  static std::size_t pushRegistrations() {
    return ui::Application::sharedApplication().remoteNotificationRegistrations().size();
  }
};

}  // namespace zarn::test
