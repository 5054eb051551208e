#include "platform/foundation/FreedMemory.h"

#include <malloc.h>

#include <atomic>
#include <memory>

#include "platform/foundation/RunLoop.h"

namespace ns {

namespace {

// A trim is waiting in the main loop: later askings join it.
std::atomic<bool> trimPending{false};

// Held by the waiting trim: let go when it runs, or when a main loop that is replaced (tests)
// drops it unrun, so that the next asking is heard.
struct PendingTrim {
  ~PendingTrim() { trimPending.store(false); }
};

// Walks the heap once: the free pages between its blocks and its free top go back.
void trim() { ::malloc_trim(0); }

}  // namespace

void setHeapThresholds() {
  ::mallopt(M_ARENA_MAX, 1);
  ::mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  ::mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
}

void returnFreedMemorySoon() {
  if (trimPending.exchange(true)) return;
  // A program without a main loop (a tool, a test's worker alone) trims where it asks.
  if (const auto loop = RunLoop::mainIfCreated()) {
    loop->post([pending = std::make_shared<PendingTrim>()]() mutable {
      pending.reset();  // what is freed from now on asks again
      trim();
    });
  } else {
    trimPending.store(false);
    trim();
  }
}

}  // namespace ns
