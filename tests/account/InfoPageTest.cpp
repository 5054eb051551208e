// The info page: the about page under the version bar, and where tapped links go.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Classes/account/InfoViewController.h"
#include "Classes/shell/ModalWebViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Composers.h"
#include "platform/ui/NavigationController.h"
#include "tests/account/SettingsTestSupport.h"

namespace {

using namespace std::chrono_literals;
using namespace zarn::test;

// Becomes the aboutPageUrl setting; the page loads it with MOBILE_APP=iOS added to its query.
constexpr const char* kAboutPage = "http://about.example/c/about-mobile";
// Feedback mail goes to this address, whatever address the tapped mail link names.
constexpr const char* kFeedbackAddress = "feedback@zarn.example";

class InfoPageTest : public ScreenTest {
protected:
  std::shared_ptr<InfoViewController> info;
  std::shared_ptr<ui::NavigationController> nav;

  // Set in the constructor, so both settings are in place before any test creates a page.
  InfoPageTest() {
    ns::Settings::setForTesting("aboutPageUrl", kAboutPage);
    ns::Settings::setForTesting("feedbackEmailAddress", kFeedbackAddress);
  }

  // A fresh info page on show, its about page loaded unless told otherwise.
  void open(bool loadAboutPage = true) {
    info = InfoViewController::create();
    nav = showInNavigation(info);
    // Completing the load makes request() the about page, so tapped links are judged against a
    // page that has loaded.
    if (loadAboutPage) info->webView()->finishLoading("About ZARN");
    finish();
  }
  void finish() {
    settle();
    env.fastForwardBy(1s);
    settle();
  }
  // request() is the request already loaded, while loadingRequest() is one still under way.
  // "(none)" marks a page that has loaded nothing yet.
  std::string pageShown() const {
    const auto& request = info->webView()->request();
    return request ? request->url : "(none)";
  }
};

TEST_F(InfoPageTest, TheAboutPageLoadsUnderTheVersionBarAndTheIndicatorGoesWithTheFirstLoad) {
  open(false);
  // The about URL has no query, so the item is joined with "?".
  EXPECT_EQ(info->webView()->loadingRequest()->url, std::string(kAboutPage) + "?MOBILE_APP=iOS");
  EXPECT_EQ(info->versionLabel()->text(), "ZARN  v" + ns::Bundle::mainBundle().shortVersionString());
  const auto indicator = info->loadingView();
  EXPECT_TRUE(indicator->isAnimating());
  // While loading, the indicator sits inside the web view. After the first load it stops and is
  // removed from its superview.
  EXPECT_EQ(indicator->superviewPointer(), info->webView().get());

  info->webView()->finishLoading("About ZARN");
  EXPECT_FALSE(indicator->isAnimating());
  EXPECT_EQ(indicator->superviewPointer(), nullptr);
  EXPECT_TRUE(snapshot("info-page"));
}

TEST_F(InfoPageTest, TheMobileAppItemGoesIntoTheQueryBeforeAnyFragment) {
  struct Case {
    const char* page;
    const char* loaded;
  };
  // A fragment stays last. An existing query gets "&" followed by the item. An empty value and an
  // empty fragment are kept as they are.
  for (const Case& c :
       {Case{"http://about.example/c/about#team", "http://about.example/c/about?MOBILE_APP=iOS#team"},
        Case{"http://about.example/c/about?lang=en#team", "http://about.example/c/about?lang=en&MOBILE_APP=iOS#team"},
        Case{"http://about.example/c/about?x=#", "http://about.example/c/about?x=&MOBILE_APP=iOS#"}}) {
    SCOPED_TRACE(c.page);
    ns::Settings::setForTesting("aboutPageUrl", c.page);
    open(false);
    EXPECT_EQ(info->webView()->loadingRequest()->url, c.loaded);
  }
}

TEST_F(InfoPageTest, TappedLinksNeverLoadInThePage) {
  struct Case {
    const char* name;
    std::function<void(ui::WebView&)> act;
    std::optional<std::string> pageLoads;  // the load the page itself goes on with
    std::optional<std::string> browserOpens;
    bool composes = false;
  };
  // Only the page's own loadRequest goes on loading. A mail link opens the composer, and other
  // links open in a browser with MOBILE_APP added. In every case the page keeps showing the about
  // page.
  const Case cases[] = {
      {"the page's own load",
       [](ui::WebView& web) {
         ns::URLRequest next;
         next.url = "http://about.example/c/next";
         web.loadRequest(next);
       },
       "http://about.example/c/next"},
      {"a mail link to any address",
       [](ui::WebView& web) { web.followLink("mailto:someone@else.example?subject=Hello"); }, std::nullopt,
       std::nullopt, true},
      {"a plain link", [](ui::WebView& web) { web.followLink("http://www.zarn.com/artists"); }, std::nullopt,
       "http://www.zarn.com/artists?MOBILE_APP=iOS"},
      {"a link with a query", [](ui::WebView& web) { web.followLink("http://www.zarn.com/search?q=live"); },
       std::nullopt, "http://www.zarn.com/search?q=live&MOBILE_APP=iOS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    const std::string aboutPage = pageShown();
    c.act(*info->webView());
    finish();

    const auto& loading = info->webView()->loadingRequest();
    // An empty loadingRequest means the page started no new load.
    EXPECT_EQ(loading ? std::optional<std::string>(loading->url) : std::nullopt, c.pageLoads);
    EXPECT_EQ(pageShown(), aboutPage);

    // The browser is presented as a navigation controller with a ModalWebViewController on top;
    // anything else gives null, and so no browser URL.
    const auto browserNav = std::dynamic_pointer_cast<ui::NavigationController>(nav->presentedViewController());
    const auto browser =
        browserNav ? std::dynamic_pointer_cast<zarn::ModalWebViewController>(browserNav->topViewController()) : nullptr;
    EXPECT_EQ(browser ? std::optional<std::string>(browser->URL()) : std::nullopt, c.browserOpens);
    if (browser) {
      EXPECT_EQ(browserNav->navigationBar()->barStyle(), ui::BarStyle::Black);
      EXPECT_FALSE(browserNav->navigationBar()->isTranslucent());
      const auto done = browser->navigationItem()->leftBarButtonItem();
      ASSERT_TRUE(done);
      EXPECT_EQ(done->systemItem(), ui::BarButtonSystemItem::Done);
      // Done dismisses the browser, so nothing is left presented when the composer check below
      // runs.
      done->press();
      finish();
      EXPECT_FALSE(nav->presentedViewController());
    }

    const auto composer = std::dynamic_pointer_cast<ui::MailComposeViewController>(nav->presentedViewController());
    ASSERT_EQ(composer != nullptr, c.composes);
    if (composer) {
      // The recipient is the feedback address, not the address in the tapped link.
      EXPECT_EQ(composer->toRecipients(), std::vector<std::string>{kFeedbackAddress});
      EXPECT_EQ(composer->subject(), text("feedback_email_subject"));
      EXPECT_EQ(composer->navigationBarStyle(), ui::BarStyle::Black);
      // The feedback mail is sent once the person has written it.
      ASSERT_TRUE(tap("Body"));
      ASSERT_TRUE(type("The player is great."));
      EXPECT_EQ(composer->messageBody(), "The player is great.");
      ASSERT_TRUE(tap("Send"));
      finish();
      EXPECT_FALSE(nav->presentedViewController());
    }
  }
}

TEST_F(InfoPageTest, WithoutMailTheSystemGetsTheFeedbackMailLink) {
  // With mail sending off, no composer appears. The app instead opens a mailto URL built from the
  // feedback address, with the subject percent-encoded and an empty body.
  ui::MailComposeViewController::setCanSendMailForTesting(false);
  open();
  info->webView()->followLink("mailto:someone@else.example");
  finish();
  EXPECT_FALSE(nav->presentedViewController());
  EXPECT_EQ(ui::Application::sharedApplication().openedURLs(),
            std::vector<std::string>{"mailto:feedback@zarn.example?subject=ZARN%20Feedback&body="});
}

}  // namespace
