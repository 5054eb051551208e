/*
 * Tests the shared playlist manager's handling of the on-disk list. Covered cases: which key a
 * save goes under, how a save finds the record it replaces, load order and filtering, deletion,
 * recovery from a damaged file or leftover temporaries, moving lists on sign-in and sign-out,
 * importing older user-defaults entries, and loading-state notifications. Each test first writes
 * the file or defaults, then calls `reload()` or touches `store()` so the manager reads them.
 * Results are checked through `playlistFile`, `idsIn` and `loadedTitles`.
 */
#include <gtest/gtest.h>

#include "Classes/playliststore/ZMPlaylistManager.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/playlists/PlaylistTestSupport.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace zarn::test {
namespace {

class PlaylistStoreTest : public EnvironmentTest {
protected:
  ZMPlaylistManager& store() { return ZMPlaylistManager::defaultManager(); }
  // Builds a playlist object from a stored record, so tests can save or delete exactly what the
  // file would hold.
  std::shared_ptr<ZMPlaylist> playlist(const ns::Value& stored) { return ZMPlaylist::initFromDictionary(stored); }
};

TEST_F(PlaylistStoreTest, FirstSaveWritesOnlyTheActiveList) {
  struct Case {
    bool signedIn;
    std::string key;
  };
  // Signed out runs first, because once the session is held it stays held for the next case. The
  // file is removed each time, so the first save writes a file with only the active key.
  for (const auto& c : {Case{false, "local_playlists"}, Case{true, "user_playlists_1001"}}) {
    SCOPED_TRACE(c.key);
    std::filesystem::remove(ZMPlaylistManager::playlistsFilePath());
    if (c.signedIn) holdFanSession();
    ASSERT_TRUE(store().savePlaylistLocally(playlist(record("p1", "First", {"ISRC1"}))));
    const ns::Value file = playlistFile();
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(idsIn(file, c.key), std::vector<std::string>{"p1"});
    EXPECT_EQ(file[c.key][0]["videos"][0]["isrc"], "ISRC1");
  }
}

TEST_F(PlaylistStoreTest, SaveReplacesTheSamePlaylistInPlace) {
  struct Case {
    const char* name;
    ns::Value saved;
    std::vector<std::string> ids;
  };
  // Matching rules: the same id replaces in place, a saved id equal to a stored description
  // replaces that record, and a saved description equal to a stored id replaces it. Empty
  // descriptions never match, so z9 is appended at the end.
  const std::vector<Case> cases{
      {"same id", record("a1", "A again"), {"a1", "b1", "c1"}},
      {"id is the stored description", record("local-b", "B from the service"), {"a1", "local-b", "c1"}},
      {"description is the stored id", record("sp-9", "C adopted", {}, "c1"), {"a1", "b1", "sp-9"}},
      {"empty descriptions never match", record("z9", "New", {}, ""), {"a1", "b1", "c1", "z9"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Rewritten for each case so the cases do not affect each other; the other user's list must
    // come through untouched.
    writePlaylistFile(
        {{"local_playlists", {record("a1", "A", {}, ""), record("b1", "B", {}, "local-b"), record("c1", "C", {}, "")}},
         {"user_playlists_77", ns::Value::array({record("x", "Other user's")})}});
    ASSERT_TRUE(store().savePlaylistLocally(playlist(c.saved)));
    const ns::Value file = playlistFile();
    EXPECT_EQ(idsIn(file, "local_playlists"), c.ids);
    EXPECT_EQ(idsIn(file, "user_playlists_77"), std::vector<std::string>{"x"});
  }
}

TEST_F(PlaylistStoreTest, LoadsTheSignedOutListSortedThenTheUsersListInFileOrder) {
  // The string entry is not a playlist record, and the list loads without it.
  writePlaylistFile({{"local_playlists", {record("1", "beta"), record("2", "Alpha"), "not a playlist"}},
                     {"user_playlists_1001", {record("3", "zeta"), record("4", "Aardvark")}}});
  store().reload();
  // Signed out, only the signed-out list loads, sorted by title, and the user's list is ignored.
  EXPECT_EQ(loadedTitles(), (std::vector<std::string>{"Alpha", "beta"}));

  holdFanSession();
  store().reload();
  // Signed in, the user's list follows in file order: zeta before Aardvark, unsorted.
  EXPECT_EQ(loadedTitles(), (std::vector<std::string>{"Alpha", "beta", "zeta", "Aardvark"}));
  EXPECT_EQ(store().loadingState(), ZMPlaylistManager::kLoaded);
}

TEST_F(PlaylistStoreTest, DeleteRemovesTheSamePlaylistAndItsCopiesButWritesNothingWhenAbsent) {
  // "a" is stored twice, so deleting it must remove both copies.
  writePlaylistFile({{"local_playlists", {record("a", "A"), record("b", "B"), record("a", "A")}}});
  const auto before = ns::readFile(ZMPlaylistManager::playlistsFilePath());
  // Deleting an absent playlist returns false and leaves the file byte for byte the same.
  EXPECT_FALSE(store().deletePlaylistLocally(playlist(record("nowhere", "Gone"))));
  EXPECT_EQ(ns::readFile(ZMPlaylistManager::playlistsFilePath()), before);

  EXPECT_TRUE(store().deletePlaylistLocally(playlist(record("a", "A"))));
  EXPECT_EQ(idsIn(playlistFile(), "local_playlists"), std::vector<std::string>{"b"});
}

// The files of the Documents folder whose names start with `prefix`.
std::vector<std::filesystem::path> documentsStartingWith(const std::string& prefix) {
  std::vector<std::filesystem::path> found;
  // Lists only the top level of the Documents folder.
  for (const auto& entry : std::filesystem::directory_iterator(ns::documentsDirectory()))
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  return found;
}

TEST_F(PlaylistStoreTest, ADamagedFileIsMovedAsideAndTheNextSaveWorks) {
  // A file cut off partway, so it cannot be read as a property list.
  const std::string garbage = "<?xml version=\"1.0\"?><plist><dict><key>local_playlists</key>";
  ASSERT_TRUE(ns::writeFileAtomically(ZMPlaylistManager::playlistsFilePath(), garbage));
  // An older defaults entry, which the list restarts from once the damaged file is moved aside.
  ns::UserDefaults::standard().setObject(ns::Value::array({record("old", "Old")}), "my-playlists");

  store().reload();

  // The damaged file is renamed with this prefix rather than deleted; exactly one such file must
  // exist.
  const auto aside = documentsStartingWith("user_playlists.plist.damaged-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ns::readFile(aside[0]), garbage) << "the damaged file is kept as it was";
  EXPECT_TRUE(env.logs().contains("user_playlists.plist is damaged"));
  // The list starts again: the older playlist moves in, and later saves work.
  EXPECT_EQ(loadedTitles(), std::vector<std::string>{"Old"});
  EXPECT_TRUE(store().savePlaylistLocally(playlist(record("p", "P"))));
  // The next save appends after the restored entry: old, then p.
  EXPECT_EQ(idsIn(playlistFile(), "local_playlists"), (std::vector<std::string>{"old", "p"}));
}

TEST_F(PlaylistStoreTest, ACreateTheDeviceCouldNotSaveIsNotSent) {
  auto& service = LocalService::start();
  holdFanSession();
  // With the file blocked, the local save fails before any request is made.
  blockPlaylistFile();
  bool localSaved = true, remoteCalled = false, remoteSucceeded = true;
  store().createNewPlaylistWithName(
      "Mine", nullptr, [&](bool ok, auto&, auto) { localSaved = ok; },
      [&](bool ok, auto&, auto) {
        remoteCalled = true;
        remoteSucceeded = ok;
      });
  env.runUntilIdle();
  EXPECT_FALSE(localSaved);
  // The remote completion is still called and reports failure, yet no create request reached the
  // service.
  EXPECT_TRUE(remoteCalled);
  EXPECT_FALSE(remoteSucceeded);
  EXPECT_TRUE(service.requestsTo("/v1/userplaylist.json").empty());
}

TEST_F(PlaylistStoreTest, TemporariesOfAnInterruptedWriteAreRemovedAtLoad) {
  writePlaylistFile({{"local_playlists", ns::Value::array({record("a", "A")})}});
  // A leftover temporary file beside the list, as a write would leave it if interrupted.
  const std::string leftover = ZMPlaylistManager::playlistsFilePath() + ".tmp-4242";
  ASSERT_TRUE(ns::writeFileAtomically(leftover, "<?xml half"));

  // The first access loads the list, which removes the temporary file and keeps the real list.
  store();

  EXPECT_FALSE(ns::isRegularFile(leftover));
  EXPECT_EQ(loadedTitles(), std::vector<std::string>{"A"});
}

TEST_F(PlaylistStoreTest, SignInAndSignOutMoveTheSignedOutList) {
  auto& service = LocalService::start();
  writePlaylistFile({{"local_playlists", {record("l1", "L1"), record("l2", "L2")}},
                     {"user_playlists_1001", ns::Value::array({record("u1", "U1")})}});
  store().reload();

  holdFanSession();
  ns::NotificationCenter::defaultCenter().post(kZMUserDidLogInToZarnNotification);
  // On sign-in, the signed-out entries are appended after the user's own and the signed-out key is
  // removed.
  EXPECT_EQ(idsIn(playlistFile(), "user_playlists_1001"), (std::vector<std::string>{"u1", "l1", "l2"}));
  EXPECT_FALSE(playlistFile().contains("local_playlists"));
  ASSERT_TRUE(env.runUntil([&] { return !store().isBackgroundSyncRunning(); }));
  // Sign-in also starts a background sync, which sends one request for the user's list.
  EXPECT_EQ(service.requestsTo("/v1/userplaylists.json").size(), 1u);

  ZMSession::sharedInstance().logoutAndWipeUserData();
  // Sign-out moves the combined list back under the signed-out key in the same order; the loaded
  // titles are sorted again.
  EXPECT_EQ(idsIn(playlistFile(), "local_playlists"), (std::vector<std::string>{"u1", "l1", "l2"}));
  EXPECT_FALSE(playlistFile().contains("user_playlists_1001"));
  EXPECT_EQ(loadedTitles(), (std::vector<std::string>{"L1", "L2", "U1"}));
}

TEST_F(PlaylistStoreTest, SignOutWithoutAKnownUserMovesNothing) {
  writePlaylistFile({{"user_playlists_1001", ns::Value::array({record("u1", "U1")})}});
  holdFanSession();
  // As after a relaunch: the session is restored, but nobody signed in during this run.
  ZMSession::sharedInstance().setLastLoggedInUserID(std::nullopt);
  // With no known user, sign-out moves nothing and the file keeps its single user key.
  ZMSession::sharedInstance().logoutAndWipeUserData();

  const ns::Value file = playlistFile();
  EXPECT_EQ(idsIn(file, "user_playlists_1001"), std::vector<std::string>{"u1"});
  EXPECT_EQ(file.size(), 1u);
  // Saving a null playlist returns false.
  EXPECT_FALSE(store().savePlaylistLocally(nullptr));
}

TEST_F(PlaylistStoreTest, OlderUserDefaultsPlaylistsMoveIntoTheFile) {
  auto& defaults = ns::UserDefaults::standard();
  // Only the valid record moves out of this array; "junk" stays behind.
  defaults.setObject(ns::Value::array({record("m1", "Moved"), "junk"}), "my-playlists");
  defaults.setObject(ns::Value::array({"k1", "k2"}), "my-playlists-keys");
  defaults.setObject(ns::Value{{"id", "old1"}, {"title", "Keyed"}}, "k1");
  // A keyed record takes its videos from the "<id>-videos" entry, skipping invalid items, so old1
  // gets one video and a video count of 1.
  defaults.setObject(ns::Value::array({{{"isrc", "OLD1"}, {"title", "One"}}, "junk"}), "old1-videos");
  defaults.setObject(ns::Value::object(), "k2");

  store().reload();

  EXPECT_EQ(idsIn(playlistFile(), "local_playlists"), (std::vector<std::string>{"m1", "old1"}));
  EXPECT_EQ(playlistFile()["local_playlists"][1]["videos"][0]["isrc"], "OLD1");
  EXPECT_EQ(playlistFile()["local_playlists"][1]["videocount"], 1);
  EXPECT_EQ(defaults.arrayForKey("my-playlists"), ns::Value::array({"junk"}));
  // Moved keys leave the keys array, while k2, an empty record, stays; the k1 entry itself is kept
  // and "old1-videos" is removed.
  EXPECT_EQ(defaults.arrayForKey("my-playlists-keys"), ns::Value::array({"k2"}));
  EXPECT_FALSE(defaults.hasKey("old1-videos"));
  EXPECT_TRUE(defaults.hasKey("k1"));
  EXPECT_EQ(loadedTitles(), (std::vector<std::string>{"Keyed", "Moved"}));
}

TEST_F(PlaylistStoreTest, LoadingStateChangesArePosted) {
  std::vector<int> states;
  auto token = ns::NotificationCenter::defaultCenter().addObserver(
      kPlaylistsLoadingStateChangedNotification,
      [&](const ns::Notification& n) { states.push_back(n.userInfo.get<int>()); });
  store();
  store().reload();
  // The first access posts three state changes and the reload posts two more.
  EXPECT_EQ(states, (std::vector<int>{1, 2, 3, 2, 3}));
}

}  // namespace
}  // namespace zarn::test
