#include "Classes/session/ZMSession.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Classes/api/CoreAnalytics.h"
#include "Classes/session/ZMAuthentication.h"
#include "Classes/session/ZMEmailUser.h"
#include "Classes/session/ZMUser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/Keychain.h"
#include "platform/vendor/facebook/Session.h"
#include "tests/support/TestEnvironment.h"

namespace session_test {

namespace {

using namespace std::chrono_literals;

ns::UserDefaults& defaults() { return ns::UserDefaults::standard(); }
std::optional<std::string> keychainToken() {
  return sys::Keychain::genericPassword(sessionTokenKeychainService(), kSessionTokenKey);
}

// A new run of the application: every process-wide object is made again from what is stored.
void restart() { ns::resetAllSingletons(); }

class SessionTest : public zarn::test::EnvironmentTest {};

TEST_F(SessionTest, AStoredSessionSurvivesARestartWithTheTokenInTheKeychainOnly) {
  const auto analytics = RecordingCoreAnalytics::install();
  ZMSession::sharedInstance().writeSessionToken(ns::Secret("secret-token-7"), "1234");
  EXPECT_EQ(analytics->reports(), (std::vector<std::string>{"logUserIsLoggedIn true", "logUserID 1234"}));
  EXPECT_TRUE(ZMSession::sharedInstance().isLoggedIntoZARN());
  EXPECT_EQ(ZMSession::sharedInstance().lastLoggedInUserID(), "1234");

  restart();
  auto& session = ZMSession::sharedInstance();
  EXPECT_TRUE(session.isLoggedIntoZARN());
  EXPECT_EQ(session.sessionToken().reveal(), "secret-token-7");
  EXPECT_EQ(session.zarnID(), "1234");
  EXPECT_EQ(session.lastLoggedInUserID(), std::nullopt);  // this run's own record
  EXPECT_EQ(keychainToken(), "secret-token-7");
  EXPECT_FALSE(defaults().hasKey(kSessionTokenKey));
  const auto plist = ns::readFile(defaults().file());
  ASSERT_TRUE(plist.has_value());
  EXPECT_EQ(plist->find("secret-token-7"), std::string::npos);
}

TEST_F(SessionTest, HalfAStoredSessionStartsSignedOutAndStaysStored) {
  struct Case {
    const char* name;
    std::optional<std::string> token;
    std::optional<std::string> zarnID;
  };
  for (const Case& c : {Case{"token, empty id", "token-1", ""}, Case{"token, no id", "token-1", std::nullopt},
                        Case{"id, no token", std::nullopt, "1234"}, Case{"empty token, id", "", "1234"}}) {
    SCOPED_TRACE(c.name);
    sys::Keychain::deleteGenericPassword(sessionTokenKeychainService(), kSessionTokenKey);
    defaults().removeObjectForKey(kSavedZarnIDKey);
    if (c.token) sys::Keychain::setGenericPassword(sessionTokenKeychainService(), kSessionTokenKey, *c.token);
    if (c.zarnID) defaults().setObject(*c.zarnID, kSavedZarnIDKey);

    restart();
    auto& session = ZMSession::sharedInstance();
    EXPECT_FALSE(session.isLoggedIntoZARN());
    EXPECT_TRUE(session.sessionToken().empty());
    EXPECT_EQ(session.zarnID(), std::nullopt);
    EXPECT_EQ(keychainToken(), c.token);
    EXPECT_EQ(defaults().stringForKey(kSavedZarnIDKey), c.zarnID);
  }
}

TEST_F(SessionTest, ATokenLeftInTheUserDefaultsMovesToTheKeychainOnce) {
  defaults().setObject("legacy-token", kSessionTokenKey);
  defaults().setObject("77", kSavedZarnIDKey);

  restart();
  EXPECT_TRUE(ZMSession::sharedInstance().isLoggedIntoZARN());
  EXPECT_EQ(ZMSession::sharedInstance().sessionToken().reveal(), "legacy-token");
  EXPECT_EQ(keychainToken(), "legacy-token");
  EXPECT_FALSE(defaults().hasKey(kSessionTokenKey));

  // A half session is moved as well, and still ignored.
  sys::Keychain::deleteGenericPassword(sessionTokenKeychainService(), kSessionTokenKey);
  defaults().setObject("legacy-half", kSessionTokenKey);
  defaults().removeObjectForKey(kSavedZarnIDKey);
  restart();
  EXPECT_FALSE(ZMSession::sharedInstance().isLoggedIntoZARN());
  EXPECT_EQ(keychainToken(), "legacy-half");
  EXPECT_FALSE(defaults().hasKey(kSessionTokenKey));
}

TEST_F(SessionTest, SignOutWipesTheSessionInOrderAndKeepsTheRest) {
  auto& session = ZMSession::sharedInstance();
  session.writeSessionToken(ns::Secret("token-9"), "900");
  ZMEmailUser user;
  user.emailAddress = "fan@example.com";
  defaults().setObject(user.archive(), kEmailUserKey);
  session.setFacebookAccount("555", "fan@example.com");
  session.setHasEverLoggedInBefore(true);
  session.setHasShownPostLoginScreen(true);
  session.setIsCurrentUserLegacyFBUser(false);
  session.setIsLastFmScrobblingEnabled(true);
  session.setIsFacebookSocialEnabled(false);
  defaults().setObject("CA", kCountryCodeKey);
  defaults().setObject(ns::Value{{"id", "555"}, {"email", "fan@example.com"}}, kFBUserInfoKey);
  const std::string udid = session.getUserUDID();
  session.setLocation(ZMLocation{45.5, -73.6});
  ASSERT_NE(session.emailUserInfo(), nullptr);
  ASSERT_TRUE(session.isCurrentLoggedInAccountLinkedToFacebook());

  // What each notification sees, in the order they come.
  std::vector<std::string> seen;
  auto facebook = ns::NotificationCenter::defaultCenter().addObserver(kFacebookLoggedOutNotification, [&](auto&) {
    seen.push_back(std::string("facebook: ") + (defaults().hasKey(kEmailUserKey) ? "profile" : "no profile") +
                   (session.isLoggedIntoZARN() ? ", signed in" : ", signed out"));
  });
  auto loggedOut = ns::NotificationCenter::defaultCenter().addObserver(kZMUserDidLogOutToZarnNotification, [&](auto&) {
    seen.push_back(std::string("logged out: ") + (session.isLoggedIntoZARN() ? "signed in" : "signed out") +
                   (defaults().hasKey(kLinkedAccountInfoKey) ? ", linked" : ", unlinked"));
  });

  env.fastForwardBy(10s);
  session.logoutAndWipeUserData();

  EXPECT_EQ(seen, (std::vector<std::string>{"facebook: no profile, signed in", "logged out: signed out, unlinked"}));
  EXPECT_FALSE(session.isLoggedIntoZARN());
  EXPECT_TRUE(session.sessionToken().empty());
  EXPECT_EQ(session.zarnID(), std::nullopt);
  EXPECT_EQ(session.emailUserInfo(), nullptr);
  EXPECT_EQ(keychainToken(), std::nullopt);
  EXPECT_FALSE(defaults().hasKey(kSavedZarnIDKey));
  EXPECT_FALSE(defaults().hasKey(kEmailUserKey));
  EXPECT_FALSE(defaults().hasKey(kLinkedAccountInfoKey));
  EXPECT_EQ(defaults().dateForKey(kLastLogoutDateKey), env.clock().now());
  EXPECT_TRUE(session.facebookConnection().requestSessionToken());

  // What survives.
  EXPECT_EQ(session.lastLoggedInUserID(), "900");
  EXPECT_TRUE(session.hasEverLoggedInBefore());
  EXPECT_TRUE(session.hasShownPostLoginScreen());
  EXPECT_FALSE(session.isCurrentUserLegacyFBUser());
  EXPECT_TRUE(session.isLastFmScrobblingEnabled());
  EXPECT_FALSE(session.isFacebookSocialEnabled());
  EXPECT_EQ(session.countryCode(), "CA");
  EXPECT_TRUE(defaults().hasKey(kFBUserInfoKey));
  EXPECT_EQ(session.getUserUDID(), udid);
  EXPECT_EQ(session.location(), (ZMLocation{45.5, -73.6}));

  // Signed out, a stored link no longer counts.
  session.setFacebookAccount("555", "fan@example.com");
  EXPECT_FALSE(session.isCurrentLoggedInAccountLinkedToFacebook());
}

// A keychain file that holds the token's item twice: signing out takes every copy, and no token
// is read back after a restart.
TEST_F(SessionTest, SignOutLeavesNoCopyOfTheTokenInTheKeychain) {
  auto& session = ZMSession::sharedInstance();
  session.writeSessionToken(ns::Secret("token-9"), "900");
  const auto file = ns::libraryDirectory() / "keychain.json";
  auto document = ns::readJSON(*ns::readFile(file)).value;
  document["items"].push_back(document["items"][0]);
  ASSERT_TRUE(ns::writeFileAtomically(file, ns::writeJSON(document), true));

  session.logoutAndWipeUserData();
  EXPECT_EQ(keychainToken(), std::nullopt);
  for (const auto& item : sys::Keychain::itemNames()) EXPECT_NE(item.account, kSessionTokenKey);
  restart();
  EXPECT_FALSE(ZMSession::sharedInstance().isLoggedIntoZARN());
  EXPECT_TRUE(ZMSession::sharedInstance().sessionToken().empty());
}

TEST_F(SessionTest, TheLandingScreenStaysAwayForSevenDaysAfterASignOut) {
  auto& session = ZMSession::sharedInstance();
  EXPECT_TRUE(session.beenLongTimeSinceLastLogout());  // never signed out

  session.logoutAndWipeUserData();
  EXPECT_FALSE(session.beenLongTimeSinceLastLogout());
  env.fastForwardBy(604800s);
  EXPECT_FALSE(session.beenLongTimeSinceLastLogout());  // exactly 7 days is not more
  env.fastForwardBy(1s);
  EXPECT_TRUE(session.beenLongTimeSinceLastLogout());

  defaults().setObject("yesterday", kLastLogoutDateKey);  // not a date: as if absent
  EXPECT_TRUE(session.beenLongTimeSinceLastLogout());
}

TEST_F(SessionTest, StoredValuesOfTheWrongKindReadAsAbsent) {
  auto& session = ZMSession::sharedInstance();
  EXPECT_EQ(session.countryCode(), "");
  defaults().setInteger(1, kCountryCodeKey);
  EXPECT_EQ(session.countryCode(), "");
  defaults().setObject("", kCountryCodeKey);
  EXPECT_EQ(session.countryCode(), "");

  EXPECT_TRUE(session.isCurrentUserLegacyFBUser());  // absent means yes
  EXPECT_FALSE(session.skippedLoginPrompt());

  session.writeSessionToken(ns::Secret("t"), "1");
  defaults().setObject("fan@example.com", kLinkedAccountInfoKey);  // not a table
  ZMEmailUser user;
  user.emailAddress = "fan@example.com";
  defaults().setObject(user.archive(), kEmailUserKey);
  EXPECT_FALSE(session.isCurrentLoggedInAccountLinkedToFacebook());
}

TEST_F(SessionTest, TheDeviceIdentifierIsMadeOnceAndKept) {
  const std::string first = ZMSession::sharedInstance().getUserUDID();
  EXPECT_EQ(first.size(), 36u);
  EXPECT_EQ(ZMSession::sharedInstance().getUserUDID(), first);
  restart();
  EXPECT_EQ(ZMSession::sharedInstance().getUserUDID(), first);
}

TEST_F(SessionTest, TheLinkingTableUsesTheEmailUserElseTheFacebookUser) {
  auto& session = ZMSession::sharedInstance();
  session.writeSessionToken(ns::Secret("t"), "1");
  defaults().setObject(ns::Value{{"id", "555"}, {"email", "fb@example.com"}}, kFBUserInfoKey);

  // Signed in with Facebook only: the Facebook user's address counts.
  EXPECT_FALSE(session.isCurrentLoggedInAccountLinkedToFacebook());
  session.setFacebookAccount("555", "fb@example.com");
  EXPECT_TRUE(session.isCurrentLoggedInAccountLinkedToFacebook());

  // An e-mail user's own address comes first.
  ZMEmailUser user;
  user.emailAddress = "mail@example.com";
  defaults().setObject(user.archive(), kEmailUserKey);
  EXPECT_FALSE(session.isCurrentLoggedInAccountLinkedToFacebook());
  session.setFacebookAccount("555", "mail@example.com");
  EXPECT_TRUE(session.isCurrentLoggedInAccountLinkedToFacebook());
  EXPECT_EQ(defaults().dictionaryForKey(kLinkedAccountInfoKey),
            (ns::Value{{"fb@example.com", "555"}, {"mail@example.com", "555"}}));

  session.setEmailAccountUnlinkedWithFacebook("mail@example.com");
  EXPECT_FALSE(session.isCurrentLoggedInAccountLinkedToFacebook());
  session.setFacebookAccount(std::nullopt, "mail@example.com");  // needs both
  EXPECT_FALSE(session.isCurrentLoggedInAccountLinkedToFacebook());
  session.clearLinkingHistory();
  EXPECT_FALSE(defaults().hasKey(kLinkedAccountInfoKey));
}

TEST_F(SessionTest, LinkingWithoutFacebookAndATimelineWithoutANameCompleteOnceWithAFailure) {
  auto& session = ZMSession::sharedInstance();
  struct Link {
    int calls = 0;
    bool success = true;
    int status = -1;
    std::optional<zarn::Error> error;
  } link;
  session.linkFacebookAccount([&](bool success, int status, const std::optional<zarn::Error>& error) {
    ++link.calls;
    link.success = success;
    link.status = status;
    link.error = error;
  });
  int twitterCalls = 0;
  session.getUserTwitterStatusesFromTimeline(
      "", [&](bool success, const std::optional<zarn::Error>& error, const ns::Value&) {
        ++twitterCalls;
        EXPECT_FALSE(success);
        EXPECT_TRUE(error.has_value());
      });
  EXPECT_EQ(link.calls + twitterCalls, 0);  // never before the call returns
  env.runUntilIdle();

  // Linking while not connected: the Facebook sign-in opens; the user cancels it, so the link ends
  // with status 1.
  env.fastForwardBy(100ms);
  EXPECT_EQ(link.calls, 0);
  EXPECT_TRUE(facebook::Session::activeSession().handleOpenURL(
      facebook::Session::returnURLScheme() + "://authorize?error=access_denied&error_reason=user_denied"));
  env.runUntilIdle();
  EXPECT_EQ(link.calls, 1);
  EXPECT_FALSE(link.success);
  EXPECT_EQ(link.status, ZMSession::kLinkStatusFacebookConnectionFailed);
  EXPECT_TRUE(link.error.has_value());
  EXPECT_FALSE(defaults().hasKey(kLinkedAccountInfoKey));
  EXPECT_EQ(twitterCalls, 1);
}

TEST_F(SessionTest, ZMUserIsTheOneSession) { EXPECT_EQ(&ZMUser::currentUser(), &ZMSession::sharedInstance()); }

}  // namespace

}  // namespace session_test
