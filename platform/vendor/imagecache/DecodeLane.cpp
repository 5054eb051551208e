#include "platform/vendor/imagecache/DecodeLane.h"

#include "platform/foundation/Dispatch.h"

namespace imagecache {

void DecodeLane::submit(ns::Task job) {
  {
    std::lock_guard lock(mutex_);
    if (running_ == width_) {
      waiting_.push_back(std::move(job));
      return;
    }
    ++running_;
  }
  run(std::move(job));
}

void DecodeLane::run(ns::Task job) {
  ns::dispatchGlobal([self = shared_from_this(), job = std::move(job)]() mutable {
    job();
    job = nullptr;
    ns::Task next;
    {
      std::lock_guard lock(self->mutex_);
      if (self->waiting_.empty()) {
        --self->running_;
        return;
      }
      next = std::move(self->waiting_.front());
      self->waiting_.pop_front();
    }
    // Queued before this task ends, so that the global queues never read idle in between.
    self->run(std::move(next));
  });
}

}  // namespace imagecache
