#pragma once
// The names of time: durations, wall and monotonic time points, and seconds as the system writes
// its intervals. Headers that only name these include this file; code that reads the time
// includes Clock.h.

#include <chrono>

namespace ns {

using Duration = std::chrono::nanoseconds;
using WallTime = std::chrono::system_clock::time_point;
using MonoTime = std::chrono::steady_clock::time_point;

// Seconds as a double, the unit the system's intervals are written in.
using TimeInterval = double;
// Clamped to Duration's range; NaN gives zero.
Duration seconds(TimeInterval s);
TimeInterval toSeconds(Duration d);

}  // namespace ns
