// Slow transfers wait on the network thread, never on a worker: a request that answers at once
// completes while pictures and older-layer requests are still waiting for their servers.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/api/ZarnRequest.h"
#include "platform/foundation/MemoryTransport.h"
#include "platform/foundation/URLLoader.h"
#include "platform/ui/Image.h"
#include "platform/vendor/imagecache/WebImageManager.h"
#include "service/Service.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using Answer = ns::MemoryTransport;

// Counts each callback. The test needs both totals to show that nothing finished or failed while
// the transfers were held.
struct CountingDelegate : imagecache::WebImageManagerDelegate {
  int images = 0;
  int failures = 0;
  void webImageManagerDidFinishWithImage(const std::shared_ptr<ui::Image>&) override { ++images; }
  void webImageManagerDidFailWithError(const imagecache::DownloadFailure&) override { ++failures; }
};

class SlowTransfersTest : public zarn::test::EnvironmentTest {
protected:
  std::shared_ptr<ns::MemoryTransport> transport = std::make_shared<ns::MemoryTransport>();

  SlowTransfersTest() {
    // Routes all URLLoader traffic through the in-memory transport for this fixture.
    ns::URLLoader::useTransport(transport);
    // A server that sends nothing until the test lets it.
    transport->hold("GET", "/slow/*");
    transport->answer(
        "GET", "/slow/*.png",
        Answer::text(zarn::service::Service().readFixture("images/tall-100x200.png").value(), "image/png"));
    transport->answer("GET", "/slow/beacon", Answer::json({{"success", true}, {"result", "late"}}));
    transport->answer("GET", "/quick.json", Answer::json({{"success", true}, {"result", "at once"}}));
  }
  // Releases at teardown, so no held request stays pending once the test ends.
  ~SlowTransfersTest() override { transport->release(); }

  static std::shared_ptr<ZarnRequest> request(const std::string& path, ns::Value& result) {
    auto request = ZarnRequest::create();
    request->setUrl(ns::URL::parse("https://api.example" + path));
    // result is captured by reference, so the caller's Value must outlive the request.
    request->setSucceededBlock([&result](const ns::Value& value) { result = value; });
    return request;
  }
};

TEST_F(SlowTransfersTest, AQuickRequestCompletesWhileEightPicturesAndAnOlderRequestWait) {
  auto delegate = std::make_shared<CountingDelegate>();
  for (int i = 0; i < 8; ++i) {
    imagecache::WebImageManager::sharedManager().downloadWithURL(
        ns::URL::parse("https://img.example/slow/" + std::to_string(i) + ".png"), delegate);
  }
  ns::Value late;
  const auto slow = request("/slow/beacon", late);
  const zarn::RequestTask slowTask = slow->start();
  // 9 = eight pictures plus the beacon, all held at once. No waiting transfer blocked the others
  // from starting.
  ASSERT_TRUE(env.runUntil([&] { return transport->heldCount() == 9; }, 5s)) << transport->heldCount() << " held";

  ns::Value quick;
  const auto fast = request("/quick.json", quick);
  const zarn::RequestTask fastTask = fast->start();
  ASSERT_TRUE(env.runUntil([&] { return quick == "at once"; }, 5s));
  // The quick request completed while all nine were still held, so a held transfer ties up nothing
  // the quick one needed.
  EXPECT_EQ(transport->heldCount(), 9u);
  EXPECT_EQ(delegate->images + delegate->failures, 0);

  transport->release();
  // After the release, all eight pictures and the beacon complete.
  ASSERT_TRUE(env.runUntil([&] { return delegate->images == 8 && late == "late"; }));
  EXPECT_EQ(delegate->failures, 0);
}

}  // namespace
