/*
 * Puts the process into a known state around each test: a fresh temporary home, the manual clock,
 * a fixed locale and time zone, a local-only transport and every singleton reset. Construction and
 * destruction both run resetEverything, which also runs each hook added with addTeardown.
 * runUntilIdle and fastForwardBy then drive the main loop against the manual clock.
 */
#include "tests/support/TestEnvironment.h"

#include <cstdlib>
#include <mutex>
#include <random>
#include <vector>

#include "platform/foundation/CallRecord.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/URLLoader.h"
#include "tests/support/LocalOnlyTransport.h"

namespace zarn::test {

namespace {

std::vector<std::function<void()>>& teardowns() {
  static std::vector<std::function<void()>> list;
  return list;
}

// create_directory returns false when the name already exists, so a clash just draws another
// random name.
std::filesystem::path makeTemporaryHome() {
  std::random_device random;
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    auto candidate = base / ("zarn-test-" + std::to_string(random()));
    std::error_code ec;
    if (std::filesystem::create_directory(candidate, ec)) return candidate;
  }
}

// Workers finish first, so none is still running while the teardowns and the singleton reset
// happen.
void resetEverything() {
  ns::waitForGlobalQueues();
  for (auto& teardown : teardowns()) teardown();
  ns::URLLoader::useTransport(nullptr);
  ns::URLLoader::useDefaultTransport(localOnlyTransport());
  ns::URLLoader::deliverInSendOrder(false);
  ns::resetAllSingletons();
}

}  // namespace

void TestEnvironment::addTeardown(std::function<void()> teardown) { teardowns().push_back(std::move(teardown)); }

TestEnvironment::TestEnvironment() : home_(makeTemporaryHome()), clock_(std::make_shared<ns::ManualClock>()) {
  resetEverything();
  ::setenv("ZARN_HOME", home_.c_str(), 1);
  ::unsetenv("ZARN_SETTINGS");
  // The same user locale and time zone on every machine.
  ::setenv("LANG", "en_US.UTF-8", 1);
  ::setenv("TZ", "UTC", 1);
  ns::Clock::install(clock_);
  // Tests read what the stand-ins of outside SDKs were asked, all of it.
  ns::setRecordAllCalls(true);
  ns::RunLoop::main();  // binds the main loop to the test thread
}

TestEnvironment::~TestEnvironment() {
  resetEverything();
  ns::Clock::installRealClock();
  std::error_code ec;
  std::filesystem::remove_all(home_, ec);
}

void TestEnvironment::runUntilIdle() {
  auto& loop = ns::RunLoop::main();
  for (;;) {
    loop.runUntilIdle();
    // Returns only when the main loop has nothing ready or in flight and the global queues are
    // idle; otherwise it blocks until new work arrives or the queues go idle, then runs again.
    if (ns::globalQueuesIdle() && !loop.hasReadyWork() && !loop.hasWorkInFlight()) return;
    loop.waitForWorkOr(ns::globalQueuesIdle);
  }
}

void TestEnvironment::fastForwardBy(ns::Duration d) {
  auto& loop = ns::RunLoop::main();
  // The target is fixed before any task runs, and a timer armed along the way still runs if it
  // falls due by then. From 0 with d = 5 s, a 2 s timer that arms one for 4 s runs both, each at
  // its own due time, before the clock is set to 5 s.
  const ns::MonoTime target = clock_->monotonicNow() + d;
  loop.runUntilIdle();
  for (;;) {
    auto next = loop.nextDueTime();
    if (!next || *next > target) break;
    clock_->advanceTo(*next);
    loop.runUntilIdle();
  }
  clock_->advanceTo(target);
  loop.runUntilIdle();
}

void TestEnvironment::waitForRepliesRead() {
  ns::waitForGlobalQueues();
  ns::RunLoop::main().runSourceUntilIdle();
  ns::waitForGlobalQueues();  // a large reply is parsed on a worker
}

bool TestEnvironment::runUntil(const std::function<bool()>& done, ns::Duration realTimeLimit) {
  return ns::RunLoop::main().runUntil(done, realTimeLimit);
}

}  // namespace zarn::test
