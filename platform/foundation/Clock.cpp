/*
 * Keeps the one clock the process reads in a mutex-guarded slot, which starts as a RealClock until
 * install swaps it. Also implements ManualClock, whose wall and monotonic times move together only
 * by hand.
 */
#include "platform/foundation/Clock.h"

#include <cmath>

namespace ns {

namespace {
std::mutex gClockMutex;
std::shared_ptr<Clock>& clockSlot() {
  static std::shared_ptr<Clock> slot = std::make_shared<RealClock>();
  return slot;
}
}  // namespace

Duration seconds(TimeInterval s) {
  // Clamped to what Duration holds (about 292 years either way); not a number is no time.
  constexpr double kLimit = std::chrono::duration_cast<std::chrono::seconds>(Duration::max()).count();
  if (std::isnan(s)) return Duration::zero();
  // Checked before the cast, because converting a double outside the range of Duration's count is
  // undefined behaviour.
  if (s >= kLimit) return Duration::max();
  if (s <= -kLimit) return Duration::min();
  return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(s));
}

TimeInterval toSeconds(Duration d) { return std::chrono::duration<double>(d).count(); }

Clock& Clock::current() { return *currentShared(); }

std::shared_ptr<Clock> Clock::currentShared() {
  std::lock_guard lock(gClockMutex);
  return clockSlot();
}

void Clock::install(std::shared_ptr<Clock> clock) {
  std::lock_guard lock(gClockMutex);
  clockSlot() = std::move(clock);
}

void Clock::installRealClock() { install(std::make_shared<RealClock>()); }

ManualClock::ManualClock()
    : wall_(std::chrono::sys_days{std::chrono::year{2026} / 1 / 1} + std::chrono::hours{12}),
      mono_(std::chrono::hours{1000}) {}

WallTime ManualClock::now() const {
  std::lock_guard lock(mutex_);
  return wall_;
}

MonoTime ManualClock::monotonicNow() const {
  std::lock_guard lock(mutex_);
  return mono_;
}

void ManualClock::advance(Duration d) {
  // Zero and negative steps are ignored, so neither time ever moves backwards, and advanceTo an
  // earlier moment does nothing.
  if (d <= Duration::zero()) return;
  std::lock_guard lock(mutex_);
  mono_ += d;
  wall_ += std::chrono::duration_cast<WallTime::duration>(d);
}

void ManualClock::advanceTo(MonoTime t) {
  Duration step;
  {
    std::lock_guard lock(mutex_);
    step = t - mono_;
  }
  // The lock is released first, because advance takes the same non-recursive mutex itself.
  advance(step);
}

void ManualClock::setWallTime(WallTime t) {
  std::lock_guard lock(mutex_);
  wall_ = t;
}

}  // namespace ns
