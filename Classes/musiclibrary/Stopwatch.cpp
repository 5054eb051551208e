#include "Classes/musiclibrary/Stopwatch.h"

#include "platform/foundation/Clock.h"

void Stopwatch::start() {
  start_ = ns::Clock::current().monotonicNow();
  running_ = true;
}

// A stop while stopped adds nothing: the interval was counted when it ended.
void Stopwatch::stop() {
  if (running_ && start_) elapsedSeconds_ += ns::toSeconds(ns::Clock::current().monotonicNow() - *start_);
  running_ = false;
}

void Stopwatch::reset() {
  elapsedSeconds_ = 0;
  running_ = false;
}

void Stopwatch::restart() {
  if (running_) stop();
  reset();
  start();
}
