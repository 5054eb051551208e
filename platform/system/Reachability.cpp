/*
 * Works out the network status and lets Reachability monitors watch it. The status comes from the
 * chosen device network when there is one, otherwise from the Linux interface directories.
 * Monitors whose notifiers run are held weakly in a mutex-guarded singleton registry.
 * startNotifier registers the monitor and schedules a repeating poll, while stopNotifier and the
 * destructor unregister it. setDeviceNetwork records the new network and makes every live
 * registered monitor check at once on the main thread, without waiting for the next poll. Each
 * check compares against lastStatus_, which startNotifier seeds.
 */
#include "platform/system/Reachability.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Callbacks.h"
#include "platform/foundation/DeviceNetwork.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"

namespace sys {

namespace fs = std::filesystem;

// The monitors whose notifiers run.
struct ReachabilityRegistry {
  std::mutex mutex;
  std::vector<std::weak_ptr<Reachability>> notifying;

  static ReachabilityRegistry& shared() {
    static ns::SingletonHolder<ReachabilityRegistry> holder;
    return holder.get();
  }

  // Drops this monitor and any expired entries. When called from the destructor, the monitor's own
  // entry can no longer be locked, so it goes out as expired rather than by address.
  void remove(const Reachability* monitor) {
    std::lock_guard lock(mutex);
    std::erase_if(notifying, [monitor](const std::weak_ptr<Reachability>& weak) {
      auto strong = weak.lock();
      return !strong || strong.get() == monitor;
    });
  }
};

namespace {

std::string readTrimmed(const fs::path& path) {
  // A missing file reads as an empty string. Trailing newlines and spaces are stripped, so "up\n"
  // compares equal to "up".
  std::string text = ns::readFile(path).value_or("");
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// rfind starting at position 0 can only match at the start, so this is a prefix test.
bool startsWith(std::string_view text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

NetworkStatus networkStatusFromInterfaces(const fs::path& classNet) {
  constexpr std::string_view kLoopbackType = "772";  // ARPHRD_LOOPBACK
  bool wifi = false;
  bool mobile = false;
  // With the error_code overload, a missing or unreadable directory yields no entries instead of
  // throwing, which leaves the result NotReachable.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(classNet, ec)) {
    const fs::path dir = entry.path();
    const std::string name = dir.filename().string();
    if (name == "lo" || readTrimmed(dir / "type") == kLoopbackType) continue;
    const std::string state = readTrimmed(dir / "operstate");
    // An interface reporting operstate "unknown" counts as up only when its carrier file reads
    // "1".
    const bool up = state == "up" || (state == "unknown" && readTrimmed(dir / "carrier") == "1");
    if (!up) continue;
    const std::string uevent = ns::readFile(dir / "uevent").value_or("");
    // Mobile by name prefix or by DEVTYPE=wwan in uevent. Any other up interface, wired included,
    // counts as Wi-Fi.
    const bool isMobile =
        startsWith(name, "wwan") || startsWith(name, "rmnet") || uevent.find("DEVTYPE=wwan") != std::string::npos;
    (isMobile ? mobile : wifi) = true;
  }
  // Wi-Fi wins: with both an up eth0 and an up wwan0, the result is ReachableViaWiFi.
  if (wifi) return ReachableViaWiFi;
  return mobile ? ReachableViaWWAN : NotReachable;
}

namespace {

NetworkStatus statusOf(ns::NetworkKind kind) {
  switch (kind) {
    case ns::NetworkKind::None:
      return NotReachable;
    case ns::NetworkKind::Mobile:
      return ReachableViaWWAN;
    case ns::NetworkKind::WiFi:
      return ReachableViaWiFi;
  }
  // Reached only for a value outside the enumerators, which is mapped to NotReachable.
  return NotReachable;
}

ns::NetworkKind kindOf(NetworkStatus status) {
  switch (status) {
    case NotReachable:
      return ns::NetworkKind::None;
    case ReachableViaWWAN:
      return ns::NetworkKind::Mobile;
    case ReachableViaWiFi:
      return ns::NetworkKind::WiFi;
  }
  return ns::NetworkKind::None;
}

}  // namespace

NetworkStatus systemNetworkStatus() {
  // A non-empty value that networkKindNamed recognises decides the status. Any other non-empty
  // value is logged and falls through to the interfaces, and an empty value counts as unset.
  if (const char* forced = std::getenv("ZARN_NETWORK"); forced && *forced) {
    if (const auto kind = ns::networkKindNamed(forced)) return statusOf(*kind);
    ns::logf(ns::LogLevel::Warning, "Reachability: ZARN_NETWORK={} is not none, mobile or wifi; ignored", forced);
  }
  return networkStatusFromInterfaces("/sys/class/net");
}

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
  return std::make_shared<Reachability>(false);
}

std::shared_ptr<Reachability> Reachability::reachabilityForLocalWiFi() { return std::make_shared<Reachability>(true); }

Reachability::Reachability(bool localWiFiOnly) : localWiFiOnly_(localWiFiOnly) {}

Reachability::~Reachability() { ReachabilityRegistry::shared().remove(this); }

NetworkStatus Reachability::currentReachabilityStatus() const {
  // The device's network, where it is chosen; the machine's interfaces otherwise.
  const auto chosen = ns::DeviceNetwork::current();
  const NetworkStatus status = chosen ? statusOf(*chosen) : networkStatusFromInterfaces("/sys/class/net");
  // A local-Wi-Fi monitor folds mobile data into NotReachable.
  if (localWiFiOnly_) return status == ReachableViaWiFi ? ReachableViaWiFi : NotReachable;
  return status;
}

bool Reachability::startNotifier() {
  // A second start adds no second registry entry or timer and still reports that the notifier
  // runs.
  if (notifying_) return true;
  notifying_ = true;
  // Seeded so starting never posts, and the first poll posts only if the status has changed since
  // the start.
  lastStatus_ = currentReachabilityStatus();
  {
    auto& registry = ReachabilityRegistry::shared();
    std::lock_guard lock(registry.mutex);
    registry.notifying.push_back(weak_from_this());
  }
  pollTimer_ =
      ns::Timer::scheduledTimer(kPollInterval, true, ns::bindWeak(weak_from_this(), &Reachability::checkForChange));
  return true;
}

void Reachability::stopNotifier() {
  if (!notifying_) return;
  notifying_ = false;
  // checkForChange also tests notifying_, so a poll or a setDeviceNetwork block that runs after
  // the stop does nothing.
  pollTimer_.invalidate();
  ReachabilityRegistry::shared().remove(this);
}

void Reachability::checkForChange() {
  if (!notifying_) return;
  const NetworkStatus status = currentReachabilityStatus();
  if (lastStatus_ == status) return;
  lastStatus_ = status;
  // shared_from_this makes the monitor the attachment as well as the sender. It throws if no
  // shared_ptr owns the monitor.
  ns::NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, this, nullptr, shared_from_this());
}

void Reachability::setDeviceNetwork(NetworkStatus status) {
  ns::DeviceNetwork::choose(kindOf(status));
  // The registry is copied under the lock and the checks are dispatched outside it. A monitor
  // destroyed before the block runs fails to lock and is skipped.
  std::vector<std::weak_ptr<Reachability>> monitors;
  {
    auto& registry = ReachabilityRegistry::shared();
    std::lock_guard lock(registry.mutex);
    monitors = registry.notifying;
  }
  ns::dispatchMain([monitors] {
    for (auto& weak : monitors) {
      if (auto monitor = weak.lock()) monitor->checkForChange();
    }
  });
}

}  // namespace sys
