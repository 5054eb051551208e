/*
 * Exercises the test user's debug switches, kept in user defaults, and the hidden search term that
 * opens a debug screen. A matching term posts the will-enter-debug-screen notification at once
 * when some switch is already stored. Otherwise it raises a code prompt, and the right answer
 * posts the notification half a second later. The push-channel methods go through the shared push
 * client and answer through a completion that runs on the main queue, so tests drain the
 * environment before reading results. SetUp installs the term and the code through settings before
 * each test.
 */
#include "Classes/session/ZarnTestUser.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/session/ZMAuthentication.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TextField.h"
#include "platform/vendor/push/PushClient.h"
#include "tests/session/RecordingAlerts.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using zarn::test::RecordingAlerts;

// The term is matched with its asterisks but without regard to case, as "**OpenSesame**" shows;
// the code is compared exactly.
constexpr char kTerm[] = "**opensesame**";
constexpr char kCode[] = "c0de42";

// The result of one push-channel call.
struct Result {
  // Counting calls lets a test tell a completion that ran once from one that ran twice or never.
  int calls = 0;
  bool success = false;
  std::optional<zarn::Error> error;

  // The closure captures this, so the Result must outlive the call; each test keeps it on its
  // stack and drains the loop before leaving scope.
  ZarnTestUser::Completion completion() {
    return [this](bool ok, const std::optional<zarn::Error>& e) {
      ++calls;
      success = ok;
      error = e;
    };
  }
};

class ZarnTestUserTest : public zarn::test::EnvironmentTest {
protected:
  ZarnTestUser& store = ZarnTestUser::defaultTestUser();
  push::PushClient& pushClient = push::PushClient::shared();
  std::shared_ptr<RecordingAlerts> alerts = RecordingAlerts::install();
  // Counts every post of the debug-screen notification, which is how the tests see that the debug
  // screen would open.
  int debugScreenPosts = 0;
  ns::ObserverToken debugObserver = ns::NotificationCenter::defaultCenter().addObserver(
      kZarnTestUserWillEnterDebugScreenNotification, [this](const ns::Notification&) { ++debugScreenPosts; });

  void SetUp() override {
    ns::Settings::setForTesting(kDebugSearchTermSetting, kTerm);
    ns::Settings::setForTesting(kDebugAccessCodeSetting, kCode);
  }

  // The access-code prompt on show, with `code` typed and `button` pressed.
  void answerPrompt(const std::string& code, const std::string& button) {
    // Exactly one alert must be on show, so an earlier error alert has to be dismissed first; a
    // failed ASSERT here ends only this helper, not the calling test.
    const auto visible = ui::AlertView::visibleAlerts();
    ASSERT_EQ(visible.size(), 1u);
    visible.back()->textFieldAtIndex(0)->setText(code);
    ASSERT_TRUE(visible.back()->pressButtonWithTitle(button));
  }
};

TEST_F(ZarnTestUserTest, SwitchesAndTheAccessCodeRule) {
  // A fresh store has the two analytics switches on and every other switch off. No switch is
  // stored yet, so the code is required.
  EXPECT_TRUE(store.useComScore());
  EXPECT_TRUE(store.useConviva());
  EXPECT_FALSE(store.useStagingApi() || store.useTestAdNetwork() || store.showBitrates() || store.isLogEnabled());
  EXPECT_TRUE(store.needSecureCodeConfirmation());

  // Confirmation depends on whether a switch is stored, not on its value.
  store.setShowBitrates(false);  // a stored NO counts as set
  EXPECT_FALSE(store.needSecureCodeConfirmation());
  // The stored switch is the disabling one, so true here turns useComScore off.
  store.setDisableComScore(true);
  EXPECT_FALSE(store.useComScore());

  store.setDeviceToken("abc123");
  // Clearing puts every switch back to its default, including the stored off above, so the code is
  // required again.
  store.clearDebugSettings();
  EXPECT_TRUE(store.needSecureCodeConfirmation());
  EXPECT_TRUE(store.useComScore());
  EXPECT_EQ(store.getDeviceToken(), "abc123");  // Reset keeps the token
  // Passing no token leaves the stored one in place rather than erasing it.
  store.setDeviceToken(std::nullopt);
  EXPECT_EQ(store.getDeviceToken(), "abc123");

  int changes = 0;
  auto observer = ns::NotificationCenter::defaultCenter().addObserver(kZarnTestUserUseTestAdNetworkChanged,
                                                                      [&](const ns::Notification& n) {
                                                                        // The notification names the store itself as its
                                                                        // sender.
                                                                        EXPECT_EQ(n.sender, &store);
                                                                        ++changes;
                                                                      });
  // Setting the same value twice posts twice, so observers see every call, changed or not.
  store.setUseTestAdNetwork(true);
  store.setUseTestAdNetwork(true);
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(store.useTestAdNetwork());
}

TEST_F(ZarnTestUserTest, TheSearchTermAsksForTheCodeOnlyWhileNoSwitchIsSet) {
  EXPECT_FALSE(store.registerIfUsingSearchSecret("opensesame"));  // without its asterisks: a search
  EXPECT_TRUE(alerts->prompts.empty());

  EXPECT_TRUE(store.registerIfUsingSearchSecret("**OpenSesame**"));
  ASSERT_EQ(alerts->prompts.size(), 1u);
  const auto& prompt = alerts->prompts[0];
  EXPECT_EQ(prompt.title, "Please enter your secret code below to enter the debug mode");
  EXPECT_EQ(prompt.message, "\n\n");
  EXPECT_EQ(prompt.placeholder, "");
  EXPECT_EQ(prompt.cancelButtonTitle, "Cancel");
  EXPECT_EQ(prompt.okButtonTitle, "OK");
  EXPECT_FALSE(prompt.autocorrection);
  // An unanswered prompt posts nothing, even a second later.
  env.fastForwardBy(1s);
  EXPECT_EQ(debugScreenPosts, 0);

  answerPrompt("", "Cancel");
  // Storing any switch, even an off one, removes the need for the code, so the next term posts the
  // notification directly.
  store.setUseStagingApi(false);
  EXPECT_TRUE(store.registerIfUsingSearchSecret(kTerm));
  EXPECT_EQ(debugScreenPosts, 1);  // at once, without a prompt
  EXPECT_EQ(alerts->prompts.size(), 1u);
}

TEST_F(ZarnTestUserTest, TheRightCodeOpensTheDebugScreenHalfASecondLater) {
  ASSERT_TRUE(store.registerIfUsingSearchSecret(kTerm));
  answerPrompt(kCode, "OK");

  // The post is due at exactly 500 ms: nothing at 499, one at 500, and by then the prompt has
  // gone.
  env.fastForwardBy(499ms);
  EXPECT_EQ(debugScreenPosts, 0);
  env.fastForwardBy(1ms);
  EXPECT_EQ(debugScreenPosts, 1);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(ZarnTestUserTest, AWrongCodeOrCancelOpensNothing) {
  ASSERT_TRUE(store.registerIfUsingSearchSecret(kTerm));
  answerPrompt("C0DE42", "OK");  // the code is compared exactly
  const auto visible = ui::AlertView::visibleAlerts();
  ASSERT_EQ(visible.size(), 1u);
  EXPECT_EQ(visible[0]->title(), "Error");
  EXPECT_EQ(visible[0]->message(), "Your secret code is wrong.");
  EXPECT_EQ(visible[0]->numberOfButtons(), 1);
  EXPECT_EQ(visible[0]->buttonTitleAtIndex(0), "OK");
  // The error must be dismissed before the next prompt, since answerPrompt expects a single
  // visible alert.
  visible[0]->pressButtonAtIndex(0);

  ASSERT_TRUE(store.registerIfUsingSearchSecret(kTerm));
  // The right code with Cancel still counts as cancelled: nothing is posted, even two seconds
  // later.
  answerPrompt(kCode, "Cancel");
  env.fastForwardBy(2s);
  EXPECT_EQ(debugScreenPosts, 0);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(ZarnTestUserTest, ChannelsAddedByHandFollowTheirSubscriptions) {
  Result added;
  store.addNewTag("rock", added.completion());
  // The completion waits for the main queue, so it has not run before the environment is drained.
  EXPECT_EQ(added.calls, 0);  // the push client answers on the main queue
  env.runUntilIdle();
  EXPECT_EQ(added.calls, 1);
  EXPECT_TRUE(added.success);
  EXPECT_EQ(store.getPushTags(), (std::vector<std::string>{"rock"}));
  // Success both stores the tag and subscribes the channel.
  EXPECT_EQ(pushClient.subscribedChannels(), (std::vector<std::string>{"rock"}));

  // A failed subscription changes nothing stored and passes the failure on.
  pushClient.failNextCallsForTesting(1, {"push", 141, "offline"});
  Result failed;
  store.addNewTag("jazz", failed.completion());
  env.runUntilIdle();
  EXPECT_EQ(failed.calls, 1);
  EXPECT_FALSE(failed.success);
  // The push client's error reaches the completion as given, with its domain, code and text.
  EXPECT_EQ(failed.error, zarn::Error("push", 141, "offline"));
  EXPECT_EQ(store.getPushTags(), (std::vector<std::string>{"rock"}));

  Result missing;
  // A missing tag fails before any push call: the completion has already run without draining, and
  // with no error.
  store.addNewTag(std::nullopt, missing.completion());
  EXPECT_EQ(missing.calls, 1);
  EXPECT_FALSE(missing.success);
  EXPECT_FALSE(missing.error.has_value());

  // Removing: the entry leaves the list at once, even when the unsubscription then fails.
  pushClient.failNextCallsForTesting(1, {"push", 141, "offline"});
  Result removed;
  store.removeTag("rock", removed.completion());
  EXPECT_EQ(store.getPushTags(), std::vector<std::string>{});
  env.runUntilIdle();
  EXPECT_EQ(removed.calls, 1);
  // The failed unsubscription still reports false, after the list has already been emptied.
  EXPECT_FALSE(removed.success);

  // A channel that was never added completes with a failure rather than never.
  Result unknown;
  store.removeTag("blues", unknown.completion());
  env.runUntilIdle();
  EXPECT_EQ(unknown.calls, 1);
  EXPECT_FALSE(unknown.success);
  // This failure carries an error, unlike the missing-tag case above.
  EXPECT_TRUE(unknown.error.has_value());

  // Clearing leaves the list absent rather than empty and sends nothing to the push client, so the
  // channel stays subscribed.
  store.clearAllDebugPushTags();
  EXPECT_EQ(store.getPushTags(), std::nullopt);
  EXPECT_EQ(pushClient.subscribedChannels(), (std::vector<std::string>{"rock"}));  // not unsubscribed
}

TEST_F(ZarnTestUserTest, TheTestChannelFlagIsStoredOnlyWhenTheServiceAgrees) {
  Result on;
  store.subscribeTestPushChannel(true, on.completion());
  env.runUntilIdle();
  EXPECT_TRUE(on.success);
  // The flag is stored only after the subscription succeeds, and the subscribed channel is the
  // test channel.
  EXPECT_TRUE(store.subscribedToPushTestChannel());
  EXPECT_EQ(pushClient.subscribedChannels(), (std::vector<std::string>{std::string(kZarnPushTestChannel)}));

  pushClient.failNextCallsForTesting(1, {"push", 100, "timeout"});
  Result off;
  store.subscribeTestPushChannel(false, off.completion());
  env.runUntilIdle();
  EXPECT_FALSE(off.success);
  // The failed unsubscription leaves the stored flag on.
  EXPECT_TRUE(store.subscribedToPushTestChannel());
}

TEST_F(ZarnTestUserTest, TheDeviceNameGoesToTheInstallationRecord) {
  Result saved;
  store.updateDeviceName("Tester's phone", saved.completion());
  env.runUntilIdle();
  EXPECT_TRUE(saved.success);
  // The name is saved under "deviceName" in the push client's installation record; value() would
  // give "" if the key were missing.
  EXPECT_EQ(pushClient.savedInstallation().value("deviceName", ""), "Tester's phone");

  std::optional<std::string> name;
  store.getDeviceName([&](bool ok, const std::optional<zarn::Error>&, const std::optional<std::string>& n) {
    EXPECT_TRUE(ok);
    name = n;
  });
  env.runUntilIdle();
  EXPECT_EQ(name, "Tester's phone");

  // A failed fetch reports false with neither an error nor a name, unlike the failed tag calls,
  // which pass their error on.
  pushClient.failNextCallsForTesting(1, {"push", 100, "timeout"});
  bool fetched = true;
  store.getDeviceName([&](bool ok, const std::optional<zarn::Error>& error, const std::optional<std::string>& n) {
    fetched = ok;
    EXPECT_FALSE(error.has_value());
    EXPECT_FALSE(n.has_value());
  });
  env.runUntilIdle();
  EXPECT_FALSE(fetched);
}

TEST_F(ZarnTestUserTest, TheCountryCodeIsTheSessions) {
  ns::UserDefaults::standard().setObject("CA", kCountryCodeKey);
  // The store reads the country code from user defaults under kCountryCodeKey.
  EXPECT_EQ(store.getCountryCode(), "CA");
}

}  // namespace
