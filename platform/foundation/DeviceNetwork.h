#pragma once
// The device's network, and the gate every exchange passes.
//
// One place says whether the device has a network: sys::Reachability reports it, and
// ns::URLLoader lets an exchange through only while the device has one. A device without a network
// sends nothing: every send fails at once with URLErrorCode::NotConnectedToInternet, before its
// transport sees it, and the exchanges under way when the network goes stop and fail with
// URLErrorCode::ConnectionLost.
//
// The network is the one chosen for the device (the device shell's `network` command and
// `--network`, tests through sys::Reachability::setDeviceNetwork), else $ZARN_NETWORK
// ("none", "mobile", "wifi"); when neither says, the machine's interfaces decide what
// reachability reports, and the sockets what the transport reaches. Reset with the test
// environment. Any thread.

#include <memory>
#include <optional>
#include <string_view>

namespace ns {

class URLTask;

enum class NetworkKind { None, Mobile, WiFi };

// "none", "mobile" or "wifi"; nothing for any other text.
std::optional<NetworkKind> networkKindNamed(std::string_view name);

class DeviceNetwork {
public:
  // The device's network when it is chosen (or $ZARN_NETWORK names one); nothing when the
  // machine decides.
  static std::optional<NetworkKind> current();
  // The device's network changes. When it goes, the exchanges under way are stopped.
  static void choose(NetworkKind kind);
  static bool isOffline() { return current() == NetworkKind::None; }

  // The gate: an exchange is about to go out with `exchange` as the task its transport watches.
  // False when the device has no network (nothing may be sent); otherwise `exchange` is cancelled
  // if the network goes before it ends.
  static bool admit(const std::shared_ptr<URLTask>& exchange);
};

}  // namespace ns
