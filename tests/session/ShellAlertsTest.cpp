// The start-up authentication and the debug entry with the shell's own alerts and prompt.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Classes/session/ZMSession.h"
#include "Classes/session/ZarnTestUser.h"
#include "Classes/shell/AlertPrompt.h"
#include "Classes/shell/ShellStandardAlerts.h"
#include "Classes/shell/ShellTags.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/system/Reachability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextField.h"
#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;

class ShellAlertsTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();

  void SetUp() override {
    zarn::installShellStandardAlerts();
    sys::Reachability::setDeviceNetwork(sys::ReachableViaWWAN);
  }

  // Authenticates against `fixture` and answers the alert that was up when the failure block ran.
  std::shared_ptr<ui::AlertView> failWith(const std::string& fixture) {
    service.replaceFixture("GET", "/v2/authentication.json", "v2/authentication/" + fixture);
    std::shared_ptr<ui::AlertView> shownBeforeTheBlock;
    bool failed = false;
    ZMSession::sharedInstance().authenticateWithSuccessBlock([] { FAIL(); },
                                                             [&](bool) {
                                                               failed = true;
                                                               const auto visible = ui::AlertView::visibleAlerts();
                                                               if (visible.size() == 1)
                                                                 shownBeforeTheBlock = visible[0];
                                                             });
    EXPECT_TRUE(env.runUntil([&] { return failed; }));
    return shownBeforeTheBlock;
  }
};

TEST_F(ShellAlertsTest, TheWrongRegionAlertEndsTheProcess) {
  std::optional<int> exitStatus;
  ui::Application::sharedApplication().setTerminateHook([&](int status) { exitStatus = status; });

  const auto alert = failWith("not-allowed.json");
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->tag(), zarn::kWrongRegionAlertTag);
  EXPECT_EQ(alert->title(), ns::localizedString("alert_title_wrong_region"));
  EXPECT_EQ(alert->message(), "Zarn is not available in your region yet.");
  alert->pressButtonAtIndex(0);
  EXPECT_EQ(exitStatus, 0);
}

TEST_F(ShellAlertsTest, TheUpdateAlertOpensTheStoreLink) {
  const auto alert = failWith("update-required.json");
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->tag(), zarn::kUpdateAlertTag);
  EXPECT_EQ(alert->message(), "A new version of Zarn is available. Please update to keep watching.");
  ASSERT_TRUE(alert->pressButtonWithTitle(ns::localizedString("alert_button_update")));
  EXPECT_EQ(ui::Application::sharedApplication().openedURLs(),
            (std::vector<std::string>{"https://zarn.example/update"}));
}

TEST_F(ShellAlertsTest, WiFiAndServerAlerts) {
  auto alert = failWith("wifi-only.json");
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), ns::localizedString("alert_wifi_required_title"));
  EXPECT_EQ(alert->message(), "Zarn can be watched only over Wi-Fi here.");
  alert->pressButtonAtIndex(0);

  service.inject("GET", "/v2/authentication.json", zarn::service::Fault::status(503));
  alert = failWith("wifi-only.json");
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), ns::localizedString("alert_title_request_failed"));
  EXPECT_EQ(alert->message(), ns::localizedString("alert_msg_request_failed"));
}

TEST_F(ShellAlertsTest, TheDebugAccessCodeIsTypedIntoTheTextPrompt) {
  ns::Settings::setForTesting(kDebugSearchTermSetting, "**opensesame**");
  ns::Settings::setForTesting(kDebugAccessCodeSetting, "c0de42");
  int posts = 0;
  auto observer = ns::NotificationCenter::defaultCenter().addObserver(kZarnTestUserWillEnterDebugScreenNotification,
                                                                      [&](const ns::Notification&) { ++posts; });

  ASSERT_TRUE(ZarnTestUser::defaultTestUser().registerIfUsingSearchSecret("**opensesame**"));
  const auto visible = ui::AlertView::visibleAlerts();
  ASSERT_EQ(visible.size(), 1u);
  const auto prompt = std::dynamic_pointer_cast<zarn::AlertPrompt>(visible[0]);
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->title(), "Please enter your secret code below to enter the debug mode");
  EXPECT_EQ(prompt->textField()->autocorrectionType(), ui::TextAutocorrectionType::No);

  prompt->textField()->setText("c0de42");
  ASSERT_TRUE(prompt->pressButtonWithTitle(ns::localizedString("alert_button_ok")));
  env.fastForwardBy(499ms);
  EXPECT_EQ(posts, 0);
  env.fastForwardBy(1ms);
  EXPECT_EQ(posts, 1);
}

}  // namespace
