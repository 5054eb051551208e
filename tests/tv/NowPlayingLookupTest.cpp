// The lookup of the video on air alone, with a host double that writes down what it is told.

#include "Classes/tv/NowPlayingLookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/model/Video.h"
#include "platform/system/Reachability.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/Settling.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

class HostDouble final : public NowPlayingHost {
public:
  void slateNamed(bool breakStarts) override { calls.push_back(breakStarts ? "slate, break" : "slate"); }
  void videoNamed() override { calls.push_back("named"); }
  void videoFound(const std::shared_ptr<Video>& video) override {
    calls.push_back("found " + video->isrc().value_or("?"));
  }
  Lines calls;
};

std::vector<media::MetadataItem> tags(std::vector<std::string> texts) {
  std::vector<media::MetadataItem> items;
  for (auto& text : texts) items.push_back({.key = "X-ZARN-TAG", .keySpace = "org.hls.daterange", .value = text});
  return items;
}

std::string videoPath(const std::string& isrc) { return "/v1/video/" + isrc + ".json"; }

class NowPlayingLookupTest : public zarn::test::ScreenTest {
protected:
  NowPlayingLookupTest() { sys::Reachability::setDeviceNetwork(sys::ReachableViaWiFi); }

  Lines takeCalls() { return std::exchange(host->calls, {}); }

  std::shared_ptr<HostDouble> host = std::make_shared<HostDouble>();
  std::shared_ptr<NowPlayingLookup> lookup = NowPlayingLookup::create(host);
};

TEST_F(NowPlayingLookupTest, TagsNameTheVideoOrTheSlate) {
  const struct {
    const char* text;
    std::optional<std::string> identifier;
  } cases[] = {
      {"ID3 zarntv/USZTV1400001/segment/3", "USZTV1400001"},
      {"zarntv/  USZTV1400002 ", "USZTV1400002"},
      {"zarntv/tizrnSlate00", "tizrnSlate00"},
      {"zarntv/", ""},
      {"zarntv/US?ZTV1/x", "US?ZTV1"},
      {"zarn/USZTV1400001", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(NowPlayingLookup::tagIdentifier(c.text), c.identifier) << c.text;

  // An ISRC goes into the path as one escaped segment; an empty one is not looked up.
  lookup->read(tags({"zarntv/", "zarntv/US?ZTV1/x"}));
  settle();
  const auto sent = transport->requests();
  EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const auto& r) {
    return r.url.find("/v1/video/US%3FZTV1.json?extended=true") != std::string::npos;
  }));
  EXPECT_TRUE(service.requestsTo("/v1/video/.json").empty());
  takeCalls();

  // A batch is read up to an item that is no tag; the slate in lower case starts one break, and
  // the slate repeated only says again that no video is on air.
  lookup->read(tags({"no tag here", "zarntv/USZTV1400001"}));
  lookup->read(tags({"zarntv/tizrnslate00"}));
  lookup->read(tags({"zarntv/TIZRNSLATE00", "zarntv/USZTV1400001"}));
  settle();
  EXPECT_EQ(takeCalls(), (Lines{"slate, break", "slate"}));
  EXPECT_TRUE(lookup->isSlateOn());
  EXPECT_TRUE(service.requestsTo(videoPath("USZTV1400001")).empty());

  // The next video tag ends the slate.
  lookup->read(tags({"zarntv/USZTV1400001"}));
  settle();
  EXPECT_EQ(takeCalls(), (Lines{"named", "found USZTV1400001"}));
  EXPECT_FALSE(lookup->isSlateOn());
  EXPECT_EQ(lookup->currentISRC(), "USZTV1400001");
}

TEST_F(NowPlayingLookupTest, LookupsAreOneAtATimeRetriedWithPausesAndStaleRepliesDropped) {
  // A tag repeated while its lookup is out sends once; a newer tag makes the older reply stale.
  lookup->read(tags({"zarntv/USZTV1400001"}));
  lookup->read(tags({"zarntv/USZTV1400001"}));
  lookup->read(tags({"zarntv/USZTV1400002"}));
  settle();
  EXPECT_EQ(service.requestsTo(videoPath("USZTV1400001")).size(), 1U);
  EXPECT_EQ(takeCalls(), (Lines{"named", "named", "found USZTV1400002"}));

  // The video on air named again is no news.
  lookup->read(tags({"zarntv/USZTV1400002"}));
  settle();
  EXPECT_TRUE(takeCalls().empty());

  // The catalogue lacks this one: tried again after 2, 4 and 8 s, then given up.
  const std::string missing = videoPath("USZTV1409999");
  lookup->read(tags({"zarntv/USZTV1409999"}));
  zarn::test::fastForwardSettling(env, 1s);
  EXPECT_EQ(service.requestsTo(missing).size(), 1U);
  zarn::test::fastForwardSettling(env, 2s);
  EXPECT_EQ(service.requestsTo(missing).size(), 2U);
  zarn::test::fastForwardSettling(env, 30s);
  EXPECT_EQ(service.requestsTo(missing).size(), 4U);
  EXPECT_EQ(lookup->currentISRC(), "USZTV1400002");

  // Offline, a lookup fails without reaching the service and is dropped at once: no retry waits
  // for the network to come back. The next tag tries again.
  sys::Reachability::setDeviceNetwork(sys::NotReachable);
  const std::string other = videoPath("USZTV1409998");
  lookup->read(tags({"zarntv/USZTV1409998"}));
  zarn::test::fastForwardSettling(env, 30s);
  sys::Reachability::setDeviceNetwork(sys::ReachableViaWiFi);
  zarn::test::fastForwardSettling(env, 30s);
  EXPECT_TRUE(service.requestsTo(other).empty());
  lookup->read(tags({"zarntv/USZTV1409998"}));
  settle();
  EXPECT_EQ(service.requestsTo(other).size(), 1U);
}

TEST_F(NowPlayingLookupTest, ACancelledLookupAnswersNobodyAndItsRetriesStop) {
  // One lookup waiting for its retry, one held by a silent service.
  service.inject("GET", videoPath("USZTV1400001"), zarn::service::Fault::status(503));
  lookup->read(tags({"zarntv/USZTV1400001"}));
  settle();
  ASSERT_EQ(service.requestsTo(videoPath("USZTV1400001")).size(), 1U);
  transport->hold("GET", "*USZTV1400002*");
  lookup->read(tags({"zarntv/USZTV1400002"}));
  ASSERT_TRUE(env.runUntil([&] { return transport->heldCount() == 1; }));

  lookup->cancel();
  transport->release();
  zarn::test::fastForwardSettling(env, 30s);
  EXPECT_EQ(takeCalls(), (Lines{"named", "named"}));
  EXPECT_EQ(service.requestsTo(videoPath("USZTV1400001")).size(), 1U);
  EXPECT_FALSE(lookup->currentISRC());
}

TEST_F(NowPlayingLookupTest, AReplyThatIsNoVideoLeavesTheVideoOnAir) {
  lookup->read(tags({"zarntv/USZTV1400001"}));
  settle();
  service.replaceRoute("GET", videoPath("USZTV1400002"), [](const zarn::service::Request&) {
    return zarn::service::Reply::json({{"success", true}, {"result", "not a video"}});
  });
  lookup->read(tags({"zarntv/USZTV1400002"}));
  settle();
  EXPECT_EQ(takeCalls(), (Lines{"named", "found USZTV1400001", "named"}));
  EXPECT_EQ(lookup->currentISRC(), "USZTV1400001");
}

}  // namespace
