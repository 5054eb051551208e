#pragma once
// The network-reachability monitor: is the internet reachable, and over what.
//
// The status is the device's network (ns::DeviceNetwork, the one place the transport consults
// too: $ZARN_NETWORK or the network chosen with setDeviceNetwork). When none is chosen it comes
// from the network interfaces: an up wired or wireless interface counts as Wi-Fi, an up
// mobile-broadband (wwan) interface as mobile data, loopback never counts.
//
// While its notifier runs, a monitor posts kReachabilityChangedNotification on the main thread
// when its status changes, with itself as the sender and as the attachment
// (std::shared_ptr<sys::Reachability>).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/foundation/RunLoop.h"

namespace sys {

inline constexpr std::string_view kReachabilityChangedNotification = "NetworkReachabilityChangedNotification";

enum NetworkStatus : std::uint32_t {
  NotReachable = 0,
  ReachableViaWWAN = 1,  // mobile data
  ReachableViaWiFi = 2,
};

class Reachability : public std::enable_shared_from_this<Reachability> {
public:
  // A monitor of the internet connection: Wi-Fi, mobile data or nothing.
  static std::shared_ptr<Reachability> reachabilityForInternetConnection();
  // A monitor of the local Wi-Fi only: Wi-Fi or nothing.
  static std::shared_ptr<Reachability> reachabilityForLocalWiFi();

  ~Reachability();

  // Starts watching for changes (main thread). Returns true when the notifier runs.
  bool startNotifier();
  void stopNotifier();

  NetworkStatus currentReachabilityStatus() const;
  bool isReachable() const { return currentReachabilityStatus() != NotReachable; }
  bool isReachableViaWWAN() const { return currentReachabilityStatus() == ReachableViaWWAN; }
  bool isReachableViaWiFi() const { return currentReachabilityStatus() == ReachableViaWiFi; }

  // How often a running notifier looks at the interfaces again.
  static constexpr ns::TimeInterval kPollInterval = 2.0;

  // The device's network from now on, whatever the machine has (the device shell's `network`
  // command, and tests; ns::DeviceNetwork::choose: without one every send fails, and the sends
  // under way stop); running notifiers see the change at once (posted to the main thread). Reset
  // with the test environment.
  static void setDeviceNetwork(NetworkStatus status);

  explicit Reachability(bool localWiFiOnly);

private:
  friend struct ReachabilityRegistry;
  // Called on the main thread: posts the notification when the status differs from the last one.
  void checkForChange();

  const bool localWiFiOnly_;
  std::optional<NetworkStatus> lastStatus_;  // main thread only
  ns::TimerHandle pollTimer_;
  bool notifying_ = false;
};

// What the machine says, without any test override: $ZARN_NETWORK when set, else the interfaces.
NetworkStatus systemNetworkStatus();
// The status the interfaces listed under `classNet` (normally /sys/class/net) give.
NetworkStatus networkStatusFromInterfaces(const std::filesystem::path& classNet);

}  // namespace sys
