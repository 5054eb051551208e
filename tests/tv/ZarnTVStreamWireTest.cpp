/*
 * Runs over real HTTP against a locally started service. It plays the live stream through the AV
 * wrapper and checks the timed-metadata tag it carries. It then feeds the player a tag whose code
 * holds a '?' and checks the exact target of the video lookup it sends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/tv/ContainerView.h"
#include "Classes/tv/ZarnTVAVPlayer.h"
#include "Classes/tv/ZarnTVPlayer.h"
#include "service/LiveChannel.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;

// Records readiness and each metadata item's string value, with an empty string for an item that
// has none.
class Ready final : public ZarnTVAVPlayerDelegate {
public:
  void readyToPlay(ZarnTVAVPlayer&) override { ready = true; }
  void receivedTimedMetadata(ZarnTVAVPlayer&, const std::vector<media::MetadataItem>& items) override {
    for (const auto& item : items) tags.push_back(item.stringValue().value_or(""));
  }
  bool ready = false;
  std::vector<std::string> tags;
};

// Over real HTTP to zarn-service: what goes on the wire.
class ZarnTVStreamWireTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();
};

TEST_F(ZarnTVStreamWireTest, TheStreamPlaysOverHttpAndALookupSendsTheIsrcAsOneEscapedSegment) {
  // The script is set to start 60 seconds before now, so the channel is already running it when
  // the playlist is fetched.
  zarn::service::LiveChannel::install(service)->setScript({{"USZTV1400002", 30}}, ns::Clock::current().now() - 60s);
  auto surface = ContainerView::create({0, 0, 300, 169});
  auto wrapper = ZarnTVAVPlayer::initWithDisplay(surface);
  auto ready = std::make_shared<Ready>();
  wrapper->setDelegate(ready);
  wrapper->prepareToPlayStreamURL(zarn::test::LocalService::baseUrl() + "/streams/tv/zarntv.m3u8", [](bool) {});
  // ASSERT, so the tag check and shutdown are skipped when readiness never arrives.
  ASSERT_TRUE(env.runUntil([&] { return ready->ready; }));
  // The tag is "zarntv/" followed by the scripted code.
  EXPECT_EQ(ready->tags, std::vector<std::string>{"zarntv/USZTV1400002"});
  wrapper->shutdown();

  auto player = ZarnTVPlayer::create();
  player->receivedTimedMetadata(
      {{.key = "X-ZARN-TAG", .keySpace = "org.hls.daterange", .value = std::string("zarntv/US?ZTV1/x")}});
  // Only the segment after "zarntv/" up to the next slash is looked up, and its '?' is
  // percent-escaped so it stays in the path instead of starting a query.
  ASSERT_TRUE(env.runUntil([&] { return !service.requestsTo("/v1/video/US%3FZTV1.json").empty(); }));
  // The only query is the one the lookup adds itself.
  EXPECT_EQ(service.requestsTo("/v1/video/US%3FZTV1.json")[0].target, "/v1/video/US%3FZTV1.json?extended=true");
}

}  // namespace
