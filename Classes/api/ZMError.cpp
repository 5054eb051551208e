/*
 * Makes the application's errors in the domain kDomain: a general maker and two fixed errors whose
 * descriptions are localized strings.
 */
#include "Classes/api/ZMError.h"

#include "platform/foundation/LocalizedString.h"

zarn::Error ZMError::errorWithCode(std::int64_t code, std::optional<std::string> localizedDescription) {
  return zarn::Error(std::string(kDomain), code, std::move(localizedDescription));
}

zarn::Error ZMError::apiRequestNullResultError() {
  // This -1 is kDomain's own code, distinct from ZMRequest's "ZARN" -1.
  return errorWithCode(kApiRequestNullResultCode, ns::localizedString("alert_msg_server_error"));
}

zarn::Error ZMError::invalidArgumentsError() {
  return errorWithCode(kInvalidArgumentsCode, ns::localizedString("registration_error_login_invalid_argument"));
}
