// The feedback widget's launcher and the rotation lock it holds while the widget is up.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "Classes/account/AutoRotationDisabler.h"
#include "Classes/account/ZarnUserVoice.h"
#include "platform/foundation/Settings.h"
#include "platform/system/DeviceProfile.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/vendor/feedback/FeedbackWidget.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;

// Fixture that shows a plain view controller and launches the feedback widget over it. It then
// checks the presentation the widget recorded and the rotation lock held while the widget is up.
class FeedbackWidgetTest : public zarn::test::ScreenTest {
protected:
  // A screen that leaves the rotation question to the base answer.
  std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();

  void finish() {
    settle();
    env.fastForwardBy(1s);
    settle();
  }
  // Replaces the device profile with a copy of the current one that differs only in systemVersion,
  // so code run afterwards sees that system version.
  static void useSystemVersion(const char* version) {
    auto profile = sys::currentDeviceProfile();
    profile.systemVersion = version;
    ui::useDeviceProfile(profile);
  }
  // True when the application lets the interface turn to the given orientation.
  static bool turns(ui::InterfaceOrientation to) { return ui::ApplicationLifecycle::rotateInterfaceTo(to); }
};

TEST_F(FeedbackWidgetTest, TheWidgetOpensOverTheParentWithTheApplicationsSettingsAndColours) {
  // The widget's site, key and secret come from these settings, so they are set before launch for
  // the recorded config to carry them.
  ns::Settings::setForTesting("feedbackWidgetSite", "help.zarn.example");
  ns::Settings::setForTesting("feedbackWidgetConsumerKey", "key0123456789abcdefg");
  ns::Settings::setForTesting("feedbackWidgetConsumerSecret", "secret0123456789abcdefghijklmnopqrstuv");
  show(root);
  ZarnUserVoice::launch(root);
  finish();

  const auto presentations = feedback::Widget::presentations();
  ASSERT_EQ(presentations.size(), 1u);
  const auto& shown = presentations[0];
  EXPECT_EQ(shown.parent.lock(), root);
  EXPECT_EQ(shown.config.site, "help.zarn.example");
  // The key and the secret are held as wrapped values; reveal() gives their plain text for
  // comparison.
  EXPECT_EQ(shown.config.key.reveal(), "key0123456789abcdefg");
  EXPECT_EQ(shown.config.secret.reveal(), "secret0123456789abcdefghijklmnopqrstuv");
  const feedback::StyleAnswers expected{
      .background = ui::Color::whiteColor(),
      .tableViewHeader = ui::Color::whiteColor(),
      .primaryText = ui::Color::blackColor(),
      .secondaryText = ui::Color::blackColor(),
      .linkText = ui::Color::blueColor(),
      .labelText = ui::Color::blackColor(),
      .navigationBarTint = ui::Color::darkGrayColor(),
  };
  EXPECT_EQ(shown.styles, expected);
  // Checks that the widget on show is the one presented over root. The next line also requires it
  // to be non-null, because two nulls would pass this equality.
  EXPECT_EQ(root->presentedViewController(), feedback::Widget::widgetOnShow());
  EXPECT_TRUE(root->presentedViewController());
}

TEST_F(FeedbackWidgetTest, FromSystemSixNoScreenTurnsUntilTheWidgetIsDismissed) {
  struct Case {
    const char* version;
    bool turnsWhileUp;
  };
  // Systems 6.0 and 6.1 lock rotation while the widget is up; 5.1 keeps turning.
  for (const Case& c : {Case{"6.1", false}, Case{"6.0", false}, Case{"5.1", true}}) {
    SCOPED_TRACE(c.version);
    useSystemVersion(c.version);
    // A fresh root for each case, so a presentation left from the case before cannot affect this
    // one.
    root = std::make_shared<ui::ViewController>();
    show(root);
    // Starting in portrait makes the turn to LandscapeLeft a real change of orientation.
    ui::Application::sharedApplication().setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
    ZarnUserVoice::launch(root);
    finish();
    EXPECT_EQ(turns(ui::InterfaceOrientation::LandscapeLeft), c.turnsWhileUp);

    // Dismissed, then the dismissal reported once more: rotation is back and stays so.
    feedback::Widget::dismissForTesting();
    feedback::Widget::dismissForTesting();
    finish();
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(turns(ui::InterfaceOrientation::LandscapeRight));
  }
}

TEST_F(FeedbackWidgetTest, TheLockHoldsFromTheFirstDisableToTheFirstReenable) {
  struct Case {
    const char* steps;  // d: disable, e: re-enable
    bool rotates;
  };
  const Case cases[] = {
      {"", true},  {"d", false},  {"de", true},  {"dee", true},
      {"e", true}, {"ed", false}, {"dde", true},  // a second disable keeps the original answer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    AutoRotationDisabler::reenableDefaultAutoRotationForViewControllers();  // the case before ends unlocked
    ASSERT_TRUE(root->shouldAutorotate());
    for (const char* step = c.steps; *step; ++step) {
      if (*step == 'd') {
        AutoRotationDisabler::disableDefaultAutoRotationForViewControllers();
      } else {
        AutoRotationDisabler::reenableDefaultAutoRotationForViewControllers();
      }
    }
    EXPECT_EQ(root->shouldAutorotate(), c.rotates);
    // The disabler's own flag agrees with the answer the root screen gives.
    EXPECT_EQ(AutoRotationDisabler::isDisablingAutoRotation(), !c.rotates);
  }
}

}  // namespace
