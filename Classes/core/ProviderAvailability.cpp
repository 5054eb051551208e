/*
 * Builds the not-available error and hands it to callers later on the main queue, logging each
 * refusal.
 */
#include "Classes/core/ProviderAvailability.h"

#include <string>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"

namespace zarn {

Error notAvailableError(std::string_view operation) {
  return Error(std::string(kNotAvailableErrorDomain), kNotAvailableErrorCode,
               std::string(operation) + " is not available in this version.");
}

void completeNotAvailable(std::string_view operation, std::function<void(const Error&)> complete) {
  ns::logf("***{} is not available in this version.", operation);
  if (!complete) return;
  // The error is built before dispatch and the callback runs on a later main-queue turn, never
  // inside this call; without a callback only the log line remains.
  ns::dispatchMain([error = notAvailableError(operation), complete = std::move(complete)] { complete(error); });
}

}  // namespace zarn
