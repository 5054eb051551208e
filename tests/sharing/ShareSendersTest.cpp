// The five senders and the invitation, over the platform's scripted composers, dialogs and sign-ins.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/session/ZMGooglePlus.h"
#include "Classes/session/ZMSession.h"
#include "Classes/sharing/ShareActivities.h"
#include "Classes/sharing/ZMSocialShareManager.h"
#include "Classes/shell/ShellNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/system/AccountStore.h"
#include "platform/system/Reachability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Composers.h"
#include "platform/ui/Device.h"
#include "platform/ui/Find.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/vendor/facebook/Dialogs.h"
#include "platform/vendor/facebook/LegacyFacade.h"
#include "platform/vendor/facebook/Session.h"
#include "platform/vendor/googleplus/Share.h"
#include "platform/vendor/googleplus/SignIn.h"
#include "platform/vendor/usage/UsageAnalytics.h"
#include "tests/sharing/ShareFixtures.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using namespace zarn::test;

// What the blocks of one share call saw.
struct Outcome {
  // Counts the runs of the completion block. A share that ends as it should raises exactly one of
  // this or failed, so tests check that total() is 1, or 0 when no block may run at all.
  int completed = 0;
  int failed = 0;
  // Holds the error passed to the latest failed call. It stays empty when failed never ran and
  // also when failed ran with no error, so tests read it together with failed.
  std::optional<zarn::Error> error;
  int total() const { return completed + failed; }
};

// Each test gets a fresh window with root as its root controller. It also gets two observers on
// the default notification center that append to posted in arrival order: "resume" for the
// movie-resume notification, and "shared " plus the string attachment for the video-shared one, so
// a Facebook post shows as "shared facebook".
class ShareSendersTest : public EnvironmentTest {
protected:
  std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
  std::shared_ptr<ui::Window> window = ui::Window::create(ui::Screen::mainScreen()->bounds());
  std::vector<std::string> posted;
  // Both observers are made by member initializers, so they listen before SetUp and before any
  // share starts. Loops call posted.clear() between cases rather than removing them.
  ns::ObserverToken resumeObserver = ns::NotificationCenter::defaultCenter().addObserver(
      kMovieShouldResumeNotification, [this](const ns::Notification&) { posted.push_back("resume"); });
  ns::ObserverToken sharedObserver = ns::NotificationCenter::defaultCenter().addObserver(
      kRerorovaraVideoSharedNotification,
      [this](const ns::Notification& n) { posted.push_back("shared " + std::any_cast<std::string>(n.attachment)); });

  // Presenting needs a visible key window. Tests compare root->presentedViewController() to see
  // what a sender put on screen and whether it was dismissed again.
  void SetUp() override {
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }

  ZMSocialShareManager& manager() { return ZMSocialShareManager::defaultManager(); }

  // Runs the activity-based entry point for a subject and returns the outcome that both blocks
  // update. The shared_ptr keeps the counters alive when a block runs after this has returned.
  std::shared_ptr<Outcome> share(std::string_view activity, const zarn::ShareSubject& subject) {
    auto outcome = std::make_shared<Outcome>();
    // blocks(outcome) is evaluated twice, but both pairs capture the same outcome, so whichever
    // block runs updates the returned counters.
    manager().share(subject, activity, blocks(outcome).first, blocks(outcome).second);
    return outcome;
  }
  // Builds the completion and failed blocks a sender receives. Each one captures outcome by
  // shared_ptr, so it stays valid however late the sender calls it.
  static std::pair<ZMSocialShareManager::CompletionBlock, ZMSocialShareManager::FailedBlock> blocks(
      const std::shared_ptr<Outcome>& outcome) {
    return {[outcome] { ++outcome->completed; },
            [outcome](const std::optional<zarn::Error>& error) {
              ++outcome->failed;
              outcome->error = error;
            }};
  }
  // Sender is a pointer to a ZMSocialShareManager member taking params and the two blocks, such as
  // shareOnFacebook or shareViaGooglePlus. It is called on the default manager.
  template <class Sender>
  std::shared_ptr<Outcome> send(Sender sender, const ns::Value& params) {
    auto outcome = std::make_shared<Outcome>();
    auto [completion, failed] = blocks(outcome);
    (manager().*sender)(params, completion, failed);
    return outcome;
  }
  // Lets presentations and dismissals finish their animations.
  void settle() {
    // runUntilIdle drains queued work first, then one simulated second covers the animations. It
    // does not cover the two seconds Google+ holds touches back, which is why those tests
    // fast-forward again.
    env.runUntilIdle();
    env.fastForwardBy(1s);
  }

  // Connects Facebook as a person would: the sign-in page, then the profile from zarn-service.
  void connectFacebook() {
    // done flips in the connection callback whatever it reports, and runUntil waits on it instead
    // of a fixed delay.
    bool done = false;
    ZMSession::sharedInstance().connectToFacebook([&](bool, int) { done = true; });
    env.runUntilIdle();
    // The 100 ms lets the sign-in step come up before the session is opened with a test token that
    // expires one hour later on the simulated clock.
    env.fastForwardBy(100ms);
    facebook::Session::activeSession().openWithTokenForTesting(ns::Secret("fb-token"), env.clock().now() + 1h);
    // An ASSERT in a void helper only returns from the helper, so a calling test carries on after
    // a failed connection.
    ASSERT_TRUE(env.runUntil([&] { return done; }));
    // Drains work queued after the callback, so the connection has fully finished before the
    // test's first share.
    env.runUntilIdle();
  }
  // A Facebook account on the device makes shareOnFacebook use the integrated facebook::Dialogs
  // sheet. Tests that skip this get the older feed dialog of facebookDeprecated().
  static void addDeviceFacebookAccount() {
    sys::AccountStore::addAccountForTesting({"acc-1", std::string(sys::kAccountTypeFacebook), "maren"});
  }
  // Returns the matching entries in the order they were recorded, so back() is the latest one. An
  // empty result means the event was never logged.
  static std::vector<usage::SessionAnalytics::Entry> analyticsNamed(const std::string& name) {
    std::vector<usage::SessionAnalytics::Entry> found;
    for (const auto& entry : usage::SessionAnalytics::sharedInstance().entries()) {
      if (entry.name == name) found.push_back(entry);
    }
    return found;
  }
};

// The description becomes the integrated dialog's initial text and link becomes its URL. The older
// feed dialog receives this whole value unchanged as its params.
const ns::Value kFacebookParams{{"name", "Halo by Beyonce"},
                                {"link", kVideoShortLink},
                                {"description", "Watching Halo by Beyonce on ZARN for iPhone"}};

// With a device account but no session, the share first waits on the Facebook login. It then asks
// for publish_actions with a friends audience, and shows the integrated dialog with the
// description and link and no image, presented from root.
TEST_F(ShareSendersTest, FacebookNotConnectedConnectsAndRetries) {
  zarn::test::LocalService::start();
  addDeviceFacebookAccount();
  auto outcome = send(&ZMSocialShareManager::shareOnFacebook, kFacebookParams);
  env.runUntilIdle();
  env.fastForwardBy(100ms);
  ASSERT_TRUE(facebook::Session::activeSession().isWaitingForLoginForTesting());
  // Opening the session resumes the same pending share; send is not called a second time.
  facebook::Session::activeSession().openWithTokenForTesting(ns::Secret("fb-token"), env.clock().now() + 1h);
  ASSERT_TRUE(env.runUntil([] { return facebook::Dialogs::shownDialogForTesting() != nullptr; }));

  EXPECT_EQ(
      facebook::Session::activeSession().publishRequestsForTesting(),
      (std::vector<facebook::Session::PublishRequest>{{{"publish_actions"}, facebook::DefaultAudience::Friends}}));
  const auto dialog = facebook::Dialogs::shownDialogForTesting();
  EXPECT_EQ(dialog->initialText(), "Watching Halo by Beyonce on ZARN for iPhone");
  EXPECT_EQ(dialog->url(), ns::URL::parse(kVideoShortLink));
  EXPECT_EQ(dialog->image(), nullptr);
  EXPECT_EQ(dialog->presentingViewController(), root);
  settle();
  ASSERT_TRUE(ui::tapShowing("Post"));
  settle();
  EXPECT_EQ(outcome->completed, 1);
  EXPECT_EQ(outcome->total(), 1);
  // The shared notification arrives before the resume one.
  EXPECT_EQ(posted, (std::vector<std::string>{"shared facebook", "resume"}));
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

// A login closed as failed and a refused publish permission both end the share without calling
// either block, without a dialog and without any notification. For the refusal, a log line
// starting with "facebook error: " is the only trace.
TEST_F(ShareSendersTest, ARefusedConnectionOrPublishPermissionCallsNoBlock) {
  zarn::test::LocalService::start();
  addDeviceFacebookAccount();
  auto refusedConnection = send(&ZMSocialShareManager::shareOnFacebook, kFacebookParams);
  env.runUntilIdle();
  env.fastForwardBy(100ms);
  facebook::Session::activeSession().closeLoginFailedForTesting();
  settle();
  EXPECT_EQ(refusedConnection->total(), 0);

  connectFacebook();
  // Set after connecting, so the connection itself is unaffected and only the next publish request
  // is refused.
  facebook::Session::activeSession().setPublishPermissionAnswerForTesting(facebook::PermissionAnswer::Refused);
  auto refusedPermission = send(&ZMSocialShareManager::shareOnFacebook, kFacebookParams);
  settle();
  EXPECT_EQ(refusedPermission->total(), 0);
  EXPECT_EQ(facebook::Dialogs::shownDialogForTesting(), nullptr);
  EXPECT_TRUE(env.logs().contains("facebook error: "));
  EXPECT_TRUE(posted.empty());
}

// In the integrated dialog, Post and Cancel each call completion once and never failed. Only Post
// also sends the shared notification; both resume the movie and dismiss the sheet.
TEST_F(ShareSendersTest, TheIntegratedDialogEndsTheShareOnce) {
  zarn::test::LocalService::start();
  addDeviceFacebookAccount();
  connectFacebook();
  struct Case {
    const char* press;
    sys::NetworkStatus network;
    int completed;
    int failed;
    std::vector<std::string> posted;
  };
  const std::vector<Case> cases = {
      {"Post", sys::ReachableViaWiFi, 1, 0, {"shared facebook", "resume"}},
      {"Cancel", sys::ReachableViaWiFi, 1, 0, {"resume"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.press);
    posted.clear();
    // Each case starts online so the dialog can come up; the case's network is applied just before
    // the press.
    sys::Reachability::setDeviceNetwork(sys::ReachableViaWiFi);
    auto outcome = send(&ZMSocialShareManager::shareOnFacebook, kFacebookParams);
    settle();
    ASSERT_NE(facebook::Dialogs::shownDialogForTesting(), nullptr);
    sys::Reachability::setDeviceNetwork(c.network);
    ASSERT_TRUE(ui::tapShowing(c.press));
    settle();
    EXPECT_EQ(outcome->completed, c.completed);
    EXPECT_EQ(outcome->failed, c.failed);
    EXPECT_EQ(posted, c.posted);
    EXPECT_EQ(root->presentedViewController(), nullptr);
  }
}

// With no network, Post brings up an alert and the sheet keeps the text typed into it. The share
// stays open with no block called, and the same Post succeeds once the network is back.
TEST_F(ShareSendersTest, AnIntegratedPostThatCannotGoOutStaysAsWritten) {
  zarn::test::LocalService::start();
  addDeviceFacebookAccount();
  connectFacebook();
  auto outcome = send(&ZMSocialShareManager::shareOnFacebook, kFacebookParams);
  settle();
  const auto dialog = facebook::Dialogs::shownDialogForTesting();
  ASSERT_NE(dialog, nullptr);
  // The text area is tapped first so the typed words are appended after the prefilled description,
  // as checked below.
  ASSERT_TRUE(ui::tapShowing("Facebook Post"));
  ASSERT_TRUE(ui::typeKeys(" Loved it."));
  sys::Reachability::setDeviceNetwork(sys::NotReachable);
  ASSERT_TRUE(ui::tapShowing("Post"));
  settle();
  const auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "Cannot Post to Facebook");
  alerts[0]->pressButtonAtIndex(0);
  settle();
  // Nothing has ended: the sheet is up with what the person wrote, for them to post again.
  EXPECT_EQ(root->presentedViewController(), dialog);
  EXPECT_EQ(dialog->text(), kFacebookParams["description"].get<std::string>() + " Loved it.");
  EXPECT_EQ(outcome->total(), 0);
  EXPECT_TRUE(posted.empty());

  sys::Reachability::setDeviceNetwork(sys::ReachableViaWiFi);
  ASSERT_TRUE(ui::tapShowing("Post"));
  settle();
  EXPECT_EQ(outcome->completed, 1);
  EXPECT_EQ(posted, (std::vector<std::string>{"shared facebook", "resume"}));
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

// Without a device account the share opens the older feed dialog with the stream.publish action
// and the parameters as given. Neither Share nor Cancel calls a block; only the notifications tell
// them apart.
TEST_F(ShareSendersTest, WithoutADeviceAccountTheOlderFeedDialogGetsTheParameters) {
  zarn::test::LocalService::start();
  connectFacebook();
  const auto legacy = ZMSession::sharedInstance().facebookDeprecated();
  ASSERT_NE(legacy, nullptr);
  struct Case {
    const char* press;
    std::vector<std::string> posted;
  };
  // Share answers with the post's id in the return link; the page's Cancel without a query.
  const std::vector<Case> cases = {{"Share", {"shared facebook", "resume"}}, {"Cancel", {"resume"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.press);
    posted.clear();
    auto outcome = send(&ZMSocialShareManager::shareOnFacebook, kFacebookParams);
    settle();
    ASSERT_TRUE(legacy->openDialog().has_value());
    EXPECT_EQ(legacy->openDialog()->action, "stream.publish");
    EXPECT_EQ(legacy->openDialog()->params, kFacebookParams);
    ASSERT_TRUE(ui::tapShowing(c.press));
    settle();
    EXPECT_EQ(posted, c.posted);
    EXPECT_EQ(outcome->total(), 0);
    // openDialog is cleared once the page answers, so the next loop case sees only its own dialog.
    EXPECT_FALSE(legacy->openDialog().has_value());
    EXPECT_EQ(root->presentedViewController(), nullptr);
  }

  // A dialog another replaces does not complete.
  posted.clear();
  send(&ZMSocialShareManager::shareOnFacebook, kFacebookParams);
  settle();
  // The second send replaces the open dialog. The replaced one posts a resume but no shared
  // notification, and Cancel on the remaining dialog adds one more resume.
  send(&ZMSocialShareManager::shareOnFacebook, kFacebookParams);
  settle();
  EXPECT_EQ(posted, std::vector<std::string>{"resume"});
  ASSERT_TRUE(ui::tapShowing("Cancel"));
  settle();
  EXPECT_EQ(posted, (std::vector<std::string>{"resume", "resume"}));
}

// The invitation goes through the same feed dialog and action, with the parameters that
// invitationParameters builds for the friend's id.
TEST_F(ShareSendersTest, TheInvitationOpensTheFeedDialogAtTheFriendsWall) {
  zarn::test::LocalService::start();
  connectFacebook();
  manager().postInvitationToFriendsWall("100004729251734", {});
  const auto legacy = ZMSession::sharedInstance().facebookDeprecated();
  ASSERT_TRUE(legacy->openDialog().has_value());
  EXPECT_EQ(legacy->openDialog()->action, "stream.publish");
  EXPECT_EQ(legacy->openDialog()->params, zarn::invitationParameters("100004729251734"));
}

// A tweet that cannot be sent shows an alert with a single OK button, for either of two causes: no
// account on a recent system, or a system too old. twitter_failed is logged with the reason, no
// twitter_tweet event starts and no composer is presented.
TEST_F(ShareSendersTest, TwitterUnavailableShowsWhyAndCallsNoBlock) {
  struct Case {
    const char* systemVersion;
    bool hasAccount;
    std::string title;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"6.1", false, "No Twitter Account", "NotSetup"},
      {"4.3", true, "Twitter Unavailable", "OldOS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    auto profile = ui::DeviceProfile::phone320x480at2();
    profile.systemVersion = c.systemVersion;
    // The device profile sets the system version, and canSendTweet is set separately, so each case
    // isolates one cause.
    ui::useDeviceProfile(profile);
    ui::TweetComposeViewController::setCanSendTweetForTesting(c.hasAccount);
    posted.clear();
    auto outcome = share(zarn::kActivityTypeTwitter, zarn::ShareSubject::ofVideo(makeVideo()));
    settle();
    const auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), c.title);
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "OK");
    const auto failures = analyticsNamed("twitter_failed");
    ASSERT_FALSE(failures.empty());
    EXPECT_EQ(failures.back().parameters["Reason"], c.reason);
    EXPECT_TRUE(analyticsNamed("twitter_tweet").empty());
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(posted.empty());
    // resume is posted only once OK is pressed, and even then no block runs.
    alerts[0]->pressButtonAtIndex(0);
    EXPECT_EQ(posted, std::vector<std::string>{"resume"});
    EXPECT_EQ(outcome->total(), 0);
  }
}

// Post and Cancel each complete once. twitter_tweet starts as a timed event carrying the subject
// kind, and ends with Result set to Success or Cancelled.
TEST_F(ShareSendersTest, TheTweetComposerCarriesTheLinkAndTextAndEndsTheTimedEvent) {
  struct Case {
    const char* press;
    std::string word;
  };
  for (const auto& c : {Case{"Post", "Success"}, Case{"Cancel", "Cancelled"}}) {
    SCOPED_TRACE(c.word);
    auto outcome = share(zarn::kActivityTypeTwitter, zarn::ShareSubject::ofPlaylist(makePlaylist()));
    settle();
    const auto composer = std::dynamic_pointer_cast<ui::TweetComposeViewController>(root->presentedViewController());
    ASSERT_NE(composer, nullptr);
    // The playlist's web page is attached as the only URL and does not appear in the initial text.
    EXPECT_EQ(composer->urls(), std::vector<ns::URL>{*ns::URL::parse(kPlaylistWebPage)});
    EXPECT_EQ(composer->initialText(), "Watching the playlist Summer Mix on ZARN for iPhone");
    const auto started = analyticsNamed("twitter_tweet");
    ASSERT_FALSE(started.empty());
    EXPECT_TRUE(started.back().timed);
    EXPECT_EQ(started.back().parameters["Subject"], "Playlist");
    ASSERT_TRUE(ui::tapShowing(c.press));
    settle();
    EXPECT_EQ(outcome->completed, 1);
    EXPECT_EQ(outcome->total(), 1);
    const auto ended = analyticsNamed("twitter_tweet");
    EXPECT_EQ(ended.back().kind, usage::SessionAnalytics::Entry::Kind::EndTimedEvent);
    EXPECT_EQ(ended.back().parameters["Result"], c.word);
    EXPECT_EQ(root->presentedViewController(), nullptr);
  }
}

// When the device cannot send, mail and messages each fail once and present nothing. When it can,
// completion runs as soon as the composer has finished appearing, before anything is sent; a later
// send or cancel only dismisses the composer and posts resume.
TEST_F(ShareSendersTest, MailAndMessagesCompleteOnPresentationAndFailWhenTheDeviceCannotSend) {
  ui::MailComposeViewController::setCanSendMailForTesting(false);
  ui::MessageComposeViewController::setCanSendTextForTesting(false);
  for (const auto activity : {zarn::kActivityTypeMail, zarn::kActivityTypeMessages}) {
    auto outcome = share(activity, zarn::ShareSubject::ofVideo(makeVideo()));
    settle();
    EXPECT_EQ(outcome->failed, 1);
    EXPECT_EQ(outcome->total(), 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
  }

  ui::MailComposeViewController::setCanSendMailForTesting(true);
  ui::MessageComposeViewController::setCanSendTextForTesting(true);
  auto mail = share(zarn::kActivityTypeMail, zarn::ShareSubject::ofVideo(makeVideo()));
  // runUntilIdle alone leaves the presentation animation pending, so no block has run yet; the
  // extra second in settle finishes it.
  env.runUntilIdle();
  EXPECT_EQ(mail->total(), 0);  // not before the presentation has finished
  settle();
  EXPECT_EQ(mail->completed, 1);
  const auto mailComposer = std::dynamic_pointer_cast<ui::MailComposeViewController>(root->presentedViewController());
  ASSERT_NE(mailComposer, nullptr);
  EXPECT_EQ(mailComposer->subject(), "Halo by Beyonce");
  EXPECT_EQ(mailComposer->messageBody(), std::string("Halo by Beyonce\n") + kVideoShortLink);
  EXPECT_FALSE(mailComposer->isBodyHTML());
  // Send waits for a recipient.
  EXPECT_FALSE(ui::tapShowing("Send"));
  EXPECT_EQ(root->presentedViewController(), mailComposer);
  ASSERT_TRUE(ui::tapShowing("To"));
  ASSERT_TRUE(ui::typeKeys("friend@example.com"));
  EXPECT_EQ(mailComposer->toRecipients(), std::vector<std::string>{"friend@example.com"});
  ASSERT_TRUE(ui::tapShowing("Send"));
  settle();
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(posted, std::vector<std::string>{"resume"});
  // Still one call: dismissing the composer runs no further block.
  EXPECT_EQ(mail->total(), 1);

  auto sms = share(zarn::kActivityTypeMessages, zarn::ShareSubject::ofVideo(makeVideo()));
  settle();
  EXPECT_EQ(sms->completed, 1);
  const auto smsComposer = std::dynamic_pointer_cast<ui::MessageComposeViewController>(root->presentedViewController());
  ASSERT_NE(smsComposer, nullptr);
  EXPECT_EQ(smsComposer->body(), std::string("Halo by Beyonce\n") + kVideoShortLink);
  ASSERT_TRUE(ui::tapShowing("Cancel"));
  settle();
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(posted, (std::vector<std::string>{"resume", "resume"}));
}

// Null parameters or a missing url key fail at once. failed runs once with no error, a log line
// names the cause, and touches are never blocked because the share never starts.
TEST_F(ShareSendersTest, GooglePlusWithoutALinkFailsAtOnce) {
  struct Case {
    ns::Value params;
    std::string log;
  };
  const std::vector<Case> cases = {
      {nullptr, "***ZMSocialShareManager: Failed to share via google plus. Params dictionary is nil."},
      {ns::Value::object(), "***ZMSocialShareManager: Failed to share via google plus. No key for value url"},
  };
  for (const auto& c : cases) {
    auto outcome = send(&ZMSocialShareManager::shareViaGooglePlus, c.params);
    EXPECT_EQ(outcome->failed, 1);
    EXPECT_FALSE(outcome->error.has_value());
    EXPECT_TRUE(env.logs().contains(c.log));
    EXPECT_FALSE(ui::Application::sharedApplication().isIgnoringInteractionEvents());
  }
}

// From the TV screen, a Google+ share of a video with no short link, no web page and an empty
// share host is dropped. No block runs, no log line is written, no dialog opens, nothing is
// posted, and touches stay enabled.
TEST_F(ShareSendersTest, ATVShareToGooglePlusWithoutALinkDoesNothing) {
  ns::Settings::setForTesting("shareWebHostName", "");
  googleplus::SignIn::sharedInstance().storeAuthorizationForTesting();
  VideoFixture noLinks;
  noLinks.shortLink.reset();
  noLinks.webPage.reset();
  // Clears the logs after setup so the check below counts only what the share itself writes.
  env.logs().clear();
  auto outcome = std::make_shared<Outcome>();
  auto [completion, failed] = blocks(outcome);
  manager().shareVideoFromZarnTV(makeVideo(noLinks), zarn::kActivityTypeGooglePlus, completion, failed);
  EXPECT_FALSE(ui::Application::sharedApplication().isIgnoringInteractionEvents());
  settle();
  EXPECT_EQ(outcome->total(), 0);
  EXPECT_EQ(env.logs().lines(), std::vector<std::string>{});
  EXPECT_EQ(googleplus::Share::sharedInstance().dialogsOpened(), 0);
  EXPECT_TRUE(posted.empty());
}

// Touch blocking starts within the send call and lasts exactly two seconds: still on at 1999 ms,
// off at 2000 ms. Cancel in the Google+ dialog then calls failed once and posts resume.
TEST_F(ShareSendersTest, GooglePlusBlocksTouchesForTwoSecondsAndSharesOnceSignedIn) {
  googleplus::SignIn::sharedInstance().storeAuthorizationForTesting();
  auto outcome = send(&ZMSocialShareManager::shareViaGooglePlus, ns::Value{{"url", kVideoShortLink}});
  EXPECT_TRUE(ui::Application::sharedApplication().isIgnoringInteractionEvents());
  env.runUntilIdle();
  // The dialog opens for the given url once queued work drains, while touches are still blocked.
  EXPECT_EQ(googleplus::Share::sharedInstance().openDialogURL(), std::optional<std::string>(kVideoShortLink));
  env.fastForwardBy(1999ms);
  EXPECT_TRUE(ui::Application::sharedApplication().isIgnoringInteractionEvents());
  env.fastForwardBy(1ms);
  EXPECT_FALSE(ui::Application::sharedApplication().isIgnoringInteractionEvents());

  ASSERT_TRUE(ui::tapShowing("Cancel"));
  settle();
  EXPECT_EQ(outcome->failed, 1);
  EXPECT_EQ(outcome->total(), 1);
  EXPECT_EQ(posted, std::vector<std::string>{"resume"});
}

// If the phone screen already presents a sheet, the Google+ dialog opens only after that sheet is
// gone. It opens from the window's root controller however the screen is nested, and the manager
// then clears its presenting phone screen.
TEST_F(ShareSendersTest, GooglePlusWaitsForThePhoneSheetToCloseWhoeverPresentsIt) {
  googleplus::SignIn::sharedInstance().storeAuthorizationForTesting();
  // The screen that asks for the sheet, and the window's root that ends up presenting it.
  struct Case {
    const char* presentedBy;
    std::function<std::pair<std::shared_ptr<ui::ViewController>, std::shared_ptr<ui::ViewController>>()> make;
  };
  const std::vector<Case> cases = {
      {"the screen",
       [] {
         // No separate top controller here; the loop puts the screen itself at the root.
         return std::pair{std::make_shared<ui::ViewController>(), nullptr};
       }},
      {"its navigation controller",
       [] {
         auto screen = std::make_shared<ui::ViewController>();
         return std::pair{screen,
                          std::static_pointer_cast<ui::ViewController>(ui::NavigationController::create(screen))};
       }},
      {"a container above its navigation controller",
       [] {
         auto screen = std::make_shared<ui::ViewController>();
         auto container = std::make_shared<ui::ViewController>();
         auto nav = ui::NavigationController::create(screen);
         container->addChildViewController(nav);
         container->view()->addSubview(nav->view());
         nav->didMoveToParentViewController(container.get());
         return std::pair{screen, container};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.presentedBy);
    auto [screen, top] = c.make();
    if (!top) top = screen;
    window->setRootViewController(top);
    settle();
    // Unanimated, so the sheet is in place before the share starts.
    screen->presentViewController(std::make_shared<ui::ViewController>(), false);
    settle();
    ASSERT_TRUE(top->presentedViewController());
    manager().setPresentingViewControllerPhone(screen);
    const int opened = googleplus::Share::sharedInstance().dialogsOpened();

    auto outcome = send(&ZMSocialShareManager::shareViaGooglePlus, ns::Value{{"url", kVideoShortLink}});
    env.runUntilIdle();
    // Nothing opens while the sheet is still up.
    EXPECT_EQ(googleplus::Share::sharedInstance().dialogsOpened(), opened);
    env.fastForwardBy(1s);
    // The sheet has gone; the share dialog came up in its place.
    EXPECT_TRUE(std::dynamic_pointer_cast<googleplus::ShareDialog>(top->presentedViewController()));
    EXPECT_EQ(manager().presentingViewControllerPhone(), nullptr);
    EXPECT_EQ(googleplus::Share::sharedInstance().dialogsOpened(), opened + 1);
    env.fastForwardBy(1s);  // the touches blocked while the share starts come back
    ASSERT_TRUE(ui::tapShowing("Share"));
    settle();
    EXPECT_EQ(outcome->completed, 1);
    EXPECT_EQ(outcome->total(), 1);
    EXPECT_FALSE(top->presentedViewController());
  }
}

// A refused consent and an approval that arrives while offline both show the Share Failed alert
// and call failed once, without opening a dialog.
TEST_F(ShareSendersTest, AFailedGooglePlusSignInShowsShareFailed) {
  struct Case {
    const char* name;
    std::string query;
    sys::NetworkStatus network;
  };
  // Approved on Google's page without the network, the sign-in cannot finish either.
  for (const auto& c : {Case{"refused", "error=access_denied", sys::ReachableViaWiFi},
                        Case{"approved offline", "code=4/abc", sys::NotReachable}}) {
    SCOPED_TRACE(c.name);
    sys::Reachability::setDeviceNetwork(sys::ReachableViaWiFi);
    auto outcome = send(&ZMSocialShareManager::shareViaGooglePlus, ns::Value{{"url", kVideoShortLink}});
    env.runUntilIdle();
    sys::Reachability::setDeviceNetwork(c.network);
    // Feeds the sign-in the redirect the consent page would send back, carrying the case's query.
    googleplus::SignIn::sharedInstance().handleURL(
        googleplus::SignIn::returnURLScheme() + ":/oauth2callback?" + c.query, "", nullptr);
    env.runUntilIdle();
    const auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "Share Failed");
    EXPECT_EQ(alerts[0]->message(), "We were unable to share to Google+. Please try again later.");
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "OK");
    EXPECT_EQ(outcome->failed, 1);
    EXPECT_EQ(outcome->total(), 1);
    EXPECT_EQ(googleplus::Share::sharedInstance().dialogsOpened(), 0);
    env.fastForwardBy(2s);  // the touches held back while the share starts come back
    ASSERT_TRUE(alerts[0]->pressButtonAtIndex(0));
    settle();
  }
}

// The second share takes over the pending sign-in. Once it completes, only the second outcome is
// counted, and the Google+ share posts resume but no shared notification.
TEST_F(ShareSendersTest, AGooglePlusShareStartedAgainWhileSigningInEndsOnce) {
  // The person left Google's page unanswered and shares again: the first share ends quietly.
  auto first = send(&ZMSocialShareManager::shareViaGooglePlus, ns::Value{{"url", kVideoShortLink}});
  settle();
  // Waits out the two-second touch block of the first send before sharing again.
  env.fastForwardBy(2s);
  auto second = send(&ZMSocialShareManager::shareViaGooglePlus, ns::Value{{"url", kVideoShortLink}});
  settle();
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  EXPECT_EQ(first->total(), 0);
  EXPECT_TRUE(posted.empty());

  googleplus::SignIn::sharedInstance().handleURL(googleplus::SignIn::returnURLScheme() + ":/oauth2callback?code=4/abc",
                                                 "", nullptr);
  settle();
  env.fastForwardBy(2s);
  ASSERT_TRUE(ui::tapShowing("Share"));
  settle();
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  EXPECT_EQ(first->total(), 0);
  EXPECT_EQ(second->completed, 1);
  EXPECT_EQ(second->total(), 1);
  EXPECT_EQ(posted, std::vector<std::string>{"resume"});
}

// Offline, the feed dialog, the tweet composer and the Google+ dialog each answer a send with an
// alert and stay up. A later Cancel differs: the feed dialog calls no block, the tweet completes
// once without posting resume, and Google+ fails once.
TEST_F(ShareSendersTest, WithoutTheNetworkTheFeedDialogTweetAndGooglePlusSayWhyAndStayUp) {
  zarn::test::LocalService::start();
  connectFacebook();  // no account on the device: the older feed dialog
  googleplus::SignIn::sharedInstance().storeAuthorizationForTesting();
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Outcome>()> start;
    const char* send;
    std::string told;
    // After the person cancels:
    int completed;
    int failed;
    std::vector<std::string> posted;
  };
  const std::vector<Case> cases = {
      {"feed dialog",
       [this] { return send(&ZMSocialShareManager::shareOnFacebook, kFacebookParams); },
       "Share",
       "Facebook",
       0,
       0,
       {"resume"}},
      {"tweet",
       [this] { return share(zarn::kActivityTypeTwitter, zarn::ShareSubject::ofVideo(makeVideo())); },
       "Post",
       "Cannot Send Tweet",
       1,
       0,
       {}},
      {"Google+",
       [this] {
         return send(&ZMSocialShareManager::shareViaGooglePlus, ns::Value{{"url", kVideoShortLink}});
       },
       "Share",
       "Google+",
       0,
       1,
       {"resume"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sys::Reachability::setDeviceNetwork(sys::ReachableViaWiFi);
    posted.clear();
    auto outcome = c.start();
    settle();
    env.fastForwardBy(2s);  // the touches Google+ holds back
    const auto shown = root->presentedViewController();
    ASSERT_NE(shown, nullptr);
    sys::Reachability::setDeviceNetwork(sys::NotReachable);
    ASSERT_TRUE(ui::tapShowing(c.send));
    settle();
    const auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), c.told);
    EXPECT_EQ(root->presentedViewController(), shown);  // still up, with what was written
    EXPECT_EQ(outcome->total(), 0);
    EXPECT_TRUE(posted.empty());
    alerts[0]->pressButtonAtIndex(0);
    // Closes the alert first, then cancels the sheet that is still shown.
    ASSERT_TRUE(ui::tapShowing("Cancel"));
    settle();
    EXPECT_EQ(outcome->completed, c.completed);
    EXPECT_EQ(outcome->failed, c.failed);
    EXPECT_EQ(posted, c.posted);
    EXPECT_EQ(root->presentedViewController(), nullptr);
  }
}

// A 400 reply from the local service to the feed post shows a Facebook alert and leaves the dialog
// up with no block called. Cancel then dismisses the dialog and posts resume.
TEST_F(ShareSendersTest, AFeedPostFacebookRefusesSaysSoAndTheDialogStaysUp) {
  auto& service = zarn::test::LocalService::start();
  connectFacebook();  // no account on the device: the older feed dialog
  // The fault applies to POSTs on the feed path for any id.
  service.inject("POST", "/:id/feed",
                 zarn::service::Fault::status(400, R"({"error":{"message":"refused","code":200}})"));
  auto outcome = send(&ZMSocialShareManager::shareOnFacebook, kFacebookParams);
  settle();
  const auto shown = root->presentedViewController();
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(ui::tapShowing("Share"));
  settle();
  const auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "Facebook");
  EXPECT_EQ(alerts[0]->message(), "The post could not be shared: Facebook did not take it.");
  EXPECT_EQ(root->presentedViewController(), shown);  // still up, to share again or cancel
  EXPECT_EQ(outcome->total(), 0);
  EXPECT_TRUE(posted.empty());
  alerts[0]->pressButtonAtIndex(0);
  ASSERT_TRUE(ui::tapShowing("Cancel"));
  settle();
  EXPECT_EQ(posted, std::vector<std::string>{"resume"});
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

}  // namespace
