/*
 * Drives an authenticated application through its link entry points (openUrl, the system's
 * lifecycle openURL, the older applicationHandleOpenURL, push payloads and the shared URL opener)
 * and checks where each link lands. It checks the service requests made, the player presented over
 * the window, the selected menu entry, the alerts and action sheets shown, and the state of the TV
 * pull-up panel. The LinkRoutingTest fixture puts the application on its home screen and reads the
 * menu container, the presented player and a count of link notifications. Most steps go through
 * openAndSettle, which spaces links a second apart and runs queued work to idle before anything is
 * checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/application/ZarnAppDelegate.h"
#include "Classes/application/ZarnTutorialViewController.h"
#include "Classes/application/menu/ZALeftMenuWithRightSliderViewController.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Video.h"
#include "Classes/player/ZarnMoviePlayerController.h"
#include "Classes/session/ZMGooglePlus.h"
#include "Classes/session/ZMSession.h"
#include "Classes/shell/ModalWebViewController.h"
#include "Classes/shell/RootNavigationController.h"
#include "Classes/shell/UrlOpener.h"
#include "Classes/shell/ZarnAlertView.h"
#include "Classes/tv/ZarnTVPullUpViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "platform/vendor/facebook/Session.h"
#include "platform/vendor/googleplus/SignIn.h"
#include "tests/app/AppHarness.h"

namespace {

class LinkRoutingTest : public zarn::test::AppTest {
protected:
  // An authenticated application on its home screen (in the United States the TV bar is docked
  // under it; the tutorial was seen).
  void launchHome(const std::string& country = "FR") {
    // The country, the stored version and the past login are set before launch() so that the
    // launch itself reads them.
    storeCountry(country);
    ns::UserDefaults::standard().setObject(ns::Bundle::mainBundle().shortVersionString(),
                                           ZarnAppDelegate::kVersionNumberKey);
    ZMSession::sharedInstance().setHasEverLoggedInBefore(true);
    // The launch payload carries only an alert and no action_url, so it leaves no link waiting to
    // open.
    launch(pushLaunch({{"aps", {{"alert", "hi"}}}}));
    // Inside a void helper a failed ASSERT returns only from launchHome; the calling test carries
    // on after it.
    ASSERT_TRUE(app->isAuthenticated());
  }
  // The first controller of the root navigation, cast; the result is null when that controller is
  // of another type.
  std::shared_ptr<ZALeftMenuWithRightSliderViewController> container() const {
    return std::dynamic_pointer_cast<ZALeftMenuWithRightSliderViewController>(
        app->myRootNav()->viewControllers().front());
  }
  unsigned menuEntry() const { return container()->previousIndex(); }
  // Counts the players quit for a link.
  std::shared_ptr<int> countQuits() {
    // The count lives in a shared_ptr captured by the observer's lambda, so the test can keep
    // reading it after this helper returns. The tests expect it to stay at 0 when a link opens
    // while no player is up.
    auto quits = std::make_shared<int>(0);
    quitObserver = ns::NotificationCenter::defaultCenter().addObserver(
        std::string(zarn::kApplicationWillOpenURLNotification), [quits](const ns::Notification&) { ++*quits; });
    return quits;
  }
  // Holds the token of the observer that countQuits registers.
  ns::ObserverToken quitObserver;
  // Whatever is presented over the main window's root controller, cast to the player; null when
  // nothing is presented or something else is.
  std::shared_ptr<ZarnMoviePlayerController> player() const {
    return std::dynamic_pointer_cast<ZarnMoviePlayerController>(
        app->window()->rootViewController()->presentedViewController());
  }
  // The phone menu ignores presses closer than its press interval: each link comes a second later.
  bool openAndSettle(const std::string& link) {
    env.fastForwardBy(std::chrono::seconds(1));
    const bool opened = app->openUrl(link);
    env.runUntilIdle();
    return opened;
  }
};

// The four forms (slashes, no slashes, an escaped slash, and a web watch page on the webDomain
// setting) all lead to the same single extended fetch and a by-video player.
TEST_F(LinkRoutingTest, VideoLinksInEveryFormFetchTheVideoAndPlayIt) {
  launchHome();
  for (const std::string& link : std::vector<std::string>{
           "zarn://video/USV111300001", "zarn:video/USV111300001", "zarn:video%2FUSV111300001",
           "http://www." + ns::Settings::string("webDomain") + "/watch/some-artist/some-title/USV111300001"}) {
    SCOPED_TRACE(link);
    // Requests are cleared on each pass so that the count of one belongs to this link form alone.
    service.clearRequests();
    EXPECT_TRUE(openAndSettle(link));
    const auto requests = service.requestsTo("/v1/video/USV111300001.json");
    ASSERT_EQ(requests.size(), 1u);
    // requestsTo matches on the path; the full target also carries the extended=true query.
    EXPECT_EQ(requests[0].target, "/v1/video/USV111300001.json?extended=true");
    ASSERT_TRUE(player());
    ASSERT_TRUE(player()->video());
    EXPECT_EQ(player()->videoSessionType(), ZarnMoviePlayerController::kSessionByVideo);
  }
}

// A numeric playlist id is fetched from /v1, while a textual one such as road-trip-mix is fetched
// from /v2.
TEST_F(LinkRoutingTest, PlaylistIdsPickTheirVersionAndIdentifiersStayOneSegment) {
  launchHome();
  EXPECT_TRUE(openAndSettle("zarn://playlist/701"));
  ASSERT_EQ(service.requestsTo("/v1/playlist/701.json").size(), 1u);
  ASSERT_TRUE(player());
  EXPECT_TRUE(player()->playlist());
  EXPECT_EQ(player()->currentVideoIndex(), 1);  // the item at 0 has started

  service.clearRequests();
  EXPECT_TRUE(openAndSettle("zarn://playlist/road-trip-mix"));
  const auto v2 = service.requestsTo("/v2/playlist/road-trip-mix.json");
  ASSERT_EQ(v2.size(), 1u);
  EXPECT_EQ(v2[0].target, "/v2/playlist/road-trip-mix.json?extended=true");
  ASSERT_TRUE(player());
  // Replacing the playing player with a new one raises no alert.
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());

  service.clearRequests();
  // The escaped ? and / stay escaped, so the id remains one path segment, a%3Fb%2Fc.json, and does
  // not become a query or an extra segment.
  EXPECT_TRUE(openAndSettle("zarn://playlist/a%3Fb%2Fc"));
  EXPECT_EQ(service.requestsTo("/v2/playlist/a%3Fb%2Fc.json").size(), 1u);
  // The failed fetch shows nothing: the earlier player was quit and no new one came.
  EXPECT_FALSE(player());
}

// Both ids give one extended fetch. Neither presents anything or raises an alert, including the id
// the service does not know.
TEST_F(LinkRoutingTest, AnArtistLinkFetchesTheArtistAndShowsNothing) {
  launchHome();
  // Each const char* is copied into a std::string so that it can be joined with + below.
  for (const std::string id : {"4711", "9999"}) {  // a known artist, and one the service does not know
    service.clearRequests();
    EXPECT_TRUE(openAndSettle("zarn://artist/" + id));
    const auto requests = service.requestsTo("/v1/artist/" + id + ".json");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/v1/artist/" + id + ".json?extended=true");
    EXPECT_FALSE(app->myRootNav()->presentedViewController());
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  }
}

TEST_F(LinkRoutingTest, MenuLinksSelectTheirEntry) {
  launchHome();
  EXPECT_TRUE(openAndSettle("zarn://videos"));
  EXPECT_EQ(menuEntry(), 1u);
  EXPECT_TRUE(openAndSettle("zarn://playlists"));
  EXPECT_EQ(menuEntry(), 4u);
  // A type of no entity, or an entity without its identifier, opens nothing.
  EXPECT_TRUE(openAndSettle("zarn://nothing"));
  EXPECT_TRUE(openAndSettle("zarn://video"));
  // This is the path that an empty identifier would produce; no request is made to it.
  EXPECT_TRUE(service.requestsTo("/v1/video/.json").empty());
  EXPECT_EQ(menuEntry(), 4u);
}

// Before launch, openUrl returns false and keeps the link for later. A second link replaces the
// first, so only the playlist opens once home is reached, and the video is never fetched.
TEST_F(LinkRoutingTest, AnEarlyLinkWaitsAndTheLatestOneOpensAtTheGate) {
  EXPECT_FALSE(app->openUrl(std::string("zarn://video/USV111300001")));
  EXPECT_FALSE(app->openUrl(std::string("zarn://playlist/701")));
  EXPECT_EQ(app->urlToOpenWhenReady(), "zarn://playlist/701");
  launchHome();
  ASSERT_TRUE(player());
  EXPECT_TRUE(player()->playlist());
  EXPECT_TRUE(service.requestsTo("/v1/video/USV111300001.json").empty());
  // Once the kept link has opened, it is cleared.
  EXPECT_FALSE(app->urlToOpenWhenReady());
}

TEST_F(LinkRoutingTest, TheTutorialOnScreenDropsLinks) {
  launchHome();
  // The tutorial is presented over the root navigation, without animation, before the link
  // arrives.
  app->myRootNav()->presentViewController(ZarnTutorialViewController::create(), false);
  env.runUntilIdle();
  EXPECT_TRUE(openAndSettle("zarn://videos"));
  // The link is still accepted, yet the menu stays on entry 0 and the link is not kept for later
  // either.
  EXPECT_EQ(menuEntry(), 0u);
  EXPECT_FALSE(app->urlToOpenWhenReady());
}

TEST_F(LinkRoutingTest, OtherLinksLeaveOnlyThroughTheGateAndNeverLoop) {
  launchHome();
  auto& system = ui::Application::sharedApplication();
  // A javascript: link and a zarnhd: link are refused.
  EXPECT_FALSE(openAndSettle("javascript:alert(1)"));
  EXPECT_FALSE(openAndSettle("zarnhd://video/USV111300001"));
  // A web link on another host is accepted but is not routed as a video, even though its path has
  // the watch shape.
  EXPECT_TRUE(openAndSettle("https://notzarn.com/watch/a/b/USV111300001"));
  // The system received exactly this one link, so the two refused links were not passed on to it.
  EXPECT_EQ(system.openedURLs(), std::vector<std::string>{"https://notzarn.com/watch/a/b/USV111300001"});
  EXPECT_TRUE(service.requestsTo("/v1/video/USV111300001.json").empty());
}

TEST_F(LinkRoutingTest, ThePlayModeSheetAsksOnlyForSeveralVideosAndKeepsItsPlaylist) {
  launchHome();
  auto single = Playlist::newPlaylist();
  single->setVideos(Playlist::Videos{Video::initFromDictionary({{"isrc", "A"}})});
  // A single-video playlist skips the sheet and plays at once.
  app->showPlaylistPlaybackModePicker(single);
  EXPECT_TRUE(ui::ActionSheet::visibleActionSheets().empty());
  ASSERT_TRUE(player());
  EXPECT_EQ(player()->playlist(), single);
  player()->forceQuit();

  auto several = Playlist::newPlaylist();
  several->setVideos(
      Playlist::Videos{Video::initFromDictionary({{"isrc", "A"}}), Video::initFromDictionary({{"isrc", "B"}})});
  // A weak reference lets the test check that the sheet keeps the playlist alive without the test
  // holding it itself.
  std::weak_ptr<Playlist> watched = several;
  app->showPlaylistPlaybackModePicker(several);
  several.reset();  // the sheet alone holds it now
  const auto sheets = ui::ActionSheet::visibleActionSheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_FALSE(player());
  ASSERT_TRUE(sheets[0]->pressButtonWithTitle(ns::localizedString("action_sheet_shuffle")));
  ASSERT_TRUE(player());
  // The player plays the same object, still alive only through the sheet.
  EXPECT_EQ(player()->playlist(), watched.lock());
  EXPECT_TRUE(player()->playlist());
}

TEST_F(LinkRoutingTest, ALinkQuitsThePlayingVideoAndClosesOpenAlertsBeforeItsEntityOpens) {
  launchHome();
  const auto quits = countQuits();
  ASSERT_TRUE(openAndSettle("zarn://video/USV111300001"));
  // Held weakly so that the test does not keep the first player alive after it is quit.
  const std::weak_ptr<ZarnMoviePlayerController> first = player();
  ASSERT_TRUE(first.lock());
  // An alert shown over the player, which the next link must close.
  zarn::ZarnAlertView::create("Title", "Message", {}, std::string("OK"))->showWithCompletion({});
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);

  EXPECT_TRUE(openAndSettle("zarn://playlist/road-trip-mix"));
  EXPECT_EQ(*quits, 1);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  ASSERT_TRUE(player());
  // A new player replaces the first one rather than reusing it.
  EXPECT_NE(player(), first.lock());

  // A menu link clears the player the same way.
  EXPECT_TRUE(openAndSettle("zarn://videos"));
  EXPECT_EQ(*quits, 2);
  EXPECT_FALSE(player());
  EXPECT_EQ(menuEntry(), 1u);
}

TEST_F(LinkRoutingTest, TheTVLinkDoesNothingWithThePanelUpAndOtherwiseQuitsThePlayerAndBringsItUp) {
  launchHome("US");
  const auto quits = countQuits();
  const auto panel = container()->zarnTVPullUpViewController();
  ASSERT_TRUE(panel);
  // Opening the left menu lets the test see below whether a TV link closes it.
  container()->showLeftController(false);
  ASSERT_TRUE(openAndSettle("zarn://video/USV111300001"));
  ASSERT_TRUE(player());

  // The panel up is the root of the key window.
  auto panelWindow = ui::Window::create(app->window()->bounds());
  panelWindow->setRootViewController(panel);
  panelWindow->makeKeyAndVisible();
  // While the panel's window is key, the TV link changes nothing: no quit, the player stays and
  // the menu stays open.
  EXPECT_TRUE(openAndSettle("zarn://tv/0"));
  EXPECT_EQ(*quits, 0);
  EXPECT_TRUE(player());
  EXPECT_TRUE(container()->isShowingLeftView());

  // Back under the main window: the player is quit and the TV comes up over the closed menu.
  app->window()->makeKeyWindow();
  EXPECT_TRUE(openAndSettle("zarn://tv/0"));
  EXPECT_EQ(*quits, 1);
  EXPECT_FALSE(player());
  EXPECT_FALSE(container()->isShowingLeftView());
}

// An entity link with the panel up still opens its video and puts the panel down first.
TEST_F(LinkRoutingTest, AnEntityLinkWithThePanelUpMovesThePanelDownFirst) {
  launchHome("US");
  const auto panel = container()->zarnTVPullUpViewController();
  ASSERT_TRUE(panel);
  auto panelWindow = ui::Window::create(app->window()->bounds());
  panelWindow->setRootViewController(panel);
  panelWindow->makeKeyAndVisible();

  EXPECT_TRUE(openAndSettle("zarn://video/USV111300001"));
  const auto host = panel->view()->superview();
  ASSERT_TRUE(host);
  // Docked means that only the bar shows at the bottom of the host. For example, a 568-point host
  // with a 44-point bar puts the panel's top at 524.
  EXPECT_EQ(panel->view()->frame().y(), host->bounds().height() - ZarnTVPullUpViewController::kBarHeight);
  EXPECT_EQ(service.requestsTo("/v1/video/USV111300001.json").size(), 1u);
  EXPECT_TRUE(player());
}

TEST_F(LinkRoutingTest, ALinkWhileTheTVSlidesOpenDocksItFirst) {
  launchHome("US");
  const auto panel = container()->zarnTVPullUpViewController();
  ASSERT_TRUE(panel);
  ASSERT_TRUE(openAndSettle("zarn://tv/0"));
  ASSERT_TRUE(panel->isOpening());
  // Before the slide ends: the later link is the person's last word.
  EXPECT_TRUE(app->openUrl("zarn://playlists"));
  env.fastForwardBy(std::chrono::seconds(1));
  EXPECT_EQ(menuEntry(), 4u);
  EXPECT_FALSE(panel->isOpen());
  EXPECT_FALSE(panel->ztvWindow());
  EXPECT_EQ(ui::Application::sharedApplication().keyWindow(), app->window());
  // Docked again: the panel's view is back inside the container's root view, and the main window
  // is key.
  EXPECT_EQ(panel->view()->superview(), container()->rootViewController()->view());
}

TEST_F(LinkRoutingTest, AFacebookDeepLinkOpensItsTarget) {
  // Signed in to Facebook: the session's older Facebook object knows the application's own links.
  facebook::Session::cacheTokenForTesting(ns::Secret("fb-token"), env.clock().now() + std::chrono::hours(1));
  launchHome();
  ASSERT_TRUE(ZMSession::sharedInstance().facebookDeprecated());
  // The deep link puts its parameters after the fragment mark. The test includes a bare parameter,
  // broken, with no '=' sign, alongside the escaped target_url.
  const std::string prefix = "fb" + ns::Settings::string("facebookAppId") + "://authorize#";
  const std::string deepLink =
      prefix + "ref=notif&broken&target_url=" + ns::escapeQueryValue("zarn://video/USV111300001");

  // The system's road gives every "fb" link to the Facebook session, which takes only its sign-in.
  EXPECT_FALSE(ui::ApplicationLifecycle::openURL(deepLink));
  env.runUntilIdle();
  EXPECT_TRUE(service.requestsTo("/v1/video/USV111300001.json").empty());

  // The older entry routes it: the target opens, watched from Facebook.
  EXPECT_TRUE(app->applicationHandleOpenURL(ui::Application::sharedApplication(), deepLink));
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo("/v1/video/USV111300001.json").size(), 1u);
  EXPECT_TRUE(player());
  // The watch is recorded with Facebook as its source.
  EXPECT_EQ(AnalyticsManager::defaultManager().watchBreadcrumbSource(), "Facebook");

  // A push carrying one opens it the same way from its alert.
  player()->forceQuit();
  service.clearRequests();
  // The push carries the deep link as its action_url; pressing View on its alert opens the target.
  app->applicationDidReceiveRemoteNotification(ui::Application::sharedApplication(),
                                               {{"aps", {{"alert", "New"}}}, {"action_url", deepLink}});
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  ASSERT_TRUE(ui::AlertView::visibleAlerts()[0]->pressButtonWithTitle(ns::localizedString("alert_button_view")));
  env.runUntilIdle();
  EXPECT_EQ(service.requestsTo("/v1/video/USV111300001.json").size(), 1u);
  EXPECT_TRUE(player());

  // Without a target nothing opens (the quit's own reports are sent first).
  player()->forceQuit();
  // The quit's reports are flushed before the requests are cleared, so that the final check sees
  // only what the link itself sent.
  env.runUntilIdle();
  service.clearRequests();
  EXPECT_FALSE(app->applicationHandleOpenURL(ui::Application::sharedApplication(), prefix + "ref=notif"));
  env.runUntilIdle();
  // A deep link without target_url sends no request at all and returns false.
  EXPECT_TRUE(service.requests().empty());
  EXPECT_FALSE(player());
}

// The Google return link completes a pending sign-in verification both through the system's
// lifecycle and through the in-app URL opener.
TEST_F(LinkRoutingTest, GooglesReturnLinkEndsTheSignInWhicheverRoadItTakes) {
  launchHome();
  const std::string returnLink = googleplus::SignIn::returnURLScheme() + ":/oauth2callback";
  std::vector<GooglePlusOutcome> outcomes;
  // The callback captures outcomes by reference; outcomes lives until the end of the test, after
  // every callback.
  ZMGooglePlus::sharedInstance().verifySignIn([&](GooglePlusOutcome outcome) { outcomes.push_back(outcome); });
  env.runUntilIdle();
  EXPECT_TRUE(ui::ApplicationLifecycle::openURL(returnLink + "?code=granted"));
  env.runUntilIdle();
  // A code in the return link gives Succeeded.
  EXPECT_EQ(outcomes, std::vector<GooglePlusOutcome>{GooglePlusOutcome::Succeeded});

  // Handed over by an in-app page, it comes back the same way.
  googleplus::SignIn::sharedInstance().signOut();
  ZMGooglePlus::sharedInstance().verifySignIn([&](GooglePlusOutcome outcome) { outcomes.push_back(outcome); });
  env.runUntilIdle();
  EXPECT_TRUE(zarn::UrlOpener::sharedOpener().openURL(returnLink + "?error=access_denied"));
  env.runUntilIdle();
  // An error in the return link gives Failed, appended after the first outcome.
  EXPECT_EQ(outcomes, (std::vector<GooglePlusOutcome>{GooglePlusOutcome::Succeeded, GooglePlusOutcome::Failed}));
  // Neither return link went to the system.
  for (const auto& opened : ui::Application::sharedApplication().openedURLs()) {
    EXPECT_FALSE(opened.starts_with(googleplus::SignIn::returnURLScheme())) << opened;
  }
}

TEST_F(LinkRoutingTest, TheTwitterPageOpensInTheInAppBrowserAndDoneClosesIt) {
  launchHome();
  // The Twitter page setting is overridden so that the expected URL is known.
  ns::Settings::setForTesting(ZarnAppDelegate::kTwitterPageSetting, "https://twitter.example/zarn_page");
  app->showFollowTwitterView();
  env.runUntilIdle();
  const auto navigation =
      std::dynamic_pointer_cast<zarn::RootNavigationController>(app->myRootNav()->presentedViewController());
  ASSERT_TRUE(navigation);
  EXPECT_EQ(navigation->navigationBar()->barStyle(), ui::BarStyle::Black);
  EXPECT_FALSE(navigation->navigationBar()->isTranslucent());
  const auto page = std::dynamic_pointer_cast<zarn::ModalWebViewController>(navigation->topViewController());
  ASSERT_TRUE(page);
  // The page's URL is the setting with MOBILE_APP=iOS added as its query.
  EXPECT_EQ(page->URL(), "https://twitter.example/zarn_page?MOBILE_APP=iOS");

  const auto done = page->navigationItem()->leftBarButtonItem();
  ASSERT_TRUE(done);
  EXPECT_EQ(done->systemItem(), ui::BarButtonSystemItem::Done);
  EXPECT_EQ(done->style(), ui::BarButtonItemStyle::Bordered);
  EXPECT_TRUE(done->press());
  // A second passes so that the dismissal can finish before the check.
  env.fastForwardBy(std::chrono::seconds(1));
  EXPECT_FALSE(app->myRootNav()->presentedViewController());
  // A second Done (a late tap) closes nothing else.
  ASSERT_TRUE(openAndSettle("zarn://video/USV111300001"));
  EXPECT_TRUE(done->press());
  env.fastForwardBy(std::chrono::seconds(1));
  EXPECT_TRUE(player());
}

}  // namespace
