#pragma once
// Bytes held by operator new at a moment, counted only between start and stop so that the other
// benchmarks pay nothing for it.

#include <cstdint>

namespace bench {

void startCountingLiveBytes();
// The bytes allocated and not yet freed since the start (frees of older blocks included).
std::int64_t liveBytesSinceStart();
void stopCountingLiveBytes();

}  // namespace bench
