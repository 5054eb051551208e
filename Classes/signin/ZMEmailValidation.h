#pragma once
// What the sign-in forms accept as an e-mail address and as a name.

#include <string_view>

class ZMEmailValidation {
public:
  // True exactly when the whole text has the shape [A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,6}:
  // one "@", a name of letters, digits and "._%+-" before it, and after it letters, digits, "." and
  // "-" ending in a dot and 2 to 6 ASCII letters. An empty text fails.
  static bool validateEmail(std::string_view email);
  // Any text that is not empty.
  static bool validateName(std::string_view name);
};
