#pragma once
// The main queue and the global queues. The main queue is the main run loop; the global queues are
// a small pool of worker threads, high-priority work first.

#include "platform/foundation/RunLoop.h"

namespace ns {

enum class QueuePriority { Default, High };

void dispatchMain(Task task);
void dispatchAfter(TimeInterval delaySeconds, Task task);
void dispatchAfter(Duration delay, Task task);
void dispatchGlobal(Task task, QueuePriority priority = QueuePriority::Default);
// Runs `task` on the main thread and waits for it; runs it at once when already there.
void dispatchMainSync(const Task& task);

bool isMainThread();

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
