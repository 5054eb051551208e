// The one-time post-login screen: its texts, its suggestions with and without the TV channel, and
// each suggestion opened only once the sign-in flow has closed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/session/ZMSession.h"
#include "Classes/shell/UrlOpener.h"
#include "Classes/signin/LabelWithLineSpacing.h"
#include "Classes/signin/ZarnPostLoginViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TextCase.h"
#include "tests/signin/SignInScreenTest.h"
#include "tests/support/NavigatorDouble.h"

namespace post_login_test {

namespace {

using PostLogin = ZarnPostLoginViewController;

// Row and label texts are compared in upper case, as the screen shows them.
std::string upper(const char* key) { return ns::uppercased(ns::localizedString(key)); }

// The TV channel is offered or not.
struct ChannelHost : zarn::test::SignInHost {
  // True by default, so the channel row is offered unless a test turns it off.
  bool legit = true;
  bool isZarnTVLegit() override { return legit; }
};

class PostLoginTest : public zarn::test::SignInScreenTest {
protected:
  std::shared_ptr<ChannelHost> channel = std::make_shared<ChannelHost>();
  // The navigator double records each navigation it is asked for by name, in calls.
  std::shared_ptr<zarn::test::NavigatorDouble> navigator = zarn::test::NavigatorDouble::install();
  std::shared_ptr<PostLogin> screen = PostLogin::create();
  // What was opened, and whether the flow was still up at that moment.
  std::vector<std::string> opened;
  // Kept in step with opened: entry i says whether home still had the flow presented when
  // opened[i] was opened.
  std::vector<bool> flowUpWhenOpened;

  PostLoginTest() {
    // The channel host is installed, and in-app links go to a recorder that logs each link and
    // reports it as handled.
    BaseScreenHost::install(channel);
    zarn::UrlOpener::sharedOpener().setInAppHandler([this](const std::string& url) {
      opened.push_back(url);
      flowUpWhenOpened.push_back(home->presentedViewController() != nullptr);
      return true;
    });
  }
  // Pushes the screen over a placeholder root in a freshly presented flow.
  std::shared_ptr<ui::NavigationController> presentScreen() {
    auto nav = presentFlow(std::make_shared<ui::ViewController>());
    nav->pushViewController(screen, false);
    finishAnimations();
    return nav;
  }
  // One title per section, read from row 0's label with the row-title tag. A missing cell or label
  // gives "(none)", so the comparison shows the gap instead of crashing.
  std::vector<std::string> rowTitles() {
    std::vector<std::string> titles;
    auto& table = *screen->tableView();
    for (int section = 0; section < table.numberOfSections(); ++section) {
      const auto cell = table.cellForRowAtIndexPath({section, 0});
      const auto title =
          cell ? std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(PostLogin::kRowTitleTag))
               : nullptr;
      titles.push_back(title ? title->text() : "(none)");
    }
    return titles;
  }
};

TEST_F(PostLoginTest, TheMessageFollowsWhatThePersonDidAndTheRecordIsSetOnAppearing) {
  // For each message type, the record is cleared first so that appearing has to set it again.
  for (unsigned type : {PostLogin::kAfterSignup, PostLogin::kAfterLogin}) {
    SCOPED_TRACE(type);
    ZMSession::sharedInstance().setHasShownPostLoginScreen(false);
    home = std::make_shared<ui::ViewController>();
    screen = PostLogin::create();
    screen->setMessageType(type);
    presentScreen();
    EXPECT_EQ(screen->titleLabel()->text(), upper("registration_thanks"));
    EXPECT_EQ(screen->messageLabel()->text(),
              upper(type == PostLogin::kAfterSignup ? "registration_post_login_message_0"
                                                    : "registration_post_login_message_1"));
    // Just appearing marks the post-login screen as shown.
    EXPECT_TRUE(ZMSession::sharedInstance().hasShownPostLoginScreen());
  }
  const auto pages = pageViews();
  EXPECT_EQ(std::count(pages.begin(), pages.end(), "Email Signup Success"), 2) << "whatever the message";
}

TEST_F(PostLoginTest, TheChannelRowComesFirstOnlyWhereTheChannelIsOffered) {
  presentScreen();
  // With the channel there are three sections: the TV channel, videos, then Twitter.
  EXPECT_EQ(rowTitles(),
            (std::vector<std::string>{upper("registartion_watch_zarn_tv"), upper("registration_browse_videos"),
                                      upper("registration_follow_twitter")}));
  EXPECT_TRUE(snapshot("post-login"));

  // Without the channel its row is dropped, and videos and Twitter move up one section each.
  channel->legit = false;
  home = std::make_shared<ui::ViewController>();
  screen = PostLogin::create();
  presentScreen();
  EXPECT_EQ(rowTitles(),
            (std::vector<std::string>{upper("registration_browse_videos"), upper("registration_follow_twitter")}));
}

TEST_F(PostLoginTest, EachRowAndEachRowButtonOpensItsOwnStepOnceTheFlowHasClosed) {
  struct Case {
    bool withChannel;
    int section;
    bool byButton;
    const char* opens;  // a link, or "twitter"
  };
  // Without the channel, section 0 is videos and section 1 is Twitter, so {false, 1, true} expects
  // Twitter.
  const std::vector<Case> cases = {
      {true, 0, false, "zarn://tv/0"},    {true, 1, false, "zarn://videos"}, {true, 2, false, "twitter"},
      {true, 0, true, "zarn://tv/0"},     {true, 1, true, "zarn://videos"},  {true, 2, true, "twitter"},
      {false, 0, false, "zarn://videos"}, {false, 1, true, "twitter"},       {false, 0, true, "zarn://videos"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "channel " << c.withChannel << " section " << c.section << " button "
                                    << c.byButton);
    channel->legit = c.withChannel;
    // All recorders are emptied so each case sees only its own openings.
    opened.clear();
    flowUpWhenOpened.clear();
    navigator->calls.clear();
    home = std::make_shared<ui::ViewController>();
    screen = PostLogin::create();
    presentScreen();
    auto& table = *screen->tableView();
    if (c.byButton) {
      const auto cell = table.cellForRowAtIndexPath({c.section, 0});
      ASSERT_TRUE(cell);
      const auto button =
          std::dynamic_pointer_cast<ui::Button>(cell->contentView()->viewWithTag(PostLogin::kRowButtonTag));
      ASSERT_TRUE(button);
      // Fires the row's own button directly, instead of selecting the row.
      button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    } else {
      table.tapRowAtIndexPath({c.section, 0});
    }
    // Anything opened after this point was opened only once the animations finished.
    EXPECT_TRUE(opened.empty() && navigator->calls.empty()) << "nothing opens while the flow closes";
    finishAnimations();
    EXPECT_FALSE(home->presentedViewController());
    // Twitter goes through the navigator's showFollowTwitter, not through a link.
    if (std::string(c.opens) == "twitter") {
      EXPECT_EQ(navigator->calls, std::vector<std::string>{"showFollowTwitter"});
      EXPECT_TRUE(opened.empty());
    } else {
      EXPECT_EQ(opened, std::vector<std::string>{c.opens});
      // The link was opened only after home no longer presented the flow.
      EXPECT_EQ(flowUpWhenOpened, std::vector<bool>{false});
      EXPECT_TRUE(navigator->calls.empty());
    }
  }
}

TEST_F(PostLoginTest, TheFooterButtonOnlyClosesTheFlow) {
  presentScreen();
  // The footer button may lie below the rows, so the table is scrolled before the tap.
  ASSERT_TRUE(scrollDownAndTap(*screen->tableView(), upper("registration_get_started")));
  finishAnimations();
  EXPECT_FALSE(home->presentedViewController());
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(navigator->calls.empty());
}

}  // namespace

}  // namespace post_login_test
