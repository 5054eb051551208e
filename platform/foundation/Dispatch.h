#pragma once
// The main queue and the global queues. The main queue is the main run loop; the global queues are
// a small pool of worker threads, high-priority work first.

#include <memory>
#include <utility>

#include "platform/foundation/RunLoop.h"

namespace ns {

enum class QueuePriority { Default, High };

void dispatchMain(Task task);
void dispatchAfter(TimeInterval delaySeconds, Task task);
void dispatchAfter(Duration delay, Task task);
void dispatchGlobal(Task task, QueuePriority priority = QueuePriority::Default);
// Runs `task` on the main thread and waits for it; runs it at once when already there.
void dispatchMainSync(const Task& task);
// On a global-queue worker: runs `then` on this worker once the task it is running has ended and
// let go of what it captured (after whatever it posted to the main queue), before the task counts
// as done. Anywhere else, at once.
void whenThisTaskEnds(Task then);

bool isMainThread();

// Lets go of `held` on the main thread: at once when called there, else in a task posted to the
// main queue (here when no main loop exists, as nothing of the main thread's can then be alive).
void releaseOnMain(std::shared_ptr<const void> held);

// A shared hold on what belongs to the main thread (a caller's completion and everything it
// captured), for work that carries it across other threads: a copy let go of anywhere else hands
// its hold to the main queue, so that whichever copy is last, the object is destroyed on main.
// A copy must be let go of while its work still counts as work in flight (before a network
// thread's answer or a global-queue task ends), so that a test's wait for idle sees the release.
//
//   ns::ReleasedOnMain<Completion> completion(std::make_shared<Completion>(std::move(done)));
//   dispatchGlobal([completion] { ... dispatchMain([completion] { (*completion)(...); }); });
template <class T>
class ReleasedOnMain {
public:
  ReleasedOnMain() = default;
  explicit ReleasedOnMain(std::shared_ptr<T> held) : held_(std::move(held)) {}
  ReleasedOnMain(const ReleasedOnMain&) = default;
  ReleasedOnMain(ReleasedOnMain&& other) noexcept = default;
  ReleasedOnMain& operator=(ReleasedOnMain other) noexcept {
    std::swap(held_, other.held_);
    return *this;
  }
  ~ReleasedOnMain() { releaseOnMain(std::move(held_)); }

  T& operator*() const { return *held_; }
  T* operator->() const { return held_.get(); }
  explicit operator bool() const { return held_ != nullptr; }

private:
  std::shared_ptr<T> held_;
};

// Work running outside the pool that counts as global-queue work until it ends (the network
// thread's transfers): waitForGlobalQueues and globalQueuesIdle wait for it too. Every begin is
// matched by one end, after the work posted what it had for the main queue.
void beginGlobalWork();
void endGlobalWork();

// Blocks until every global-queue task has finished (tests and shutdown).
void waitForGlobalQueues();
// No global-queue task is queued or running. When the pool becomes idle it wakes the main run
// loop, so that a test can wait for "the workers are done or the main queue has work" without a
// real-time bound (RunLoop::waitForWorkOr).
bool globalQueuesIdle();

}  // namespace ns
