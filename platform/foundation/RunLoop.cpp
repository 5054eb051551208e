#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Clock.h"

#include <cmath>

#include <sys/eventfd.h>
#include <unistd.h>

#include "platform/foundation/Singleton.h"

namespace ns {

namespace {
SingletonHolder<RunLoop>& mainHolder() {
  static SingletonHolder<RunLoop> holder;
  return holder;
}
}  // namespace

RunLoop& RunLoop::main() { return mainHolder().get(); }

std::shared_ptr<RunLoop> RunLoop::mainShared() { return mainHolder().shared(); }

std::shared_ptr<RunLoop> RunLoop::mainIfCreated() { return mainHolder().existing(); }

RunLoop::RunLoop() : thread_(std::this_thread::get_id()) {}

RunLoop::~RunLoop() {
  source_.reset();  // its transfers end unanswered with the loop they would answer on
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

RunLoop::Source& RunLoop::attachSource(std::unique_ptr<Source> source) {
  if (!source_) {
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::lock_guard lock(mutex_);
    source_ = std::move(source);
  }
  return *source_;
}

void RunLoop::signalLocked() {
  if (!waitingOnSource_) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
}

void RunLoop::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    signalLocked();
  }
  wake_.notify_all();
}

void RunLoop::postDelayed(Duration delay, Task task) {
  postAt(Clock::current().monotonicNow() + std::max(delay, Duration::zero()), std::move(task));
}

RunLoop::TimedTicket RunLoop::postAt(MonoTime due, Task task, TimedKind kind) {
  TimedTicket ticket{due, 0};
  {
    std::lock_guard lock(mutex_);
    ticket.order = nextOrder_++;
    timed_.emplace(std::pair(due, ticket.order), TimedTask{std::move(task), kind});
    signalLocked();
  }
  wake_.notify_all();
  return ticket;
}

void RunLoop::cancelTimed(const TimedTicket& ticket) {
  Task dropped;  // released after the lock: it may hold the last reference to its owner
  std::lock_guard lock(mutex_);
  auto found = timed_.find(std::pair(ticket.due, ticket.order));
  if (found == timed_.end()) return;
  dropped = std::move(found->second.task);
  timed_.erase(found);
}

std::size_t RunLoop::runReady() {
  std::size_t ran = 0;
  std::deque<Task> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(tasks_);
  }
  for (auto& task : batch) {
    task();
    ++ran;
  }
  for (;;) {
    Task task;
    {
      std::lock_guard lock(mutex_);
      if (timed_.empty() || timed_.begin()->first.first > Clock::current().monotonicNow()) break;
      task = std::move(timed_.begin()->second.task);
      timed_.erase(timed_.begin());
    }
    task();
    ++ran;
  }
  if (source_) ran += source_->dispatch();
  return ran;
}

void RunLoop::runUntilIdle() {
  while (runReady() > 0) {}
}

void RunLoop::run() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = false;
  }
  for (;;) {
    runReady();
    {
      std::lock_guard lock(mutex_);
      if (stopped_) return;
    }
    waitForWork(std::nullopt);
  }
}

bool RunLoop::runUntil(const std::function<bool()>& done, Duration realTimeLimit) {
  const auto deadline = std::chrono::steady_clock::now() + realTimeLimit;
  for (;;) {
    runReady();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Wake at least every few milliseconds: `done` may watch state that no post announces.
    waitForWork(std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(5)));
  }
}

void RunLoop::stop() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    signalLocked();
  }
  wake_.notify_all();
}

std::optional<MonoTime> RunLoop::nextDueTime() const {
  std::lock_guard lock(mutex_);
  if (timed_.empty()) return std::nullopt;
  return timed_.begin()->first.first;
}

std::optional<MonoTime> RunLoop::nextDueTimeOfOnceOnlyWork() const {
  std::lock_guard lock(mutex_);
  for (const auto& [key, timed] : timed_) {
    if (timed.kind == TimedKind::Once) return key.first;
  }
  return std::nullopt;
}

bool RunLoop::hasPendingTasks() const {
  std::lock_guard lock(mutex_);
  return !tasks_.empty();
}

bool RunLoop::readyLocked() const {
  if (!tasks_.empty()) return true;
  return !timed_.empty() && timed_.begin()->first.first <= Clock::current().monotonicNow();
}

bool RunLoop::hasReadyWork() const {
  std::lock_guard lock(mutex_);
  return readyLocked();
}

void RunLoop::waitForWorkOr(const std::function<bool()>& condition) {
  if (hasWorkInFlight()) {
    // The caller looks at its condition again after any wake; the source's replies are work.
    waitForWork(std::nullopt);
    return;
  }
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [&] { return stopped_ || readyLocked() || condition(); });
}

void RunLoop::wake() {
  std::lock_guard lock(mutex_);
  signalLocked();
  wake_.notify_all();
}

void RunLoop::runSourceUntilIdle() {
  while (hasWorkInFlight()) {
    {
      std::unique_lock lock(mutex_);
      waitOnSource(lock, std::nullopt);
    }
    source_->dispatch();
  }
}

void RunLoop::waitOnSource(std::unique_lock<std::mutex>& lock,
                           std::optional<std::chrono::steady_clock::time_point> until) {
  // Marked under the lock: a post from now on writes the eventfd, and the wait returns at once.
  waitingOnSource_ = true;
  lock.unlock();
  source_->wait(until, wakeFd_);
  std::uint64_t count = 0;
  [[maybe_unused]] const auto read = ::read(wakeFd_, &count, sizeof count);
  lock.lock();
  waitingOnSource_ = false;
}

void RunLoop::waitForWork(std::optional<std::chrono::steady_clock::time_point> deadline) {
  std::unique_lock lock(mutex_);
  auto ready = [this] { return stopped_ || readyLocked(); };
  if (ready()) return;
  std::optional<std::chrono::steady_clock::time_point> until = deadline;
  if (!timed_.empty() && !Clock::current().isManual()) {
    // The real clock's monotonic time is steady_clock time.
    auto due = timed_.begin()->first.first;
    until = until ? std::min(*until, due) : due;
  }
  if (isLoopThread() && source_ && source_->busy()) {
    waitOnSource(lock, until);
  } else if (until) {
    wake_.wait_until(lock, *until, ready);
  } else {
    wake_.wait(lock, ready);
  }
}

// Timer ------------------------------------------------------------------------------------------

namespace {
// The platform never fires a timer more often than every 0.1 ms.
constexpr Duration kShortestInterval = std::chrono::microseconds(100);

// `from` + `by`, held at the end of time: an interval too long for the clock never fires, rather
// than wrapping around to fire at once.
MonoTime later(MonoTime from, Duration by) { return by >= MonoTime::max() - from ? MonoTime::max() : from + by; }
}  // namespace

std::shared_ptr<Timer> Timer::scheduledTimer(TimeInterval interval, bool repeats, Action action) {
  return scheduledTimer(seconds(interval), repeats, std::move(action));
}

std::shared_ptr<Timer> Timer::scheduledTimer(Duration interval, bool repeats, Action action) {
  auto timer = std::make_shared<Timer>(interval, repeats, std::move(action));
  timer->arm(later(Clock::current().monotonicNow(), timer->interval_));
  return timer;
}

Timer::Timer(Duration interval, bool repeats, Action action)
    : interval_(std::max(interval, kShortestInterval)), repeats_(repeats), action_(std::move(action)) {}

void Timer::arm(MonoTime due) {
  {
    std::lock_guard lock(mutex_);
    fireDate_ = due;
  }
  // The loop keeps a valid timer alive, as the platform's run loop retains its timers.
  auto loop = RunLoop::mainShared();
  const auto ticket = loop->postAt(
      due, [self = shared_from_this(), due] { self->fireScheduled(due); },
      repeats_ ? RunLoop::TimedKind::Repeating : RunLoop::TimedKind::Once);
  std::lock_guard lock(mutex_);
  loop_ = loop;
  ticket_ = ticket;
}

void Timer::unschedule() {
  std::weak_ptr<RunLoop> loop;
  RunLoop::TimedTicket ticket;
  {
    std::lock_guard lock(mutex_);
    loop.swap(loop_);
    ticket = ticket_;
  }
  // A loop the test environment already replaced is gone, and its queue with it.
  if (auto armedOn = loop.lock()) armedOn->cancelTimed(ticket);
}

void Timer::fireScheduled(MonoTime due) {
  {
    std::lock_guard lock(mutex_);
    if (!valid_ || due != fireDate_) return;
  }
  fire();
  if (!isValid() || !repeats_) return;
  MonoTime next = later(due, interval_);
  const MonoTime now = Clock::current().monotonicNow();
  if (next <= now) {
    // Fell behind (a busy loop on the real clock): skip the missed fires, keep the phase.
    auto missed = (now - due) / interval_;
    next = due + interval_ * (missed + 1);
  }
  arm(next);
}

void Timer::invalidate() {
  const auto keep = weak_from_this().lock();  // the queued fire may hold the last reference
  Action released;
  {
    std::lock_guard lock(mutex_);
    valid_ = false;
    released.swap(action_);
  }
  unschedule();
}

bool Timer::isValid() const {
  std::lock_guard lock(mutex_);
  return valid_;
}

MonoTime Timer::fireDate() const {
  std::lock_guard lock(mutex_);
  return fireDate_;
}

void Timer::fire() {
  Action action;
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    action = action_;
  }
  auto keepAlive = shared_from_this();
  action(*this);
  if (!repeats_) invalidate();
}

TimerHandle& TimerHandle::operator=(TimerHandle&& other) noexcept {
  if (this != &other) {
    invalidate();
    timer_ = std::move(other.timer_);
  }
  return *this;
}

void TimerHandle::invalidate() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

}  // namespace ns
