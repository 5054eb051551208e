// Where the caller's blocks end: many requests in flight together over real HTTP to zarn-service,
// so that the network threads carry and read them, each block capturing a witness that notes the
// thread it is destroyed on. The blocks run on main, and they and what they captured are let go of
// there, for each of the three ways of asking.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "Classes/api/RequestTask.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/api/ZarnRequest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URLLoader.h"
#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace completion_threads_test {
namespace {

constexpr int kRequests = 600;
constexpr char kPath[] = "/v1/genre/list.json";

class CompletionThreadsTest : public zarn::test::EnvironmentTest {
protected:
  // Notes where it is destroyed.
  struct Witness {
    CompletionThreadsTest& test;
    explicit Witness(CompletionThreadsTest& t) : test(t) {}
    ~Witness() {
      if (!ns::isMainThread()) ++test.destroyedOffMain;
      ++test.destroyed;
    }
  };

  zarn::service::Service& service = zarn::test::LocalService::start();
  std::atomic<int> destroyed{0};
  std::atomic<int> destroyedOffMain{0};
  int answered = 0;
  int answeredOffMain = 0;

  std::shared_ptr<Witness> witness() { return std::make_shared<Witness>(*this); }
  void answer() {
    ++answered;
    if (!ns::isMainThread()) ++answeredOffMain;
  }
  void expectEveryBlockRanAndEndedOnMain() {
    ASSERT_TRUE(env.runUntil([&] { return answered == kRequests; }));
    env.runUntilIdle();
    EXPECT_EQ(answeredOffMain, 0);
    EXPECT_EQ(destroyed, kRequests);
    EXPECT_EQ(destroyedOffMain, 0);
  }
};

TEST_F(CompletionThreadsTest, TheBlocksOfZMRequestsEndOnMain) {
  std::vector<zarn::RequestTask> tasks;
  for (int i = 0; i < kRequests; ++i) {
    const auto witnessed = witness();
    tasks.push_back(ZMRequest::requestWithRelativeURL(kPath)->startAsyncWithCompletion(
        [this, witnessed](const ns::Value&) { answer(); }, [this, witnessed](const zarn::Error&) { answer(); }));
  }
  expectEveryBlockRanAndEndedOnMain();
}

TEST_F(CompletionThreadsTest, TheBlocksOfZarnRequestsEndOnMain) {
  std::vector<zarn::RequestTask> tasks;
  for (int i = 0; i < kRequests; ++i) {
    // Self-owned: the caller lets go of the request at once, and the run keeps it.
    const auto request = ZarnRequest::requestWithRelativeUrl(kPath);
    const auto witnessed = witness();
    request->setSucceededBlock([this, witnessed](const ns::Value&) { answer(); });
    request->setErrorBlock([this, witnessed](const zarn::Error&) { answer(); });
    tasks.push_back(request->start());
  }
  expectEveryBlockRanAndEndedOnMain();
}

TEST_F(CompletionThreadsTest, TheCompletionsOfTheLoaderEndOnMain) {
  std::vector<ns::URLTaskHandle> tasks;
  for (int i = 0; i < kRequests; ++i) {
    ns::URLRequest request;
    request.url = service.baseUrl() + kPath;
    request.timeout = 10;
    tasks.push_back(
        ns::URLLoader::sendAsync(std::move(request), [this, witnessed = witness()](ns::URLResponse) { answer(); }));
  }
  expectEveryBlockRanAndEndedOnMain();
}

}  // namespace
}  // namespace completion_threads_test
