#pragma once
// The application's own errors: what the account providers report when the service refuses an
// account call or answers without a usable result, and what forms report for invalid input.
// The request layers make theirs in the domain "ZARN".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Classes/api/ZarnError.h"

class ZMError {
public:
  ZMError() = delete;

  // The application's error domain: the service's web domain name.
  static constexpr std::string_view kDomain = "zarn.com";
  static constexpr std::int64_t kApiRequestNullResultCode = -1;
  static constexpr std::int64_t kInvalidArgumentsCode = 1000;

  // An error of the application's domain; without a description it carries none.
  static zarn::Error errorWithCode(std::int64_t code, std::optional<std::string> localizedDescription);
  // Code -1: a reply without a usable result ("alert_msg_server_error").
  static zarn::Error apiRequestNullResultError();
  // Code 1000: missing or empty form fields ("registration_error_login_invalid_argument").
  static zarn::Error invalidArgumentsError();
};
