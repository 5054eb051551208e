#pragma once
// The sign-up form's tests and account requests: names, e-mail, password length and confirmation,
// the 13-year age rule, the e-mail availability check and the registration. The screens decide the
// order of the tests and their messages. Main thread only.

#include <optional>
#include <string>
#include <string_view>

#include "Classes/signin/SignInCompletion.h"
#include "platform/foundation/Secret.h"
#include "platform/foundation/TimeTypes.h"

class ZMEmailRegistrationModel {
public:
  // How a birthday goes to the service.
  static constexpr std::string_view kBirthdayFormat = "MM/dd/yyyy";

  // Availability statuses (success, with one of these as code).
  static constexpr std::int64_t kEmailFree = 0;
  static constexpr std::int64_t kEmailUsedByFacebookOnly = 1;
  static constexpr std::int64_t kEmailUsedByEmailAccount = 2;
  static constexpr std::int64_t kEmailUsedByBoth = 3;

  bool validateFirstName(std::string_view name) const;
  bool validateLastName(std::string_view name) const;
  bool validateEmailAddress(std::string_view email) const;
  // At least 6 characters.
  bool validatePasswordLength(const ns::Secret& password) const;
  // Both not empty and exactly equal.
  bool validatePassword(const ns::Secret& password, const ns::Secret& confirmation) const;
  // True when the date is strictly earlier than currentDateMinusThirteenYears(); none fails (logged).
  bool validateDateOfBirth(const std::optional<ns::WallTime>& date);
  // The moment 13 Gregorian years before the first call, in the device's time zone; later calls
  // answer the same moment, so the limit does not move while a form stays open.
  ns::WallTime currentDateMinusThirteenYears();
  // "MM/dd/yyyy" in the Gregorian calendar and the device's time zone, whatever the device's own
  // calendar; none for none.
  std::optional<std::string> stringFromDate(const std::optional<ns::WallTime>& date) const;

  // Success with the status above; any failure is (false, 6, error), an empty address at once.
  void checkEmailAvailability(const std::string& email, SignInCompletion completion);
  // Names, e-mail and password must be non-empty and the date given, else (false, 1000, the
  // invalid-arguments error) at once and nothing is sent. The Facebook token is empty for a plain
  // e-mail sign-up.
  void registerUser(const std::string& firstName, const std::string& lastName, const std::string& email,
                    const ns::Secret& password, const std::optional<ns::WallTime>& dateOfBirth,
                    const ns::Secret& fbToken, SignInCompletion completion);

private:
  std::optional<ns::WallTime> currentDateMinusThirteenYears_;
};

// The same moment of the day `years` Gregorian years earlier in the device's time zone; a 29
// February becomes the 28th in a year without one.
ns::WallTime gregorianYearsBefore(ns::WallTime moment, int years);
