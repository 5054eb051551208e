#pragma once
// A small timer for diagnostic log lines: it adds up the intervals between start and stop, on the
// monotonic clock. The elapsed time counts completed intervals only; starting again while running
// drops the running interval.

#include <optional>

#include "platform/foundation/TimeTypes.h"

class Stopwatch {
public:
  void start();
  void stop();
  void reset();
  // Stops when running, resets, starts.
  void restart();

  bool isRunning() const { return running_; }
  double timeElapsedInSeconds() const { return elapsedSeconds_; }
  double timeElapsedInMilliseconds() const { return elapsedSeconds_ * 1000; }

private:
  std::optional<ns::MonoTime> start_;
  double elapsedSeconds_ = 0;
  bool running_ = false;
};
