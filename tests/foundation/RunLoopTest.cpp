/*
 * Tests the main RunLoop, Timer and the dispatch functions under the test environment's controlled
 * clock. fastForwardBy advances that clock and runs what falls due, and runUntilIdle drains
 * main-queue work and waits for the global workers. Covered here: timer periods and phase,
 * one-shot self-invalidation, invalidation through the handle, removal from the queue, the two
 * next-due queries, ordering of tasks and timed work, work crossing threads, stop, and runUntil's
 * real-time limit.
 */
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::test::EnvironmentTest;
using namespace std::chrono_literals;

class RunLoopTest : public EnvironmentTest {};

TEST_F(RunLoopTest, RepeatingTimerFiresOncePerPeriodAndStopsWhenInvalidated) {
  int fired = 0;
  auto timer = ns::Timer::scheduledTimer(5.0, true, [&](ns::Timer&) { ++fired; });
  // 4999 ms falls just short of the first period; another 5001 ms makes 10 s in all, so the fires
  // at 5 s and at 10 s both happen.
  env.fastForwardBy(4999ms);
  EXPECT_EQ(fired, 0);
  env.fastForwardBy(5001ms);
  EXPECT_EQ(fired, 2);
  timer->invalidate();
  env.fastForwardBy(60s);
  EXPECT_EQ(fired, 2);
}

TEST_F(RunLoopTest, RepeatingTimerKeepsItsPhaseWhenTheClockJumps) {
  std::vector<ns::MonoTime> fireTimes;
  const auto start = env.clock().monotonicNow();
  auto timer = ns::Timer::scheduledTimer(2.0, true,
                                         [&](ns::Timer&) { fireTimes.push_back(ns::Clock::current().monotonicNow()); });
  // One 7 s jump still yields three fires, at 2, 4 and 6 s from the start, each at a multiple of
  // the period rather than measured from a late fire.
  env.fastForwardBy(7s);
  ASSERT_EQ(fireTimes.size(), 3u);
  EXPECT_EQ(fireTimes[0] - start, 2s);
  EXPECT_EQ(fireTimes[2] - start, 6s);
  timer->invalidate();
}

TEST_F(RunLoopTest, OneShotTimerFiresOnceAndInvalidatesItself) {
  int fired = 0;
  auto timer = ns::Timer::scheduledTimer(1.0, false, [&](ns::Timer&) { ++fired; });
  env.fastForwardBy(10s);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(timer->isValid());
}

// Leaving the scope destroys the handle, which invalidates the timer, so only the fire at 1 s
// counts.
TEST_F(RunLoopTest, TimerHandleInvalidatesOnDestruction) {
  int fired = 0;
  {
    ns::TimerHandle handle = ns::Timer::scheduledTimer(1.0, true, [&](ns::Timer&) { ++fired; });
    env.fastForwardBy(1s);
  }
  env.fastForwardBy(5s);
  EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopTest, AnInvalidatedTimerLeavesTheQueueAtOnceWithWhatItHolds) {
  auto& loop = ns::RunLoop::main();
  const auto start = env.clock().monotonicNow();
  // A 20 s task keeps the queue non-empty, so nextDueTime shows what remains once the timer
  // leaves.
  loop.postDelayed(20s, [] {});
  auto held = std::make_shared<int>(0);
  auto timer = ns::Timer::scheduledTimer(10.0, true, [held](ns::Timer&) { ++*held; });
  std::weak_ptr<ns::Timer> weakTimer = timer;
  std::weak_ptr<int> weakHeld = held;
  // Now the timer's closure holds the only reference, so weakHeld expiring later shows that the
  // closure itself was destroyed.
  held.reset();
  EXPECT_EQ(loop.nextDueTime(), start + 10s);

  timer->invalidate();
  timer.reset();
  EXPECT_TRUE(weakTimer.expired());
  EXPECT_TRUE(weakHeld.expired());
  EXPECT_EQ(loop.nextDueTime(), start + 20s);  // the timer's fire is no longer waited for
}

TEST_F(RunLoopTest, TheNextOnceOnlyDueTimeLooksPastRepeatingTimers) {
  auto& loop = ns::RunLoop::main();
  const auto start = env.clock().monotonicNow();
  // The repeating 250 ms timer sets nextDueTime but is ignored by nextDueTimeOfOnceOnlyWork, which
  // answers nullopt while only repeating work is queued.
  auto countdown = ns::Timer::scheduledTimer(0.25, true, [](ns::Timer&) {});
  EXPECT_EQ(loop.nextDueTime(), start + 250ms);
  EXPECT_EQ(loop.nextDueTimeOfOnceOnlyWork(), std::nullopt);

  auto oneShot = ns::Timer::scheduledTimer(3.0, false, [](ns::Timer&) {});
  loop.postDelayed(2s, [] {});
  EXPECT_EQ(loop.nextDueTimeOfOnceOnlyWork(), start + 2s);
  env.fastForwardBy(2s);
  EXPECT_EQ(loop.nextDueTimeOfOnceOnlyWork(), start + 3s) << "a one-shot timer counts";
  // By 2 s the countdown has fired in 250 ms steps up to 2000 ms, so it is next due at 2250 ms.
  EXPECT_EQ(loop.nextDueTime(), start + 2250ms);
  countdown->invalidate();
  oneShot->invalidate();
}

// runUntilIdle runs the dispatchMain tasks in post order before any delay elapses; the delayed
// work then runs by due time, with the two 2 s entries kept in post order.
TEST_F(RunLoopTest, TasksRunInPostOrderAndTimedWorkInDueOrderTiesInPostOrder) {
  std::vector<std::string> order;
  ns::dispatchAfter(2.0, [&] { order.push_back("after 2 s (first)"); });
  ns::dispatchAfter(1.0, [&] { order.push_back("after 1 s"); });
  ns::dispatchAfter(2.0, [&] { order.push_back("after 2 s (second)"); });
  ns::dispatchMain([&] { order.push_back("task a"); });
  ns::dispatchMain([&] { order.push_back("task b"); });
  env.runUntilIdle();
  EXPECT_EQ(order, (std::vector<std::string>{"task a", "task b"}));
  env.fastForwardBy(2s);
  EXPECT_EQ(order,
            (std::vector<std::string>{"task a", "task b", "after 1 s", "after 2 s (first)", "after 2 s (second)"}));
}

// runUntilIdle first lets the worker post its delayed task, so the delay counts from the start of
// the fast-forward and the task is due at exactly 3 s.
TEST_F(RunLoopTest, DelayedTaskFromBackgroundThreadRunsOnMainThreadWhenDue) {
  bool ranOnMain = false;
  bool ran = false;
  ns::dispatchGlobal([&] {
    EXPECT_FALSE(ns::isMainThread());
    ns::dispatchAfter(3.0, [&] {
      ran = true;
      ranOnMain = ns::isMainThread();
    });
  });
  env.runUntilIdle();
  env.fastForwardBy(2900ms);
  EXPECT_FALSE(ran);
  env.fastForwardBy(100ms);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(ranOnMain);
}

TEST_F(RunLoopTest, HighPriorityGlobalWorkAndMainSyncReachTheirThreads) {
  std::atomic<int> done{0};
  for (int i = 0; i < 8; ++i) {
    ns::dispatchGlobal([&] { ++done; }, i % 2 ? ns::QueuePriority::High : ns::QueuePriority::Default);
  }
  // waitForGlobalQueues returns only after all eight closures have run, whatever their priority.
  ns::waitForGlobalQueues();
  EXPECT_EQ(done.load(), 8);

  std::atomic<bool> syncRanOnMain{false};
  std::atomic<bool> finished{false};
  // dispatchMainSync blocks the worker until the main thread runs the closure, which happens only
  // inside runUntilIdle, so finished is set afterwards.
  ns::dispatchGlobal([&] {
    ns::dispatchMainSync([&] { syncRanOnMain = ns::isMainThread(); });
    finished = true;
  });
  env.runUntilIdle();
  EXPECT_TRUE(finished.load());
  EXPECT_TRUE(syncRanOnMain.load());
}

// Work that hops between the workers and the main queue, a worker that waits for the main
// thread, and work still running when runUntilIdle is called: all done when it returns.
TEST_F(RunLoopTest, RunUntilIdleWaitsForTheWorkersAndWhatTheyPost) {
  std::vector<std::string> steps;  // written on the main thread only
  std::atomic<int> spins{0};
  ns::dispatchGlobal([&] {
    // The busy loop keeps the worker running when runUntilIdle starts, so it must wait on work
    // already in progress.
    while (spins.fetch_add(1) < 100000) {}  // busy for a while, without sleeping
    ns::dispatchMain([&] {
      steps.push_back("main 1");
      ns::dispatchGlobal([&] {
        ns::dispatchMainSync([&] { steps.push_back("main sync"); });
        ns::dispatchGlobal([&] { ns::dispatchMain([&] { steps.push_back("main 2"); }); });
      });
    });
  });
  // runUntilIdle returns only once the whole chain of hops has ended, including the synchronous
  // wait and the final post to main.
  env.runUntilIdle();
  EXPECT_EQ(steps, (std::vector<std::string>{"main 1", "main sync", "main 2"}));
  EXPECT_TRUE(ns::globalQueuesIdle());
}

TEST_F(RunLoopTest, RunReturnsWhenStopped) {
  auto& loop = ns::RunLoop::main();
  int steps = 0;
  // The first task posts the second onto the same loop, and the second's stop makes run return
  // after both ran.
  loop.post([&] {
    ++steps;
    loop.post([&] {
      ++steps;
      loop.stop();
    });
  });
  loop.run();
  EXPECT_EQ(steps, 2);
}

TEST_F(RunLoopTest, RunUntilGivesUpAfterItsRealTimeLimit) {
  // The predicate is never true, so runUntil gives up after 20 ms of real time and answers false.
  EXPECT_FALSE(env.runUntil([] { return false; }, 20ms));
}

}  // namespace
