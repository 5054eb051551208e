/*
 * Checks the main-thread guard. A call into main-thread-only UI, media, session or image-cache
 * state made from a worker queue is reported with the checked function's name and the calling
 * thread. The same call on the main thread is not reported. One test installs a handler that
 * records each report and throws to stop the call. The death test leaves the handler unset and
 * expects the process to abort.
 */
#include "platform/foundation/ThreadCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Classes/session/ZMSession.h"
#include "Classes/shell/QXAlertCenter.h"
#include "Classes/shell/UrlOpener.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/vendor/imagecache/WebImageManager.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

class ThreadCheckTest : public zarn::test::EnvironmentTest {};

// Thrown by the test's handler so that a reported touch stops before it changes anything.
struct Stopped {};

// Main-thread-only state touched from a worker is reported, naming the checked function and the
// worker; the same touches on the main thread are not.
TEST_F(ThreadCheckTest, TouchesFromAWorkerAreReportedAndTheMainThreadIsNot) {
  // The test depends on the checks being compiled in; without them nothing would be reported.
  ASSERT_TRUE(ns::kThreadChecksEnabled) << "test builds check threads";
  std::mutex mutex;
  std::vector<ns::ThreadViolation> reported;
  // The handler runs on the worker, so the list is guarded by the mutex. The throw unwinds out of
  // the checked function to the catch in the dispatched block.
  ns::setThreadViolationHandler([&](const ns::ThreadViolation& violation) {
    {
      std::lock_guard lock(mutex);
      reported.push_back(violation);
    }
    throw Stopped{};
  });

  // All objects are created on the main thread before the cases run, so in each case only the
  // touch itself runs on a worker.
  auto window = zarn::test::showOnScreen();
  auto view = ui::View::create({0, 0, 10, 10});
  auto root = std::make_shared<ui::ViewController>();
  auto navigation = std::make_shared<ui::NavigationController>(root);
  auto alert = ui::AlertView::create("Title", "Message", {}, "OK");
  auto& alerts = zarn::QXAlertCenter::defaultCenter();
  auto& opener = zarn::UrlOpener::sharedOpener();
  auto& session = ZMSession::sharedInstance();
  media::MoviePlayerController player;
  auto& images = imagecache::WebImageManager::sharedManager();
  struct Case {
    const char* function;
    std::function<void()> touch;
  };
  // Each row pairs the name the report must contain with a call that reaches it. addSubview is
  // expected to be reported under insertSubview.
  const std::vector<Case> cases = {
      {"ui::View::setHidden", [&] { view->setHidden(true); }},
      {"ui::View::insertSubview", [&] { view->addSubview(ui::View::create({})); }},
      {"ui::View::setNeedsLayout", [&] { view->setNeedsLayout(); }},
      {"ui::ViewController::view", [&] { root->view(); }},
      {"ui::NavigationController::pushViewController",
       [&] { navigation->pushViewController(std::make_shared<ui::ViewController>(), false); }},
      {"ui::AlertView::show", [&] { alert->show(); }},
      {"zarn::QXAlertCenter::postAlertWithMessage", [&] { alerts.postAlertWithMessage("Saved"); }},
      {"zarn::UrlOpener::openURL", [&] { opener.openURL("http://zarn.example/"); }},
      {"ZMSession::logoutAndWipeUserData", [&] { session.logoutAndWipeUserData(); }},
      {"media::MoviePlayerController::play", [&] { player.play(); }},
      {"imagecache::WebImageManager::cancelForDelegate", [&] { images.cancelForDelegate(view.get()); }},
  };
  const std::thread::id mainThread = std::this_thread::get_id();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    reported.clear();
    bool stopped = false;
    ns::dispatchGlobal([&] {
      try {
        c.touch();
      } catch (const Stopped&) {
        stopped = true;
      }
    });
    // Runs the global queue until the worker's block has finished.
    env.runUntilIdle();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(stopped);
    EXPECT_NE(reported[0].function.find(c.function), std::string::npos) << reported[0].function;
    EXPECT_NE(reported[0].thread, mainThread);
    EXPECT_NE(ns::describe(reported[0]).find(c.function), std::string::npos);

    // The same call on the main thread must pass the check without adding a report.
    c.touch();
    env.runUntilIdle();
    EXPECT_EQ(reported.size(), 1u) << "reported on the main thread";
  }
}

// Without a handler, a touch from another thread ends the process with the violation on
// standard error (run in a child process).
TEST(ThreadCheckDeathTest, AViolationAbortsWithTheCheckedFunction) {
  // The threadsafe style re-runs this test from its start in a child process, so the main run loop
  // is set up there as well.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ns::RunLoop::main();  // the test's thread is the main thread
  auto view = ui::View::create({0, 0, 10, 10});
  EXPECT_DEATH(
      {
        ns::dispatchGlobal([view] { view->setAlpha(0.5); });
        ns::waitForGlobalQueues();
      },
      "main-thread-only state touched from another thread: .*ui::View::setAlpha");
}

}  // namespace
