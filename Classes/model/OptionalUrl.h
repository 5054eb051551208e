#pragma once
// Records hold their addresses as optional text; views and requests want a URL.

#include <optional>
#include <string>

#include "platform/foundation/URL.h"

namespace zarn {

// The URL written in `text`: nothing when there is no text or it does not parse.
inline std::optional<ns::URL> urlOf(const std::optional<std::string>& text) {
  return text ? ns::URL::parse(*text) : std::nullopt;
}

}  // namespace zarn
