#pragma once
// Numbers that come from outside (the service, a stream playlist, an ad server, a stored file) made
// into the integers and intervals the program works with. Casting a double that is not a number,
// or lies outside the integer's range, is undefined behaviour: every such conversion goes through
// these, and every timing or size an outside value sets is bounded where it is read.

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <type_traits>

namespace ns {

// The longest duration or interval an outside value may set: a day.
inline constexpr double kLongestOutsideSeconds = 86400;

// `value` truncated toward zero as a T; nothing when it is not a number or lies outside T's range.
template <std::integral T>
std::optional<T> truncatedInteger(double value) {
  // T's range as doubles: a power of two either way, so exact for every integer type.
  const double limit = std::ldexp(1.0, std::numeric_limits<T>::digits);
  const double lowest = std::is_signed_v<T> ? -limit : 0.0;
  const double whole = std::trunc(value);
  if (!(whole >= lowest && whole < limit)) return std::nullopt;  // also not a number
  return static_cast<T>(whole);
}

// `value` truncated toward zero as a T, held to T's range; 0 when it is not a number.
template <std::integral T>
T saturatedInteger(double value) {
  if (std::isnan(value)) return 0;
  if (const auto whole = truncatedInteger<T>(value)) return *whole;
  return value > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// Seconds an outside value gives for a duration or an interval: the value when it is a number
// from 0 to kLongestOutsideSeconds, else 0 (which callers read as "none").
inline double boundedSeconds(double seconds) { return seconds >= 0 && seconds <= kLongestOutsideSeconds ? seconds : 0; }

}  // namespace ns
