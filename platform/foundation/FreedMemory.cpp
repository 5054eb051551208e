#include "platform/foundation/FreedMemory.h"

#include <malloc.h>

#include <atomic>
#include <chrono>

namespace ns {

namespace {

// Long enough for the value to reach whoever dropped it (a completion on the main loop), short
// enough that a quiet app stops trimming soon after.
constexpr auto kTrimFor = std::chrono::seconds(3);

// When the last asking came, on the steady clock (the real one even where the app's clock is
// manual: this is about the process, not the app's time); zero when nothing is asked.
std::atomic<std::chrono::steady_clock::rep> askedAt{0};

}  // namespace

void setHeapThresholds() {
  ::mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  ::mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
}

void askToReturnFreedMemory() { askedAt.store(std::chrono::steady_clock::now().time_since_epoch().count()); }

void returnFreedMemoryIfAsked() {
  const auto asked = askedAt.load(std::memory_order_relaxed);
  if (asked == 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(asked)) > kTrimFor) {
    // One last trim as the window closes, unless another asking came in the meantime.
    auto expected = asked;
    if (!askedAt.compare_exchange_strong(expected, 0)) return;
  }
  ::malloc_trim(0);
}

}  // namespace ns
