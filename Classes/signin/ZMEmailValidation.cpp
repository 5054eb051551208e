#include "Classes/signin/ZMEmailValidation.h"

#include <algorithm>

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameCharacter(char c) {
  return isAsciiLetter(c) || isAsciiDigit(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
}
bool isHostCharacter(char c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '.' || c == '-'; }

}  // namespace

// The pattern is matched by hand, in one pass: its host part ends in a dot and letters only, so the
// last dot of the host is the one before the ending, and no backtracking is needed on long input.
bool ZMEmailValidation::validateEmail(std::string_view email) {
  const auto at = email.find('@');
  if (at == std::string_view::npos || at == 0) return false;
  const std::string_view name = email.substr(0, at);
  const std::string_view host = email.substr(at + 1);
  if (!std::all_of(name.begin(), name.end(), isNameCharacter)) return false;
  if (!std::all_of(host.begin(), host.end(), isHostCharacter)) return false;
  const auto dot = host.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view ending = host.substr(dot + 1);
  return ending.size() >= 2 && ending.size() <= 6 && std::all_of(ending.begin(), ending.end(), isAsciiLetter);
}

bool ZMEmailValidation::validateName(std::string_view name) { return !name.empty(); }
