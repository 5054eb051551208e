#include "platform/foundation/Dispatch.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <thread>
#include <vector>

namespace ns {

namespace {

// What the task a worker is running asked to run once it has ended; null off the workers.
thread_local std::vector<Task>* afterThisTask = nullptr;

class GlobalQueues {
public:
  static GlobalQueues& shared() {
    static GlobalQueues queues;
    return queues;
  }

  void push(Task task, QueuePriority priority) {
    {
      std::lock_guard lock(mutex_);
      (priority == QueuePriority::High ? high_ : normal_).push_back(std::move(task));
      outstanding_.fetch_add(1);
    }
    wake_.notify_one();
  }

  bool idle() const { return outstanding_.load() == 0; }

  void waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return outstanding_.load() == 0; });
  }

  void beginOutside() {
    std::lock_guard lock(mutex_);
    outstanding_.fetch_add(1);
  }

  void endOutside() {
    {
      std::lock_guard lock(mutex_);
      if (outstanding_.fetch_sub(1) == 1) wakeMainLoop();
    }
    idle_.notify_all();
  }

  ~GlobalQueues() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_) worker.join();
  }

private:
  static constexpr unsigned kWorkers = 4;

  GlobalQueues() {
    for (unsigned i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { work(); });
  }

  // A worker holds the loop while it wakes it, and wakes none while the singletons are reset: work
  // a teardown started may end after the main loop is gone.
  static void wakeMainLoop() {
    if (const auto loop = RunLoop::mainIfCreated()) loop->wake();
  }

  void work() {
    for (;;) {
      Task task;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !high_.empty() || !normal_.empty(); });
        if (stopping_ && high_.empty() && normal_.empty()) return;
        auto& queue = high_.empty() ? normal_ : high_;
        task = std::move(queue.front());
        queue.pop_front();
        ++busy_;
      }
      std::vector<Task> then;
      afterThisTask = &then;
      task();
      task = nullptr;  // release captures before reporting idle
      afterThisTask = nullptr;
      for (Task& each : then) each();
      {
        std::lock_guard lock(mutex_);
        --busy_;
        // Woken under the pool's lock, so that waitIdle() returns only after the main loop was
        // told: nothing touches the main loop once a test has seen the pool idle and reset it.
        if (outstanding_.fetch_sub(1) == 1) wakeMainLoop();
      }
      idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Task> high_;
  std::deque<Task> normal_;
  unsigned busy_ = 0;
  std::atomic<unsigned> outstanding_{0};  // queued, running and outside work; read without the lock
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace

void dispatchMain(Task task) { RunLoop::main().post(std::move(task)); }

void dispatchAfter(TimeInterval delaySeconds, Task task) { dispatchAfter(seconds(delaySeconds), std::move(task)); }

void dispatchAfter(Duration delay, Task task) { RunLoop::main().postDelayed(delay, std::move(task)); }

void dispatchGlobal(Task task, QueuePriority priority) { GlobalQueues::shared().push(std::move(task), priority); }

void dispatchMainSync(const Task& task) {
  if (isMainThread()) {
    task();
    return;
  }
  std::promise<void> done;
  dispatchMain([&] {
    task();
    done.set_value();
  });
  done.get_future().wait();
}

void whenThisTaskEnds(Task then) {
  if (afterThisTask) {
    afterThisTask->push_back(std::move(then));
  } else {
    then();
  }
}

bool isMainThread() { return RunLoop::main().isLoopThread(); }

void releaseOnMain(std::shared_ptr<const void> held) {
  if (!held) return;
  // Never makes the main loop: a thread that asked for it first would become the main thread.
  const auto loop = RunLoop::mainIfCreated();
  if (!loop || loop->isLoopThread()) return;
  loop->post([held = std::move(held)] {});
}

void waitForGlobalQueues() { GlobalQueues::shared().waitIdle(); }

bool globalQueuesIdle() { return GlobalQueues::shared().idle(); }

void beginGlobalWork() { GlobalQueues::shared().beginOutside(); }

void endGlobalWork() { GlobalQueues::shared().endOutside(); }

}  // namespace ns
