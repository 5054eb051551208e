#pragma once
// The login form's tests and account requests: the e-mail pattern, the password length, signing
// in, the password-reset mail and the verification mail again. The requests go through the user
// session; the screens test the form first. An empty address (or password) is answered at once with
// (false, 1000, the invalid-arguments error) and nothing is sent. Main thread only.

#include <string>
#include <string_view>

#include "Classes/signin/SignInCompletion.h"
#include "platform/foundation/Secret.h"

class ZMEmailLoginModel {
public:
  // A password has at least 6 characters.
  static constexpr std::size_t kMinimumPasswordLength = 6;

  bool validateEmail(std::string_view email) const;
  bool validatePassword(const ns::Secret& password) const;

  // Success (true, 0, none) once the session has stored the token and posted the sign-in; a
  // refusal gives the service's "error_code" (1109: the address is not verified yet).
  void loginWithUsername(const std::string& email, const ns::Secret& password, SignInCompletion completion);
  void resetPasswordWithEmail(const std::string& email, SignInCompletion completion);
  void resendVerificationWithEmail(const std::string& email, SignInCompletion completion);
};

// How many characters a password has, counted as the platform counts them (UTF-16 units: an
// emoji counts two).
std::size_t passwordLength(const ns::Secret& password);
