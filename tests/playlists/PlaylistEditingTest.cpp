/*
 * Exercises the playlist store's edits, each of which reports twice: a local completion for the
 * device record and a remote one for the service request. Outcome captures a completion's last
 * call. The fixture starts the local service and filters its user-playlist requests. Signed out,
 * edits stay on the device; signed in, the tests check the requests sent, what the file keeps, and
 * how refusals and failures reach the remote completion.
 */
#include <gtest/gtest.h>

#include "Classes/model/Video.h"
#include "Classes/playliststore/ZMPlaylistManager.h"
#include "tests/playlists/PlaylistTestSupport.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace zarn::test {
namespace {

// called separates a completion that never ran from one that reported failure. Each call
// overwrites all four fields.
struct Outcome {
  bool called = false;
  bool success = false;
  std::optional<zarn::Error> error;
  std::shared_ptr<ZMPlaylist> playlist;
};

ZMPlaylistManager::Completion into(Outcome& outcome) {
  // The lambda holds a reference, so the Outcome must outlive the store's call. For remote
  // completions that call comes later, while the environment runs.
  return [&outcome](bool success, const std::optional<zarn::Error>& error, std::shared_ptr<ZMPlaylist> playlist) {
    outcome = {true, success, error, std::move(playlist)};
  };
}

class PlaylistEditingTest : public EnvironmentTest {
protected:
  service::Service& service = LocalService::start();
  ZMPlaylistManager& store() { return ZMPlaylistManager::defaultManager(); }
  std::vector<service::Request> playlistRequests() {
    std::vector<service::Request> sent;
    for (auto& request : service.requests()) {
      // The prefix matches both the create path /v1/userplaylist.json and the per-playlist
      // /v1/userplaylist/<id>.json.
      if (request.path.starts_with("/v1/userplaylist")) sent.push_back(request);
    }
    return sent;
  }
};

TEST_F(PlaylistEditingTest, SignedOutEditsStayOnTheDevice) {
  Outcome local, remote;
  // local and remote are reused across the three edits, and only the latest local result is
  // checked each time.
  store().createNewPlaylistWithName("Mine", video("ISRC1"), into(local), into(remote));
  ASSERT_TRUE(local.success);
  store().addVideo(video("ISRC2"), local.playlist, into(local), into(remote));
  EXPECT_TRUE(local.success);
  store().removePlaylist(local.playlist, into(local), into(remote));
  EXPECT_TRUE(local.success);
  env.runUntilIdle();

  EXPECT_FALSE(remote.called);
  EXPECT_TRUE(playlistRequests().empty());
  EXPECT_TRUE(idsIn(playlistFile(), "local_playlists").empty());
}

TEST_F(PlaylistEditingTest, ACreatedPlaylistIsAdoptedFromTheServiceWithItsTitleIntact) {
  holdFanSession();
  // The title's spaces, &, = and # must reach the service percent-encoded yet decode back intact.
  // The 36-character local id travels as the description, so the adopted record sp-1 keeps it.
  const std::string title = "Mix & Match = #1 now";
  Outcome local, remote;
  store().createNewPlaylistWithName(title, video("ISRC1"), into(local), into(remote));
  ASSERT_TRUE(local.success);
  const std::string localId = *local.playlist->playlistId();
  EXPECT_EQ(localId.size(), 36u);
  // The remote completion runs only once the environment processes the PUT reply.
  ASSERT_TRUE(env.runUntil([&] { return remote.called; }));

  const auto sent = service.requestsTo("/v1/userplaylist.json");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "PUT");
  EXPECT_EQ(sent[0].query("title"), title);
  EXPECT_EQ(sent[0].query("description"), localId);
  EXPECT_EQ(sent[0].query("isrcs"), "ISRC1");
  EXPECT_NE(sent[0].target.find("title=Mix%20%26%20Match%20%3D%20%231%20now"), std::string::npos);

  EXPECT_TRUE(remote.success);
  const ns::Value file = playlistFile();
  EXPECT_EQ(idsIn(file, "user_playlists_1001"), std::vector<std::string>{"sp-1"});
  EXPECT_EQ(file["user_playlists_1001"][0]["description"], localId);
  EXPECT_EQ(file["user_playlists_1001"][0]["title"], title);
}

TEST_F(PlaylistEditingTest, ACopiedPlaylistGetsItsOwnIdAndLeavesTheSourceAlone) {
  holdFanSession();
  auto source = ZMPlaylist::initFromDictionary(record("friend-7", "Friend's mix", {"A1", "A2"}));
  Outcome local, remote;
  store().createNewPlaylistWithPlaylist(source, into(local), into(remote));
  ASSERT_TRUE(local.success);
  // The copy gets a new id while the source keeps friend-7. Its ISRCs go out comma-joined in
  // order.
  EXPECT_NE(local.playlist->playlistId(), "friend-7");
  EXPECT_EQ(source->playlistId(), "friend-7");
  ASSERT_TRUE(env.runUntil([&] { return remote.called; }));
  EXPECT_TRUE(remote.success);
  EXPECT_EQ(service.requestsTo("/v1/userplaylist.json")[0].query("isrcs"), "A1,A2");
  EXPECT_EQ(idsIn(playlistFile(), "user_playlists_1001"), std::vector<std::string>{"sp-1"});
}

TEST_F(PlaylistEditingTest, AnEmptyIdIsRefusedBeforeSending) {
  holdFanSession();
  using Edit = std::function<void(ZMPlaylistManager&, std::shared_ptr<ZMPlaylist>, Outcome&, Outcome&)>;
  const std::vector<std::pair<const char*, Edit>> edits{
      {"add video", [](auto& s, auto p, Outcome& l, Outcome& r) { s.addVideo(video("ISRC9"), p, into(l), into(r)); }},
      {"update", [](auto& s, auto p, Outcome& l, Outcome& r) { s.updatePlaylist(p, into(l), into(r)); }},
  };
  for (const auto& [name, edit] : edits) {
    SCOPED_TRACE(name);
    Outcome local, remote;
    // With an empty id, the remote completion has already failed before the environment runs.
    // Nothing is sent even after it idles, while the local step still succeeds.
    edit(store(), ZMPlaylist::initFromDictionary(record("", "No id")), local, remote);
    EXPECT_TRUE(local.success);
    EXPECT_TRUE(remote.called);
    EXPECT_FALSE(remote.success);
  }
  env.runUntilIdle();
  EXPECT_TRUE(playlistRequests().empty());
}

TEST_F(PlaylistEditingTest, AddAndUpdateEditACopyAndReplaceTheServicesVideos) {
  holdFanSession();
  Outcome local, remote;
  store().createNewPlaylistWithName("Mine", video("ISRC1"), into(local), into(remote));
  ASSERT_TRUE(env.runUntil([&] { return remote.called; }));
  auto loaded = store().mPlaylists().at(0);

  remote = {};
  store().addVideo(video("ISRC2"), loaded, into(local), into(remote));
  EXPECT_EQ(loaded->videoCount(), 1);  // the loaded record others read is left as it was
  ASSERT_TRUE(env.runUntil([&] { return remote.called; }));
  EXPECT_TRUE(remote.success);
  auto posted = service.requestsTo("/v1/userplaylist/sp-1.json");
  ASSERT_EQ(posted.size(), 1u);
  // Adding sends only the new ISRC with append=true. The later update sends the whole reordered
  // list with append=false, and the file takes the new first video.
  EXPECT_EQ(posted[0].query("isrcs"), "ISRC2");
  EXPECT_EQ(posted[0].query("append"), "true");

  // The update is made on a copy of the store's record, with its first two videos swapped.
  auto edited = ZMPlaylist::copyOf(*store().mPlaylists().at(0));
  auto videos = *edited->videos();
  std::swap(videos[0], videos[1]);
  edited->setVideos(videos);
  remote = {};
  store().updatePlaylist(edited, into(local), into(remote));
  ASSERT_TRUE(env.runUntil([&] { return remote.called; }));
  EXPECT_TRUE(remote.success);
  posted = service.requestsTo("/v1/userplaylist/sp-1.json");
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[1].query("isrcs"), "ISRC2,ISRC1");
  EXPECT_EQ(posted[1].query("append"), "false");
  EXPECT_EQ(playlistFile()["user_playlists_1001"][0]["videos"][0]["isrc"], "ISRC2");
}

TEST_F(PlaylistEditingTest, ARemovalTheServiceRefusesIsReportedAsFailure) {
  holdFanSession();
  auto onlyHere = ZMPlaylist::initFromDictionary(record("sp-404", "Only here"));
  // The record exists only on the device. The service answers the removal with its not-found
  // message, and the remote completion fails with that message. The device record is removed
  // anyway.
  ASSERT_TRUE(store().savePlaylistLocally(onlyHere));
  Outcome local, remote;
  store().removePlaylist(onlyHere, into(local), into(remote));
  EXPECT_TRUE(local.success);
  ASSERT_TRUE(env.runUntil([&] { return remote.called; }));
  EXPECT_FALSE(remote.success);
  ASSERT_TRUE(remote.error);
  EXPECT_EQ(remote.error->localizedDescription(), "Playlist not found.");
  EXPECT_TRUE(idsIn(playlistFile(), "user_playlists_1001").empty());
}

TEST_F(PlaylistEditingTest, AFailedRequestReachesTheRemoteCompletionWithItsError) {
  holdFanSession();
  // A 500 on the create request makes the remote completion fail with an error.
  service.inject("PUT", "/v1/userplaylist.json", service::Fault::status(500, "{}"));
  Outcome local, remote;
  store().createNewPlaylistWithName("Mine", video("ISRC1"), into(local), into(remote));
  ASSERT_TRUE(env.runUntil([&] { return remote.called; }));
  EXPECT_FALSE(remote.success);
  EXPECT_TRUE(remote.error);
  // The device keeps its record: the next synchronisation creates it on the service.
  EXPECT_EQ(idsIn(playlistFile(), "user_playlists_1001"), std::vector<std::string>{*local.playlist->playlistId()});
}

}  // namespace
}  // namespace zarn::test
