#pragma once
// The one completion shape of the sign-in models: whether the operation succeeded, the result's
// status on success (0 unless an operation says otherwise) or the error's code on failure, and the
// failure's error (none on success). A model calls it once per operation; an empty one is not
// called.

#include <cstdint>
#include <functional>
#include <optional>

#include "Classes/api/ZarnError.h"

using SignInCompletion = std::function<void(bool success, std::int64_t code, const std::optional<zarn::Error>& error)>;

// The code of every failed e-mail availability check, whatever the error's own code.
inline constexpr std::int64_t kEmailAvailabilityFailedCode = 6;
