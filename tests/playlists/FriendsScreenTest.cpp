// The friends screen: the friends reply as a table, search, the Facebook sign-in roads, logout.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/playlists/FriendPlaylistViewController.h"
#include "Classes/playlists/FriendsViewController.h"
#include "Classes/session/FacebookFriend.h"
#include "Classes/session/ZMFacebookConnection.h"
#include "Classes/session/ZMSession.h"
#include "Classes/sharing/ShareParameters.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/vendor/facebook/LegacyFacade.h"
#include "platform/vendor/facebook/Session.h"
#include "tests/playlists/PlaylistScreensSupport.h"
#include "tests/playlists/PlaylistTestSupport.h"
#include "tests/support/NavigatorDouble.h"
#include "tests/support/ScreenTest.h"

namespace zarn::test {
namespace {

using namespace std::chrono_literals;

// These are the friends request and the Facebook token exchange that some sign-in cases replace.
constexpr char kFriends[] = "/v1/user/getfacebookfriends.json";
constexpr char kExchange[] = "/v1/user/facebookAuthentication.json";

// Members are set up in order: host, navigator, then the screen. The count observer is registered
// at construction, so each friends-count notification from then on lands in counts, and the tests
// clear counts before the step they check.
class FriendsScreenTest : public ScreenTest {
protected:
  std::shared_ptr<ListScreenHost> host = ListScreenHost::install();
  std::shared_ptr<NavigatorDouble> navigator = NavigatorDouble::install();
  std::shared_ptr<FriendsViewController> screen = FriendsViewController::create();
  std::shared_ptr<ui::NavigationController> nav;
  std::vector<int> counts;
  // Each notification's userInfo is read as an int and appended, so repeated posts show up as
  // repeated entries.
  ns::ObserverToken countObserver = ns::NotificationCenter::defaultCenter().addObserver(
      kZarnFriendsCountHasChangedNotification,
      [this](const ns::Notification& n) { counts.push_back(n.userInfo.get<int>()); });

  void open() {
    nav = showInNavigation(screen);
    finish();
  }
  // Replies arrive and every animation ends.
  void finish() {
    // The first settle delivers the replies. The 3 s fast-forward ends the animations they start,
    // and the second settle runs whatever those queued.
    settle();
    env.fastForwardBy(3s);
    settle();
  }
  // Answers the Facebook sign-in page once the connection asks for it.
  // As `token`'s person: the usual profile's, or "<profile>.<rest>" for one of service/fixtures/graph/me/.
  void answerFacebook(const std::string& token = "fb-token") {
    // The wait of 100 ms lets the connection ask for sign-in before the token is supplied. The
    // token expires one hour after the fake clock's now.
    settle();
    env.fastForwardBy(100ms);
    facebook::Session::activeSession().openWithTokenForTesting(ns::Secret(token), env.clock().now() + 1h);
    finish();
  }
  void connectFacebook() {
    // The connection's callback is ignored; only the screen's reaction to the new Facebook session
    // is checked.
    ZMSession::sharedInstance().connectToFacebook([](bool, int) {});
    answerFacebook();
  }
  ui::TableView& table() { return *screen->tableView(); }
  std::shared_ptr<ui::View> loggedOutView() {
    return screen->view()->viewWithTag(FriendsViewController::kLoggedOutViewTag);
  }
  std::shared_ptr<ui::Button> loginButton() {
    const auto view = loggedOutView();
    if (!view) return nullptr;
    for (const auto& subview : view->subviews()) {
      if (auto button = std::dynamic_pointer_cast<ui::Button>(subview)) return button;
    }
    return nullptr;
  }
  // The table is a parameter so the search results table can be inspected too. This is null when
  // the row has no cell or no invite view.
  std::shared_ptr<ui::View> inviteViewOf(ui::TableView& in, ui::IndexPath path) {
    const auto cell = in.cellForRowAtIndexPath(path);
    return cell ? cell->contentView()->viewWithTag(FriendsViewController::kInviteTag) : nullptr;
  }
  // finish runs first so the spinner's fade has ended before its alpha is read.
  bool spinnerGone() {
    finish();
    return screen->spinner()->alpha() == 0;
  }
  static std::shared_ptr<ui::AlertView> alertUp() {
    const auto alerts = ui::AlertView::visibleAlerts();
    return alerts.empty() ? nullptr : alerts.back();
  }
  static void dismissAlerts() {
    // Each alert is closed with button 0 and no animation, so the next step sees none.
    for (const auto& alert : ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
  }
};

TEST_F(FriendsScreenTest, TheRepliesBecomeSectionsRowsHeaderLabelAndBadge) {
  holdFanSession();
  connectFacebook();
  struct Case {
    const char* fixture;  // nullptr: the standard reply
    int sections;
    int firstSectionRows;
    bool searchBarShown;
    bool noFriendsLabel;
    int count;
  };
  // The count is the number of friends on the service, not of rows. With none on the service, the
  // first section still has one row but the count is 0. When both groups are empty, there are no
  // sections, no search bar and the no-friends label shows.
  const std::vector<Case> cases = {
      {nullptr, 2, 2, true, false, 2},
      {"v1/user/getfacebookfriends/none-on-service.json", 2, 1, true, false, 0},
      {"v1/user/getfacebookfriends/both-empty.json", 0, 0, false, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture ? c.fixture : "standard");
    // Replaced fixtures stay, so the cases run from the standard reply toward fewer friends.
    if (c.fixture) service.replaceFixture("POST", kFriends, c.fixture);
    // A new screen per case, with counts cleared, must post exactly one count when it loads.
    screen = FriendsViewController::create();
    counts.clear();
    open();
    EXPECT_FALSE(loggedOutView());
    EXPECT_EQ(table().numberOfSections(), c.sections);
    if (c.sections > 0) EXPECT_EQ(table().numberOfRowsInSection(0), c.firstSectionRows);
    EXPECT_EQ(table().tableHeaderView() == screen->searchBar(), c.searchBarShown);
    EXPECT_EQ(bool(screen->view()->viewWithTag(FriendsViewController::kNoFriendsLabelTag)), c.noFriendsLabel);
    EXPECT_EQ(counts, std::vector<int>{c.count});
  }
  // The first request sent belongs to the standard case. It is posted as a form with the Facebook
  // token and the session token.
  const auto sent = service.requestsTo(kFriends);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].form().at("accessToken"), "fb-token");
  EXPECT_EQ(sent[0].header("X-ZARN-Session-Token"), "st-1001-9f2c");
}

TEST_F(FriendsScreenTest, FriendsOnTheServiceOpenTheirPlaylistsAndTheOthersOfferAnInvitationOrShowItWasSent) {
  holdFanSession();
  connectFacebook();
  open();
  EXPECT_TRUE(snapshot(screen->view(), "friends", Snapshot::WithoutFrames));
  // Section 1: Cara (invite button), Dag (invited: the badge), the friend without a name.
  EXPECT_TRUE(std::dynamic_pointer_cast<ui::Button>(inviteViewOf(table(), {1, 0})));
  const auto badge = inviteViewOf(table(), {1, 1});
  EXPECT_TRUE(badge && !std::dynamic_pointer_cast<ui::Button>(badge) &&
              std::dynamic_pointer_cast<ui::ImageView>(badge));

  // A friend of the others' section does nothing when tapped; the invite button posts.
  table().tapRowAtIndexPath({1, 0});
  settle();
  EXPECT_EQ(nav->topViewController(), screen);
  // Tapping invite opens a Facebook feed dialog whose parameters name that friend's Facebook id.
  ASSERT_TRUE(std::static_pointer_cast<ui::Button>(inviteViewOf(table(), {1, 0}))->tap());
  const auto dialog = ZMSession::sharedInstance().facebookDeprecated()->openDialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->params, invitationParameters("100000000000301"));
  finish();
  ASSERT_TRUE(tap("Cancel"));  // the feed dialog's own
  finish();

  // Without the internet a row only says so.
  host->reachable = false;
  table().tapRowAtIndexPath({0, 0});
  settle();
  EXPECT_EQ(nav->topViewController(), screen);
  dismissAlerts();
  host->reachable = true;

  // Once reachable again, the same row pushes that friend's playlists screen.
  table().tapRowAtIndexPath({0, 0});
  finish();
  const auto playlists = std::dynamic_pointer_cast<FriendPlaylistViewController>(nav->topViewController());
  ASSERT_TRUE(playlists);
  EXPECT_EQ(playlists->fbFriend()->zarnId(), "2001");
}

TEST_F(FriendsScreenTest, SearchListsServiceUsersFirstAndNeverTheFriendWithoutAName) {
  holdFanSession();
  connectFacebook();
  open();
  auto& bar = *screen->searchBar();
  // The table is put at its top before the search bar is tapped.
  table().setContentOffset({0, 0});
  ASSERT_TRUE(bar.tapField());
  // The results list service users first and leave out the friend without a name.
  bar.typeText("an");
  settle();
  std::vector<std::optional<std::string>> names;
  for (const auto& person : screen->searchResults()) names.push_back(person->name());
  EXPECT_EQ(names, (std::vector<std::optional<std::string>>{"Anna Maria Lind", "Cara Andersson"}));

  auto& results = *screen->searchController()->searchResultsTableView();
  ASSERT_EQ(results.numberOfRowsInSection(0), 2);
  EXPECT_FALSE(inviteViewOf(results, {0, 0})) << "a service user shows the arrow";
  EXPECT_TRUE(std::dynamic_pointer_cast<ui::Button>(inviteViewOf(results, {0, 1})));
  // The invite button in the results invites the friend of the results' row.
  ASSERT_TRUE(std::static_pointer_cast<ui::Button>(inviteViewOf(results, {0, 1}))->tap());
  EXPECT_EQ(ZMSession::sharedInstance().facebookDeprecated()->openDialog()->params,
            invitationParameters("100000000000301"));
  finish();
  ASSERT_TRUE(tap("Cancel"));  // the feed dialog's own
  finish();

  // In the results, the row of a friend not on the service pushes nothing, while a service
  // friend's row opens their playlists.
  results.tapRowAtIndexPath({0, 1});
  settle();
  EXPECT_EQ(nav->topViewController(), screen);
  results.tapRowAtIndexPath({0, 0});
  finish();
  EXPECT_TRUE(std::dynamic_pointer_cast<FriendPlaylistViewController>(nav->topViewController()));
}

TEST_F(FriendsScreenTest, SignedOutTheLoggedOutViewShowsAndEachSignInOutcomeLeadsWhereTheDecisionSays) {
  enum class Then { Friends, CreatePassword, AccountExists, Alert };
  struct Case {
    const char* fixture;  // the exchange's reply; nullptr: a signed-in session
    Then then;
  };
  const std::vector<Case> cases = {
      {nullptr, Then::Friends},
      {"without-email-account.json", Then::CreatePassword},
      {"email-account-exists.json", Then::AccountExists},
      {"invalid-token.json", Then::Alert},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture ? c.fixture : "signed in");
    // Each case starts signed out of everything, with its own navigator calls and counts.
    ZMSession::sharedInstance().logoutAndWipeUserData();
    navigator->calls.clear();
    counts.clear();
    // The file name is joined onto the exchange's fixture folder.
    if (c.fixture)
      service.replaceFixture("POST", kExchange, std::string("v1/user/facebookAuthentication/") + c.fixture);
    screen = FriendsViewController::create();
    open();
    ASSERT_TRUE(loggedOutView());
    EXPECT_EQ(table().numberOfSections(), 0);
    EXPECT_EQ(counts, std::vector<int>{0});
    // The snapshot is taken only once, for the first case, found by comparing the case's address.
    if (&c == &cases.front()) EXPECT_TRUE(snapshot(screen->view(), "friends-logged-out", Snapshot::WithoutFrames));

    ASSERT_TRUE(loginButton() && loginButton()->tap());
    // The spinner is already visible after the tap, before Facebook answers.
    EXPECT_NE(screen->spinner()->alpha(), 0);
    answerFacebook();
    EXPECT_TRUE(spinnerGone());
    switch (c.then) {
      case Then::Friends:
        EXPECT_FALSE(loggedOutView());
        EXPECT_EQ(table().numberOfSections(), 2);
        // The friends request carries the new session token taken from the exchange's standard
        // reply.
        EXPECT_EQ(service.requestsTo(kFriends).back().header("X-ZARN-Session-Token"),
                  "7c1d2e9a-4b6f-4f0e-9a51-3d8c2b7e6f10");
        break;
      case Then::CreatePassword:
        EXPECT_EQ(navigator->calls, std::vector<std::string>{"showCreatePasswordForFacebook"});
        // The screen is marked to reload when it reappears after the pushed flow.
        EXPECT_TRUE(screen->shouldUpdateViewOnNextAppearance());
        break;
      case Then::AccountExists:
        // The navigator call carries the email of the existing account.
        EXPECT_EQ(navigator->calls, std::vector<std::string>{"showAccountExistsForFacebook maren.oslund@example.com"});
        EXPECT_TRUE(screen->shouldUpdateViewOnNextAppearance()) << "signed in there, the friends show on the way back";
        break;
      case Then::Alert:
        ASSERT_TRUE(alertUp());
        EXPECT_EQ(alertUp()->message(), "Your Facebook session has expired. Please try again.");
        EXPECT_TRUE(navigator->calls.empty());
        dismissAlerts();
        break;
    }
  }
}

TEST_F(FriendsScreenTest, ASignedInAccountIsLinkedToFacebookOrRefusedWhenLinkedToAnother) {
  struct Case {
    const char* email;
    const char* password;
    bool linked;  // else the mismatch alert
  };
  for (const auto& c : std::vector<Case>{{"fan@example.com", "correct-horse", true},
                                         {"rock+roll%co-1@example.com", "p&ss=w+rd%41#1", false}}) {
    SCOPED_TRACE(c.email);
    ZMSession::sharedInstance().logoutAndWipeUserData();
    service.clearRequests();
    bool done = false;
    // Both callbacks set done, and the assert that follows also requires a signed-in session, so a
    // failed login ends the case.
    ZMSession::sharedInstance().loginWithEmail(
        c.email, ns::Secret(c.password), [&] { done = true; }, [&](auto&&...) { done = true; });
    settle();
    ASSERT_TRUE(done && ZMSession::sharedInstance().isLoggedIntoZARN());
    screen = FriendsViewController::create();
    open();
    ASSERT_TRUE(loginButton() && loginButton()->tap());
    // The token picks a profile by the "<profile>.<rest>" rule of answerFacebook.
    answerFacebook("fay-fan.fb-token");  // fan's own Facebook account, which no account holds yet
    EXPECT_TRUE(spinnerGone());
    // When linking works, one link request is followed by one friends request. When it is refused,
    // neither is sent and the logged-out view stays.
    EXPECT_EQ(service.requestsTo("/v1/user/LinkAccount.json").size(), c.linked ? 1u : 0u);
    EXPECT_EQ(service.requestsTo(kFriends).size(), c.linked ? 1u : 0u);
    EXPECT_EQ(bool(loggedOutView()), !c.linked);
    if (!c.linked) {
      ASSERT_TRUE(alertUp());
      EXPECT_EQ(alertUp()->message(), ns::localizedString("registration_error_account_already_linked_to_another_fb"));
      dismissAlerts();
      // Coming back to the screen connected: the mismatch again, nothing loaded.
      screen->updateView();
      EXPECT_TRUE(alertUp());
      EXPECT_TRUE(service.requestsTo(kFriends).empty());
      dismissAlerts();
    }
  }
}

TEST_F(FriendsScreenTest, AFacebookLogoutDeepInTheStackGoesBackToTheLoggedOutScreenWithBadgeZero) {
  holdFanSession();
  connectFacebook();
  open();
  table().tapRowAtIndexPath({0, 0});
  finish();
  ASSERT_TRUE(std::dynamic_pointer_cast<FriendPlaylistViewController>(nav->topViewController()));
  counts.clear();
  // Disconnecting while the friend's playlists screen is on top pops back to the friends screen.
  // The logged-out view then shows, refresh is turned off and a count of 0 is posted once.
  ZMSession::sharedInstance().facebookConnection().disconnect();
  finish();
  EXPECT_EQ(nav->topViewController(), screen);
  EXPECT_TRUE(loggedOutView());
  EXPECT_EQ(table().numberOfSections(), 0);
  EXPECT_FALSE(screen->enableRefresh());
  EXPECT_EQ(counts, std::vector<int>{0});
}

TEST_F(FriendsScreenTest, AFriendsReplyStillOnItsWayAtAFacebookLogoutFillsNothing) {
  holdFanSession();
  connectFacebook();
  open();
  // The transport holds the friends request, so its reply is still pending when Facebook is
  // disconnected.
  transport->hold("POST", "*getfacebookfriends*");
  screen->updateView();
  // The disconnect comes once the request is held. Releasing it then delivers the reply to a
  // signed-out screen, which must leave the table empty.
  env.runUntil([&] { return transport->heldCount() == 1; });
  counts.clear();
  ZMSession::sharedInstance().facebookConnection().disconnect();
  transport->release();
  finish();
  EXPECT_TRUE(loggedOutView());
  EXPECT_EQ(table().numberOfSections(), 0);
  EXPECT_EQ(counts, std::vector<int>{0});
}

TEST_F(FriendsScreenTest, AFailedFriendsRequestKeepsTheListsAndSaysWhy) {
  holdFanSession();
  connectFacebook();
  open();
  // Every later friends request answers 500.
  service.inject("POST", kFriends, service::Fault::status(500, R"({"success":false})"));
  screen->updateView();
  finish();
  ASSERT_TRUE(alertUp());
  EXPECT_EQ(alertUp()->title(), ns::localizedString("alert_title_request_failed"));
  EXPECT_EQ(alertUp()->tag(), FriendsViewController::kRequestFailedAlertTag);
  // The reply carries no message: the alert says what the status means.
  EXPECT_EQ(alertUp()->message(), ns::localizedString("Internal Error"));
  EXPECT_FALSE(alertUp()->message().empty());
  // The lists loaded before the failure stay on screen: two service friends in two sections.
  ASSERT_TRUE(screen->zarnFriends());
  EXPECT_EQ(screen->zarnFriends()->size(), 2u);
  EXPECT_EQ(table().numberOfSections(), 2);
}

// No response came (every attempt timed out): the alert says why in the platform's words, as the
// app has none of its own for a time-out.
TEST_F(FriendsScreenTest, AFriendsRequestThatTimesOutSaysSo) {
  holdFanSession();
  connectFacebook();
  open();
  // Opening the screen already sent one request, so only the sends after this point are counted.
  const std::size_t sentBefore = transport->requestsTo(kFriends).size();
  // Every attempt fails with a time-out, so there is never a response to read a message from.
  transport->answer("POST", "*getfacebookfriends*", ns::MemoryTransport::failure(ns::URLErrorCode::TimedOut));
  screen->updateView();
  finish();
  ASSERT_TRUE(alertUp());
  EXPECT_EQ(alertUp()->title(), ns::localizedString("alert_title_request_failed"));
  EXPECT_EQ(alertUp()->message(), "The request timed out.");
  // The count is three sends in all: the first attempt and its two retries.
  EXPECT_EQ(transport->requestsTo(kFriends).size() - sentBefore, 3u) << "the attempt and its two retries";
  ASSERT_TRUE(screen->zarnFriends());
  EXPECT_EQ(screen->zarnFriends()->size(), 2u);
}

}  // namespace
}  // namespace zarn::test
