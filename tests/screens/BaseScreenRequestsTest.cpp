// The requests a base screen asks for live no longer than the screen.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "Classes/api/ZMRequest.h"
#include "Classes/screens/ZarnBaseViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "service/Service.h"
#include "tests/screens/ScreenHostDouble.h"
#include "tests/support/LocalService.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using zarn::service::Fault;
using zarn::service::Reply;

// What reached the screen's blocks. The blocks hold it, not the screen, so that only the cancel can
// keep a reply from arriving; the test holds it too, to read it afterwards.
struct Heard {
  int replies = 0;
  int errors = 0;
};

class FetchingScreen : public ZarnBaseViewController {
public:
  void fetch(const std::string& path, std::shared_ptr<Heard> heard) {
    requestScope().hold(ZMRequest::requestWithRelativeURL(path)->startAsyncWithCompletion(
        [heard](const ns::Value&) { ++heard->replies; }, [heard](const zarn::Error&) { ++heard->errors; }));
  }
};

class BaseScreenRequestsTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();
  std::shared_ptr<zarn::test::ScreenHostDouble> host = zarn::test::ScreenHostDouble::install();

  void SetUp() override {
    const auto answer = [](const zarn::service::Request&) {
      return Reply::text(R"({"success": true, "result": []})", "application/json");
    };
    service.route("GET", "/v1/quick.json", answer);
    service.route("GET", "/v1/slow.json", answer);
    service.inject("GET", "/v1/slow.json", Fault::delayed(5s));
  }
};

TEST_F(BaseScreenRequestsTest, AScreenThatGoesAwayCancelsItsRequestsAndNoLateReplyReachesIt) {
  struct Case {
    std::string name;
    std::string path;
    bool replyQueued;  // the reply is already read and waits on the main queue
  };
  const Case cases[] = {{"the reply still on the wire", "/v1/slow.json", false},
                        {"the reply waiting on the main queue", "/v1/quick.json", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto sentBefore = service.requestsTo(c.path).size();
    const auto heard = std::make_shared<Heard>();
    auto root = std::make_shared<ui::ViewController>();
    auto nav = ui::NavigationController::create(root);
    auto window = zarn::test::showControllerOnScreen(nav);
    auto screen = std::make_shared<FetchingScreen>();
    nav->pushViewController(screen, false);
    env.runUntilIdle();

    screen->fetch(c.path, heard);
    EXPECT_EQ(screen->requestScope().pendingCount(), 1u);
    if (c.replyQueued) {
      // Read and posted to the main queue, which must not run before the screen goes: it would
      // deliver the reply while the screen is still there.
      env.waitForRepliesRead();
      ASSERT_GT(service.requestsTo(c.path).size(), sentBefore);
    } else {
      ASSERT_TRUE(env.runUntil([&] { return service.requestsTo(c.path).size() > sentBefore; }));
    }

    nav->popViewControllerAnimated(false);
    const std::weak_ptr<FetchingScreen> gone = screen;
    screen.reset();
    env.runUntilIdle();
    ASSERT_TRUE(gone.expired()) << "something still holds the screen";

    EXPECT_EQ(heard.use_count(), 1) << "the request still holds the screen's blocks";
    EXPECT_EQ(heard->replies, 0);
    EXPECT_EQ(heard->errors, 0);
  }
}

TEST_F(BaseScreenRequestsTest, ARequestAnsweredWhileTheScreenIsThereReachesItOnce) {
  auto screen = std::make_shared<FetchingScreen>();
  auto heard = std::make_shared<Heard>();
  screen->fetch("/v1/quick.json", heard);
  ASSERT_TRUE(env.runUntil([&] { return heard->replies == 1; }));
  env.runUntilIdle();
  EXPECT_EQ(screen->requestScope().pendingCount(), 0u);
  screen.reset();
  env.runUntilIdle();
  EXPECT_EQ(heard->replies, 1);
  EXPECT_EQ(heard->errors, 0);
}

}  // namespace
