// A friend's public playlists: the list, the save of a copy under a proposed title, sharing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Classes/model/Video.h"
#include "Classes/playlists/FriendPlaylistViewController.h"
#include "Classes/playlists/PlaylistDetailViewController.h"
#include "Classes/playliststore/ZMPlaylist.h"
#include "Classes/playliststore/ZMPlaylistManager.h"
#include "Classes/session/FacebookFriend.h"
#include "Classes/shell/AlertPrompt.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "tests/playlists/PlaylistScreensSupport.h"
#include "tests/playlists/PlaylistTestSupport.h"
#include "tests/support/NavigatorDouble.h"
#include "tests/support/ScreenTest.h"

namespace zarn::test {
namespace {

using namespace std::chrono_literals;

// These are the paths the fake service records requests under: the playlist list of the friend
// whose service id is 2001, and the videos of that friend's first playlist.
constexpr char kAnnasList[] = "/v1/userplaylists/2001/list.json";
constexpr char kSummerSongs[] = "/v1/userplaylist/fp-2001-1.json";

// Both the name and the service id may be absent. The cases below use a missing name for the
// proposed title and a missing service id to check that no request is sent.
std::shared_ptr<FacebookFriend> friendNamed(std::optional<std::string> name, std::optional<std::string> zarnId) {
  auto person = FacebookFriend::initWithId("100000000000201", std::move(name));
  person->setZarnId(std::move(zarnId));
  return person;
}

// host and navigator are member initialisers, so both are installed before the constructor body
// signs in. The service, env, settle and snapshot helpers come from ScreenTest.
class FriendPlaylistScreenTest : public ScreenTest {
protected:
  std::shared_ptr<ListScreenHost> host = ListScreenHost::install();
  std::shared_ptr<NavigatorDouble> navigator = NavigatorDouble::install();
  std::shared_ptr<FriendPlaylistViewController> screen;
  std::shared_ptr<ui::NavigationController> nav;

  // The session is held before any screen opens, so the list request carries its session token.
  FriendPlaylistScreenTest() { holdFanSession(); }

  // Each call replaces screen and nav, so a loop gets a fresh controller per case. settle lets the
  // list reply arrive before anything is checked.
  void open(std::shared_ptr<FacebookFriend> person) {
    screen = FriendPlaylistViewController::initWithFriend(std::move(person));
    nav = showInNavigation(screen);
    settle();
  }
  // This is null whenever the empty-list text is not on screen.
  std::shared_ptr<ui::View> noListLabel() const {
    return screen->view()->viewWithTag(FriendPlaylistViewController::kNoListLabelTag);
  }
  // A person taps the save button of `row`, then the sheet's button `index`.
  void saveOrShare(int row, int index) {
    const auto cell = screen->tableView()->cellForRowAtIndexPath({0, row});
    ASSERT_TRUE(cell);
    // Every row has its own "Save Playlist" button with the same title, so only the one inside
    // this row's cell is kept.
    const auto buttons = ui::touchablesShowing("Save Playlist");
    const auto inRow = std::find_if(buttons.begin(), buttons.end(),
                                    [&](const ui::Touchable& t) { return t.control->isDescendantOfView(cell.get()); });
    ASSERT_NE(inRow, buttons.end());
    ASSERT_TRUE(inRow->tap());
    // Exactly one sheet must be up, so a sheet left over from an earlier step fails here instead
    // of having the wrong button pressed.
    const auto sheets = ui::ActionSheet::visibleActionSheets();
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_TRUE(sheets.back()->pressButtonAtIndex(index));
  }
  // This returns null both when no alert is visible and when the top alert is not an AlertPrompt.
  static std::shared_ptr<AlertPrompt> promptUp() {
    const auto alerts = ui::AlertView::visibleAlerts();
    return alerts.empty() ? nullptr : std::dynamic_pointer_cast<AlertPrompt>(alerts.back());
  }
  // Only direct subviews are searched. The result turns null once the message label has been
  // removed from the view.
  static std::shared_ptr<ui::Label> successMessage(ui::View& view) {
    for (const auto& subview : view.subviews()) {
      auto label = std::dynamic_pointer_cast<ui::Label>(subview);
      if (label && label->text() == ns::localizedString("alert_title_playlist_added")) return label;
    }
    return nullptr;
  }
};

TEST_F(FriendPlaylistScreenTest, TheFriendsPlaylistsAreListedSkippingWhatIsNoPlaylist) {
  open(friendNamed("Anna Maria Lind", "2001"));
  // Opening the screen sends exactly one list request.
  ASSERT_EQ(service.requestsTo(kAnnasList).size(), 1u);
  EXPECT_EQ(service.requestsTo(kAnnasList)[0].header("X-ZARN-Session-Token"), "st-1001-9f2c");
  EXPECT_EQ(screen->title(), "Anna Maria Lind");
  ASSERT_TRUE(screen->playlists());
  // Two playlists are kept from the fixture reply.
  ASSERT_EQ(screen->playlists()->size(), 2u);
  EXPECT_EQ(screen->playlists()->at(0)->playlistType(), Playlist::kTypeShared);
  EXPECT_FALSE(noListLabel());
  EXPECT_TRUE(snapshot(screen->view(), "friend-playlists", Snapshot::WithoutFrames));
  // Each title label is pinned to x 142 with width 158, so it ends at 300 inside the row.
  for (int row = 0; row < 2; ++row) {
    const auto cell = screen->tableView()->cellForRowAtIndexPath({0, row});
    ASSERT_TRUE(cell);
    const auto title = cell->contentView()->viewWithTag(FriendPlaylistViewController::kTitleLabelTag);
    EXPECT_EQ(title->frame(), ui::Rect(142, 0, 158, 25)) << "the title stays inside its row, row " << row;
  }

  // A row opens the playlist's videos, read-only.
  screen->tableView()->tapRowAtIndexPath({0, 1});
  settle();
  // Row 1 pushes a detail screen for the second playlist. Editing is off, and the open-event name
  // marks it as a friend's playlist.
  const auto detail = std::dynamic_pointer_cast<PlaylistDetailViewController>(nav->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->playlist()->playlistId(), "fp-2001-2");
  EXPECT_TRUE(detail->isEditingDisabled());
  EXPECT_EQ(detail->screenNameForOpenEvent(), "friend_playlist_details");
}

TEST_F(FriendPlaylistScreenTest, AnEmptyListShowsItsTextOnceAndAFriendWithoutAnIdAsksNothing) {
  struct Case {
    const char* name;
    std::optional<std::string> zarnId;
    // A null fixture keeps the service's standard reply.
    const char* fixture;  // replaces the list's reply
    bool textShown;
  };
  const std::vector<Case> cases = {
      {"no playlists", "2002", nullptr, true},
      {"no result", "2001", "v1/userplaylists/list/no-result.json", true},
      {"no service user id", std::nullopt, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Requests are cleared per case, so the empty-request check in the no-id case covers only that
    // case. A replaced fixture stays for later cases; the last case sends no request, so that is
    // harmless.
    service.clearRequests();
    if (c.fixture) service.replaceFixture("GET", "/v1/userplaylists/:id/list.json", c.fixture);
    open(friendNamed("Bo Berg", c.zarnId));
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(bool(noListLabel()), c.textShown);
    // Without a service id the screen sends no request at all.
    if (!c.zarnId) EXPECT_TRUE(service.requests().empty());
    // A second fetch with the same answer adds no second text.
    if (c.textShown) {
      // The fetch is run a second time with the same reply. The labels carrying the tag are
      // counted, to show that the text is not stacked.
      screen->getPlaylists();
      settle();
      int texts = 0;
      for (const auto& view : screen->view()->subviews())
        texts += view->tag() == FriendPlaylistViewController::kNoListLabelTag;
      EXPECT_EQ(texts, 1);
    }
  }
}

// The proposed title takes the first word of the friend's name, adds "'s " and then the playlist
// title. A two-word name keeps only its first word, and a missing name leaves just "'s " in front.
TEST_F(FriendPlaylistScreenTest, TheProposedTitleIsTheFriendsFirstWordAndThePlaylistTitle) {
  struct Case {
    std::optional<std::string> name;
    const char* title;
    const char* proposed;
  };
  for (const auto& c : std::vector<Case>{{"Anna Maria", "Summer Songs", "Anna's Summer Songs"},
                                         {"Cher", "Late Night", "Cher's Late Night"},
                                         {std::nullopt, "Late Night", "'s Late Night"}}) {
    EXPECT_EQ(FriendPlaylistViewController::proposedTitle(c.name, c.title), c.proposed);
  }
}

TEST_F(FriendPlaylistScreenTest, SavingStoresANewPlaylistWithTheFriendsVideosAndShowsTheMessageForTwoToThreeSeconds) {
  open(friendNamed("Anna Maria Lind", "2001"));
  // Row 0 is the playlist behind kSummerSongs, and its title is the one proposed.
  saveOrShare(0, FriendPlaylistViewController::kSaveButtonIndex);
  const auto prompt = promptUp();
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->enteredText(), "Anna's Summer Songs");
  ASSERT_TRUE(prompt->pressButtonWithTitle(ns::localizedString("alert_button_ok")));
  settle();

  // Pressing OK fetches that playlist's videos exactly once before storing.
  ASSERT_EQ(service.requestsTo(kSummerSongs).size(), 1u);
  const auto stored = ZMPlaylistManager::defaultManager().mPlaylists();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->title(), "Anna's Summer Songs");
  // The stored copy gets its own id, not the friend's playlist id.
  EXPECT_NE(stored[0]->playlistId(), "fp-2001-1");
  // The ISRCs keep the order of the fetched reply.
  EXPECT_EQ(isrcsOf(*stored[0]), (std::vector<std::string>{"USSS10000003", "USSS10000001", "USSS10000002"}));

  const auto message = successMessage(*screen->view());
  ASSERT_TRUE(message);
  // The message must still be above half alpha at 2 s and gone just after 3 s. The extra 10 ms
  // keeps the check off the exact boundary.
  env.fastForwardBy(2s);
  EXPECT_GT(message->presentation().alpha, 0.5) << "still on show after 2.0 s";
  env.fastForwardBy(1s + 10ms);
  settle();
  EXPECT_FALSE(successMessage(*screen->view())) << "gone by 3.0 s";
}

TEST_F(FriendPlaylistScreenTest, AFailedFetchOfTheVideosSavesNothingAndSaysWhy) {
  open(friendNamed("Anna Maria Lind", "2001"));
  // Every single-playlist fetch now answers 500.
  service.inject("GET", "/v1/userplaylist/:id.json", service::Fault::status(500, R"({"success":false})"));
  saveOrShare(1, FriendPlaylistViewController::kSaveButtonIndex);
  ASSERT_TRUE(promptUp());
  // A title with a trailing space is typed to show that it is not trimmed.
  promptUp()->textField()->setText("Kept as typed ");
  ASSERT_TRUE(promptUp()->pressButtonWithTitle(ns::localizedString("alert_button_ok")));
  settle();
  EXPECT_TRUE(ZMPlaylistManager::defaultManager().mPlaylists().empty());
  EXPECT_FALSE(successMessage(*screen->view()));
  const auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_FALSE(alerts.empty());
  EXPECT_EQ(alerts.back()->title(), ns::localizedString("alert_title_request_failed"));
  // The tag lets the controller tell its request-failed alert apart from others.
  EXPECT_EQ(alerts.back()->tag(), FriendPlaylistViewController::kRequestFailedAlertTag);
  // The title was taken as typed all the same.
  EXPECT_EQ(screen->selectedPlaylist()->title(), "Kept as typed ");
}

TEST_F(FriendPlaylistScreenTest, APlaylistWithoutAnIdIsNeitherFetchedNorSaved) {
  // The list reply holds one entry with a title and a video count but no id.
  service.replaceRoute("GET", "/v1/userplaylists/:id/list.json", [](const service::Request&) {
    return service::Reply::json(
        {{"success", true}, {"result", ns::Value::array({ns::Value{{"title", "No Id"}, {"videocount", 2}}})}});
  });
  open(friendNamed("Anna Maria Lind", "2001"));
  ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
  saveOrShare(0, FriendPlaylistViewController::kSaveButtonIndex);
  ASSERT_TRUE(promptUp());
  ASSERT_TRUE(promptUp()->pressButtonWithTitle(ns::localizedString("alert_button_ok")));
  settle();
  // The trailing slash keeps the list path "/v1/userplaylists/" from matching, so only
  // single-playlist fetches are caught.
  for (const auto& request : service.requests()) EXPECT_FALSE(request.path.starts_with("/v1/userplaylist/"));
  EXPECT_TRUE(ZMPlaylistManager::defaultManager().mPlaylists().empty());
  EXPECT_FALSE(successMessage(*screen->view()));
  EXPECT_FALSE(ui::AlertView::visibleAlerts().empty()) << "the person learns it could not be saved";
}

TEST_F(FriendPlaylistScreenTest, CancellingThePromptOrTheSheetFetchesNothing) {
  open(friendNamed("Anna Maria Lind", "2001"));
  saveOrShare(0, FriendPlaylistViewController::kSaveButtonIndex);
  ASSERT_TRUE(promptUp()->pressButtonWithTitle(ns::localizedString("Shared_CancelButton")));
  // Index 2 is the sheet's cancel button.
  saveOrShare(1, 2);  // the sheet's cancel button
  settle();
  EXPECT_TRUE(service.requestsTo(kSummerSongs).empty());
  // The selection still moved to row 1's playlist, so the save button selects its playlist before
  // the sheet is answered.
  EXPECT_EQ(screen->selectedPlaylist()->playlistId(), "fp-2001-2");
  EXPECT_TRUE(ZMPlaylistManager::defaultManager().mPlaylists().empty());
}

TEST_F(FriendPlaylistScreenTest, TheSearchButtonOpensTheSearchScreen) {
  open(friendNamed("Anna Maria Lind", "2001"));
  ASSERT_TRUE(rightItem(*screen));
  // The right bar item is a custom view whose first subview is the button. The navigator double
  // records each call by name.
  const auto button = std::dynamic_pointer_cast<ui::Button>(rightItem(*screen)->customView()->subviews().at(0));
  ASSERT_TRUE(button && button->tap());
  EXPECT_EQ(navigator->calls, (std::vector<std::string>{"showSearch"}));
}

}  // namespace
}  // namespace zarn::test
