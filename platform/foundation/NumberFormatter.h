#pragma once
// Numbers for display in a locale (the user's when `locale` is empty), in the platform's decimal
// style: the locale's grouping separator and decimal mark, at most three fraction digits
// (rounded half to even). formatInteger(1234567) gives "1,234,567" in en_US, "1.234.567" in de_DE.

#include <cstdint>
#include <string>
#include <string_view>

namespace ns {

std::string formatInteger(std::int64_t value, std::string_view locale = {});
std::string formatDecimal(double value, std::string_view locale = {});
std::string groupingSeparator(std::string_view locale = {});

}  // namespace ns
