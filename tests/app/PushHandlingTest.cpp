/*
 * Checks how the app delegate handles remote notification payloads after an authenticated launch.
 * The tests cover how the action_url is cleaned and stored, the alert shown and what its View
 * button opens, and the logging of links with their token values removed. They also check that
 * each alert keeps its own link, that the TV panel as key-window root gives an OK-only alert, and
 * that unusable payloads are ignored. Each test sends a payload through receive() and inspects the
 * visible alerts and the app's stored state.
 */
#include <gtest/gtest.h>

#include <string>

#include "Classes/application/ZarnAppDelegate.h"
#include "Classes/session/ZMSession.h"
#include "Classes/shell/ShellTags.h"
#include "Classes/tv/ZarnTVPullUpViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"
#include "tests/app/AppHarness.h"

namespace {

class PushHandlingTest : public zarn::test::AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    storeCountry("FR");
    ZMSession::sharedInstance().setHasEverLoggedInBefore(true);
    launch(pushLaunch({{"aps", {{"alert", "hi"}}}}));
    ASSERT_TRUE(app->isAuthenticated());
    app->applicationWillResignActive(ui::Application::sharedApplication());  // wakenUpByPush back to false
  }
  void receive(const ns::Value& payload) {
    app->applicationDidReceiveRemoteNotification(ui::Application::sharedApplication(), payload);
  }
  // Builds a payload with an aps alert, which defaults to "New video", and an action_url.
  static ns::Value push(const std::string& link, const std::string& alert = "New video") {
    return {{"aps", {{"alert", alert}}}, {"action_url", link}};
  }
  static std::vector<std::shared_ptr<ui::AlertView>> alerts() { return ui::AlertView::visibleAlerts(); }
};

TEST_F(PushHandlingTest, SpacesAreRemovedAndTheViewButtonOpensTheLink) {
  receive(push(" zarn://playlist/ 701 "));
  EXPECT_TRUE(app->wakenUpByPush());
  EXPECT_EQ(app->urlToOpenWhenReady(), "zarn://playlist/701");
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0]->tag(), zarn::kPushAlertTag);
  ASSERT_TRUE(alerts()[0]->pressButtonWithTitle(ns::localizedString("alert_button_view")));
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo("/v1/playlist/701.json").size(), 1u);
}

TEST_F(PushHandlingTest, ThePushsLinkAndTheOpenedLinkAreLoggedWithoutTheirTokens) {
  receive(push("zarn://video/USV1?access_token=sekrit1&v=2"));
  ASSERT_EQ(alerts().size(), 1u);
  ASSERT_TRUE(alerts()[0]->pressButtonWithTitle(ns::localizedString("alert_button_view")));
  env.runUntilIdle();
  // The logged links keep everything up to "access_token=", but not the value after it.
  EXPECT_TRUE(env.logs().contains("Action URL: zarn://video/USV1?access_token="));
  EXPECT_TRUE(env.logs().contains("Open url: zarn://video/USV1?access_token="));
  EXPECT_FALSE(env.logs().contains("sekrit1"));
}

// With two alerts up, pressing View on the first opens only the first alert's link.
TEST_F(PushHandlingTest, EachAlertOpensItsOwnLink) {
  receive(push("zarn://video/FIRST"));
  receive(push("zarn://video/SECOND"));
  const auto shown = alerts();
  ASSERT_EQ(shown.size(), 2u);
  ASSERT_TRUE(shown[0]->pressButtonWithTitle(ns::localizedString("alert_button_view")));
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo("/v1/video/FIRST.json").size(), 1u);
  EXPECT_TRUE(service.requestsTo("/v1/video/SECOND.json").empty());
}

TEST_F(PushHandlingTest, TheTVPanelUpGivesAnOKOnlyAlertThatOpensNothing) {
  // Making the TV panel the root of the key window is the condition that yields the OK-only alert.
  ui::Application::sharedApplication().keyWindow()->setRootViewController(ZarnTVPullUpViewController::create());
  receive(push("zarn://video/FIRST"));
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0]->numberOfButtons(), 1);
  EXPECT_EQ(alerts()[0]->buttonTitleAtIndex(0), ns::localizedString("alert_button_ok"));
  EXPECT_FALSE(app->urlToOpenWhenReady());
}

TEST_F(PushHandlingTest, UnusablePayloadsChangeNothing) {
  // The five payloads are: no alert text, an empty link, an empty alert, a number as the link, and
  // no aps at all.
  for (const ns::Value& payload :
       {ns::Value{{"aps", {{"badge", 1}}}, {"action_url", "zarn://videos"}}, push(""), push("zarn://videos", ""),
        ns::Value{{"aps", {{"alert", "x"}}}, {"action_url", 5}}, ns::Value{{"action_url", "zarn://videos"}}}) {
    SCOPED_TRACE(payload.dump());
    receive(payload);
    EXPECT_TRUE(alerts().empty());
    // None of them sets wakenUpByPush or leaves a link waiting.
    EXPECT_FALSE(app->wakenUpByPush());
    EXPECT_FALSE(app->urlToOpenWhenReady());
  }
}

}  // namespace
