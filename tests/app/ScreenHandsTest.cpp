// A screen test's hands: the same finder as the device shell, so that a test touches, types and
// presses Return where a person would.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "Classes/account/LastFmLoginViewController.h"
#include "Classes/account/ZarnLastFmViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;

class ScreenHandsTest : public zarn::test::ScreenTest {
protected:
  // Settles, then lets a second pass, then settles again, so that anything started by the passing
  // time is also finished.
  void finish() {
    settle();
    env.fastForwardBy(1s);
    settle();
  }
};

// The typed "zarnfam" becomes "zarnfan" after Backspace and "n". Return in the user-name field
// only closes its keyboard. Return in the password field presses Go, sends one request and returns
// to the settings screen, which then offers scrobbling instead of connecting.
TEST_F(ScreenHandsTest, TheLastFmLogInIsSentFromThePasswordFieldsReturnKeyAndAMistakeIsCorrected) {
  auto settings = ZarnLastFmViewController::create();
  auto nav = showInNavigation(settings);
  ASSERT_TRUE(tap("Connect with Last.fm"));
  finish();
  auto login = std::dynamic_pointer_cast<LastFmLoginViewController>(nav->topViewController());
  ASSERT_TRUE(login);

  ASSERT_TRUE(tap("Last.fm username"));
  ASSERT_TRUE(type("zarnfam"));
  ASSERT_TRUE(backspace());
  ASSERT_TRUE(type("n"));
  ASSERT_TRUE(pressReturn());
  EXPECT_FALSE(login->lastFMUsernameField()->isEditing()) << "Return on the user name closes its keyboard";
  EXPECT_TRUE(service.requestsTo("/2.0/").empty());

  ASSERT_TRUE(tap("Last.fm password"));
  ASSERT_TRUE(paste("correct-horse"));
  ASSERT_TRUE(pressReturn());
  EXPECT_EQ(said(), "pressed Go");
  finish();

  ASSERT_EQ(service.requestsTo("/2.0/").size(), 1u);
  const auto sent = service.requestsTo("/2.0/").front();
  // Target and body are searched together, so the check holds wherever the user name is sent.
  EXPECT_NE((sent.target + sent.body).find("&username=zarnfan"), std::string::npos) << sent.target << sent.body;
  EXPECT_EQ(nav->topViewController(), settings);
  EXPECT_TRUE(tap("Scrobble to Last.fm"));
  EXPECT_FALSE(tap("Connect with Last.fm")) << said();
}

}  // namespace
