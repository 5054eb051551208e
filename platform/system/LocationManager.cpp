/*
 * Keeps the process-wide location state in one mutex-guarded singleton: the services switch, the
 * authorisation and the managers that are updating. LocationServices routes fixes and failures
 * through that singleton to those managers. Starting a manager registers a weak reference to it,
 * and stopping unregisters it. Each delivery first copies the live managers under the lock and
 * then calls them on the main thread with the lock released. A delegate can therefore start or
 * stop managers from its callback without deadlocking. A manager that stopped after the copy was
 * taken drops the call, because deliver and fail check updating_ first.
 */
#include "platform/system/LocationManager.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/ThreadCheck.h"

namespace sys {

namespace {

struct Services {
  std::mutex mutex;
  bool enabled = true;
  AuthorizationStatus authorization = AuthorizationStatus::Authorized;
  // Weak, so a manager its owner drops without stopping is not kept alive. Expired entries are
  // skipped when managers are collected and are pruned by the next stop.
  std::vector<std::weak_ptr<LocationManager>> updating;
};

Services& services() {
  static ns::SingletonHolder<Services> holder;
  return holder.get();
}

// Returns strong copies, so callers can invoke the managers without holding the mutex.
std::vector<std::shared_ptr<LocationManager>> updatingManagers() {
  auto& s = services();
  std::lock_guard lock(s.mutex);
  std::vector<std::shared_ptr<LocationManager>> managers;
  for (const auto& weak : s.updating) {
    if (auto manager = weak.lock()) managers.push_back(std::move(manager));
  }
  return managers;
}

}  // namespace

std::shared_ptr<LocationManager> LocationManager::create() { return std::make_shared<LocationManager>(); }

bool LocationManager::locationServicesEnabled() {
  auto& s = services();
  std::lock_guard lock(s.mutex);
  return s.enabled;
}

AuthorizationStatus LocationManager::authorizationStatus() {
  auto& s = services();
  std::lock_guard lock(s.mutex);
  return s.authorization;
}

void LocationManager::startUpdatingLocation() {
  NS_ASSERT_MAIN_THREAD();
  // Counted before the early return. Start, start, stop gives starts_ 2 and stops_ 1, with one
  // registration added and then removed.
  ++starts_;
  if (updating_) return;
  updating_ = true;
  auto& s = services();
  std::lock_guard lock(s.mutex);
  // weak_from_this is empty unless a shared_ptr owns the manager, as create() arranges. An empty
  // entry is simply treated as expired.
  s.updating.push_back(weak_from_this());
}

void LocationManager::stopUpdatingLocation() {
  NS_ASSERT_MAIN_THREAD();
  ++stops_;
  if (!updating_) return;
  updating_ = false;
  auto& s = services();
  std::lock_guard lock(s.mutex);
  // Removes this manager and any expired entries in the same pass.
  std::erase_if(s.updating, [this](const auto& weak) {
    auto manager = weak.lock();
    return !manager || manager.get() == this;
  });
}

void LocationManager::deliver(const LocationFix& fix) {
  if (!updating_) return;
  // Copied before overwriting so the delegate gets the prior fix, which is nullopt on the first
  // delivery.
  const auto previous = last_;
  last_ = fix;
  if (auto d = delegate_.lock()) d->locationManagerDidUpdateToLocation(*this, fix, previous);
}

void LocationManager::fail(int code) {
  if (!updating_) return;
  if (auto d = delegate_.lock()) d->locationManagerDidFailWithError(*this, code);
}

void LocationServices::setEnabled(bool enabled) {
  auto& s = services();
  std::lock_guard lock(s.mutex);
  s.enabled = enabled;
}

void LocationServices::setAuthorizationStatus(AuthorizationStatus status) {
  auto& s = services();
  std::lock_guard lock(s.mutex);
  s.authorization = status;
}

void LocationServices::deliverFix(const LocationFix& fix) {
  ns::dispatchMainSync([fix] {
    for (const auto& manager : updatingManagers()) manager->deliver(fix);
  });
}

void LocationServices::deliverFailure(int code) {
  // Set before dispatching, so a delegate that reads authorizationStatus() in its callback already
  // sees Denied.
  if (code == kLocationErrorDenied) setAuthorizationStatus(AuthorizationStatus::Denied);
  ns::dispatchMainSync([code] {
    for (const auto& manager : updatingManagers()) manager->fail(code);
  });
}

}  // namespace sys
