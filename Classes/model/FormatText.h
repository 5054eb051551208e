#pragma once
// printf-style formats that come from outside the code (the localisation table), with the
// platform's %@ for text. A format whose specifiers do not match the arguments in number and kind
// is refused instead of reading what was never passed.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zarn {

using FormatArgument = std::variant<std::int64_t, double, std::string>;

// Integers: d i u x X o c with the length modifiers h l ll q z; reals: f F e E g G with l;
// text: @ and s. Flags, width, precision and "%n$" positions as printf has them; %% is "%".
// Nothing when a specifier is unknown, takes an argument of another kind, or the count differs.
std::optional<std::string> formatChecked(std::string_view format, const std::vector<FormatArgument>& arguments);

// The localised text of `key` formatted with the arguments; the text unformatted when its
// placeholders do not match them.
std::string localizedFormat(std::string_view key, const std::vector<FormatArgument>& arguments);

}  // namespace zarn
