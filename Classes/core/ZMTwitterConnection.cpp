/*
 * Gives the Twitter application-only calls their operations: the bearer-token request and the
 * timeline fetch both fail through completeNotAvailable with their operation label. The stored
 * bearer token is left unchanged.
 */
#include "Classes/core/ZMTwitterConnection.h"

#include <utility>

#include "Classes/core/ProviderAvailability.h"

void ZMTwitterConnection::authenticateApplicationWithCompletion(AuthenticationCompletion completion) {
  zarn::completeNotAvailable("ZMTwitterConnection authenticateApplication",
                             [completion = std::move(completion)](const zarn::Error& error) {
                               // An empty completion is skipped; a failed token request never sets
                               // the bearer token.
                               if (completion) completion(false, error);
                             });
}

void ZMTwitterConnection::getStatusForUser(const std::string&, StatusesCompletion completion) {
  zarn::completeNotAvailable("ZMTwitterConnection getStatusForUser",
                             [completion = std::move(completion)](const zarn::Error& error) {
                               // The statuses argument is a null value on failure, so callers must
                               // check success before reading it.
                               if (completion) completion(false, error, ns::Value());
                             });
}
