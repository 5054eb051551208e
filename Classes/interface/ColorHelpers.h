#pragma once
// Colours written as hexadecimal text by the service and the layouts ("#ff320e", "FF000080").

#include <string_view>

#include "platform/ui/Color.h"

namespace zarn {

// White space trimmed, one leading "#" dropped: six digits RRGGBB give that colour, opaque; eight
// digits RRGGBBAA give it with that alpha. Anything else is black. Each pair is read as
// hexadecimal up to its first character that is not a hexadecimal digit ("1G" reads 1, "G1" 0).
ui::Color colorFromHex(std::string_view text);

}  // namespace zarn
