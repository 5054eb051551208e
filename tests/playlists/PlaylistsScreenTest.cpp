/*
 * Drives the playlists list screen against the store and checks what it shows in each state: the
 * empty face, the signed-in and signed-out list with its footer and sign-in header, thumbnails,
 * editing and deleting, opening rows, renaming, pull to reload and the loading HUD. The fixture
 * installs a list host, makes the controller and records every playlist-count notification in
 * badges. Each test seeds the playlist file and reloads the store before opening the screen, so
 * the screen reads the seeded list. Store states are reached through sign-in, held or failing
 * service replies, and the time the test environment fast-forwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/playlists/PlaylistDetailViewController.h"
#include "Classes/playlists/PlaylistViewController.h"
#include "Classes/playliststore/ZMPlaylistManager.h"
#include "Classes/shell/PlaylistCell.h"
#include "Classes/shell/QXAlertCenter.h"
#include "Classes/shell/QXAlertView.h"
#include "Classes/signin/ZarnLoginFormViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Find.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "tests/playlists/PlaylistScreensSupport.h"
#include "tests/playlists/PlaylistTestSupport.h"
#include "tests/support/EntityRows.h"
#include "tests/support/OnScreen.h"
#include "tests/support/ScreenTest.h"

namespace zarn::test {
namespace {

constexpr const char* kFanList = "user_playlists_1001";

// Gives playlists "pl-1" … with titles "Mix 1" … and one ISRC each, e.g. USV111300001 for the
// first.
ns::Value records(int count) {
  ns::Value list = ns::Value::array();
  for (int i = 1; i <= count; ++i) {
    list.push_back(record("pl-" + std::to_string(i), "Mix " + std::to_string(i), {"USV11130000" + std::to_string(i)}));
  }
  return list;
}

class PlaylistsScreenTest : public ScreenTest {
protected:
  std::shared_ptr<ListScreenHost> host = ListScreenHost::install();
  std::shared_ptr<PlaylistViewController> screen = PlaylistViewController::create();
  std::shared_ptr<ui::NavigationController> nav;
  std::vector<std::int64_t> badges;
  // Each notification's userInfo is the playlist count, so badges.back() is the latest count the
  // badge was sent.
  ns::ObserverToken badgeObserver = ns::NotificationCenter::defaultCenter().addObserver(
      kPlaylistCountHasChangedNotification,
      [this](const ns::Notification& n) { badges.push_back(n.userInfo.get<std::int64_t>()); });

  static ZMPlaylistManager& store() { return ZMPlaylistManager::defaultManager(); }

  // The signed-out list, or the fan's list with the fan signed in.
  void seed(ns::Value list, bool signedIn = false) {
    // Signing in first makes the fan's key the list the store reads.
    if (signedIn) holdFanSession();
    writePlaylistFile({{signedIn ? kFanList : "local_playlists", std::move(list)}});
    // The store rereads the file written just above.
    store().reload();
  }
  void open() { nav = showInNavigation(screen); }

  // The footer is either a label itself or a view whose first subview is a label; anything else
  // reads "(none)".
  std::string footerText() const {
    auto footer = screen->tableView()->tableFooterView();
    if (!footer) return "(none)";
    if (auto label = std::dynamic_pointer_cast<ui::Label>(footer)) return label->text();
    auto label = footer->subviews().empty() ? nullptr : std::dynamic_pointer_cast<ui::Label>(footer->subviews()[0]);
    return label ? label->text() : "(none)";
  }
  // The HUD counts as up only while its alert view is in a view hierarchy.
  static bool hudUp() {
    const auto box = QXAlertCenter::defaultCenter().alertView();
    return box && box->superview();
  }
};

TEST_F(PlaylistsScreenTest, EachStoreStateShowsItsFace) {
  struct Case {
    const char* name;
    int playlists;
    bool signedIn;
    bool emptyFace;
    bool signInHeader;
    bool pullToReload;
    std::string footer;
  };
  const std::vector<Case> cases = {
      {"no playlists", 0, false, true, false, false, ""},
      {"four, signed out", 4, false, false, true, false, ""},
      {"five, signed out", 5, false, false, true, false, "5 Playlists"},
      {"five, signed in", 5, true, false, false, true, "5 Playlists"},
  };
  // Four playlists show the sign-in header but no count in the footer; five show "5 Playlists";
  // only signed in is pull-to-reload on.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seed(records(c.playlists), c.signedIn);
    // A fresh controller for each case, since each seed changes the store's state.
    auto shown = PlaylistViewController::create();
    screen = shown;
    open();
    EXPECT_EQ(shown->emptyView() != nullptr, c.emptyFace);
    EXPECT_EQ(shown->tableView()->numberOfRowsInSection(0), c.playlists);
    // The Edit item is there exactly when the list is not empty.
    EXPECT_EQ(rightItem(*shown) != nullptr, !c.emptyFace);
    EXPECT_EQ(shown->tableView()->tableHeaderView() != nullptr, c.signInHeader);
    EXPECT_EQ(shown->enableRefresh(), c.pullToReload);
    if (!c.emptyFace) EXPECT_EQ(footerText(), c.footer);
    EXPECT_EQ(badges.back(), c.playlists);
    // Signs out so that the next case starts signed out.
    ZMSession::sharedInstance().logoutAndWipeUserData();
  }
}

TEST_F(PlaylistsScreenTest, SignedOutTheListSitsUnderTheSignInHeader) {
  seed(records(2));
  open();
  EXPECT_TRUE(logged("playlists_open"));
  EXPECT_TRUE(snapshot(screen->view(), "playlists-signed-out", WithoutFrames));
}

// The sign-in header is as wide as the table, its button centred in it, on the tablet too.
TEST_F(PlaylistsScreenTest, TheSignInHeadersButtonIsCentredOnTheTablet) {
  // Lays the screen out with a 768×1024 tablet profile.
  ui::useDeviceProfile(ui::DeviceProfile::named("pad-768x1024@2"));
  seed(records(2));
  open();
  const auto header = screen->tableView()->tableHeaderView();
  ASSERT_TRUE(header);
  const auto button = header->subviews().at(0);
  EXPECT_EQ(header->frame().width(), screen->tableView()->bounds().width());
  EXPECT_EQ(button->frame().midX(), header->bounds().midX());
}

TEST_F(PlaylistsScreenTest, TheSignInHeaderOpensTheLoginFormThatLeadsBackHere) {
  seed(records(2));
  open();
  const auto button = std::dynamic_pointer_cast<ui::Button>(screen->tableView()->tableHeaderView()->subviews().at(0));
  ASSERT_TRUE(button);
  ASSERT_TRUE(button->tap());
  settle();
  const auto form = std::dynamic_pointer_cast<ZarnLoginFormViewController>(nav->topViewController());
  ASSERT_TRUE(form);
  EXPECT_TRUE(form->isFromSetting());
  EXPECT_EQ(form->loginSuccessUIBehavior(), ZarnLoginFormViewController::kLoginSuccessNeverShowsPostLogin);
  // With the form pushed, the list screen has no right item.
  EXPECT_EQ(rightItem(*screen), nullptr);
}

TEST_F(PlaylistsScreenTest, APlaylistsPictureFillsItsThumbnailAndLeavesTheTitleItsRoom) {
  auto list = records(1);
  // A 200×100 picture, wider than the thumbnail.
  list[0]["image_url"] = "http://127.0.0.1/images/wide-200x100.jpg";
  seed(std::move(list));
  open();
  env.fastForwardBy(std::chrono::seconds(1));  // the picture's fade
  settle();

  const auto cell = std::dynamic_pointer_cast<zarn::PlaylistCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  expectPictureKeepsTheRowLayout(*cell);
  // The thumbnail keeps 122×70 whatever the picture's size.
  EXPECT_EQ(cell->imageView()->frame().size, (ui::Size{122, 70}));
}

TEST_F(PlaylistsScreenTest, DeletingTheLastPlaylistLeavesTheEmptyFaceWithoutAnEditButton) {
  MeasuredEvents measured;
  seed(records(1));
  open();
  // Taps the first touchable showing the text; false when none shows it or the tap fails.
  const auto tap = [](std::string_view text) {
    const auto found = ui::touchablesShowing(text);
    return !found.empty() && found[0].tap();
  };
  ASSERT_TRUE(tap("Edit"));
  EXPECT_TRUE(screen->isEditing());
  // The bar reads "Done" while editing; the row's delete control offers "Delete".
  EXPECT_FALSE(ui::touchablesShowing("Done").empty());
  EXPECT_TRUE(ui::touchablesShowing("Edit").empty());
  const auto cell = screen->tableView()->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(cell && cell->deleteControl());
  ASSERT_TRUE(cell->deleteControl()->tap());
  // Confirms the row's delete control.
  ASSERT_TRUE(tap("Delete"));
  settle();

  EXPECT_TRUE(idsIn(playlistFile(), "local_playlists").empty());
  ASSERT_TRUE(screen->emptyView());
  EXPECT_EQ(screen->emptyView()->superview(), screen->view());
  EXPECT_EQ(rightItem(*screen), nullptr);
  EXPECT_EQ(badges.back(), 0);
  // Exactly two events, in order: entering edit, then the delete.
  EXPECT_EQ(measured.sent(), (std::vector<std::string>{"playlist_page_events=edit", "playlist_page_events=delete"}));
}

TEST_F(PlaylistsScreenTest, ARowOpensItsPlaylistAndASocialPlaylistIsReportedAsOne) {
  // The first record's title is the only thing that differs: "Facebook Playlist" is reported as
  // social_playlist.
  seed({record("fb", "Facebook Playlist", {"USV111300001"}), record("own", "Road trip", {"USV111300002"})});
  open();
  MeasuredEvents measured;
  struct Case {
    int row;
    std::string id;
    std::string event;
  };
  for (const auto& c : std::vector<Case>{{0, "fb", "playlist_page_events=social_playlist"},
                                         {1, "own", "playlist_page_events=user_playlist"}}) {
    SCOPED_TRACE(c.id);
    // Forgets the previous row's events, so each case sees only its own.
    measured.forget();
    ASSERT_TRUE(screen->tableView()->tapRowAtIndexPath({0, c.row}));
    settle();
    auto detail = std::dynamic_pointer_cast<PlaylistDetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->playlist()->playlistId(), c.id);
    EXPECT_FALSE(detail->isZarnList());
    EXPECT_EQ(detail->screenNameForOpenEvent(), "user_playlist_details");
    EXPECT_TRUE(logged("user_playlist_details_open"));
    EXPECT_EQ(measured.sent(), std::vector<std::string>{c.event});
    // The row is deselected once the detail screen is shown.
    EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow());
    // Pops back so the next row is tapped on the list.
    nav->popViewControllerAnimated(false);
    settle();
  }
}

TEST_F(PlaylistsScreenTest, ARenameIsSavedThroughTheStoreAndLeavesTheShownPlaylistAsItWas) {
  seed({record("a", "Alpha"), record("b", "Beta")});
  open();
  // Holds the shown playlist object, to check that the rename does not change it in place.
  const auto shown = screen->playlists().at(1);
  // Enters editing; a row tapped while editing opens the rename form.
  ASSERT_TRUE(rightItem(*screen)->press());
  ASSERT_TRUE(screen->tableView()->tapRowAtIndexPath({0, 1}));
  env.fastForwardBy(std::chrono::seconds(1));  // the form comes up and its field takes the keyboard
  const auto form = screen->editController();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->playlist(), shown);
  EXPECT_EQ(form->title(), ns::localizedString("playlist_edit_title"));
  ASSERT_TRUE(form->titleField()->clear());
  ASSERT_TRUE(form->titleField()->typeText("Beta, renamed"));

  ASSERT_TRUE(form->navigationItem()->rightBarButtonItem()->press());
  settle();
  EXPECT_EQ(screen->presentedViewController(), nullptr);
  // The shown object keeps its old title; the file and the screen's reloaded list carry the new
  // one.
  EXPECT_EQ(shown->title(), "Beta");
  EXPECT_EQ(playlistFile()["local_playlists"][1]["title"], "Beta, renamed");
  EXPECT_EQ(screen->playlists().at(1)->title(), "Beta, renamed");
}

TEST_F(PlaylistsScreenTest, CancellingTheRenameChangesNothing) {
  seed(ns::Value::array({record("a", "Alpha")}));
  open();
  const ns::Value before = playlistFile();
  screen->editItem(screen->playlists().at(0));
  env.fastForwardBy(std::chrono::seconds(1));
  ASSERT_TRUE(screen->editController()->titleField()->typeText("Other"));
  // The left bar item cancels the form.
  ASSERT_TRUE(screen->editController()->navigationItem()->leftBarButtonItem()->press());
  settle();
  EXPECT_EQ(screen->presentedViewController(), nullptr);
  EXPECT_EQ(screen->editController(), nullptr);
  EXPECT_EQ(playlistFile(), before);
}

TEST_F(PlaylistsScreenTest, APullSynchronisesAndItsHeaderClosesTwoSecondsLater) {
  seed(records(1), true);
  open();
  auto table = screen->tableView();
  table->setAlwaysBounceVertical(true);
  ASSERT_TRUE(table->beginDragging());
  // Dragged 80 points past the top, far enough to start a reload on release.
  table->dragTo({0, -80});
  table->endDragging(false);
  ASSERT_TRUE(env.runUntil([&] { return !store().isBackgroundSyncRunning(); }));
  settle();
  // One list request, so the pull started exactly one run.
  EXPECT_EQ(service.requestsTo("/v1/userplaylists.json").size(), 1u);
  EXPECT_TRUE(logged("pullToreload"));
  const auto header = screen->pullToReloadHeaderView();
  ASSERT_TRUE(header);
  EXPECT_EQ(header->status(), UIPullToReloadHeaderView::kStatusLoading);

  // At 1.9 s the header still shows loading; by 2.1 s it has closed.
  env.fastForwardBy(std::chrono::milliseconds(1900));
  EXPECT_EQ(header->status(), UIPullToReloadHeaderView::kStatusLoading);
  env.fastForwardBy(std::chrono::milliseconds(200));
  EXPECT_NE(header->status(), UIPullToReloadHeaderView::kStatusLoading);
  EXPECT_TRUE(header->lastUpdatedDate());
}

TEST_F(PlaylistsScreenTest, TheLoadingHudShowsWhileTheStoreLoadsAndClosesWhenTheSyncThreadSaysItEnded) {
  seed(records(1), true);
  // Holds every list request matching the pattern, so the store stays in kLoading.
  transport->hold("GET", "/v1/userplaylists.json*");
  store().syncAllPlaylists();
  ASSERT_TRUE(env.runUntil([&] { return store().loadingState() == ZMPlaylistManager::kLoading; }));

  // On screen without waiting for the workers: one of them waits for the held reply.
  nav = ui::NavigationController::create(screen);
  const auto window = showControllerOnScreen(nav);
  EXPECT_TRUE(hudUp());
  ASSERT_FALSE(QXAlertCenter::defaultCenter().alerts().empty());
  EXPECT_EQ(QXAlertCenter::defaultCenter().alerts().front().message, ns::localizedString("Loading playlists..."));

  // A failed list ends the synchronisation with no reload: only the state's change, posted on the
  // synchronisation's thread, can close the HUD.
  service.inject("GET", "/v1/userplaylists.json", service::Fault::status(500));
  // The held request now gets the injected 500.
  transport->release();
  ASSERT_TRUE(env.runUntil([&] { return !store().isBackgroundSyncRunning(); }));
  EXPECT_EQ(store().loadingState(), ZMPlaylistManager::kLoadingFailed);
  settle();
  // The box waits out its reading time, then shrinks away.
  env.fastForwardBy(std::chrono::seconds(2));
  EXPECT_FALSE(hudUp());
}

// Signed out, a run leaves the state at kLoading, yet the screen shows no HUD for it.
TEST_F(PlaylistsScreenTest, SignedOutAStoreStillLoadingShowsNoHud) {
  seed(records(1));
  store().syncAllPlaylists();  // signed out, the state stays loading
  ASSERT_TRUE(env.runUntil([&] { return !store().isBackgroundSyncRunning(); }));
  ASSERT_EQ(store().loadingState(), ZMPlaylistManager::kLoading);
  open();
  EXPECT_FALSE(hudUp());
}

}  // namespace
}  // namespace zarn::test
