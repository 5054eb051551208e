// The system share sheet: what it offers, what it shows, and how each system activity ends through
// its composer, as a person writes, sends, cancels or fails it.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/AccountStore.h"
#include "platform/system/Reachability.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Composers.h"
#include "platform/ui/Device.h"
#include "platform/ui/Find.h"
#include "platform/ui/Label.h"
#include "platform/ui/Popover.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace activity_sheet_test {

using namespace std::chrono_literals;

// The sheet's two items, in order. Mail and Message join them with a newline, while Twitter and
// Facebook take the text and the link separately.
constexpr const char* kText = "Watching Halo by Beyonce on ZARN for iPhone";
constexpr const char* kLink = "https://zarn.ly/halo";

// One call of the sheet's completion handler: the chosen activity type, or none, and whether it
// finished.
struct Report {
  std::optional<std::string> type;
  bool completed = false;
};

class ActivitySheetTest : public zarn::test::EnvironmentTest {
protected:
  // The root presents the sheet; which controller then presents the composer is part of what the
  // tests check.
  std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
  std::shared_ptr<ui::Window> window = ui::Window::create(ui::Screen::mainScreen()->bounds());
  std::vector<Report> reports;

  void SetUp() override {
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    // Without a Facebook account the sheet leaves Facebook out, so SetUp adds one for every test.
    sys::AccountStore::addAccountForTesting({"acc-1", std::string(sys::kAccountTypeFacebook), "maren"});
  }
  std::shared_ptr<ui::ActivityViewController> makeSheet() {
    auto sheet = ui::ActivityViewController::create({kText, kLink}, {});
    // Each call of the handler is appended, so a case can check that it ran exactly once.
    sheet->setCompletionHandler([this](const std::optional<std::string>& type, bool completed) {
      reports.push_back({type, completed});
    });
    return sheet;
  }
  // The sheet, presented modally over the root as the phone shows it.
  std::shared_ptr<ui::ActivityViewController> presentSheet() {
    auto sheet = makeSheet();
    root->presentViewController(sheet, true);
    // Presenting is animated, so the loop is settled before the sheet is inspected.
    settle();
    return sheet;
  }
  void settle() {
    env.runUntilIdle();
    // Draining runs the posted work; the extra second lets timed work, such as animations, finish.
    env.fastForwardBy(1s);
  }
  // A person's step: "tap TEXT", "type TEXT" (into the field being edited), "offline", "OK" (the
  // alert's button).
  void act(const std::string& step) {
    SCOPED_TRACE(step);
    // "offline" cuts the device's network, so the next send or post fails.
    if (step == "offline") {
      sys::Reachability::setDeviceNetwork(sys::NotReachable);
    } else if (step == "OK") {
      const auto alerts = ui::AlertView::visibleAlerts();
      ASSERT_EQ(alerts.size(), 1u);
      // Exactly one alert may be up, and its first button is pressed.
      alerts.back()->pressButtonAtIndex(0);
    } else if (step.starts_with("type ")) {
      // The five characters of "type " are dropped, and the rest is typed into the field in focus.
      ASSERT_TRUE(ui::typeKeys(step.substr(5)));
    } else {
      // Any other step must begin with "tap ", whose four characters are dropped before the tap.
      ASSERT_TRUE(ui::tapShowing(step.substr(4)));
    }
    // Every step is followed by a settle, so the next step sees the screen it caused.
    settle();
  }
};

TEST_F(ActivitySheetTest, EachSystemActivityEndsWhenItsComposerDoes) {
  struct Case {
    const char* activity;
    std::vector<std::string> steps;
    bool completed;
    std::optional<std::string> alert;  // what the person was told, when sending failed
  };
  // Cancelling ends every activity as not completed, whichever draft choice Mail is given.
  // Offline, Message ends with its alert still up. Twitter and Facebook keep their composer until
  // the person dismisses the alert and cancels.
  const std::vector<Case> cases = {
      {"Mail", {"tap To", "type friend@example.com", "tap Send"}, true, {}},
      {"Mail", {"tap Cancel", "tap Delete Draft"}, false, {}},
      {"Mail", {"tap Cancel", "tap Save Draft"}, false, {}},
      {"Message", {"tap To", "type 5550100", "tap Send"}, true, {}},
      {"Message", {"tap Cancel"}, false, {}},
      {"Message", {"tap To", "type 5550100", "offline", "tap Send"}, false, "Cannot Send Message"},
      {"Twitter", {"tap Post"}, true, {}},
      {"Twitter", {"tap Cancel"}, false, {}},
      // The tweet stays as written: the person is told, then gives up.
      {"Twitter", {"offline", "tap Post", "OK", "tap Cancel"}, false, "Cannot Send Tweet"},
      {"Facebook", {"tap Post"}, true, {}},
      {"Facebook", {"tap Cancel"}, false, {}},
      // So does the Facebook post.
      {"Facebook", {"offline", "tap Post", "OK", "tap Cancel"}, false, "Cannot Post to Facebook"},
  };
  const std::vector<std::pair<std::string, std::string_view>> types = {{"Mail", ui::ActivityTypeMail},
                                                                       {"Message", ui::ActivityTypeMessage},
                                                                       {"Twitter", ui::ActivityTypePostToTwitter},
                                                                       {"Facebook", ui::ActivityTypePostToFacebook}};
  for (const auto& c : cases) {
    std::string trace = c.activity;
    for (const auto& step : c.steps) trace += ", " + step;
    SCOPED_TRACE(trace);
    // Each case starts online again, since the offline steps leave the network off.
    sys::Reachability::setDeviceNetwork(sys::ReachableViaWiFi);
    reports.clear();
    const auto sheet = presentSheet();
    ASSERT_TRUE(ui::tapShowing(c.activity));
    settle();
    // The composer is up over the sheet, and nothing is reported yet.
    ASSERT_NE(sheet->presentedViewController(), nullptr);
    EXPECT_TRUE(reports.empty());

    std::optional<std::string> told;
    for (const auto& step : c.steps) {
      act(step);
      // The last alert seen is kept even if a later step dismisses it, which is how the Twitter
      // and Facebook cases record theirs.
      if (const auto alerts = ui::AlertView::visibleAlerts(); !alerts.empty()) told = alerts.back()->title();
      // Later steps are skipped once a failure is recorded, so they do not tap on an unexpected
      // screen.
      if (HasFailure()) break;
    }
    EXPECT_EQ(told, c.alert);
    // Any alert still up, as after the offline message, is dismissed so the next case starts with
    // none.
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->pressButtonAtIndex(0);
    settle();

    std::string_view type;
    // Maps the case's activity name to the system type its report must carry.
    for (const auto& [name, value] : types) {
      if (name == c.activity) type = value;
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, std::optional<std::string>(type));
    EXPECT_EQ(reports[0].completed, c.completed);
    // Ending the composer dismisses the sheet too, leaving the root with nothing presented.
    EXPECT_EQ(root->presentedViewController(), nullptr);  // the composer and the sheet have gone
  }
}

TEST_F(ActivitySheetTest, TheComposersAreFilledWithTheItems) {
  auto sheet = presentSheet();
  ASSERT_TRUE(ui::tapShowing("Mail"));
  settle();
  const auto mail = std::dynamic_pointer_cast<ui::MailComposeViewController>(sheet->presentedViewController());
  ASSERT_NE(mail, nullptr);
  // The mail body is the text, a newline, then the link.
  EXPECT_EQ(mail->messageBody(), std::string(kText) + "\n" + kLink);
  act("tap Cancel");
  // Cancelling mail asks what becomes of the draft, so the draft must be deleted before the next
  // sheet.
  act("tap Delete Draft");

  // A new sheet is needed each time, because cancelling a composer also took the previous sheet
  // away.
  sheet = presentSheet();
  ASSERT_TRUE(ui::tapShowing("Message"));
  settle();
  const auto message = std::dynamic_pointer_cast<ui::MessageComposeViewController>(sheet->presentedViewController());
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->body(), std::string(kText) + "\n" + kLink);
  act("tap Cancel");

  sheet = presentSheet();
  ASSERT_TRUE(ui::tapShowing("Twitter"));
  settle();
  const auto tweet = std::dynamic_pointer_cast<ui::TweetComposeViewController>(sheet->presentedViewController());
  ASSERT_NE(tweet, nullptr);
  EXPECT_EQ(tweet->initialText(), kText);
  // Twitter gets the link as a parsed URL beside the text rather than inside it.
  EXPECT_EQ(tweet->urls(), std::vector<ns::URL>{*ns::URL::parse(kLink)});
  act("tap Cancel");

  sheet = presentSheet();
  ASSERT_TRUE(ui::tapShowing("Facebook"));
  settle();
  const auto post = std::dynamic_pointer_cast<ui::FacebookComposeViewController>(sheet->presentedViewController());
  ASSERT_NE(post, nullptr);
  EXPECT_EQ(post->text(), kText);
  EXPECT_EQ(post->url(), ns::URL::parse(kLink));
  act("tap Cancel");
}

TEST_F(ActivitySheetTest, TheSheetShowsTheItemsAndOffersWhatTheDeviceIsSetUpFor) {
  struct Case {
    const char* without;
    std::vector<std::string> offered;
  };
  // Offered titles come in a fixed order: Facebook, Twitter, Message, Mail. Each case removes only
  // the one it names.
  const std::vector<Case> cases = {
      {"nothing", {"Facebook", "Twitter", "Message", "Mail"}},
      {"facebook", {"Twitter", "Message", "Mail"}},
      {"twitter", {"Facebook", "Message", "Mail"}},
      {"messages", {"Facebook", "Twitter", "Mail"}},
      {"mail", {"Facebook", "Twitter", "Message"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.without);
    const std::string without = c.without;
    // Facebook accounts are removed every round and added back unless this case excludes them, so
    // no case inherits the last one's accounts.
    sys::AccountStore::removeAccountsOfTypeForTesting(sys::kAccountTypeFacebook);
    if (without != "facebook") {
      sys::AccountStore::addAccountForTesting({"acc-1", std::string(sys::kAccountTypeFacebook), "maren"});
    }
    ui::TweetComposeViewController::setCanSendTweetForTesting(without != "twitter");
    ui::MessageComposeViewController::setCanSendTextForTesting(without != "messages");
    ui::MailComposeViewController::setCanSendMailForTesting(without != "mail");
    auto sheet = makeSheet();
    // Copying to the pasteboard is excluded so only the four activities under test are offered.
    sheet->setExcludedActivityTypes({std::string(ui::ActivityTypeCopyToPasteboard)});
    std::vector<std::string> titles;
    for (const auto& type : sheet->offeredActivityTypes()) titles.push_back(sheet->titleForActivityType(type));
    EXPECT_EQ(titles, c.offered);
    // An activity the device is not set up for cannot be picked either.
    if (without == "mail") EXPECT_FALSE(sheet->chooseActivity(ui::ActivityTypeMail));
  }

  // The share text and the link are on show.
  auto sheet = presentSheet();
  std::vector<std::string> texts;
  // The sheet's labels hold the share text and the link, in that order.
  for (const auto& view : sheet->view()->subviews()) {
    if (const auto label = std::dynamic_pointer_cast<ui::Label>(view)) texts.push_back(label->text());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{kText, kLink}));
}

TEST_F(ActivitySheetTest, InAPopoverTheSheetTakesASheetsSizeAndGivesItsPlaceToTheComposer) {
  // The tablet profile changes the screen, so a new window is built from its bounds.
  ui::useDeviceProfile(sys::DeviceProfile::pad768x1024at2());
  window = ui::Window::create(ui::Screen::mainScreen()->bounds());
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  auto sheet = makeSheet();
  // In a popover the sheet asks for 320 points of width and less than 480 of height.
  const ui::Size size = sheet->contentSizeForViewInPopover();
  EXPECT_EQ(size.width, 320);
  EXPECT_LT(size.height, 480);
  auto popover = ui::PopoverController::create(sheet);
  popover->setPopoverContentSize(size);
  // Pointing at a button near the screen's right edge, the popover stays on screen.
  popover->presentPopoverFromRect(ui::Rect(740, 10, 20, 20), root->view(), ui::PopoverArrowDirectionUp, true);
  settle();
  const ui::Rect frame = popover->popoverFrame();
  EXPECT_GE(frame.x(), 0);
  EXPECT_LE(frame.maxX(), 768);
  EXPECT_LE(frame.maxY(), 1024);

  ASSERT_TRUE(ui::tapShowing("Twitter"));
  settle();
  // Choosing an activity closes the popover, and the root presents the composer itself.
  EXPECT_FALSE(popover->isPopoverVisible());
  EXPECT_NE(std::dynamic_pointer_cast<ui::TweetComposeViewController>(root->presentedViewController()), nullptr);
  // Nothing is reported until the composer ends.
  EXPECT_TRUE(reports.empty());
  act("tap Post");
  ASSERT_EQ(reports.size(), 1u);
  // Posting gives one completed report of the Twitter type and leaves nothing presented.
  EXPECT_EQ(reports[0].type, std::optional<std::string>(ui::ActivityTypePostToTwitter));
  EXPECT_TRUE(reports[0].completed);
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

}  // namespace activity_sheet_test
