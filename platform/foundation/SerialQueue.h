#pragma once
// A serial queue over the global queues: tasks run one at a time, in the order they were added,
// on a worker of the pool (never two at once, not always the same thread). While the queue has
// tasks it holds one worker; when it runs dry it lets the worker go. Tasks may add tasks.
//
//   auto queue = ns::SerialQueue::create(ns::QueuePriority::High);
//   queue->async([] { ... });

#include <deque>
#include <memory>
#include <mutex>

#include "platform/foundation/Dispatch.h"

namespace ns {

class SerialQueue : public std::enable_shared_from_this<SerialQueue> {
public:
  static std::shared_ptr<SerialQueue> create(QueuePriority priority = QueuePriority::Default);
  explicit SerialQueue(QueuePriority priority) : priority_(priority) {}

  void async(Task task);

private:
  void drain();

  const QueuePriority priority_;
  std::mutex mutex_;
  std::deque<Task> tasks_;
  bool draining_ = false;
};

}  // namespace ns
