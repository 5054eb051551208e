/*
 * Picks the application-wide BaseScreenHost. current() returns whatever install() last put in a
 * process-wide hook, or a shared StandInHost while the hook is empty. The StandInHost reads the
 * platform reachability monitor, hides the alert box directly, and reports no menu container, no
 * TV channel and a zero bar height.
 */
#include "Classes/screens/BaseScreenHost.h"

#include "Classes/shell/QXAlertCenter.h"
#include "Classes/shell/TVBarHost.h"
#include "platform/foundation/Singleton.h"
#include "platform/system/Reachability.h"

namespace {

class StandInHost final : public BaseScreenHost {
public:
  bool isInternetReachable() override {
    const auto monitor = sys::Reachability::reachabilityForInternetConnection();
    return monitor->currentReachabilityStatus() != sys::NotReachable;
  }
  void hideQXAlertModalView() override { zarn::hideQXAlertModalView(); }
  std::shared_ptr<TVBarHost> menuContainer() override { return nullptr; }
  bool isZarnTVLegit() override { return false; }
  double pullUpBarHeight() override { return 0; }
};

ns::ProcessHook<std::shared_ptr<BaseScreenHost>>& installed() {
  static ns::ProcessHook<std::shared_ptr<BaseScreenHost>> hook;
  return hook;
}

}  // namespace

std::shared_ptr<BaseScreenHost> BaseScreenHost::current() {
  // Made on the first call and kept for the process, so every caller without an installed host
  // gets the same object.
  static const auto standIn = std::make_shared<StandInHost>();
  auto host = installed().get();
  return host ? host : standIn;
}

void BaseScreenHost::install(std::shared_ptr<BaseScreenHost> host) { installed().set(std::move(host)); }
