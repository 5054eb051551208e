#pragma once
// The device's system version as a number ("6.1" -> 6.1), for the few branches that differ
// before 5.0 or 6.0.

namespace zarn {

double systemVersionNumber();
inline bool systemIsAtLeast5() { return systemVersionNumber() >= 5.0; }
inline bool systemIsAtLeast6() { return systemVersionNumber() >= 6.0; }

}  // namespace zarn
