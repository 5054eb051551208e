// A serial queue over the worker pool: one task at a time, in the order added.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/foundation/SerialQueue.h"
#include "tests/support/TestEnvironment.h"

namespace {

class SerialQueueTest : public zarn::test::EnvironmentTest {};

TEST_F(SerialQueueTest, RunsOneTaskAtATimeInTheOrderAddedTasksAddedByTasksIncluded) {
  auto queue = ns::SerialQueue::create(ns::QueuePriority::High);
  std::mutex mutex;
  std::vector<int> order;
  std::atomic<int> running{0};
  std::atomic<bool> overlapped{false};
  auto task = [&](int n) {
    return [&, n] {
      if (running.fetch_add(1) != 0) overlapped = true;
      {
        std::lock_guard lock(mutex);
        order.push_back(n);
      }
      running.fetch_sub(1);
    };
  };
  for (int n = 0; n < 200; ++n) queue->async(task(n));
  queue->async([&] { queue->async(task(999)); });
  for (int n = 200; n < 300; ++n) ns::dispatchGlobal([&, n] { queue->async(task(1000 + n)); });
  env.runUntilIdle();

  EXPECT_FALSE(overlapped);
  ASSERT_EQ(order.size(), 301u);
  for (int n = 0; n < 200; ++n) EXPECT_EQ(order[n], n);
  EXPECT_NE(std::find(order.begin(), order.end(), 999), order.end());
}

}  // namespace
