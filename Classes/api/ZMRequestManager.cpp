/*
 * Keeps a mutex-guarded list of every ZMRequest that newRequest() hands out, and prunes it on a
 * repeating timer that sharedInstance() starts once, when it builds the singleton. Each tick moves
 * the done requests out under the lock and releases them after unlocking. liveRequests() and
 * cancelAllRequests() work on a copy of the list.
 */
#include "Classes/api/ZMRequestManager.h"

#include <algorithm>

#include "Classes/api/ZMRequest.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Singleton.h"

ZMRequestManager& ZMRequestManager::sharedInstance() {
  static ns::SingletonHolder<ZMRequestManager> holder([] {
    auto manager = std::make_shared<ZMRequestManager>();
    // weak_from_this() only yields a live pointer once a shared_ptr owns the manager, so the
    // collector starts here, after make_shared, and not in the constructor.
    manager->startCollector();
    return manager;
  });
  return holder.get();
}

void ZMRequestManager::startCollector() {
  collectorTimer_ = ns::Timer::scheduledTimer(kCollectorIntervalSeconds, true,
                                              ns::bindWeak(weak_from_this(), &ZMRequestManager::collect));
}

std::shared_ptr<ZMRequest> ZMRequestManager::newRequest() {
  std::shared_ptr<ZMRequest> request(new ZMRequest());
  std::lock_guard lock(liveRequestsLock_);
  liveRequests_.push_back(request);
  return request;
}

std::vector<std::shared_ptr<ZMRequest>> ZMRequestManager::liveRequests() const {
  std::lock_guard lock(liveRequestsLock_);
  return liveRequests_;
}

void ZMRequestManager::cancelAllRequests() {
  // Iterates a copy, so cancel() runs without the lock held; requests created during the loop are
  // not cancelled.
  for (auto& request : liveRequests()) request->cancel();
}

void ZMRequestManager::collect() {
  // The finished requests are released after the lock is let go, so that newRequest() on
  // another thread never waits for their destruction.
  std::vector<std::shared_ptr<ZMRequest>> finished;
  {
    std::lock_guard lock(liveRequestsLock_);
    if (liveRequests_.empty()) return;
    // Both groups keep their order: [A done, B live, C done] becomes [B, A, C] with firstFinished
    // at A, so the live list stays in creation order.
    auto firstFinished = std::stable_partition(liveRequests_.begin(), liveRequests_.end(),
                                               [](const auto& request) { return !request->done(); });
    finished.assign(std::make_move_iterator(firstFinished), std::make_move_iterator(liveRequests_.end()));
    liveRequests_.erase(firstFinished, liveRequests_.end());
  }
}
