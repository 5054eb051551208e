/*
 * Replaces the global operator new and delete. While counting is on, each block's usable size is
 * added when it is allocated and subtracted when it is released, so the running total gives the
 * bytes live since startCountingLiveBytes.
 */
#include "bench/bytes/LiveBytes.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<std::int64_t> live{0};

void* allocate(std::size_t size) {
  // A zero-byte request still gets its own block, because operator new must return a distinct
  // pointer.
  void* block = std::malloc(size ? size : 1);
  if (!block) throw std::bad_alloc();
  // The usable size malloc reports is counted, not the requested size. A block freed while
  // counting is off is never subtracted.
  if (counting.load(std::memory_order_relaxed)) live.fetch_add(static_cast<std::int64_t>(malloc_usable_size(block)));
  return block;
}

void release(void* block) noexcept {
  if (!block) return;
  if (counting.load(std::memory_order_relaxed)) live.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(block)));
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }

namespace bench {

void startCountingLiveBytes() {
  live.store(0);
  counting.store(true);
}

std::int64_t liveBytesSinceStart() { return live.load(); }

void stopCountingLiveBytes() { counting.store(false); }

}  // namespace bench
