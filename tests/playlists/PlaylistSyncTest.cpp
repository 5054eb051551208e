/*
 * Checks how the playlist store reconciles the device's playlist file with a local service,
 * counting the requests, reload notifications, loading state and file contents each run leaves
 * behind. Each test signs the fan in with holdFanSession. It puts playlists on the service through
 * onService, whose requests finish before it returns, and writes the device's file with
 * writePlaylistFile. It then clears the service's request log so that only the run's own requests
 * are counted. Parameterised suites cover a table of reconciliation outcomes, three origins of a
 * playlist a run made, and a creation racing a run whose list reply HeldReplies holds back.
 */
#include <gtest/gtest.h>

#include "Classes/api/ZMRequest.h"
#include "Classes/model/Video.h"
#include "Classes/playliststore/PlaylistRequests.h"
#include "Classes/playliststore/ZMPlaylistManager.h"
#include "platform/foundation/Encoding.h"
#include "tests/playlists/HeldReplies.h"
#include "tests/playlists/PlaylistTestSupport.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace zarn::test {
namespace {

class PlaylistSyncFixture {
protected:
  // One service for the fixture's whole life; every request the store sends is recorded there and
  // read back by sent and requestsTo.
  service::Service& service = LocalService::start();
  ZMPlaylistManager& store() { return ZMPlaylistManager::defaultManager(); }

  // Puts a playlist on the service for the signed-in user, as another device would; its id.
  std::string onService(const std::string& title, const std::string& description, const std::string& isrcs) {
    // Stays empty if the creation fails or its reply has no "id", since the failure handler does
    // nothing.
    std::string id;
    playlistrequests::create(title, description, isrcs)
        ->startSyncWithCompletion([&](const ns::Value& result) { id = result.value("id", ""); },
                                  [](const zarn::Error&) {});
    return id;
  }

  // Runs one synchronisation on this thread; the number of reloads it caused.
  int syncCountingReloads() {
    store();  // made (and loaded) before counting
    int reloads = 0;
    // Every kPlaylistsHasBeenUpdatedNotification posted while the run goes adds one to reloads,
    // which the lambda captures by reference.
    auto token = ns::NotificationCenter::defaultCenter().addObserver(kPlaylistsHasBeenUpdatedNotification,
                                                                     [&](const ns::Notification&) { ++reloads; });
    // With a null completion the run is done when the call returns, so the count read next is
    // complete.
    store().syncAllPlaylistsWithRemoteServerCompletion(nullptr);
    return reloads;
  }

  // Counts by path prefix, so the list "/v1/userplaylists.json", the creation
  // "/v1/userplaylist.json" and a single playlist's "/v1/userplaylist/<id>.json" all match.
  std::size_t sent(const std::string& method) {
    std::size_t count = 0;
    for (auto& request : service.requests()) {
      if (request.method == method && request.path.starts_with("/v1/userplaylist")) ++count;
    }
    return count;
  }
};

// One row of the reconciliation table; the counts are what the run must send and cause.
struct SyncCase {
  const char* name;
  bool signedIn;
  std::vector<std::pair<std::string, std::string>> onService;  // title, ISRCs
  // The device's file, given the service's ids; null for no file.
  std::function<ns::Value(const std::vector<std::string>&)> device;
  // Null leaves the service answering the list itself.
  const char* listReply;  // replaces the list's answer
  // gets includes the list request, so three playlists fetched from the service give 1 + 3.
  std::size_t gets, puts, posts;
  // state is compared with loadingState() after the run.
  int reloads, state;
  int videosStored = -1;  // videos in the user's list after the run; -1: not checked
};

// Lets gtest print a case by its name.
void PrintTo(const SyncCase& c, std::ostream* os) { *os << c.name; }

class PlaylistSyncCaseTest : public EnvironmentTest,
                             public PlaylistSyncFixture,
                             public testing::WithParamInterface<SyncCase> {};

TEST_P(PlaylistSyncCaseTest, ReconcilesTheDeviceAndTheService) {
  const SyncCase& c = GetParam();
  holdFanSession();
  std::vector<std::string> ids;
  // The ids follow the order of c.onService, so ids[0] is the first playlist's service id.
  for (const auto& [title, isrcs] : c.onService) ids.push_back(onService(title, "", isrcs));
  // A null value from c.device means the run starts with no file.
  if (auto device = c.device(ids); !device.is_null()) writePlaylistFile(device);
  // Signing out comes after seeding, because onService needs the fan's session.
  if (!c.signedIn) ZMSession::sharedInstance().logoutAndWipeUserData();
  // The injected 200 reply replaces the service's real list for the run.
  if (c.listReply) service.inject("GET", "/v1/userplaylists.json", service::Fault::status(200, c.listReply));
  const ns::Value before = playlistFile();
  // Seeding sent requests too; clearing here keeps the counts to the run alone.
  service.clearRequests();

  EXPECT_EQ(syncCountingReloads(), c.reloads);
  EXPECT_EQ(sent("GET"), c.gets);
  EXPECT_EQ(sent("PUT"), c.puts);
  EXPECT_EQ(sent("POST"), c.posts);
  EXPECT_EQ(store().loadingState(), c.state);
  // A run that sent something or reloaded nothing must leave the file as it was before the run.
  if (c.puts + c.posts > 0 || c.reloads == 0) EXPECT_EQ(playlistFile(), before) << "the device's version wins";
  if (c.videosStored >= 0) {
    int videos = 0;
    const ns::Value after = playlistFile();
    // Adds up the videos of every entry in the fan's list, e.g. 1 + 2 + 0 = 3 for "A1", "B1,B2"
    // and "".
    for (const auto& entry : after["user_playlists_1001"]) videos += static_cast<int>(entry["videos"].size());
    EXPECT_EQ(videos, c.videosStored);
  }
}

// Puts a list under the signed-in fan's key; the 1001 matches the user id holdFanSession writes.
ns::Value userFile(ns::Value list) { return {{"user_playlists_1001", std::move(list)}}; }

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaylistSyncCaseTest,
    testing::Values(SyncCase{"OnlyOnTheServiceIsStored",
                             true,
                             {{"One", "A1"}, {"Two", "B1,B2"}, {"Three", ""}},
                             [](auto&) { return ns::Value(); },
                             nullptr,
                             1 + 3,
                             0,
                             0,
                             1,
                             ZMPlaylistManager::kLoaded,
                             3},
                    SyncCase{"PairedWithTheSameIsrcsSendsNothing",
                             true,
                             {{"Same", "A1,A2"}},
                             [](auto& ids) {
                               // Same title and the same ISRCs in the same order: the run sends
                               // only the list and the pair's GET and causes no reload.
                               return userFile(ns::Value::array({record(ids[0], "Same", {"A1", "A2"})}));
                             },
                             nullptr,
                             1 + 1,
                             0,
                             0,
                             0,
                             ZMPlaylistManager::kLoaded},
                    SyncCase{"PairedWithSwappedVideosReplacesTheServicesOrder",
                             true,
                             {{"Swapped", "A1,A2,A3"}},
                             [](auto& ids) {
                               // The device holds A3 before A2; the run sends one POST with the
                               // device's order and reloads once.
                               return userFile(ns::Value::array({record(ids[0], "Swapped", {"A1", "A3", "A2"})}));
                             },
                             nullptr,
                             1 + 1,
                             0,
                             1,
                             1,
                             ZMPlaylistManager::kLoaded},
                    SyncCase{"OnlyOnTheDeviceIsCreated",
                             true,
                             {},
                             [](auto&) { return userFile(ns::Value::array({record("LOCAL-UUID", "Here")})); },
                             nullptr,
                             1,
                             1,
                             0,
                             1,
                             ZMPlaylistManager::kLoaded},
                    SyncCase{"AListThatIsNoArrayChangesNothing",
                             true,
                             {{"Ignored", "A1"}},
                             [](auto&) { return ns::Value(); },
                             R"({"success": true, "result": {"id": "x"}})",
                             1,
                             0,
                             0,
                             0,
                             ZMPlaylistManager::kLoadingFailed},
                    SyncCase{"SignedOutSendsNothing",
                             false,
                             {},
                             [](auto&) {
                               // Signed out, the file holds only the signed-out list; the run
                               // sends nothing and the state stays kLoading.
                               return ns::Value{{"local_playlists", ns::Value::array({record("l", "L")})}};
                             },
                             nullptr,
                             0,
                             0,
                             0,
                             0,
                             ZMPlaylistManager::kLoading}),
    [](const auto& info) { return std::string(info.param.name); });

class PlaylistSyncTest : public EnvironmentTest, public PlaylistSyncFixture {};

// The created playlist keeps the device's id in its description, and a later order change is sent
// to the service's id rather than to LOCAL-UUID.
TEST_F(PlaylistSyncTest, APlaylistMadeOnTheDeviceIsCreatedOnceAndThenPairedThroughItsDescription) {
  holdFanSession();
  writePlaylistFile(userFile(ns::Value::array({record("LOCAL-UUID", "Made here", {"C1", "C2"})})));
  syncCountingReloads();
  // Only the creation goes to this path; updates use the playlist's own path.
  const auto created = service.requestsTo("/v1/userplaylist.json");
  ASSERT_EQ(created.size(), 1u);
  // The description carries the device's id, which is what later runs pair on.
  EXPECT_EQ(created[0].query("description"), "LOCAL-UUID");
  EXPECT_EQ(created[0].query("isrcs"), "C1,C2");

  // The device's order changes: the update names the service's own playlist.
  writePlaylistFile(userFile(ns::Value::array({record("LOCAL-UUID", "Made here", {"C2", "C1"})})));
  service.clearRequests();
  syncCountingReloads();
  // The second run creates nothing again.
  EXPECT_EQ(sent("PUT"), 0u);
  // "sp-1" is the id the local service gave the created playlist.
  const auto updated = service.requestsTo("/v1/userplaylist/sp-1.json");
  ASSERT_EQ(updated.size(), 2u);  // the GET of the pair, then the POST
  EXPECT_EQ(updated[1].method, "POST");
  EXPECT_EQ(updated[1].query("isrcs"), "C2,C1");
  EXPECT_EQ(updated[1].query("description"), "LOCAL-UUID") << "the update keeps what pairs the two";
  // The file still holds a single record under LOCAL-UUID, so no duplicate came back from the
  // service.
  EXPECT_EQ(idsIn(playlistFile(), "user_playlists_1001"), std::vector<std::string>{"LOCAL-UUID"});
}

TEST_F(PlaylistSyncTest, SendsOneRequestPerPairFetchCreateAndUpdate) {
  holdFanSession();
  const std::string same = onService("Same", "", "A1");
  const std::string differs = onService("Differs", "", "B1,B2");
  onService("Fetched 1", "", "F1");
  onService("Fetched 2", "", "F2");
  // Same matches the service, Differs lacks B1, and new-1 and new-2 exist only on the device,
  // while both "Fetched" playlists exist only on the service.
  writePlaylistFile(userFile({record(same, "Same", {"A1"}), record(differs, "Differs", {"B2"}),
                              record("new-1", "New 1", {"N1"}), record("new-2", "New 2")}));
  service.clearRequests();
  syncCountingReloads();
  // 1 list + 2 pairs + 2 fetched + 2 created + 1 updated.
  EXPECT_EQ(service.requests().size(), 1u + 2 + 2 + 2 + 1);
  // 2 pairs + 2 fetched + 2 created = 6 entries.
  EXPECT_EQ(idsIn(playlistFile(), "user_playlists_1001").size(), 6u);
}

// The size the store is built for: 200 playlists of 50 videos on the device.
TEST_F(PlaylistSyncTest, TwoHundredPlaylistsOfFiftyVideosSendOneRequestEach) {
  // 197 + 3 = 200 device playlists; the first 4 paired ones differ from the service.
  constexpr int kPaired = 197, kChanged = 4, kOnlyOnDevice = 3, kVideos = 50;
  // Gives kVideos ISRCs such as "P0-0" … "P0-49".
  auto isrcsOf = [](const std::string& prefix) {
    std::vector<std::string> isrcs;
    for (int v = 0; v < kVideos; ++v) isrcs.push_back(prefix + "-" + std::to_string(v));
    return isrcs;
  };
  auto joined = [](const std::vector<std::string>& isrcs) {
    std::string text;
    // Joins with commas and puts none before the first.
    for (const auto& isrc : isrcs) text += (text.empty() ? "" : ",") + isrc;
    return text;
  };
  holdFanSession();
  ns::Value device = ns::Value::array();
  for (int p = 0; p < kPaired; ++p) {
    const std::string title = "P" + std::to_string(p);
    auto isrcs = isrcsOf(title);
    const std::string id = onService(title, "", joined(isrcs));
    // Swapping the last two ISRCs only reorders, which must cost one POST per changed playlist.
    if (p < kChanged) std::swap(isrcs[kVideos - 2], isrcs[kVideos - 1]);
    device.push_back(record(id, title, isrcs));
  }
  // One playlist only on the service, which costs one fetch GET.
  onService("Only on the service", "", joined(isrcsOf("S")));
  for (int c = 0; c < kOnlyOnDevice; ++c) {
    device.push_back(
        record("local-" + std::to_string(c), "New " + std::to_string(c), isrcsOf("N" + std::to_string(c))));
  }
  writePlaylistFile(userFile(device));
  service.clearRequests();

  syncCountingReloads();
  // 1 list + 197 pairs + 1 fetched + 3 created + 4 updated.
  EXPECT_EQ(sent("GET"), 1u + kPaired + 1);
  EXPECT_EQ(sent("PUT"), static_cast<std::size_t>(kOnlyOnDevice));
  EXPECT_EQ(sent("POST"), static_cast<std::size_t>(kChanged));
  // 1 + 197 + 1 + 3 + 4 = 206 requests in all, so no playlist costs a second request.
  EXPECT_EQ(service.requests().size(), 1u + kPaired + 1 + kOnlyOnDevice + kChanged);
  // 197 + 3 + 1 = 201 entries, the same in the file and in memory.
  EXPECT_EQ(idsIn(playlistFile(), "user_playlists_1001").size(), kPaired + kOnlyOnDevice + 1u);
  EXPECT_EQ(store().mPlaylists().size(), kPaired + kOnlyOnDevice + 1u);
}

// Three starts while the first run's list is delayed 100 ms collapse into the running run plus one
// follow-up, so the list is requested twice.
TEST_F(PlaylistSyncTest, RunsStartedTogetherMakeOneRunAndOneFollowUp) {
  holdFanSession();
  service.inject("GET", "/v1/userplaylists.json", service::Fault::delayed(std::chrono::milliseconds(100)));
  store().syncAllPlaylists();
  store().syncAllPlaylists();
  store().syncAllPlaylists();
  // Waits until no run is left, follow-up included.
  ASSERT_TRUE(env.runUntil([&] { return !store().isBackgroundSyncRunning(); }));
  EXPECT_EQ(service.requestsTo("/v1/userplaylists.json").size(), 2u);
}

TEST_F(PlaylistSyncTest, AnEditMadeDuringASlowRunIsKept) {
  holdFanSession();
  const std::string id = onService("From elsewhere", "", "E1");
  // The delay on the service playlist's fetch keeps the run going while the device makes its edit.
  service.inject("GET", "/v1/userplaylist/" + id + ".json", service::Fault::delayed(std::chrono::milliseconds(300)));
  service.clearRequests();
  store().syncAllPlaylists();
  // By now the run has asked for its list, so the creation below comes after that list was taken.
  ASSERT_TRUE(env.runUntil([&] { return !service.requestsTo("/v1/userplaylists.json").empty(); }));

  auto video = std::make_shared<Video>();
  video->setIsrc("M1");
  store().createNewPlaylistWithName("Made meanwhile", video, nullptr, nullptr);
  ASSERT_TRUE(env.runUntil([&] { return !store().isBackgroundSyncRunning(); }));

  const auto ids = idsIn(playlistFile(), "user_playlists_1001");
  // Two entries: the fetched playlist and the one made meanwhile.
  EXPECT_EQ(ids.size(), 2u);
  EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end());
  std::vector<std::string> titles = loadedTitles();
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Made meanwhile"), titles.end());
}

// A playlist that a run made on the service: made on the device (signed out, or offline), one whose
// creation's reply was lost (the service has it, the device does not know), or one that passed to
// this user from another account's list (its id is that account's). A video added, then two more
// runs: one playlist on each side, with both videos, still paired.
enum class Origin { MadeOnTheDevice, CreationReplyLost, AnotherAccounts };

struct RunMadeCase {
  const char* name;
  Origin origin;
};

void PrintTo(const RunMadeCase& c, std::ostream* os) { *os << c.name; }

class PlaylistMadeByARunTest : public EnvironmentTest,
                               public PlaylistSyncFixture,
                               public testing::WithParamInterface<RunMadeCase> {};

// Whatever the origin, after a first run, an added video and two more runs there is one playlist
// on each side with A1 and A2.
TEST_P(PlaylistMadeByARunTest, StaysOnePlaylistOnEachSideThroughEditsAndRuns) {
  const RunMadeCase& c = GetParam();
  holdFanSession();
  // Another account's record keeps that account's service-style id; a device-made one gets a fresh
  // UUID.
  const std::string deviceId = c.origin == Origin::AnotherAccounts ? "sp-seed-1" : ns::uuidString();
  // The service already has a playlist described with the device's id, as if the creation had
  // arrived but its reply had not.
  if (c.origin == Origin::CreationReplyLost) onService("Road", deviceId, "A1");
  writePlaylistFile(userFile(ns::Value::array({record(deviceId, "Road", {"A1"})})));
  store().syncAllPlaylistsWithRemoteServerCompletion(nullptr);

  bool added = false;
  // The first loaded playlist is the single record written above.
  store().addVideo(video("A2"), store().mPlaylists().at(0), nullptr,
                   [&](bool, const std::optional<zarn::Error>&, auto) { added = true; });
  // The add's completion and any run it started must both finish before the counted runs.
  ASSERT_TRUE(env.runUntil([&] { return added && !store().isBackgroundSyncRunning(); }));
  store().syncAllPlaylistsWithRemoteServerCompletion(nullptr);
  store().syncAllPlaylistsWithRemoteServerCompletion(nullptr);

  ns::Value served;
  // Asks the service directly, outside the store, what it holds.
  playlistrequests::list()->startSyncWithCompletion([&](const ns::Value& result) { served = result; },
                                                    [](const zarn::Error&) {});
  ASSERT_EQ(served.size(), 1u) << served;
  const std::string serviceId = served[0].value("id", "");
  EXPECT_EQ(served[0].value("description", ""), deviceId) << "the description the pairing rests on";
  std::vector<std::string> isrcs;
  playlistrequests::fetch(serviceId)->startSyncWithCompletion(
      [&](const ns::Value& result) {
        for (const auto& entry : result["videos"]) isrcs.push_back(entry.value("isrc", ""));
      },
      [](const zarn::Error&) {});
  // Both videos reached the service, in the order they were added.
  EXPECT_EQ(isrcs, (std::vector<std::string>{"A1", "A2"}));

  const ns::Value stored = playlistFile()["user_playlists_1001"];
  ASSERT_EQ(stored.size(), 1u) << stored;
  EXPECT_EQ(stored[0]["videos"].size(), 2u);
  // A playlist the device made takes the service's id, so that its edits reach it at once; another
  // account's id stays, since that account's copy is paired with it.
  EXPECT_EQ(stored[0].value("id", ""), c.origin == Origin::AnotherAccounts ? deviceId : serviceId);
}

INSTANTIATE_TEST_SUITE_P(Origins, PlaylistMadeByARunTest,
                         testing::Values(RunMadeCase{"MadeOnTheDevice", Origin::MadeOnTheDevice},
                                         RunMadeCase{"CreationReplyLost", Origin::CreationReplyLost},
                                         RunMadeCase{"AnotherAccounts", Origin::AnotherAccounts}),
                         [](const auto& info) { return std::string(info.param.name); });

// A playlist made on the device while a synchronisation runs: the run has its list of the service's
// playlists (held back from it) before the service gets the creation.
enum class Creation { UnderWay, Answered, Failed };

struct CreationCase {
  const char* name;
  Creation creation;
  std::size_t puts;  // the creation's and the run's together
};

void PrintTo(const CreationCase& c, std::ostream* os) { *os << c.name; }

class PlaylistCreatedDuringASyncTest : public EnvironmentTest,
                                       public PlaylistSyncFixture,
                                       public testing::WithParamInterface<CreationCase> {
protected:
  // Either hold may be null: heldCreation only exists for UnderWay, and heldList only once the
  // test has started.
  ~PlaylistCreatedDuringASyncTest() override {
    if (heldCreation) heldCreation->uninstall();
    if (heldList) heldList->uninstall();
  }

  // The service's playlists named `title`.
  std::vector<ns::Value> onServiceTitled(const std::string& title) {
    std::vector<ns::Value> found;
    playlistrequests::list()->startSyncWithCompletion(
        [&](const ns::Value& result) {
          for (const auto& entry : result)
            if (entry.value("title", "") == title) found.push_back(entry);
        },
        [](const zarn::Error&) {});
    return found;
  }

  std::shared_ptr<HeldReplies> heldList;
  std::shared_ptr<HeldReplies> heldCreation;
};

TEST_P(PlaylistCreatedDuringASyncTest, IsMadeOnceOnTheServiceAndPairedWithIt) {
  const CreationCase& c = GetParam();
  holdFanSession();
  // The store exists before the holds are installed.
  store();
  // Holds the first list reply, so the run sits waiting for its list.
  heldList = HeldReplies::install("GET", "/v1/userplaylists.json", 1);
  if (c.creation == Creation::UnderWay)
    heldCreation = HeldReplies::installInFrontOf(heldList, "PUT", "/v1/userplaylist.json", 1);
  if (c.creation == Creation::Failed) {
    // Failed: the first creation PUT is dropped once, so the creation fails and the run must make
    // the playlist itself.
    auto lost = service::Fault::dropped();
    lost.times = 1;
    service.inject("PUT", "/v1/userplaylist.json", lost);
  }
  store().syncAllPlaylists();
  // The run's list request has reached the hold, so the service's playlists are fixed before the
  // creation.
  ASSERT_TRUE(heldList->waitForAnswers(1));

  bool answered = false, created = false;
  store().createNewPlaylistWithName("Made now", video("M1"), nullptr,
                                    [&](bool success, const std::optional<zarn::Error>&, auto) {
                                      answered = true;
                                      created = success;
                                    });
  // UnderWay waits until the PUT is held with no answer; the others wait for the creation's
  // completion, which succeeds only for Answered.
  if (c.creation == Creation::UnderWay) {
    ASSERT_TRUE(heldCreation->waitForAnswers(1));
  } else {
    ASSERT_TRUE(env.runUntil([&] { return answered; }));
    EXPECT_EQ(created, c.creation == Creation::Answered);
  }
  // Releasing the list lets the run finish while an UnderWay creation is still unanswered.
  heldList->release(0);
  ASSERT_TRUE(env.runUntil([&] { return !store().isBackgroundSyncRunning(); }));
  // Only now does the held creation answer, after the run has ended.
  if (heldCreation) heldCreation->release(0);
  ASSERT_TRUE(env.runUntil([&] { return answered; }));
  // A later run pairs the two and makes nothing more.
  store().syncAllPlaylistsWithRemoteServerCompletion(nullptr);

  // One PUT when the creation reached the service; two when it was dropped and the run made the
  // playlist.
  EXPECT_EQ(service.requestsTo("/v1/userplaylist.json").size(), c.puts);
  const auto served = onServiceTitled("Made now");
  ASSERT_EQ(served.size(), 1u);
  const auto onDevice = idsIn(playlistFile(), "user_playlists_1001");
  ASSERT_EQ(onDevice.size(), 1u);
  // Paired either by sharing the service's id or through the description holding the device's id.
  EXPECT_TRUE(served[0].value("id", "") == onDevice[0] || served[0].value("description", "") == onDevice[0])
      << "the device's record is paired with the service's";
  // When the creation was answered, its reply gave the device record the service's id.
  if (c.creation != Creation::Failed) EXPECT_EQ(onDevice[0], served[0].value("id", "")) << "the creation's reply";
}

INSTANTIATE_TEST_SUITE_P(Cases, PlaylistCreatedDuringASyncTest,
                         testing::Values(CreationCase{"UnderWayIsLeftToItsReply", Creation::UnderWay, 1},
                                         CreationCase{"AnsweredAfterTheListIsNotMadeAgain", Creation::Answered, 1},
                                         CreationCase{"FailedIsMadeByTheRunOnce", Creation::Failed, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zarn::test
