/*
 * Tests ModalWebViewController, an in-app browser, along with a few small shell pieces:
 * RootNavigationController's portrait lock, the bundle's name and version, and
 * StartupMovieViewController's completion block. The browser tests drive a simulated web view
 * through finishLoading, followLink and failLoading, and check the title and URL after each step.
 * They also check that only http and https pages load, that persisted state round-trips through
 * persistView and restoreView, and that the share sheet toggles and hands the URL to the
 * application's openURL gate, which openedURLs records.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/model/ApplicationInfo.h"
#include "Classes/shell/ModalWebViewController.h"
#include "Classes/shell/RootNavigationController.h"
#include "Classes/shell/StartupMovieViewController.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationItem.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::ModalWebViewController;

class WebBrowserTest : public zarn::test::EnvironmentTest {};

TEST_F(WebBrowserTest, TitleAndURLFollowThePageThroughLoadsAndLinks) {
  auto browser = ModalWebViewController::create();
  EXPECT_TRUE(browser->hidesBottomBarWhenPushed());
  EXPECT_TRUE(browser->wantsFullScreenLayout());
  // Opening a URL sets the title to the loading text before any load finishes.
  browser->openURL("https://twitter.example/zarn?MOBILE_APP=iOS");
  auto web = browser->webView();
  ASSERT_TRUE(web);
  EXPECT_EQ(browser->view(), web);
  EXPECT_TRUE(web->scalesPageToFit());
  EXPECT_EQ(browser->title(), ns::localizedString("process_Loading"));
  EXPECT_EQ(browser->URL(), "https://twitter.example/zarn?MOBILE_APP=iOS");

  // The page's title replaces the loading text in both the controller and its navigation item.
  web->finishLoading("Zarn on Twitter");
  EXPECT_EQ(browser->title(), "Zarn on Twitter");
  EXPECT_EQ(browser->navigationItem()->title(), "Zarn on Twitter");

  // A link of the page loads in the same view; during the load URL answers the new page.
  ASSERT_TRUE(web->followLink("https://twitter.example/zarn/status/1"));
  EXPECT_EQ(browser->URL(), "https://twitter.example/zarn/status/1");
  EXPECT_EQ(browser->title(), ns::localizedString("process_Loading"));
  // A newer load cancels this one and keeps its own URL.
  ASSERT_TRUE(web->followLink("https://twitter.example/zarn/status/2"));
  EXPECT_EQ(browser->URL(), "https://twitter.example/zarn/status/2");
  // It fails: the page shown stays, with its title.
  web->failLoading(ui::WebViewError(-1009, "offline"));
  // The failed load reverts URL and title to the last page that finished, not to either requested
  // link.
  EXPECT_EQ(browser->URL(), "https://twitter.example/zarn?MOBILE_APP=iOS");
  EXPECT_EQ(browser->title(), "Zarn on Twitter");
}

TEST_F(WebBrowserTest, APageThatNeverLoadedLeavesAnEmptyTitle) {
  auto browser = ModalWebViewController::create();
  browser->openURL("https://zarn.example/help");
  browser->webView()->failLoading(ui::WebViewError(-1001, "timed out"));
  // With no page ever finished, a failure leaves title and URL empty rather than keeping the
  // loading text or the requested address.
  EXPECT_EQ(browser->title(), "");
  EXPECT_EQ(browser->URL(), "");
}

TEST_F(WebBrowserTest, OnlyHttpAndHttpsPagesLoad) {
  for (const std::string url :
       {"javascript:alert(1)", "file:///etc/passwd", "data:text/html,x", "zarn://tv/0", "about:blank"}) {
    SCOPED_TRACE(url);
    auto browser = ModalWebViewController::create();
    browser->openURL(url);
    EXPECT_FALSE(browser->webView()->isLoading());
    EXPECT_EQ(browser->URL(), "");
  }
  auto browser = ModalWebViewController::create();
  browser->openURL("http://zarn.example/");
  browser->webView()->finishLoading("Zarn");
  // followLink returns false for a refused link, and the shown page and its URL stay.
  EXPECT_FALSE(browser->webView()->followLink("javascript:steal()"));
  EXPECT_FALSE(browser->webView()->isLoading());
  EXPECT_EQ(browser->URL(), "http://zarn.example/");
  // A page's link that is not a web page goes to the gate: mail opens, a script is still dropped.
  auto& app = ui::Application::sharedApplication();
  // A mailto link also returns false, since the view does not load it, but it is passed to the
  // application; the script link was not, so exactly one URL is recorded.
  EXPECT_FALSE(browser->webView()->followLink("mailto:fans@zarn.example"));
  ASSERT_EQ(app.openedURLs().size(), 1u);
  EXPECT_EQ(app.openedURLs().back(), "mailto:fans@zarn.example");
}

TEST_F(WebBrowserTest, PersistKeepsOnlyARealPageAndShareHandsItToTheGate) {
  auto browser = ModalWebViewController::create();
  ns::Value state = ns::Value::object();
  // Persisting with no loaded page returns false and writes nothing into the state.
  EXPECT_FALSE(browser->persistView(state));
  EXPECT_TRUE(state.empty());

  browser->openURL("https://zarn.example/artist/1");
  browser->webView()->finishLoading("Artist");
  ASSERT_TRUE(browser->persistView(state));
  EXPECT_EQ(state["URL"], "https://zarn.example/artist/1");
  auto restored = ModalWebViewController::create();
  restored->restoreView(state);
  EXPECT_EQ(restored->URL(), "https://zarn.example/artist/1");
  // Restoring a non-web URL is ignored, and the URL restored before stays.
  restored->restoreView(ns::Value{{"URL", "about:blank"}});
  EXPECT_EQ(restored->URL(), "https://zarn.example/artist/1");

  browser->shareAction();
  auto sheet = browser->actionSheet();
  ASSERT_TRUE(sheet && sheet->isVisible());
  EXPECT_EQ(sheet->buttonTitleAtIndex(0), ns::localizedString("action_sheet_open_safari"));
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), ns::localizedString("action_sheet_cancel"));
  browser->shareAction();  // a second tap closes it
  EXPECT_FALSE(sheet->isVisible());
  browser->shareAction();
  // Button 0 opens the current page's URL through the application.
  browser->actionSheet()->pressButtonAtIndex(0);
  EXPECT_EQ(ui::Application::sharedApplication().openedURLs(),
            std::vector<std::string>{"https://zarn.example/artist/1"});
}

TEST_F(WebBrowserTest, RootNavigationStaysInPortrait) {
  class AnyWay : public ui::ViewController {
    // The child claims every orientation; the root controller overrides it with portrait only and
    // no autorotation.
    unsigned supportedInterfaceOrientations() override { return ui::InterfaceOrientationMaskAll; }
  };
  auto nav = zarn::RootNavigationController::create(std::make_shared<AnyWay>());
  EXPECT_FALSE(nav->shouldAutorotate());
  EXPECT_EQ(nav->supportedInterfaceOrientations(), ui::InterfaceOrientationMaskPortrait);
}

TEST_F(WebBrowserTest, ApplicationVersionAndNameComeFromTheBundle) {
  // Both values come from the test environment's bundle.
  EXPECT_EQ(zarn::applicationVersion(), "4.2.0");
  EXPECT_EQ(zarn::applicationName(), "Zarn");
}

TEST_F(WebBrowserTest, StartupMovieRunsItsBlockWhenPlaybackFinishes) {
  auto movie = zarn::StartupMovieViewController::create();
  int finished = 0;
  movie->setMovieCompletionBlock([&] { ++finished; });
  // Loading the view creates the movie player, whose control style is read next.
  movie->view();
  EXPECT_EQ(movie->moviePlayer()->controlStyle(), media::MovieControlStyle::None);
  EXPECT_FALSE(movie->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::Portrait));
  movie->play();
  movie->moviePlayer()->finishPlayback();
  // The completion block runs exactly once when playback finishes.
  EXPECT_EQ(finished, 1);
}

}  // namespace
