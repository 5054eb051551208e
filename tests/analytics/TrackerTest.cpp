/*
 * Checks the tracker beacons that the analytics manager sends to a locally started service: an
 * instantiation message when a player is initiated, batched playback events, and the play start
 * beacons. Tracker queries carry one or more messages, each a data set id and a Base64 record,
 * which messagesOf and parseRecord turn back into maps of fields. Tests act through the manager
 * and wait until the service has seen enough requests on a path. They then compare the decoded
 * fields with the instantiation object's values and the device's.
 */
#include "Classes/analytics/TSInstantiation.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/api/ZarnRequest.h"
#include "Classes/model/ApplicationInfo.h"
#include "Classes/model/Video.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/Encoding.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Device.h"
#include "platform/vendor/usage/UsageAnalytics.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace tracker_test {

using Record = std::map<std::string, std::string>;

AnalyticsManager& analytics() { return AnalyticsManager::defaultManager(); }

// "a=1&b=&c=3" as a map; a record's values hold no "&".
Record parseRecord(const std::string& text) {
  // Splits on each & and then on the first =, so a pair with no = maps to an empty value; the loop
  // runs while start is at most the size, so an empty text gives one empty key, and "a=1" stops
  // once start reaches 4.
  Record record;
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto end = std::min(text.find('&', start), text.size());
    const auto pair = text.substr(start, end - start);
    const auto equals = pair.find('=');
    record[pair.substr(0, equals)] = equals == std::string::npos ? "" : pair.substr(equals + 1);
    start = end + 1;
  }
  return record;
}

struct Message {
  std::string dataSet;
  Record record;
};

// The messages of a recorded tracker query: "dsid=<n>&b=<Base64>" one after the other.
std::vector<Message> messagesOf(const std::string& target) {
  // Without a ? the find gives npos, and npos + 1 wraps to 0, so the whole target is read as the
  // query.
  const auto query = target.substr(target.find('?') + 1);
  std::vector<Message> messages;
  std::size_t at = query.find("dsid=");
  EXPECT_EQ(at, 0u) << query;
  // Each message runs to the next dsid= or to the end; its data set is the text between dsid= and
  // &b=, and a record that fails to decode is parsed from empty text.
  while (at != std::string::npos) {
    const auto next = query.find("dsid=", at + 5);
    const auto one = query.substr(at, next == std::string::npos ? std::string::npos : next - at);
    const auto b = one.find("&b=");
    const auto decoded = ns::base64Decode(one.substr(b + 3));
    EXPECT_TRUE(decoded.has_value()) << one;
    messages.push_back({one.substr(5, b - 5), parseRecord(decoded.value_or(""))});
    at = next;
  }
  return messages;
}

std::shared_ptr<Video> video(const std::string& isrc, std::int64_t duration = 241) {
  auto v = Video::initFromDictionary(ns::Value::object());
  v->setIsrc(isrc);
  v->setTitle("Halo");
  v->setDuration(duration);
  return v;
}

class TrackerTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();

  // The play beacons run on requests that hold themselves until their blocks have run.
  void TearDown() override {
    // Waiting until the list empties keeps a beacon from finishing inside the next test.
    env.runUntil([] { return ZarnRequest::runningRequests().empty(); });
  }

  std::vector<zarn::service::Request> waitForRequests(const std::string& path, std::size_t count) {
    // Returns every request on the path once at least count have arrived, so more than count can
    // come back; a timeout only fails this expectation and the caller's size check.
    EXPECT_TRUE(env.runUntil([&] { return service.requestsTo(path).size() >= count; })) << path;
    return service.requestsTo(path);
  }
};

TEST_F(TrackerTest, APlayerIsAnnouncedWithItsInstantiationRecord) {
  analytics().videoPlaybackInitiated();
  const auto requests = waitForRequests("/mbim", 1);
  ASSERT_EQ(requests.size(), 1u);
  const auto messages = messagesOf(requests[0].target);
  ASSERT_EQ(messages.size(), 1u);
  // Instantiation uses data set 800; playback events use 801.
  EXPECT_EQ(messages[0].dataSet, "800");

  const auto instantiation = analytics().rerorovara();
  const auto& device = ui::Device::currentDevice();
  // The instantiation is sequence 1, its player id joins the stored player GUID and the client
  // time with an underscore, and the playlist, IP and location fields are empty.
  const Record expected = {
      {"evtid", "101"},
      {"ct", instantiation->clientTime()},
      {"seq", "1"},
      {"url", ""},
      {"uid", device.identifierForVendor()},
      {"pubid", "mobile"},
      {"plrid", ns::Settings::string(kTrackerPlayerGuidSetting) + "_" + instantiation->clientTime()},
      {"dt", "iPhone"},
      {"os", device.systemName()},
      {"osv", "6.1"},
      {"appn", zarn::applicationName()},
      {"vappv", zarn::applicationVersion()},
      {"plid", ""},
      {"cip", ""},
      {"long", ""},
      {"lat", ""},
  };
  EXPECT_EQ(messages[0].record, expected);
  // Exactly six digits follow the decimal point: the point's index plus 7 equals the length.
  EXPECT_EQ(instantiation->clientTime().find('.') + 7, instantiation->clientTime().size());  // six decimals
}

TEST_F(TrackerTest, APlaybacksEventsStartAtSequenceTwoAndGoOutTogetherWhenItEnds) {
  analytics().flushData();  // before any player: nothing to send
  analytics().videoPlaybackInitiated();
  analytics().flushData();  // an empty queue: nothing to send
  // Only the ended playback triggers a send, so all four events arrive in one /mbem request.
  analytics().videoPlaybackStarted(video("USV1"), 0, 0, false);
  analytics().beaconPlaybackDuration(video("USV1"), 10);
  analytics().videoPlaybackTerminated(video("USV1"), nullptr);

  const auto requests = waitForRequests("/mbem", 1);
  ASSERT_EQ(requests.size(), 1u);
  const auto messages = messagesOf(requests[0].target);
  ASSERT_EQ(messages.size(), 4u);
  const std::vector<std::vector<std::string>> expected = {
      {"102", "2", "USV1", "0"}, {"103", "3", "USV1", "241"}, {"102", "4", "USV1", "10"}, {"120", "5", "USV1", "241"}};
  const auto playerId = analytics().rerorovara()->playerId();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& record = messages[i].record;
    EXPECT_EQ(messages[i].dataSet, "801");
    EXPECT_EQ((std::vector<std::string>{record.at("evtid"), record.at("seq"), record.at("contentId"), record.at("ev")}),
              expected[i]);
    EXPECT_EQ(record.at("playerId"), playerId);
    EXPECT_EQ(record.at("userId"), ui::Device::currentDevice().identifierForVendor());
    EXPECT_EQ(record.at("pid"), "");
    EXPECT_EQ(record.at("fci"), "");
  }
  EXPECT_TRUE(analytics().rerorovara()->events().empty());
  // The empty flushes above must not have logged an empty batch.
  EXPECT_FALSE(env.logs().contains("TSEvent count: 0"));
}

TEST_F(TrackerTest, TheFiftiethRecordSendsOneRequestOfFiftyAndTheNextStartsAnew) {
  analytics().videoPlaybackInitiated();
  auto instantiation = analytics().rerorovara();
  // A run of ">" encodes as "Pj4+" whatever its alignment, so the Base64 text holds "+".
  const std::string content = ">>>>>>>>";
  for (int i = 0; i < 49; ++i) instantiation->addEvent(300, content, std::to_string(i));
  EXPECT_EQ(instantiation->events().size(), 49u);
  // The fiftieth event sends the queue of fifty at once and empties it, and event 50 then starts a
  // new queue; with the instantiation at 1, the batch holds sequences 2 to 51 and the lone event
  // is 52.
  instantiation->addEvent(300, content, "49");
  EXPECT_TRUE(instantiation->events().empty());
  instantiation->addEvent(300, content, "50");
  EXPECT_EQ(instantiation->events().size(), 1u);
  analytics().flushData();

  const auto requests = waitForRequests("/mbem", 2);
  ASSERT_EQ(requests.size(), 2u);
  // The two requests may reach the service in either order.
  const auto a = messagesOf(requests[0].target);
  const auto b = messagesOf(requests[1].target);
  // The batch is told apart by its fifty messages.
  const bool aIsTheBatch = a.size() == 50;
  const auto& fifty = aIsTheBatch ? a : b;
  const auto& one = aIsTheBatch ? b : a;
  const auto& batchTarget = requests[aIsTheBatch ? 0 : 1].target;
  // The Base64 text goes into the query as is: its + stays, and nothing is percent-encoded.
  EXPECT_NE(batchTarget.find('+'), std::string::npos);
  EXPECT_EQ(batchTarget.find('%'), std::string::npos);
  ASSERT_EQ(fifty.size(), 50u);
  EXPECT_EQ(fifty.front().record.at("seq"), "2");
  EXPECT_EQ(fifty.back().record.at("seq"), "51");
  EXPECT_EQ(fifty.back().record.at("contentId"), content);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].record.at("seq"), "52");
  EXPECT_EQ(one[0].record.at("ev"), "50");
}

TEST_F(TrackerTest, ASecondPlayerSendsTheFirstsQueueBeforeItsOwnInstantiation) {
  analytics().videoPlaybackInitiated();
  waitForRequests("/mbim", 1);
  const auto first = analytics().rerorovara();
  analytics().beaconPlaybackDuration(video("USV1"), 10);

  analytics().videoPlaybackInitiated();
  // Initiating a second player sends the first one's queue, so that queue is empty and its event
  // carries the first player id.
  EXPECT_NE(analytics().rerorovara(), first);
  EXPECT_TRUE(first->events().empty());
  waitForRequests("/mbim", 2);
  waitForRequests("/mbem", 1);

  // The log is written as each request is started, so it gives their order.
  const auto lines = env.logs().lines();
  std::vector<std::string> order;
  for (const auto& line : lines) {
    // Each log prefix marks one kind of request as it starts: the first instantiation, then the
    // first player's events, then the second instantiation.
    if (line.find("Rerorovara request ") != std::string::npos) order.push_back("instantiation");
    if (line.find("Rerorovara http request: ") != std::string::npos) order.push_back("events");
  }
  EXPECT_EQ(order, (std::vector<std::string>{"instantiation", "events", "instantiation"}));
  const auto events = messagesOf(service.requestsTo("/mbem")[0].target);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].record.at("playerId"), first->playerId());
}

TEST_F(TrackerTest, TheUserIdentifierIsTheSessionsBeforeSystemSix) {
  auto profile = ui::currentDeviceProfile();
  profile.systemVersion = "5.1";
  ui::useDeviceProfile(profile);
  analytics().videoPlaybackInitiated();
  // On system 5.1 the uid comes from the session's UDID, not the vendor identifier.
  const auto messages = messagesOf(waitForRequests("/mbim", 1)[0].target);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].record.at("uid"), ZMSession::sharedInstance().getUserUDID());
}

TEST_F(TrackerTest, PlaybackStartSendsBothBeaconsWithTheUserIdOfTheSystemVersion) {
  const std::vector<std::pair<std::string, std::function<std::string()>>> cases = {
      {"6.0", [] { return ns::md5Hex(ui::Device::currentDevice().identifierForVendor()); }},
      {"5.1", [] { return ZMSession::sharedInstance().getUserUDID(); }},
  };
  for (const auto& [version, expectedUserId] : cases) {
    SCOPED_TRACE(version);
    // Cleared for each case so the waits count only that case's requests.
    service.clearRequests();
    auto profile = ui::currentDeviceProfile();
    profile.systemVersion = version;
    ui::useDeviceProfile(profile);
    // A start sends the PlayStart and watchingvideo beacons even though no player was initiated
    // first.
    analytics().videoPlaybackStarted(video("USV111300001"), 0, 0, false);

    const auto playStart = waitForRequests("/Player/PlayStart.ashx", 1);
    ASSERT_EQ(playStart.size(), 1u);
    EXPECT_EQ(playStart[0].query("videoid"), "USV111300001");
    EXPECT_EQ(playStart[0].query("userId"), expectedUserId());
    const auto watching = waitForRequests("/watchingvideo.ashx", 1);
    ASSERT_EQ(watching.size(), 1u);
    EXPECT_NE(watching[0].body.find("USV111300001"), std::string::npos);
  }
}

TEST_F(TrackerTest, TerminationStopsThePageTrackerAndSendsWhatIsQueued) {
  analytics().videoPlaybackInitiated();
  analytics().beaconPlaybackDuration(video("USV1"), 20);
  // Terminating stops the page tracker, whose last entry is a stop, and sends the queued duration
  // event with ev 20.
  analytics().applicationWillTerminate();

  EXPECT_EQ(usage::PageTracker::sharedTracker().entries().back().kind, usage::PageTracker::Entry::Kind::Stop);
  const auto messages = messagesOf(waitForRequests("/mbem", 1)[0].target);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].record.at("ev"), "20");
}

}  // namespace tracker_test
