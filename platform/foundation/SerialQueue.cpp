/*
 * Runs each queue's tasks one at a time on a global worker: async appends a task and schedules a
 * drain only when none is under way, and the drain empties the deque, clearing draining_ under the
 * lock once it finds the deque empty.
 */
#include "platform/foundation/SerialQueue.h"

namespace ns {

std::shared_ptr<SerialQueue> SerialQueue::create(QueuePriority priority) {
  return std::make_shared<SerialQueue>(priority);
}

void SerialQueue::async(Task task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    if (draining_) return;
    draining_ = true;
  }
  dispatchGlobal([self = shared_from_this()] { self->drain(); }, priority_);
}

void SerialQueue::drain() {
  for (;;) {
    Task task;
    {
      std::lock_guard lock(mutex_);
      if (tasks_.empty()) {
        draining_ = false;
        return;
      }
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Runs outside the lock, so a task may call async on this queue; that only appends, because
    // draining_ is still set.
    task();
  }
}

}  // namespace ns
