#pragma once
// Time for the whole system comes from here: wall time for stored dates, monotonic time for
// intervals and timers. Tests install a ManualClock and move it forward by hand.

#include <chrono>
#include <memory>
#include <mutex>

#include "platform/foundation/TimeTypes.h"

namespace ns {

class Clock {
public:
  virtual ~Clock() = default;
  virtual WallTime now() const = 0;
  virtual MonoTime monotonicNow() const = 0;
  // True when time moves only by hand (tests): waiting for a due time would never end.
  virtual bool isManual() const { return false; }

  // The clock everything reads; the real clock unless a test installed another.
  static Clock& current();
  static std::shared_ptr<Clock> currentShared();
  static void install(std::shared_ptr<Clock> clock);
  static void installRealClock();
};

class RealClock final : public Clock {
public:
  WallTime now() const override { return std::chrono::system_clock::now(); }
  MonoTime monotonicNow() const override { return std::chrono::steady_clock::now(); }
};

class ManualClock final : public Clock {
public:
  // Starts at a fixed, documented moment so that tests are repeatable: 2026-01-01 12:00:00 UTC.
  ManualClock();
  WallTime now() const override;
  MonoTime monotonicNow() const override;
  bool isManual() const override { return true; }

  void advance(Duration d);
  // Moves monotonic time to `t` (never backwards) and wall time by the same amount.
  void advanceTo(MonoTime t);
  void setWallTime(WallTime t);

private:
  mutable std::mutex mutex_;
  WallTime wall_;
  MonoTime mono_;
};

}  // namespace ns
