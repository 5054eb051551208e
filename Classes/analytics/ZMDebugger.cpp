/*
 * Keeps the debug-log flag in a function-local ProcessHook, created off on first use and read or
 * set only through ZMDebugger's two statics.
 */
#include "Classes/analytics/ZMDebugger.h"

#include "platform/foundation/Singleton.h"

namespace {

ns::ProcessHook<bool>& debugLogFlag() {
  static ns::ProcessHook<bool> flag(false);
  return flag;
}

}  // namespace

void ZMDebugger::enableDebugLog(bool enable) { debugLogFlag().set(enable); }

bool ZMDebugger::isLogEnabled() { return debugLogFlag().get(); }
