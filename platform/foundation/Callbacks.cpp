#include "platform/foundation/Callbacks.h"

#include "platform/foundation/ThreadCheck.h"

namespace ns {

void reportOnceCallbackMisuse(bool ranBefore) {
  if constexpr (kThreadChecksEnabled) {
    failLoudly(ranBefore ? "a once-callback ran a second time" : "a once-callback ran with nothing to run");
  }
}

}  // namespace ns
