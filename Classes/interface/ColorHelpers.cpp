/*
 * Turns hexadecimal colour text into a platform colour. The text is trimmed and checked for six or
 * eight digits after an optional "#", and each two-digit pair becomes a fraction of 255.
 */
#include "Classes/interface/ColorHelpers.h"

#include <array>
#include <string>

namespace zarn {

namespace {

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Gives the value of one hexadecimal digit in either case. It returns -1 for any other character,
// which ends component's reading.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

double component(std::string_view pair) {
  int value = 0;
  for (char c : pair) {
    const int digit = hexDigit(c);
    if (digit < 0) break;
    value = value * 16 + digit;
  }
  // For example, "ff" gives 255/255 = 1.0 and "80" gives 128/255 ≈ 0.502.
  return value / 255.0;
}

}  // namespace

ui::Color colorFromHex(std::string_view text) {
  while (!text.empty() && isWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isWhiteSpace(text.back())) text.remove_suffix(1);
  // This check runs before the "#" is dropped, so "#fff" (four characters) is already black here.
  if (text.size() < 6) return ui::Color::blackColor();
  if (text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return ui::Color::blackColor();
  const double alpha = text.size() == 8 ? component(text.substr(6, 2)) : 1.0;
  return ui::Color::rgb(component(text.substr(0, 2)), component(text.substr(2, 2)), component(text.substr(4, 2)),
                        alpha);
}

}  // namespace zarn
