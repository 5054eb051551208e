/*
 * Gives the Google+ session its operations: sign-in verification answers false through
 * completeNotAvailable, and sharing fails at once with a log line.
 */
#include "Classes/core/ZMGooglePlusSession.h"

#include <utility>

#include "Classes/core/ProviderAvailability.h"
#include "platform/foundation/Log.h"

void ZMGooglePlusSession::verifySignIn(SignInCompletion completion) {
  // An empty completion is logged and dropped, because the lambda below calls it without checking.
  if (!completion) {
    ns::logf("***ZMGooglePlusSession: Failed to verifySignIn. Completion block is NULL!");
    return;
  }
  zarn::completeNotAvailable("ZMGooglePlusSession verifySignIn",
                             [completion = std::move(completion)](const zarn::Error&) { completion(false); });
}

// The completion block is never called; the false return is the only answer.
bool ZMGooglePlusSession::shareURL(const std::optional<ns::URL>&, ShareCompletion) {
  ns::logf("***ZMGooglePlusSession: Failed to share. Not connected to Google+.");
  return false;
}
