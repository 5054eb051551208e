#pragma once
// The main run loop: a queue of tasks plus timers and delayed tasks, driven by ns::Clock.
// Tasks run in post order; timers and delayed tasks in due-time order, ties in post order.
// Anything may post from any thread; tasks always run on the loop's own (main) thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <thread>
#include <vector>

#include "platform/foundation/TimeTypes.h"

namespace ns {

using Task = std::function<void()>;

class RunLoop {
public:
  // What else the loop waits on besides its tasks and timers: sockets with a timer of their own
  // (libcurl's, for the transfers the main thread starts). Called on the loop's thread only.
  class Source {
  public:
    virtual ~Source() = default;
    // Work in flight: the loop's waits include the source's sockets, and it counts as work.
    virtual bool busy() const = 0;
    // Waits, without handling anything, until a socket of the source is ready, its timer is
    // due, `wakeFd` is readable or `until` has come; remembers what is ready.
    virtual void wait(std::optional<std::chrono::steady_clock::time_point> until, int wakeFd) = 0;
    // Handles what is ready, without waiting. Returns how many answers it delivered.
    virtual std::size_t dispatch() = 0;
  };

  // The loop of the main thread. The thread that first asks for it is the main thread.
  static RunLoop& main();
  // The same loop, for holders that must notice when the test environment replaces it.
  static std::shared_ptr<RunLoop> mainShared();
  // The main loop if it exists (none while the singletons are reset); never creates it.
  static std::shared_ptr<RunLoop> mainIfCreated();

  RunLoop();
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  void post(Task task);
  void postDelayed(Duration delay, Task task);
  // What names a task posted with postAt, to take it back.
  struct TimedTicket {
    MonoTime due{};
    std::uint64_t order = 0;
  };
  // Whether a timed task is one fire of a repeating timer (which is always due again).
  enum class TimedKind { Once, Repeating };
  // Due time on the monotonic clock; used by timers.
  TimedTicket postAt(MonoTime due, Task task, TimedKind kind = TimedKind::Once);
  // Drops a task posted with postAt that has not run yet (nothing when it ran or is gone): an
  // invalidated timer leaves the queue at once, with what it holds.
  void cancelTimed(const TimedTicket& ticket);

  // Runs what is ready now: the tasks posted so far, then every timer or delayed task that is due.
  // Returns how many ran.
  std::size_t runReady();
  // Runs until nothing is ready (delayed tasks in the future stay pending).
  void runUntilIdle();
  // Runs until stop() is called.
  void run();
  // Runs until `done` holds or `realTimeLimit` of real time has passed; true when `done` held.
  bool runUntil(const std::function<bool()>& done, Duration realTimeLimit);
  void stop();
  // Waits until a task is ready, stop() was called or `condition` holds. `condition` is checked
  // at every wake(); it must not take locks that are held while calling wake().
  void waitForWorkOr(const std::function<bool()>& condition);
  // Wakes a waiting loop so that it checks its condition again (any thread).
  void wake();

  // Installs the loop's source (once; the loop keeps it for good) and gives it back.
  Source& attachSource(std::unique_ptr<Source> source);
  Source* source() const { return source_.get(); }
  // The source has work in flight: replies still on their way to the loop.
  bool hasWorkInFlight() const { return source_ && source_->busy(); }
  // Waits on the source and lets it deliver until it has no work in flight, running no task and
  // no timer: replies are read and their answers posted, not yet run (loop thread only).
  void runSourceUntilIdle();

  std::optional<MonoTime> nextDueTime() const;
  // The due time of the next timed task that is not the fire of a repeating timer: what a wait for
  // the loop to go quiet waits for (a repeating timer never lets it).
  std::optional<MonoTime> nextDueTimeOfOnceOnlyWork() const;
  bool hasPendingTasks() const;
  // A task posted, or a timer or delayed task due now.
  bool hasReadyWork() const;
  bool isLoopThread() const { return std::this_thread::get_id() == thread_; }

private:
  // Waits for a post, a stop, the next due time (real clock only) or `deadline`.
  void waitForWork(std::optional<std::chrono::steady_clock::time_point> deadline);
  bool readyLocked() const;
  // Interrupts a source's wait (the loop's lock is held).
  void signalLocked();
  void waitOnSource(std::unique_lock<std::mutex>& lock, std::optional<std::chrono::steady_clock::time_point> until);

  std::thread::id thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> tasks_;
  struct TimedTask {
    Task task;
    TimedKind kind = TimedKind::Once;
  };
  std::map<std::pair<MonoTime, std::uint64_t>, TimedTask> timed_;  // by due time, then post order
  std::uint64_t nextOrder_ = 0;
  bool stopped_ = false;
  std::unique_ptr<Source> source_;
  int wakeFd_ = -1;               // an eventfd, made with the source
  bool waitingOnSource_ = false;  // guarded by mutex_
};

// A timer on the main run loop. A repeating timer keeps its period: each fire is due one interval
// after the previous due time, not after the moment it actually ran.
class Timer : public std::enable_shared_from_this<Timer> {
public:
  using Action = std::function<void(Timer&)>;

  static std::shared_ptr<Timer> scheduledTimer(TimeInterval interval, bool repeats, Action action);
  static std::shared_ptr<Timer> scheduledTimer(Duration interval, bool repeats, Action action);

  // Stops the timer for good and releases its action (and whatever the action holds).
  void invalidate();
  bool isValid() const;
  // Fires now, outside the schedule; a one-shot timer is invalidated afterwards.
  void fire();
  Duration timeInterval() const { return interval_; }
  bool repeats() const { return repeats_; }
  MonoTime fireDate() const;

  Timer(Duration interval, bool repeats, Action action);

private:
  void arm(MonoTime due);
  void fireScheduled(MonoTime due);
  // Takes the scheduled fire off the loop.
  void unschedule();

  const Duration interval_;
  const bool repeats_;
  mutable std::mutex mutex_;
  Action action_;
  bool valid_ = true;
  MonoTime fireDate_{};
  std::weak_ptr<RunLoop> loop_;  // where the next fire waits
  RunLoop::TimedTicket ticket_;
};

// Owns a timer and invalidates it when destroyed or replaced: for timers and delayed performs
// that must not outlive their owner.
class TimerHandle {
public:
  TimerHandle() = default;
  TimerHandle(std::shared_ptr<Timer> timer) : timer_(std::move(timer)) {}  // NOLINT
  TimerHandle(TimerHandle&& other) noexcept = default;
  TimerHandle& operator=(TimerHandle&& other) noexcept;
  TimerHandle(const TimerHandle&) = delete;
  TimerHandle& operator=(const TimerHandle&) = delete;
  ~TimerHandle() { invalidate(); }

  void invalidate();
  bool isValid() const { return timer_ && timer_->isValid(); }
  Timer* get() const { return timer_.get(); }

private:
  std::shared_ptr<Timer> timer_;
};

}  // namespace ns
