// The decode budget every picture of the process shares, and the statistics of what decoding cost.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/vendor/imagecache/Picture.h"
#include "platform/vendor/imagecache/PictureCodecs.h"

namespace imagecache {

namespace {

// Gives each thread a number on its first call, counting from 1, and the same number on every
// later call from that thread; 0 is never handed out, so BudgetShare uses owner 0 to mean that it
// holds nothing.
std::uint64_t currentThreadNumber() {
  static std::atomic<std::uint64_t> next{1};
  thread_local const std::uint64_t number = next.fetch_add(1);
  return number;
}

// One pool of bytes for the whole process: reserve blocks until the bytes fit under
// kDecodeBudgetBytes, while sharesHeld_ counts, per thread number, the shares each thread still
// holds, so that a thread holding one is refused instead of made to wait.
class Budget {
public:
  static Budget& shared() {
    static Budget budget;
    return budget;
  }

  bool reserve(std::uint64_t bytes, std::uint64_t owner) {
    // A request above the whole budget can never fit, so it fails at once instead of waiting for
    // ever.
    if (bytes > kDecodeBudgetBytes) return false;
    std::unique_lock lock(mutex_);
    // Checked again after every wake, because another waiter may have taken the freed bytes first;
    // with a budget of 100, 70 in use and a request of 40 waits until at least 10 come back.
    while (inUse_ + bytes > kDecodeBudgetBytes) {
      // Waiting while holding a share could wait for ever on this very thread.
      if (sharesHeld_.contains(owner)) return false;
      freed_.wait(lock);
    }
    inUse_ += bytes;
    ++sharesHeld_[owner];
    return true;
  }

  // Returns bytes but leaves the owner's share count alone, since the share is still held, only
  // smaller; all waiters are woken because each may need a different amount.
  void giveBack(std::uint64_t bytes) {
    {
      std::lock_guard lock(mutex_);
      inUse_ -= bytes;
    }
    freed_.notify_all();
  }

  void release(std::uint64_t bytes, std::uint64_t owner) {
    {
      std::lock_guard lock(mutex_);
      inUse_ -= bytes;
      auto held = sharesHeld_.find(owner);
      // The owner's count drops by one and its entry goes at zero, so that once it holds no share
      // the thread may wait again.
      if (held != sharesHeld_.end() && --held->second == 0) sharesHeld_.erase(held);
    }
    freed_.notify_all();
  }

private:
  std::mutex mutex_;
  std::condition_variable freed_;
  std::uint64_t inUse_ = 0;
  std::unordered_map<std::uint64_t, int> sharesHeld_;  // by thread number
};

class Statistics {
public:
  static Statistics& shared() {
    static Statistics statistics;
    return statistics;
  }

  void countDecode() {
    std::lock_guard lock(mutex_);
    ++values_.decodes;
    if (ns::isMainThread()) ++values_.decodesOnMainThread;
  }
  void alive(std::uint64_t bytes) {
    std::lock_guard lock(mutex_);
    values_.pixelBytesAlive += bytes;
    values_.peakPixelBytesAlive = std::max(values_.peakPixelBytesAlive, values_.pixelBytesAlive);
  }
  void gone(std::uint64_t bytes) {
    std::lock_guard lock(mutex_);
    values_.pixelBytesAlive -= bytes;
  }
  DecodeStatistics values() const {
    std::lock_guard lock(mutex_);
    return values_;
  }
  void reset() {
    std::lock_guard lock(mutex_);
    values_.decodes = values_.decodesOnMainThread = 0;
    // pixelBytesAlive is kept because live PixelTally objects still subtract their bytes later;
    // the peak restarts from what is alive now.
    values_.peakPixelBytesAlive = values_.pixelBytesAlive;
  }

private:
  mutable std::mutex mutex_;
  DecodeStatistics values_;
};

}  // namespace

// BudgetShare ------------------------------------------------------------------------------------

std::optional<BudgetShare> BudgetShare::reserve(std::uint64_t bytes) {
  const std::uint64_t owner = currentThreadNumber();
  if (!Budget::shared().reserve(bytes, owner)) return std::nullopt;
  BudgetShare share;
  share.bytes_ = bytes;
  share.owner_ = owner;
  return share;
}

BudgetShare::BudgetShare(BudgetShare&& other) noexcept
    : bytes_(std::exchange(other.bytes_, 0)), owner_(std::exchange(other.owner_, 0)) {}

BudgetShare& BudgetShare::operator=(BudgetShare&& other) noexcept {
  if (this != &other) {
    release();
    bytes_ = std::exchange(other.bytes_, 0);
    owner_ = std::exchange(other.owner_, 0);
  }
  return *this;
}

BudgetShare::~BudgetShare() { release(); }

void BudgetShare::shrinkTo(std::uint64_t bytes) {
  // Only shrinks: a share of 1000 cut to 600 gives 400 back, while an equal or larger size, or an
  // empty share, changes nothing.
  if (owner_ == 0 || bytes >= bytes_) return;
  Budget::shared().giveBack(bytes_ - bytes);
  bytes_ = bytes;
}

void BudgetShare::release() {
  if (owner_ == 0) return;
  Budget::shared().release(bytes_, owner_);
  bytes_ = 0;
  owner_ = 0;
}

// PixelTally -------------------------------------------------------------------------------------

PixelTally::PixelTally(std::uint64_t bytes) : bytes_(bytes) { Statistics::shared().alive(bytes); }

PixelTally::PixelTally(PixelTally&& other) noexcept : bytes_(std::exchange(other.bytes_, 0)) {}

PixelTally& PixelTally::operator=(PixelTally&& other) noexcept {
  if (this != &other) {
    if (bytes_) Statistics::shared().gone(bytes_);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

PixelTally::~PixelTally() {
  if (bytes_) Statistics::shared().gone(bytes_);
}

// Statistics -------------------------------------------------------------------------------------

void countDecode() { Statistics::shared().countDecode(); }

DecodeStatistics decodeStatistics() { return Statistics::shared().values(); }
void resetDecodeStatistics() { Statistics::shared().reset(); }

}  // namespace imagecache
