/*
 * Tests how the navigator of a launched, authenticated application places screens. Pushes land on
 * the content navigation stack inside the menu container, and modals go over whatever is presented
 * on top. clearForLink quits a playing player while leaving other modals in place. SetUp stores a
 * country, the bundle's version and a past login, then launches from a push notification through
 * the harness, so every test starts on the home screen. Pushes and presentations settle only after
 * the environment runs, so each check follows runUntilIdle or fastForwardBy.
 */
#include "Classes/application/AppNavigator.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Classes/application/ZarnAppDelegate.h"
#include "Classes/application/ZarnTutorialViewController.h"
#include "Classes/application/menu/ZALeftMenuWithRightSliderViewController.h"
#include "Classes/browse/ArtistDetailViewController.h"
#include "Classes/browse/SearchViewController.h"
#include "Classes/model/Artist.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Video.h"
#include "Classes/player/PlayerNotifications.h"
#include "Classes/player/PostVideoViewController.h"
#include "Classes/player/ZarnMoviePlayerController.h"
#include "Classes/playlists/PlaylistDetailViewController.h"
#include "Classes/session/ZMSession.h"
#include "Classes/signin/ZarnAccountExistsViewController.h"
#include "Classes/signin/ZarnCreatePasswordViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/app/AppHarness.h"

namespace {

using namespace std::chrono_literals;

class AppNavigatorTest : public zarn::test::AppTest {
protected:
  // An authenticated application on its home screen.
  void SetUp() override {
    // Base SetUp first, so the device network is Wi-Fi before the launch.
    AppTest::SetUp();
    storeCountry("FR");
    // These stored values are written before launch; the ASSERT after launch stops every test
    // unless the launch ended authenticated.
    ns::UserDefaults::standard().setObject(ns::Bundle::mainBundle().shortVersionString(),
                                           ZarnAppDelegate::kVersionNumberKey);
    ZMSession::sharedInstance().setHasEverLoggedInBefore(true);
    // Launches as from a push notification whose payload carries an alert; the harness waits for
    // the start-up authentication to end.
    launch(pushLaunch({{"aps", {{"alert", "hi"}}}}));
    ASSERT_TRUE(app->isAuthenticated());
  }
  // What the root navigation controller presents, null when no modal is up.
  std::shared_ptr<ui::ViewController> onTop() const { return app->myRootNav()->presentedViewController(); }
  // A fresh Video built from an isrc alone, enough for the player and the post-video screen.
  static std::shared_ptr<Video> video() { return Video::initFromDictionary({{"isrc", "USV111300001"}}); }
};

TEST_F(AppNavigatorTest, AnEndedVideoPushesItsPostVideoScreenOntoTheContent) {
  // The menu container's root is the content navigation stack that pushes land on.
  const auto content = std::dynamic_pointer_cast<ui::NavigationController>(app->menuContainer()->rootViewController());
  ASSERT_TRUE(content);
  const auto ended = video();
  // The session type and the ended video sent with the notification must both reach the pushed
  // PostVideoViewController.
  ns::NotificationCenter::defaultCenter().post(kPostVideoNOtification, nullptr, ns::Value{{"kVideoSessionType", 101}},
                                               ended);
  env.runUntilIdle();
  const auto post = std::dynamic_pointer_cast<PostVideoViewController>(content->topViewController());
  ASSERT_TRUE(post);
  EXPECT_EQ(post->video(), ended);
  EXPECT_EQ(post->playbackType(), 101);
}

TEST_F(AppNavigatorTest, AProgrammedPlaylistOpensItsScreenOnTheContentAndItsPlayButtonAsksHowToPlay) {
  const auto content = std::dynamic_pointer_cast<ui::NavigationController>(app->menuContainer()->rootViewController());
  ASSERT_TRUE(content);
  // Only an id is set, so the test waits for videos() to be filled and then gives the push one
  // more second.
  auto picked = std::make_shared<Playlist>();
  picked->setPlaylistId("701");
  zarn::navigator()->showPlaylist(picked, "HOME");
  ASSERT_TRUE(env.runUntil([&] { return picked->videos().has_value(); }));
  env.fastForwardBy(1s);
  const auto screen = std::dynamic_pointer_cast<PlaylistDetailViewController>(content->topViewController());
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->playlist(), picked);
  EXPECT_TRUE(screen->isZarnList());
  EXPECT_EQ(screen->screenNameForOpenEvent(), "programmed_playlist_details");
  ASSERT_EQ(picked->videos().value_or(Playlist::Videos{}).size(), 2u);

  // Two videos: the sheet asks for play-all or shuffle.
  ASSERT_TRUE(screen->playButton()->tap());
  EXPECT_EQ(ui::ActionSheet::visibleActionSheets().size(), 1u);
}

TEST_F(AppNavigatorTest, AModalComesUpOverWhateverIsOnTop) {
  const auto navigator = zarn::navigator();
  // The player is presented over the root navigation controller, so a later modal must go over the
  // player rather than the root.
  navigator->play(zarn::VideoPlayback::ofVideo(video(), zarn::kSessionByArtist));
  env.fastForwardBy(1s);
  const auto player = std::dynamic_pointer_cast<ZarnMoviePlayerController>(onTop());
  ASSERT_TRUE(player);
  EXPECT_EQ(player->videoSessionType(), zarn::kSessionByArtist);

  const auto sheet = std::make_shared<ui::ViewController>();
  navigator->presentModal(sheet, false);
  EXPECT_EQ(player->presentedViewController(), sheet);
}

TEST_F(AppNavigatorTest, ClearingForALinkQuitsOnlyThePlayerAndTheTutorialDropsTheLink) {
  const auto navigator = zarn::navigator();
  navigator->play(zarn::VideoPlayback::ofVideo(video(), zarn::kSessionByVideo));
  env.runUntilIdle();
  // Held weakly, so after clearing the player has either been freed or reports itself closed.
  const std::weak_ptr<ZarnMoviePlayerController> player = std::dynamic_pointer_cast<ZarnMoviePlayerController>(onTop());
  ASSERT_TRUE(player.lock());
  // clearForLink returns true when a link may go ahead; here it quits the player and leaves
  // nothing presented.
  EXPECT_TRUE(navigator->clearForLink());
  env.runUntilIdle();
  EXPECT_TRUE(player.lock() == nullptr || player.lock()->isClosed());
  EXPECT_FALSE(onTop());

  // Any other modal stays.
  const auto other = std::make_shared<ui::ViewController>();
  // A plain modal is not quit, yet clearing still returns true.
  navigator->presentModal(other, false);
  EXPECT_TRUE(navigator->clearForLink());
  EXPECT_EQ(onTop(), other);
  // Dismissed by hand so the tutorial is presented on a bare root.
  app->myRootNav()->dismissViewControllerAnimated(false);
  env.runUntilIdle();

  app->myRootNav()->presentViewController(ZarnTutorialViewController::create(), false);
  env.runUntilIdle();
  // With the tutorial up, clearing returns false, so the link is dropped.
  EXPECT_FALSE(navigator->clearForLink());
}

// A composer or dialog over the player goes with it: the player is quit, not what it presents,
// and the linked screen can come up.
TEST_F(AppNavigatorTest, ClearingForALinkQuitsThePlayerWithWhatItPresents) {
  const auto navigator = zarn::navigator();
  navigator->play(zarn::VideoPlayback::ofVideo(video(), zarn::kSessionByVideo));
  env.fastForwardBy(1s);
  const auto player = std::dynamic_pointer_cast<ZarnMoviePlayerController>(onTop());
  ASSERT_TRUE(player);
  const auto composer = std::make_shared<ui::ViewController>();
  // The composer is presented by the player, not by the root.
  player->presentViewController(composer, false);
  env.fastForwardBy(1s);
  ASSERT_EQ(player->presentedViewController(), composer);

  EXPECT_TRUE(navigator->clearForLink());
  env.fastForwardBy(1s);
  EXPECT_TRUE(player->isClosed());
  EXPECT_FALSE(onTop());
  // Quitting the player also takes down what it presented.
  EXPECT_FALSE(composer->presentingViewController());
  // A second play must bring up a new player, not reuse the closed one.
  navigator->play(zarn::VideoPlayback::ofVideo(video(), zarn::kSessionByVideo));
  env.fastForwardBy(1s);
  const auto next = std::dynamic_pointer_cast<ZarnMoviePlayerController>(onTop());
  ASSERT_TRUE(next);
  EXPECT_NE(next.get(), player.get());
}

// A modal a link keeps (a composer, the sign-in landing, a dialog) stays under the player, which
// is never refused; a later link quits that player and leaves the modal as it was.
TEST_F(AppNavigatorTest, APlayerComesUpOverAKeptModalAndALaterLinkQuitsOnlyThePlayer) {
  const auto navigator = zarn::navigator();
  const auto kept = std::make_shared<ui::ViewController>();
  // A plain modal; clearForLink keeps it and still lets the link go ahead.
  app->myRootNav()->presentViewController(kept, false);
  env.runUntilIdle();
  ASSERT_TRUE(navigator->clearForLink());
  ASSERT_EQ(onTop(), kept);

  navigator->play(zarn::VideoPlayback::ofVideo(video(), zarn::kSessionByVideo));
  env.fastForwardBy(1s);
  // The player goes over the kept modal, so it is found as that modal's presented controller, and
  // no refusal is logged.
  const auto player = std::dynamic_pointer_cast<ZarnMoviePlayerController>(kept->presentedViewController());
  ASSERT_TRUE(player);
  EXPECT_FALSE(env.logs().contains("refused to present"));

  EXPECT_TRUE(navigator->clearForLink());
  env.fastForwardBy(1s);
  EXPECT_TRUE(player->isClosed());
  EXPECT_EQ(onTop(), kept);
  EXPECT_FALSE(kept->presentedViewController());
}

// A link that arrives while a modal is still coming up or going waits for it to settle: the player
// comes up over the one that came, or over what the one that went leaves.
TEST_F(AppNavigatorTest, APlayerWaitsForAPresentationOrDismissalInFlight) {
  const auto navigator = zarn::navigator();
  const auto coming = std::make_shared<ui::ViewController>();
  // Animated, so the modal is still being presented when play is called; the player is not
  // attached yet and appears over the modal only after time is advanced.
  app->myRootNav()->presentViewController(coming, true);
  ASSERT_TRUE(coming->isBeingPresented());
  navigator->play(zarn::VideoPlayback::ofVideo(video(), zarn::kSessionByVideo));
  EXPECT_FALSE(coming->presentedViewController());
  env.fastForwardBy(1s);
  const auto over = std::dynamic_pointer_cast<ZarnMoviePlayerController>(coming->presentedViewController());
  ASSERT_TRUE(over);
  // Quits that player so the next step starts with only the modal up.
  over->forceQuit();
  env.fastForwardBy(1s);

  // An animated dismissal in flight; the next player must come up once it completes, with the
  // modal gone and no refusal logged.
  app->myRootNav()->dismissViewControllerAnimated(true);
  ASSERT_TRUE(coming->isBeingDismissed());
  navigator->play(zarn::VideoPlayback::ofVideo(video(), zarn::kSessionByVideo));
  env.fastForwardBy(1s);
  EXPECT_TRUE(std::dynamic_pointer_cast<ZarnMoviePlayerController>(onTop()));
  EXPECT_FALSE(coming->presentingViewController());
  EXPECT_FALSE(env.logs().contains("refused to present"));
}

TEST_F(AppNavigatorTest, AMissingArtistOrPlaylistSaysTheContentIsNotAvailable) {
  const auto navigator = zarn::navigator();
  // A null artist and a null playlist must each raise one alert titled with the not-available
  // string; pressing OK leaves nothing presented, so each case starts clean.
  for (const auto& show : std::vector<std::function<void()>>{[&] { navigator->showArtist(nullptr, ""); },
                                                             [&] { navigator->showPlaylist(nullptr, ""); }}) {
    show();
    env.runUntilIdle();
    const auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), ns::localizedString("alert_title_video_na"));
    ASSERT_TRUE(alerts[0]->pressButtonWithTitle(ns::localizedString("alert_button_ok")));
    env.runUntilIdle();
    EXPECT_FALSE(onTop());
  }
}

TEST_F(AppNavigatorTest, AnArtistsPageAndTheSearchGoOntoTheContent) {
  const auto content = std::dynamic_pointer_cast<ui::NavigationController>(app->menuContainer()->rootViewController());
  ASSERT_TRUE(content);
  const auto artist = Artist::initFromDictionary({{"id", 4711}, {"name", "Ana Lark"}});
  zarn::navigator()->showArtist(artist, "link");
  env.fastForwardBy(1s);
  const auto page = std::dynamic_pointer_cast<ArtistDetailViewController>(content->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->artist(), artist);

  // Search opened from the artist page is pushed onto the same content stack above it.
  zarn::navigator()->showSearch(page);
  env.fastForwardBy(1s);
  EXPECT_TRUE(std::dynamic_pointer_cast<SearchViewController>(content->topViewController()));
}

TEST_F(AppNavigatorTest, TheFriendsScreensSignInScreensGoOntoItsStackAndNeverLeadToThePostLoginScreen) {
  const auto content = std::dynamic_pointer_cast<ui::NavigationController>(app->menuContainer()->rootViewController());
  ASSERT_TRUE(content);
  // The screen on top is passed as where the sign-in flow comes from.
  const auto from = content->topViewController();
  zarn::navigator()->showCreatePasswordForFacebook(from);
  env.fastForwardBy(1s);
  const auto create = std::dynamic_pointer_cast<ZarnCreatePasswordViewController>(content->topViewController());
  ASSERT_TRUE(create);
  // Each sign-in screen pushed from here has skipPostLoginView set.
  EXPECT_TRUE(create->skipPostLoginView());

  zarn::navigator()->showAccountExistsForFacebook(create, "maren.oslund@example.com");
  env.fastForwardBy(1s);
  const auto exists = std::dynamic_pointer_cast<ZarnAccountExistsViewController>(content->topViewController());
  ASSERT_TRUE(exists);
  EXPECT_EQ(exists->email(), "maren.oslund@example.com");
  // The account-exists screen receives the email and is marked as needing the Facebook account to
  // be linked.
  EXPECT_TRUE(exists->needsLinkFBAccount());
  EXPECT_TRUE(exists->skipPostLoginView());
}

}  // namespace
