/*
 * Drives the playlist detail screen inside a navigation controller, against the local service, the
 * playlist store's file, and navigator and host test objects. The fixture shows a plain root
 * screen. push() places the detail screen above it and settles, so each test reads the screen
 * after its replies have arrived. Tests that push several times pop back between cases, so each
 * case starts from the root.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/api/ZarnRequest.h"
#include "Classes/model/Video.h"
#include "Classes/playlists/PlaylistDetailViewController.h"
#include "Classes/playliststore/ZMPlaylistManager.h"
#include "Classes/shell/VideoCell.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "tests/playlists/PlaylistScreensSupport.h"
#include "tests/playlists/PlaylistTestSupport.h"
#include "tests/support/EntityRows.h"
#include "tests/support/NavigatorDouble.h"
#include "tests/support/ScreenTest.h"

namespace zarn::test {
namespace {

using namespace std::chrono_literals;

// Reads one signed-out playlist's ISRCs straight from the file, in stored order, so a test sees
// what was saved rather than the screen's copy. An id missing from local_playlists yields the
// single entry "(not stored)", so a deletion can be checked with the same vector comparison.
std::vector<std::string> storedIsrcs(const std::string& id) {
  const ns::Value file = playlistFile();
  for (const auto& entry : file["local_playlists"]) {
    if (entry.value("id", "") != id) continue;
    std::vector<std::string> isrcs;
    for (const auto& video : entry["videos"]) isrcs.push_back(video.value("isrc", ""));
    return isrcs;
  }
  return {"(not stored)"};
}

class PlaylistDetailScreenTest : public ScreenTest {
protected:
  // Members initialise in declaration order, so these objects exist before the constructor body
  // builds the navigation controller around below.
  std::shared_ptr<ListScreenHost> host = ListScreenHost::install();
  std::shared_ptr<NavigatorDouble> navigator = NavigatorDouble::install();
  std::shared_ptr<ui::ViewController> below = std::make_shared<ui::ViewController>();
  std::shared_ptr<ui::NavigationController> nav;
  std::shared_ptr<PlaylistDetailViewController> screen;

  PlaylistDetailScreenTest() { nav = showInNavigation(below); }

  static ZMPlaylistManager& store() { return ZMPlaylistManager::defaultManager(); }

  // A person's tap on what shows `text`, front-most first.
  static void tap(std::string_view text) {
    // ASSERT inside this void helper returns only from the helper, so the test goes on after the
    // failure is reported. found[0] is the front-most match.
    const auto found = ui::touchablesShowing(text);
    ASSERT_FALSE(found.empty()) << "nothing on screen shows " << text;
    ASSERT_TRUE(found[0].tap()) << text;
  }
  // While editing: the row's delete control, then the "Delete" it offers.
  void deleteRow(int row) {
    // Rows are in section 0 and renumber after each delete, so calling deleteRow(0) twice removes
    // the first two videos.
    const auto cell = screen->tableView()->cellForRowAtIndexPath({0, row});
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->deleteControl());
    ASSERT_TRUE(cell->deleteControl()->tap());
    tap("Delete");
  }

  // Pushes the screen as its openers do; its replies have arrived.
  std::shared_ptr<PlaylistDetailViewController> push(std::shared_ptr<Playlist> playlist, bool isZarnList,
                                                     bool readOnly = false) {
    screen = PlaylistDetailViewController::create(std::move(playlist), isZarnList);
    // Read-only is set before the push, so the screen first appears already without editing.
    if (readOnly) screen->disableEditing();
    nav->pushViewController(screen, false);
    settle();
    return screen;
  }
  // A catalogue playlist as the home screen has it: its id and title, no videos yet.
  static std::shared_ptr<Playlist> programmed(const std::string& id) {
    auto playlist = std::make_shared<Playlist>();
    playlist->setPlaylistId(id);
    playlist->setTitle("Programmed " + id);
    return playlist;
  }
  // The signed-out list holding one playlist of these videos, and the store's record of it.
  static std::shared_ptr<ZMPlaylist> stored(const std::string& id, std::vector<std::string> isrcs) {
    // Replaces the whole file with this one playlist, so after reload() the store's first playlist
    // is its record.
    writePlaylistFile({{"local_playlists", ns::Value::array({record(id, "Mine", std::move(isrcs))})}});
    store().reload();
    return store().mPlaylists().at(0);
  }

  std::string footerText() const {
    auto footer = screen->tableView()->tableFooterView();
    // Yields "(none)" when there is no footer, when the footer has no subviews, or when its first
    // subview is not a label.
    auto label =
        footer && !footer->subviews().empty() ? std::dynamic_pointer_cast<ui::Label>(footer->subviews()[0]) : nullptr;
    return label ? label->text() : "(none)";
  }
  std::shared_ptr<ui::BarButtonItem> editButton() const { return rightItem(*screen); }
};

TEST_F(PlaylistDetailScreenTest, ACatalogueListIsFetchedUnderTheVersionItsIdReadsAsAndStaysOneSegment) {
  struct Case {
    std::string id;
    std::string target;
    std::vector<std::string> isrcs;
    std::string footer;
  };
  // The id decides the API version: the all-digit id is fetched under v1 and the others under v2.
  // The third id's reserved characters are percent-encoded so that it stays one path segment.
  const std::vector<Case> cases = {
      {"12345", "/v1/playlist/12345.json?extended=true", {"USV111300001", "USV111300002", "USV111300020"}, "3 Videos"},
      // An entry that is no video record is skipped.
      {"ab-12", "/v2/playlist/ab-12.json?extended=true", {"USV111300002", "USV111300001"}, "2 Videos"},
      // The service knows no such playlist: nothing else is asked for on the way.
      {"a/b?c#d", "/v2/playlist/a%2Fb%3Fc%23d.json?extended=true", {}, "No Video"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Clearing first means fetched holds only this case's playlist requests, and exactly one is
    // expected.
    service.clearRequests();
    push(programmed(c.id), true);
    std::vector<std::string> fetched;
    for (const auto& request : service.requests()) {
      if (request.target.find("/playlist/") != std::string::npos) fetched.push_back(request.target);
    }
    EXPECT_EQ(fetched, std::vector<std::string>{c.target});
    EXPECT_EQ(isrcsOf(*screen->playlist()), c.isrcs);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), static_cast<int>(c.isrcs.size()));
    EXPECT_EQ(footerText(), c.footer);
    // An empty list shows "No Video" in the footer but "0 Videos" in the header.
    EXPECT_EQ(screen->descriptionLabel()->text(), c.footer == "No Video" ? "0 Videos" : c.footer);
    EXPECT_EQ(editButton(), nullptr);
    EXPECT_FALSE(ui::Application::sharedApplication().isNetworkActivityIndicatorVisible());
    // Dismissing any alert and popping the screen lets the next case start from the root with
    // nothing showing.
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
    nav->popViewControllerAnimated(false);
    settle();
  }
}

TEST_F(PlaylistDetailScreenTest, AProgrammedListShowsItsHeaderAndVideos) {
  push(programmed("12345"), true);
  EXPECT_TRUE(snapshot(screen->view(), "programmed-list", WithoutFrames));
}

TEST_F(PlaylistDetailScreenTest, AFailedFetchShowsTheRequestFailedAlertOverAnEmptyList) {
  // The alert's message is whatever ZarnRequest gives for code 200, or empty when it gives none.
  push(programmed("withdrawn"), true);
  const auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->tag(), PlaylistDetailViewController::kRequestFailedAlertTag);
  EXPECT_EQ(alerts[0]->title(), ns::localizedString("alert_title_request_failed"));
  EXPECT_EQ(alerts[0]->message(), ZarnRequest::errorMessageForCode(200).value_or(""));
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
  EXPECT_EQ(footerText(), ns::localizedString("No Video"));
  // After the failure the loading view is gone and Play stays enabled. Pressing OK closes the
  // alert so it does not outlive the test.
  EXPECT_EQ(screen->loadingView()->superview(), nullptr);
  EXPECT_TRUE(screen->playButton()->isEnabled());
  EXPECT_TRUE(alerts[0]->pressButtonWithTitle(ns::localizedString("alert_button_ok")));
}

TEST_F(PlaylistDetailScreenTest, ARowPlaysFromItsVideoOnlyOnlineAndThePlayButtonAsksHowToPlay) {
  push(programmed("12345"), true);
  // With the host unreachable, a row tap makes no navigator call and raises the no-connection
  // alert instead.
  host->reachable = false;
  ASSERT_TRUE(screen->tableView()->tapRowAtIndexPath({0, 1}));
  settle();
  EXPECT_TRUE(navigator->calls.empty());
  const auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), ns::localizedString("alert_no_connection_title"));
  alerts[0]->dismissWithClickedButtonIndex(0, false);
  settle();

  host->reachable = true;
  ASSERT_TRUE(screen->tableView()->tapRowAtIndexPath({0, 1}));
  // Online, the row tap plays from index 1, and Play All asks for the playback mode picker. The
  // playback carries the very playlist object the screen holds.
  ASSERT_TRUE(ui::tapShowing("Play All"));
  EXPECT_EQ(navigator->calls,
            (std::vector<std::string>{"play playlist 12345 from 1", "showPlaylistPlaybackModePicker 12345"}));
  EXPECT_EQ(navigator->playbacks.at(0).playlist, screen->playlist());
}

TEST_F(PlaylistDetailScreenTest, AVideosPictureFillsItsThumbnailAndLeavesTheTitleItsRoom) {
  auto mine = record("pl-1", "Mine", {"USV111300001"});
  // A wide picture checks that the thumbnail is filled without crowding the title. One second of
  // virtual time lets the fade finish first.
  mine["videos"][0]["image_url"] = "http://127.0.0.1/images/wide-200x100.jpg";
  writePlaylistFile({{"local_playlists", ns::Value::array({mine})}});
  store().reload();
  push(store().mPlaylists().at(0), false);
  env.fastForwardBy(1s);  // the picture's fade
  settle();

  const auto cell = std::dynamic_pointer_cast<zarn::VideoCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  expectPictureKeepsTheRowLayout(*cell);
}

TEST_F(PlaylistDetailScreenTest, TheHeaderCountsOneVideoAsOne) {
  // Each case pushes a freshly stored list and pops back, so one video reads "1 Video" and two
  // read "2 Videos" on a new screen.
  for (const auto& [isrcs, count] :
       std::vector<std::pair<std::vector<std::string>, std::string>>{{{"A1"}, "1 Video"}, {{"A1", "A2"}, "2 Videos"}}) {
    push(stored("p1", isrcs), false);
    EXPECT_EQ(screen->descriptionLabel()->text(), count);
    nav->popToRootViewControllerAnimated(false);
    settle();
  }
}

TEST_F(PlaylistDetailScreenTest, AUserListIsACopyOfTheStoresRecordTakenAgainOnEveryUpdate) {
  const auto record = stored("p1", {"A1", "A2"});
  push(record, false);
  // The screen keeps its own copy, not the store's record.
  EXPECT_NE(screen->playlist(), record);
  EXPECT_EQ(isrcsOf(*screen->playlist()), (std::vector<std::string>{"A1", "A2"}));
  ASSERT_TRUE(editButton());
  EXPECT_TRUE(editButton()->isEnabled());

  auto edited = ZMPlaylist::copyOf(*record);
  edited->addVideo(video("A3"));
  // The update is copied into the screen again, so it shows three rows while the record handed to
  // push() still holds two.
  store().updatePlaylist(edited, {}, {});
  settle();
  EXPECT_EQ(isrcsOf(*screen->playlist()), (std::vector<std::string>{"A1", "A2", "A3"}));
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 3);
  EXPECT_EQ(isrcsOf(*record), (std::vector<std::string>{"A1", "A2"}));
}

TEST_F(PlaylistDetailScreenTest, AListHoldingFewerVideosThanItsCountKeepsItsEditButtonOff) {
  writePlaylistFile({{"local_playlists", ns::Value::array({record("p1", "Partly fetched", {"A1", "A2"})})}});
  auto partial = playlistFile()["local_playlists"][0];
  // The record claims 5 videos but holds 2. The header shows the claimed count while the edit
  // button stays disabled.
  partial["videocount"] = 5;
  writePlaylistFile({{"local_playlists", ns::Value::array({partial})}});
  store().reload();
  push(store().mPlaylists().at(0), false);
  ASSERT_TRUE(editButton());
  EXPECT_FALSE(editButton()->isEnabled());
  EXPECT_EQ(screen->descriptionLabel()->text(), "5 Videos");
}

TEST_F(PlaylistDetailScreenTest, CancelAfterReorderingAndDeletingPutsBackTheOrderAndTheCount) {
  push(stored("p1", {"A1", "A2", "A3"}), false);
  tap("Edit");
  const auto table = screen->tableView();
  EXPECT_TRUE(table->isEditing());
  // Dragging row 0 to row 2 turns A1 A2 A3 into A2 A3 A1. Deleting row 0 then drops A2, leaving A3
  // A1 and "2 Videos".
  ASSERT_TRUE(table->dragRowWithReorderControl({0, 0}, {0, 2}));
  deleteRow(0);
  EXPECT_EQ(isrcsOf(*screen->playlist()), (std::vector<std::string>{"A3", "A1"}));
  EXPECT_EQ(screen->descriptionLabel()->text(), "2 Videos");

  tap("Cancel");
  // 400 ms of virtual time lets editing finish ending. Cancel restores the order, rows, footer,
  // header and Edit button, and the file was never written.
  env.fastForwardBy(400ms);
  EXPECT_FALSE(table->isEditing());
  EXPECT_EQ(isrcsOf(*screen->playlist()), (std::vector<std::string>{"A1", "A2", "A3"}));
  EXPECT_EQ(table->numberOfRowsInSection(0), 3);
  EXPECT_EQ(footerText(), "3 Videos");
  EXPECT_EQ(screen->descriptionLabel()->text(), "3 Videos");
  EXPECT_EQ(editButton(), screen->editButtonItem());
  EXPECT_EQ(storedIsrcs("p1"), (std::vector<std::string>{"A1", "A2", "A3"}));
}

TEST_F(PlaylistDetailScreenTest, SaveStoresTheEditedOrderAThirdOfASecondLaterAndEditCanBeTouchedAgain) {
  push(stored("p1", {"A1", "A2", "A3"}), false);
  tap("Edit");
  // Dragging row 2 to row 0 gives A3 A1 A2. The file still holds the old order at 300 ms and the
  // new one by 350 ms.
  ASSERT_TRUE(screen->tableView()->dragRowWithReorderControl({0, 2}, {0, 0}));
  tap("Save");
  env.fastForwardBy(300ms);
  EXPECT_EQ(storedIsrcs("p1"), (std::vector<std::string>{"A1", "A2", "A3"}));
  env.fastForwardBy(50ms);
  EXPECT_EQ(storedIsrcs("p1"), (std::vector<std::string>{"A3", "A1", "A2"}));
  settle();
  EXPECT_EQ(nav->topViewController(), screen);
  EXPECT_TRUE(editButton()->isEnabled());
  // The bar shows it enabled: a person can edit again.
  tap("Edit");
  EXPECT_TRUE(screen->tableView()->isEditing());
}

// A store update in edit mode (a video added from elsewhere, a sync's reply) never replaces the
// edit in progress: Save keeps the person's order and what was added meanwhile, Cancel shows the
// stored list.
TEST_F(PlaylistDetailScreenTest, AStoreUpdateInEditModeWaitsForSaveOrCancel) {
  struct Case {
    const char* name;
    bool save;
    const char* added;  // a video the list may already hold: Watch Later adds the one on air again
    std::vector<std::string> shown;
  };
  // Each case reorders to A3 A1 A2 before the store gains c.added, so every outcome holds four
  // videos. In the third case the duplicate A1 is kept at the end.
  for (const Case& c : std::vector<Case>{{"save", true, "A4", {"A3", "A1", "A2", "A4"}},
                                         {"cancel", false, "A4", {"A1", "A2", "A3", "A4"}},
                                         {"save, added again", true, "A1", {"A3", "A1", "A2", "A1"}}}) {
    SCOPED_TRACE(c.name);
    const auto record = stored("p1", {"A1", "A2", "A3"});
    push(record, false);
    ASSERT_TRUE(editButton()->press());
    ASSERT_TRUE(screen->tableView()->dragRowWithReorderControl({0, 2}, {0, 0}));

    auto added = ZMPlaylist::copyOf(*record);
    added->addVideo(video(c.added));
    store().updatePlaylist(added, {}, {});
    settle();
    EXPECT_EQ(isrcsOf(*screen->playlist()), (std::vector<std::string>{"A3", "A1", "A2"}));
    EXPECT_TRUE(screen->tableView()->isEditing());

    // While editing, Save is the right bar item and Cancel the left.
    const auto item =
        c.save ? screen->navigationItem()->rightBarButtonItem() : screen->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(item->press());
    env.fastForwardBy(400ms);
    settle();
    EXPECT_EQ(isrcsOf(*screen->playlist()), c.shown);
    EXPECT_EQ(storedIsrcs("p1"), c.shown);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 4);
    nav->popToRootViewControllerAnimated(false);
    settle();
  }
}

// Outside edit mode there is no Save: a video deleted by a swipe across its row is stored at once.
// A read-only list (a friend's) offers no deletion.
TEST_F(PlaylistDetailScreenTest, AVideoSwipedAwayOutsideEditModeIsStored) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "the user's own");
    push(stored("p1", {"A1", "A2", "A3"}), false, readOnly);
    const auto cell = screen->tableView()->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    // The swipe starts at 80% of the middle row's width, in window coordinates, and drags 200
    // points left. Delete is offered only for the user's own list.
    const auto middle = cell->convertPointToView({cell->bounds().width() * 0.8, cell->bounds().height() / 2}, nullptr);
    ASSERT_TRUE(drag(middle, {middle.x - 200, middle.y}));
    const auto offered = ui::touchablesShowing("Delete");
    ASSERT_EQ(offered.empty(), readOnly);
    if (!readOnly) ASSERT_TRUE(offered[0].tap());
    env.fastForwardBy(1s);
    settle();

    // Either way the screen ends outside edit mode. The own list loses A2 on screen and in the
    // file, while the read-only one keeps all three.
    const auto left = readOnly ? std::vector<std::string>{"A1", "A2", "A3"} : std::vector<std::string>{"A1", "A3"};
    EXPECT_FALSE(screen->isEditing());
    EXPECT_EQ(isrcsOf(*screen->playlist()), left);
    EXPECT_EQ(storedIsrcs("p1"), left);
    if (!readOnly) {
      EXPECT_EQ(footerText(), "2 Videos");
      ASSERT_TRUE(editButton());
      EXPECT_TRUE(editButton()->isEnabled());
    }
    nav->popToRootViewControllerAnimated(false);
    settle();
  }
}

TEST_F(PlaylistDetailScreenTest, DeletingEveryVideoRemovesThePlaylistAndGoesBack) {
  push(stored("p1", {"A1", "A2"}), false);
  tap("Edit");
  deleteRow(0);
  // Deleting the last row ends editing at once. After 350 ms the playlist is gone from the file,
  // and a second later the navigation is back at below.
  deleteRow(0);
  EXPECT_FALSE(screen->tableView()->isEditing());
  env.fastForwardBy(350ms);
  settle();
  EXPECT_EQ(storedIsrcs("p1"), std::vector<std::string>{"(not stored)"});
  env.fastForwardBy(1s);
  EXPECT_EQ(nav->topViewController(), below);
}

TEST_F(PlaylistDetailScreenTest, SignedInAFriendsPlaylistIsRefreshedWithoutBeingStoredAndTheUsersOwnThroughTheStore) {
  // Signed in, the user's lists live under user_playlists_1001. The replaced route answers any id
  // with a record titled after that id and holding S1 and S2.
  holdFanSession();
  writePlaylistFile({{"user_playlists_1001", ns::Value::array({record("sp-mine", "Mine", {"A1"})})}});
  store().reload();
  service.replaceRoute("GET", "/v1/userplaylist/:id.json", [](const service::Request& request) {
    const std::string id = request.params.at("id");
    return service::Reply::json({{"success", true}, {"result", record(id, "Served " + id, {"S1", "S2"})}});
  });
  const ns::Value before = playlistFile();

  // A friend's shared list, pushed read-only, is fetched once and shown as served, with no edit
  // button. The file's contents equal those read before.
  auto friends = Playlist::initFromDictionary(record("sp-friend", "Theirs", {"F1"}), Playlist::kTypeShared);
  push(friends, false, true);
  EXPECT_EQ(service.requestsTo("/v1/userplaylist/sp-friend.json").size(), 1u);
  EXPECT_EQ(isrcsOf(*screen->playlist()), (std::vector<std::string>{"S1", "S2"}));
  EXPECT_EQ(editButton(), nullptr);
  EXPECT_EQ(playlistFile(), before);
  nav->popViewControllerAnimated(false);
  settle();

  // The user's own list is fetched the same way, but its reply passes through the store, so the
  // file's record now holds the two served videos.
  push(store().mPlaylists().at(0), false);
  EXPECT_EQ(service.requestsTo("/v1/userplaylist/sp-mine.json").size(), 1u);
  EXPECT_EQ(isrcsOf(*screen->playlist()), (std::vector<std::string>{"S1", "S2"}));
  EXPECT_EQ(playlistFile()["user_playlists_1001"][0]["videos"].size(), 2u);
}

}  // namespace
}  // namespace zarn::test
