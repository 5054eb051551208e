// Replies that reach the store late, out of order, or for another user than the one signed in now.
#include <gtest/gtest.h>

#include "Classes/api/ZMRequest.h"
#include "Classes/model/Video.h"
#include "Classes/playliststore/PlaylistRequests.h"
#include "Classes/playliststore/ZMPlaylistManager.h"
#include "tests/playlists/HeldReplies.h"
#include "tests/playlists/PlaylistTestSupport.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace zarn::test {
namespace playlist_replies_test {

struct ReplyOutcome {
  bool called = false;
  bool success = false;
  std::shared_ptr<ZMPlaylist> playlist;
};

ZMPlaylistManager::Completion into(ReplyOutcome& outcome) {
  return [&outcome](bool success, const std::optional<zarn::Error>&, std::shared_ptr<ZMPlaylist> playlist) {
    outcome = {true, success, std::move(playlist)};
  };
}

std::vector<std::string> isrcsOf(const ns::Value& playlist) {
  std::vector<std::string> isrcs;
  if (playlist.is_object() && playlist.contains("videos"))
    for (const auto& entry : playlist["videos"]) isrcs.push_back(entry.value("isrc", ""));
  return isrcs;
}

class PlaylistRepliesTest : public EnvironmentTest {
protected:
  ~PlaylistRepliesTest() override {
    if (held) held->uninstall();
  }

  service::Service& service = LocalService::start();
  std::shared_ptr<HeldReplies> held;

  ZMPlaylistManager& store() { return ZMPlaylistManager::defaultManager(); }

  // A playlist of the signed-in user made on the device and adopted from the service; its service id.
  std::string madeOnTheService(const std::string& title, const std::string& isrc) {
    ReplyOutcome local, remote;
    store().createNewPlaylistWithName(title, video(isrc), into(local), into(remote));
    EXPECT_TRUE(env.runUntil([&] { return remote.called; }));
    EXPECT_TRUE(remote.success);
    return remote.playlist ? remote.playlist->playlistId().value_or("") : "";
  }

  // The service's own record of one playlist, as the signed-in user reads it.
  ns::Value serviceRecord(const std::string& id) {
    ns::Value found;
    playlistrequests::fetch(id)->startSyncWithCompletion([&](const ns::Value& result) { found = result; },
                                                         [](const zarn::Error&) {});
    return found;
  }

  // The service's list of the signed-in user's playlists.
  ns::Value serviceList() {
    ns::Value found;
    playlistrequests::list()->startSyncWithCompletion([&](const ns::Value& result) { found = result; },
                                                      [](const zarn::Error&) {});
    return found;
  }

  ns::Value storedRecord(const std::string& key, std::size_t index = 0) {
    const ns::Value file = playlistFile();
    if (!file.contains(key) || file[key].size() <= index) return nullptr;
    return file[key][index];
  }
};

TEST_F(PlaylistRepliesTest, AddRepliesOutOfOrderKeepEveryVideoOnBothSides) {
  holdFanSession();
  const std::string id = madeOnTheService("Mine", "A1");
  held = HeldReplies::install("POST", "/v1/userplaylist/" + id + ".json");

  ReplyOutcome second, third;
  ReplyOutcome local;
  store().addVideo(video("A2"), store().mPlaylists().at(0), into(local), into(second));
  ASSERT_TRUE(held->waitForAnswers(1));
  store().addVideo(video("A3"), store().mPlaylists().at(0), into(local), into(third));
  ASSERT_TRUE(held->waitForAnswers(2));

  // The service holds A1, A2, A3; its answer to the second add arrives first, then the older one.
  held->release(1);
  ASSERT_TRUE(env.runUntil([&] { return third.called; }));
  held->release(0);
  ASSERT_TRUE(env.runUntil([&] { return second.called; }));
  EXPECT_TRUE(second.success && third.success);
  const std::vector<std::string> all{"A1", "A2", "A3"};
  EXPECT_EQ(isrcsOf(storedRecord("user_playlists_1001")), all);
  EXPECT_EQ(storedRecord("user_playlists_1001")["id"], id);

  // The next synchronisation finds both sides alike and changes neither.
  held->uninstall();
  store().syncAllPlaylistsWithRemoteServerCompletion(nullptr);
  EXPECT_EQ(isrcsOf(serviceRecord(id)), all);
  EXPECT_EQ(isrcsOf(storedRecord("user_playlists_1001")), all);
}

TEST_F(PlaylistRepliesTest, ACreateReplyAfterALocalAddTakesOnlyTheServicesId) {
  holdFanSession();
  held = HeldReplies::install("PUT", "/v1/userplaylist.json");
  ReplyOutcome local, created;
  store().createNewPlaylistWithName("Mine", video("A1"), into(local), into(created));
  const std::string localId = *local.playlist->playlistId();
  ASSERT_TRUE(held->waitForAnswers(1));
  store().addVideo(video("A2"), store().mPlaylists().at(0), into(local), nullptr);

  held->release(0);
  ASSERT_TRUE(env.runUntil([&] { return created.called; }));
  const ns::Value stored = storedRecord("user_playlists_1001");
  EXPECT_EQ(stored["id"], created.playlist->playlistId());
  EXPECT_EQ(stored["description"], localId);
  EXPECT_EQ(isrcsOf(stored), (std::vector<std::string>{"A1", "A2"}));
  // The add named the local id, which the service refused; the device's version reaches the
  // service's copy all the same.
  ASSERT_TRUE(env.runUntil([&] { return !store().isBackgroundSyncRunning(); }));
  EXPECT_EQ(isrcsOf(serviceRecord(*created.playlist->playlistId())), (std::vector<std::string>{"A1", "A2"}));
  EXPECT_EQ(serviceList().size(), 1u);
}

// A reply that comes back after the playlist was removed on the device.
struct LateReplyCase {
  const char* name;
  const char* method;
  // Starts the edit whose reply is held; the playlist's service id, or "" for one not yet made.
  std::function<void(ZMPlaylistManager&, ReplyOutcome& remote)> edit;
};

void PrintTo(const LateReplyCase& c, std::ostream* os) { *os << c.name; }

class LateReplyTest : public PlaylistRepliesTest, public testing::WithParamInterface<LateReplyCase> {};

TEST_P(LateReplyTest, DoesNotReviveARemovedPlaylist) {
  const LateReplyCase& c = GetParam();
  holdFanSession();
  if (std::string(c.method) == "POST") madeOnTheService("Mine", "A1");
  held = HeldReplies::install(c.method,
                              std::string(c.method) == "POST" ? "/v1/userplaylist/sp-1.json" : "/v1/userplaylist.json");
  ReplyOutcome late;
  c.edit(store(), late);
  ASSERT_TRUE(held->waitForAnswers(1));

  ReplyOutcome local, removed;
  store().removePlaylist(store().mPlaylists().at(0), into(local), into(removed));
  ASSERT_TRUE(local.success);
  ASSERT_TRUE(env.runUntil([&] { return removed.called; }));
  held->release(0);
  ASSERT_TRUE(env.runUntil([&] { return late.called; }));
  held->uninstall();
  env.runUntilIdle();

  EXPECT_TRUE(store().mPlaylists().empty());
  EXPECT_TRUE(idsIn(playlistFile(), "user_playlists_1001").empty());
  // Nothing is left on the service for the next synchronisation to bring back.
  EXPECT_EQ(serviceList(), ns::Value::array());
  store().syncAllPlaylistsWithRemoteServerCompletion(nullptr);
  EXPECT_TRUE(store().mPlaylists().empty());
}

INSTANTIATE_TEST_SUITE_P(Replies, LateReplyTest,
                         testing::Values(LateReplyCase{"AddVideo", "POST",
                                                       [](ZMPlaylistManager& store, ReplyOutcome& remote) {
                                                         store.addVideo(video("A2"), store.mPlaylists().at(0), nullptr,
                                                                        into(remote));
                                                       }},
                                         LateReplyCase{"Create", "PUT",
                                                       [](ZMPlaylistManager& store, ReplyOutcome& remote) {
                                                         store.createNewPlaylistWithName("Mine", video("A1"), nullptr,
                                                                                         into(remote));
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaylistRepliesTest, AUserSwitchDuringASyncWritesNothingIntoTheNewAccount) {
  // The first user has a playlist on the service only.
  holdFanSession();
  std::string id;
  playlistrequests::create("Private", "", "P1")
      ->startSyncWithCompletion([&](const ns::Value& result) { id = result.value("id", ""); },
                                [](const zarn::Error&) {});
  ASSERT_FALSE(id.empty());
  service.clearRequests();
  ZMSession::sharedInstance().setLastLoggedInUserID("1001");
  store();
  held = HeldReplies::install("GET", "/v1/userplaylist/" + id + ".json", 1);
  store().syncAllPlaylists();
  ASSERT_TRUE(held->waitForAnswers(1));

  // While the run waits for the videos of that playlist, the user signs out and another signs in.
  ZMSession::sharedInstance().logoutAndWipeUserData();
  holdSession("st-1002-41be", "1002");
  ZMSession::sharedInstance().setLastLoggedInUserID("1002");
  ns::NotificationCenter::defaultCenter().post(kZMUserDidLogInToZarnNotification);
  held->release(0);
  ASSERT_TRUE(env.runUntil([&] { return !store().isBackgroundSyncRunning(); }));

  // The second user's own playlists arrive through the run that follows; the first user's do not.
  const auto stored = idsIn(playlistFile(), "user_playlists_1002");
  EXPECT_EQ(std::count(stored.begin(), stored.end(), id), 0);
  for (const auto& title : loadedTitles()) EXPECT_NE(title, "Private");
  for (const auto& request : service.requests()) {
    if (request.method == "PUT" || request.method == "POST") ADD_FAILURE() << "sent " << request.target;
  }
  for (const auto& playlist : serviceList()) EXPECT_NE(playlist.value("title", ""), "Private");
}

}  // namespace playlist_replies_test
}  // namespace zarn::test
