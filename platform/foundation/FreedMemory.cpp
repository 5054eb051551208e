#include "platform/foundation/FreedMemory.h"

#include <malloc.h>

#include <atomic>
#include <memory>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"

namespace ns {

namespace {

// A trim is waiting in the main loop: later askings join it.
std::atomic<bool> trimPending{false};
std::atomic<std::uint64_t> trims{0};

// How many times the trim goes behind work the main loop has ready before it runs anyway: a loop
// that always has work (a task posting itself again) must not keep freed memory for good.
constexpr int kMostTurnsBehindWork = 64;

// Held by the waiting trim: let go when it runs, or when a main loop that is replaced (tests)
// drops it unrun, so that the next asking is heard.
struct PendingTrim {
  ~PendingTrim() { trimPending.store(false); }
};

// Walks the heap once: the free pages between its blocks and its free top go back.
void trim() {
  ::malloc_trim(0);
  trims.fetch_add(1);
}

// The trim waits for the loop to settle. It looks in the timed phase of a turn of the loop, after
// every task the turn took (one turn runs the tasks posted before it as one batch, where a look
// would miss the rest of its batch): when nothing else is ready it walks the heap; else it goes
// behind what is ready, as a task, and looks again in that turn's timed phase.
void postTrim(RunLoop& loop, std::shared_ptr<PendingTrim> pending, int turnsBehindWork) {
  loop.postDelayed(Duration::zero(), [pending = std::move(pending), turnsBehindWork]() mutable {
    // An asking from now on posts a trim of its own. One that joined this trim came after its
    // reply's completion was posted, so that completion is ready work now and the trim waits.
    pending.reset();
    const auto main = RunLoop::mainIfCreated();
    if (main && main->hasReadyWork() && turnsBehindWork < kMostTurnsBehindWork) {
      if (trimPending.exchange(true)) return;
      main->post([pending = std::make_shared<PendingTrim>(), turnsBehindWork]() mutable {
        if (const auto main = RunLoop::mainIfCreated()) postTrim(*main, std::move(pending), turnsBehindWork + 1);
      });
      return;
    }
    trim();
  });
}

void askForTrim() {
  if (trimPending.exchange(true)) return;
  if (const auto loop = RunLoop::mainIfCreated()) {
    postTrim(*loop, std::make_shared<PendingTrim>(), 0);
  } else {
    trimPending.store(false);
    trim();
  }
}

}  // namespace

void setHeapThresholds() {
  ::mallopt(M_ARENA_MAX, 1);
  ::mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  ::mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
}

void returnFreedMemoryOnceSettled() { whenThisTaskEnds(askForTrim); }

std::uint64_t freedMemoryTrims() { return trims.load(); }

}  // namespace ns
