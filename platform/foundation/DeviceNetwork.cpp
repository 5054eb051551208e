/*
 * Keeps the device's chosen network in one process-wide state guarded by a mutex, and falls back
 * to $ZARN_NETWORK when nothing was chosen. admit() records each exchange it lets through as a
 * weak reference while a network exists. choose(None) takes the whole list under the lock and
 * cancels the exchanges still alive only after releasing it.
 */
#include "platform/foundation/DeviceNetwork.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/foundation/Singleton.h"
#include "platform/foundation/URLLoader.h"

namespace ns {

namespace {

struct NetworkState {
  std::mutex mutex;
  std::optional<NetworkKind> chosen;
  // The exchanges under way, stopped when the network goes.
  std::vector<std::weak_ptr<URLTask>> underWay;
};

std::shared_ptr<NetworkState> state() {
  static SingletonHolder<NetworkState> holder;
  return holder.shared();
}

std::optional<NetworkKind> fromEnvironment() {
  const char* named = std::getenv("ZARN_NETWORK");
  return named ? networkKindNamed(named) : std::nullopt;
}

}  // namespace

std::optional<NetworkKind> networkKindNamed(std::string_view name) {
  if (name == "none") return NetworkKind::None;
  if (name == "mobile") return NetworkKind::Mobile;
  if (name == "wifi") return NetworkKind::WiFi;
  return std::nullopt;
}

std::optional<NetworkKind> DeviceNetwork::current() {
  const auto shared = state();
  std::lock_guard lock(shared->mutex);
  // A chosen network always wins; the variable is read again on every call without one, so a
  // change to it shows on the next call.
  return shared->chosen ? shared->chosen : fromEnvironment();
}

void DeviceNetwork::choose(NetworkKind kind) {
  const auto shared = state();
  std::vector<std::weak_ptr<URLTask>> stopped;
  {
    std::lock_guard lock(shared->mutex);
    shared->chosen = kind;
    // Only going to None empties the list. Cancelling happens outside the lock, so a cancel that
    // calls back into this state cannot deadlock on the non-recursive mutex.
    if (kind == NetworkKind::None) stopped.swap(shared->underWay);
  }
  for (const auto& weak : stopped) {
    if (auto exchange = weak.lock()) exchange->cancel();
  }
}

bool DeviceNetwork::admit(const std::shared_ptr<URLTask>& exchange) {
  const auto shared = state();
  std::lock_guard lock(shared->mutex);
  if ((shared->chosen ? shared->chosen : fromEnvironment()) == NetworkKind::None) return false;
  // Weak entries never keep a task alive, so finished exchanges are pruned here on each admission
  // to keep the list from growing.
  std::erase_if(shared->underWay, [](const std::weak_ptr<URLTask>& weak) { return weak.expired(); });
  shared->underWay.push_back(exchange);
  return true;
}

}  // namespace ns
