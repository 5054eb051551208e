/*
 * Holds the client's process-wide settings (the log level and two test switches), each in an
 * ns::ProcessHook that is made on first use by a function-local static. newAdManager reads one of
 * those switches to decide whether to hand out a manager at all.
 */
#include "platform/vendor/ads/AdClient.h"

#include "platform/foundation/Singleton.h"
#include "platform/vendor/ads/AdManager.h"

namespace ads {

namespace {

ns::ProcessHook<int>& level() {
  static ns::ProcessHook<int> hook(0);
  return hook;
}

ns::ProcessHook<bool>& givesNone() {
  static ns::ProcessHook<bool> hook(false);
  return hook;
}

ns::ProcessHook<bool>& holdsRequests() {
  static ns::ProcessHook<bool> hook(false);
  return hook;
}

}  // namespace

std::shared_ptr<AdManager> newAdManager() {
  // Null while tests set the switch, so callers must handle getting no manager.
  if (givesNone().get()) return nullptr;
  return std::make_shared<AdManager>();
}

void setLogLevel(int logLevel) { level().set(logLevel); }
int logLevel() { return level().get(); }

std::string productName() { return "ZarnAdClient"; }
std::string productVersion() { return "1.0.0"; }

void setGivesNoAdManagerForTesting(bool givesNoManager) { givesNone().set(givesNoManager); }
void setHoldsRequestsForTesting(bool holds) { holdsRequests().set(holds); }
bool holdsRequestsForTesting() { return holdsRequests().get(); }

}  // namespace ads
