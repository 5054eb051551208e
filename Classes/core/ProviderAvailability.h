#pragma once
// The answer of an operation that this version does not offer yet (sign-in providers): the "not
// available" error, delivered on the main queue to asynchronous callers and never before the call
// returns.

#include <cstdint>
#include <functional>
#include <string_view>

#include "Classes/core/ZarnError.h"

namespace zarn {

inline constexpr std::string_view kNotAvailableErrorDomain = "zarn.notAvailable";
inline constexpr std::int64_t kNotAvailableErrorCode = 501;

// "<operation> is not available in this version." in the domain above.
Error notAvailableError(std::string_view operation);

// Runs `complete` on the main queue (when given); logs that `operation` is not available.
void completeNotAvailable(std::string_view operation, std::function<void(const Error&)> complete);

}  // namespace zarn
