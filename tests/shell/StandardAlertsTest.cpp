/*
 * Checks the shell's standard alerts, self-closing alerts, action sheets and the text prompt: what
 * each shows, and what happens when a button is pressed or a link is about to open. Alerts are
 * shown through the shared ZarnAlertManager or created directly. They are then found again through
 * the kit's list of visible alerts. Posting the will-open-URL notification is how the tests make
 * self-closing views close. Termination and opened links are read back from the shared
 * application.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/shell/AlertPrompt.h"
#include "Classes/shell/ShellTags.h"
#include "Classes/shell/ZarnActionSheet.h"
#include "Classes/shell/ZarnAlertManager.h"
#include "Classes/shell/ZarnAlertView.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using zarn::ZarnAlertManager;

class StandardAlertsTest : public zarn::test::EnvironmentTest {
protected:
  // Returns null unless exactly one alert is visible. A leftover from an earlier step, or a
  // duplicate, then fails the ASSERT_TRUE that follows instead of being picked by chance.
  static std::shared_ptr<ui::AlertView> onlyVisibleAlert() {
    auto visible = ui::AlertView::visibleAlerts();
    return visible.size() == 1 ? visible[0] : nullptr;
  }
  // Posts the notification that the self-closing alerts and sheets react to.
  static void postWillOpenURL() {
    ns::NotificationCenter::defaultCenter().post(zarn::kApplicationWillOpenURLNotification);
  }
};

TEST_F(StandardAlertsTest, EachStandardAlertHasItsTextsTagAndButtons) {
  // One row per standard alert: how to show it, the localization key of its title, the expected
  // message, tag and button title keys.
  struct Case {
    std::function<void(ZarnAlertManager&)> show;
    std::string titleKey;
    std::string message;
    int tag;
    std::vector<std::string> buttonKeys;
  };
  // The server and request alerts share the request-failed texts and differ only in tag: 0 for the
  // server alert, kRequestFailedAlertTag for the request alert.
  const std::vector<Case> cases = {
      {[](auto& m) { m.showiTunesUpdateAlertWithMessage("Please update", "https://store.example/app"); },
       "alert_update_title",
       "Please update",
       zarn::kUpdateAlertTag,
       {"alert_button_update"}},
      {[](auto& m) { m.showContentNotAvailableAlert(); },
       "alert_title_video_na",
       ns::localizedString("alert_msg_video_na"),
       0,
       {"alert_button_ok"}},
      {[](auto& m) { m.showServerNotAvailableAlert(); },
       "alert_title_request_failed",
       ns::localizedString("alert_msg_request_failed"),
       0,
       {"alert_button_ok"}},
      {[](auto& m) { m.showRequestFailedAlert(); },
       "alert_title_request_failed",
       ns::localizedString("alert_msg_request_failed"),
       zarn::kRequestFailedAlertTag,
       {"alert_button_ok"}},
      {[](auto& m) { m.showWrongCountryAlertWithMessage("Not here"); },
       "alert_title_wrong_region",
       "Not here",
       zarn::kWrongRegionAlertTag,
       {"alert_button_ok"}},
      {[](auto& m) { m.showNoInternetAlert(); },
       "alert_no_connection_title",
       ns::localizedString("alert_no_connection_msg"),
       zarn::kNoInternetAlertTag,
       {"alert_button_ok"}},
      {[](auto& m) { m.showNoWiFiAlertWithMessage("Wi-Fi only"); },
       "alert_wifi_required_title",
       "Wi-Fi only",
       0,
       {"alert_button_ok"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.titleKey + " tag " + std::to_string(c.tag));
    // Every case shows through the same shared manager. The previous case's alert must therefore
    // be gone, which the dismissal at the end of each pass ensures.
    c.show(ZarnAlertManager::defaultManager());
    auto alert = onlyVisibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), ns::localizedString(c.titleKey));
    EXPECT_EQ(alert->message(), c.message);
    EXPECT_EQ(alert->tag(), c.tag);
    ASSERT_EQ(alert->numberOfButtons(), static_cast<int>(c.buttonKeys.size()));
    for (int i = 0; i < alert->numberOfButtons(); ++i) {
      EXPECT_EQ(alert->buttonTitleAtIndex(i), ns::localizedString(c.buttonKeys[static_cast<std::size_t>(i)]));
    }
    // The update alert has no cancel button; the others close with theirs.
    EXPECT_EQ(alert->cancelButtonIndex(), c.tag == zarn::kUpdateAlertTag ? -1 : 0);
    // Dismissing without animation removes the alert at once, before the next case looks for the
    // only visible alert.
    alert->dismissWithClickedButtonIndex(0, false);
  }
  // Dismissing through dismissWithClickedButtonIndex, even for the wrong-region alert, leaves the
  // termination status unset. The later test ends the process only by pressing the button.
  EXPECT_FALSE(ui::Application::sharedApplication().terminationStatus().has_value());
}

TEST_F(StandardAlertsTest, NoInternetAlertShowsAtMostOnceAtATime) {
  auto& manager = ZarnAlertManager::defaultManager();
  manager.showNoInternetAlert();
  // The second call finds the first alert still up and shows nothing new, and the manager tracks
  // one alert.
  manager.showNoInternetAlert();
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  EXPECT_EQ(manager.alerts().size(), 1u);

  onlyVisibleAlert()->pressButtonAtIndex(0);
  // Pressing the button takes the alert out of the manager's list, which lets the next call show a
  // fresh one.
  EXPECT_TRUE(manager.alerts().empty());
  manager.showNoInternetAlert();
  EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  EXPECT_EQ(manager.alerts().size(), 1u);
}

TEST_F(StandardAlertsTest, WrongRegionAlertEndsTheProcessThroughTheTerminateHook) {
  std::optional<int> status;
  // The hook receives the exit status, so the test process keeps running.
  ui::Application::sharedApplication().setTerminateHook([&](int s) { status = s; });
  ZarnAlertManager::defaultManager().showWrongCountryAlertWithMessage("Zarn is not available in your country.");
  // Showing the alert terminates nothing; only the press passes status 0 to the hook.
  EXPECT_FALSE(status.has_value());
  onlyVisibleAlert()->pressButtonAtIndex(0);
  EXPECT_EQ(status, 0);
}

TEST_F(StandardAlertsTest, UpdateAlertHandsItsLinkToTheLinkGate) {
  // Each link is paired with whether pressing Update hands it to the application. Only the store
  // and web links do.
  const std::vector<std::pair<std::string, bool>> links = {
      {"https://itunes.example.com/app/zarn/id1", true},
      {"itms-apps://itunes.example.com/app/id1", true},
      {"itms://itunes.example.com/app/id1", true},
      {"http://itunes.example.com/app/id1", true},
      {"javascript:alert(1)", false},
      {"zarn://video/USABC", false},
      {"not a link", false},
  };
  auto& app = ui::Application::sharedApplication();
  for (const auto& [link, opens] : links) {
    SCOPED_TRACE(link);
    const std::size_t before = app.openedURLs().size();
    ZarnAlertManager::defaultManager().showiTunesUpdateAlertWithMessage("Update", link);
    auto alert = onlyVisibleAlert();
    ASSERT_TRUE(alert);
    // The press succeeds for every link. Only the count of opened URLs shows whether the link went
    // through.
    EXPECT_TRUE(alert->pressButtonWithTitle(ns::localizedString("alert_button_update")));
    ASSERT_EQ(app.openedURLs().size(), before + (opens ? 1 : 0));
    if (opens) {
      EXPECT_EQ(app.openedURLs().back(), link);
    }
  }
}

TEST_F(StandardAlertsTest, SelfClosingAlertsAndSheetsCloseWithTheirCancelIndexWhenALinkOpens) {
  // Cancel title Later is index 0, and Read is the one other button.
  auto withBlock = zarn::ZarnAlertView::create("Release notes", "What's new", {}, std::string("Later"), {"Read"});
  std::vector<int> reported;
  withBlock->showWithCompletion([&](int index) { reported.push_back(index); });
  auto plain = zarn::ZarnAlertView::create("Not available", "Sorry", {}, std::string("OK"));
  plain->show();
  ZarnAlertManager::defaultManager().showContentNotAvailableAlert();  // a plain alert of the manager stays
  auto host = ui::View::create(ui::Rect(0, 0, 320, 480));
  auto sheet = zarn::ZarnActionSheet::create("", {}, std::string("Cancel"), std::nullopt, {"Share"});
  sheet->showInView(host);
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 3u);

  postWillOpenURL();
  // The block hears the cancel index 0 and is then released.
  EXPECT_EQ(reported, std::vector<int>{0});
  EXPECT_FALSE(withBlock->holdsCompletionBlock());
  EXPECT_FALSE(plain->isVisible());
  EXPECT_FALSE(sheet->isVisible());
  // Only the manager's plain alert remains, identified by its title.
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->title(), ns::localizedString("alert_title_video_na"));

  // The block ran once: a later notification reports nothing more.
  withBlock->show();
  postWillOpenURL();
  EXPECT_EQ(reported, std::vector<int>{0});
}

TEST_F(StandardAlertsTest, AlertsThatNobodyKeepsStillCloseAndGoAway) {
  std::weak_ptr<ui::AlertView> weak;
  {
    // Shown, then the last local reference ends at the closing brace.
    auto alert = zarn::ZarnAlertView::create("T", "M", {}, std::string("OK"));
    alert->show();
    weak = alert;
  }
  ASSERT_FALSE(weak.expired());  // the kit keeps what is on show
  // Closing on the notification drops the kit's reference, and nothing else holds the alert.
  postWillOpenURL();
  EXPECT_TRUE(weak.expired());
  postWillOpenURL();  // nobody observes any more
}

class PromptDelegate : public ui::AlertViewDelegate {
public:
  std::vector<std::pair<int, std::string>> answers;
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override {
    // The cast takes for granted that this delegate is set only on AlertPrompt instances, as in
    // the test below. It records the pressed index with the text typed at that moment.
    answers.emplace_back(index, static_cast<zarn::AlertPrompt&>(alert).enteredText());
  }
};

TEST_F(StandardAlertsTest, PromptTakesTheKeyboardAfterATenthAndHandsTheTextToItsDelegate) {
  auto delegate = std::make_shared<PromptDelegate>();
  auto prompt = zarn::AlertPrompt::create("New playlist", "", "Playlist title", delegate, "Cancel", "OK");
  auto field = prompt->textField();
  ASSERT_EQ(field->superview(), prompt);
  EXPECT_EQ(field->placeholder(), "Playlist title");
  EXPECT_EQ(field->font(), ui::Font::systemFontOfSize(16));
  EXPECT_EQ(field->borderStyle(), ui::TextBorderStyle::RoundedRect);
  EXPECT_EQ(field->clearButtonMode(), ui::TextFieldViewMode::Always);
  EXPECT_EQ(field->keyboardAppearance(), ui::KeyboardAppearance::Alert);

  prompt->show();
  // The field does not take the keyboard when the prompt shows, only after the 100 ms that follow.
  EXPECT_FALSE(field->isFirstResponder());
  env.fastForwardBy(100ms);
  EXPECT_TRUE(field->isFirstResponder());
  // Below the title's label: x 12, 10 points under its bottom edge, 260 x 34.
  prompt->layoutIfNeeded();
  const ui::Rect title = prompt->titleLabel()->frame();
  EXPECT_EQ(field->frame(), ui::Rect(12, title.y() + title.height() + 10, 260, 34));

  field->typeText("Road trip");
  EXPECT_TRUE(prompt->pressButtonWithTitle("OK"));
  // OK is index 1, after Cancel at 0. The delegate gets the typed text, and the field gives up the
  // keyboard once the prompt closes.
  EXPECT_EQ(delegate->answers, (std::vector<std::pair<int, std::string>>{{1, "Road trip"}}));
  EXPECT_FALSE(field->isFirstResponder());

  // A prompt closed by a link opening answers with its cancel index through the delegate's dismissal
  // only, and never takes the keyboard afterwards.
  auto second = zarn::AlertPrompt::create("Access code", "", "", delegate, "Cancel", "OK");
  second->show();
  postWillOpenURL();
  EXPECT_FALSE(second->isVisible());
  env.fastForwardBy(100ms);
  // The delayed keyboard step never fires for a prompt that is already closed.
  EXPECT_FALSE(second->textField()->isFirstResponder());
}

}  // namespace
