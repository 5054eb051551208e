/*
 * Keeps the list of reset callbacks and runs them latest first; resetAllSingletons copies the list
 * under the lock and runs the copy unlocked, so a callback may register another reset without
 * deadlock.
 */
#include "platform/foundation/Singleton.h"

#include <vector>

namespace ns {

namespace {
std::mutex gResetMutex;
std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> list;
  return list;
}
}  // namespace

void registerSingletonReset(std::function<void()> reset) {
  std::lock_guard lock(gResetMutex);
  resets().push_back(std::move(reset));
}

void resetAllSingletons() {
  std::vector<std::function<void()>> copy;
  {
    std::lock_guard lock(gResetMutex);
    copy = resets();
  }
  for (auto it = copy.rbegin(); it != copy.rend(); ++it) (*it)();
}

}  // namespace ns
