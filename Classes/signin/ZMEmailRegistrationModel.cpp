/*
 * Backs the sign-up form. The field tests delegate to ZMEmailValidation and to the login model's
 * length rule. The age rule compares a birth date with a moment that is computed once and cached
 * in the model. The two requests go to the shared session: checkEmailAvailability maps the
 * session's two "found" flags to a status code, and registerUser formats the birthday before
 * sending, so a missing date is refused locally. Both requests put the completion behind a shared
 * pointer so that either session block can reach it.
 */
#include "Classes/signin/ZMEmailRegistrationModel.h"

#include <chrono>
#include <memory>

#include "Classes/api/ZMError.h"
#include "Classes/session/ZMSession.h"
#include "Classes/signin/ZMEmailLoginModel.h"
#include "Classes/signin/ZMEmailValidation.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"

namespace {
constexpr int kMinimumAgeYears = 13;
}

ns::WallTime gregorianYearsBefore(ns::WallTime moment, int years) {
  using namespace std::chrono;
  // The fraction below a whole second is set aside here and added back at the end. The whole
  // seconds are moved by the zone's offset so that floor<days> picks the local calendar day.
  const auto whole = floor<seconds>(moment);
  const auto fraction = moment - whole;
  const seconds offset{ns::TimeZone::secondsFromGMT(moment)};
  const auto local = whole + offset;
  const auto day = floor<days>(local);
  year_month_day date{day};
  date = date - std::chrono::years{years};
  // Subtracting years keeps the month and day, so a 29 February landing in a year without one
  // fails ok(). The month's last day, the 28th, replaces it.
  if (!date.ok()) date = date.year() / date.month() / last;
  // The local time of day is kept, so 18:30 local stays 18:30 on the earlier date.
  const auto shiftedLocal = sys_days{date} + (local - day);
  // The offset in force on the earlier date (summer time may differ).
  const auto guess = shiftedLocal - offset;
  // The earlier date's offset is read at a guess built with today's offset. When summer time
  // differs by an hour, converting back with this offset keeps the local clock time instead of
  // moving it by that hour.
  const seconds earlierOffset{ns::TimeZone::secondsFromGMT(guess)};
  return time_point_cast<ns::WallTime::duration>(shiftedLocal - earlierOffset) + fraction;
}

bool ZMEmailRegistrationModel::validateFirstName(std::string_view name) const {
  return ZMEmailValidation::validateName(name);
}

bool ZMEmailRegistrationModel::validateLastName(std::string_view name) const {
  return ZMEmailValidation::validateName(name);
}

bool ZMEmailRegistrationModel::validateEmailAddress(std::string_view email) const {
  return ZMEmailValidation::validateEmail(email);
}

bool ZMEmailRegistrationModel::validatePasswordLength(const ns::Secret& password) const {
  return passwordLength(password) >= ZMEmailLoginModel::kMinimumPasswordLength;
}

bool ZMEmailRegistrationModel::validatePassword(const ns::Secret& password, const ns::Secret& confirmation) const {
  // Only the two secrets' equality and non-emptiness are tested here; the length rule is the
  // separate validatePasswordLength.
  return !password.empty() && !confirmation.empty() && password == confirmation;
}

bool ZMEmailRegistrationModel::validateDateOfBirth(const std::optional<ns::WallTime>& date) {
  if (!date) {
    ns::log(ns::LogLevel::Warning, "***ZMEmailRegistrationModel: Failed to check date of birth. NSDate is nil!");
    return false;
  }
  // The comparison is strict, so a birth date equal to the limit moment fails.
  return *date < currentDateMinusThirteenYears();
}

ns::WallTime ZMEmailRegistrationModel::currentDateMinusThirteenYears() {
  // Computed on the first call only and kept in this model instance, so a new model starts from a
  // new "now".
  if (!currentDateMinusThirteenYears_) {
    currentDateMinusThirteenYears_ = gregorianYearsBefore(ns::Clock::current().now(), kMinimumAgeYears);
  }
  return *currentDateMinusThirteenYears_;
}

std::optional<std::string> ZMEmailRegistrationModel::stringFromDate(const std::optional<ns::WallTime>& date) const {
  if (!date) return std::nullopt;
  // A new formatter is made on each call, and it uses the default zone's name, so a moment near
  // midnight may format as a different day than it would in UTC.
  const auto formatter = ns::DateFormatter::fixedFormat(kBirthdayFormat, ns::TimeZone::defaultName());
  std::string text = formatter.stringFromDate(*date);
  ns::logf(ns::LogLevel::Debug, "convertedDateString: {}", text);
  return text;
}

void ZMEmailRegistrationModel::checkEmailAvailability(const std::string& email, SignInCompletion completion) {
  if (email.empty()) {
    // The session drops an empty address without calling back: the check fails at once instead.
    if (completion) completion(false, kEmailAvailabilityFailedCode, ZMError::invalidArgumentsError());
    return;
  }
  auto shared = std::make_shared<SignInCompletion>(std::move(completion));
  ZMSession::sharedInstance().isEmailAvailable(
      email,
      [shared](bool emailFound, bool facebookFound) {
        // Both found gives 3, the e-mail account alone gives 2, Facebook alone gives 1, and
        // neither gives 0.
        const std::int64_t status = emailFound ? (facebookFound ? kEmailUsedByBoth : kEmailUsedByEmailAccount)
                                               : (facebookFound ? kEmailUsedByFacebookOnly : kEmailFree);
        if (*shared) (*shared)(true, status, std::nullopt);
      },
      [shared](const zarn::Error& error) {
        // Every session failure reports code 6. The error itself is passed along with its own code
        // intact.
        if (*shared) (*shared)(false, kEmailAvailabilityFailedCode, error);
      });
}

void ZMEmailRegistrationModel::registerUser(const std::string& firstName, const std::string& lastName,
                                            const std::string& email, const ns::Secret& password,
                                            const std::optional<ns::WallTime>& dateOfBirth, const ns::Secret& fbToken,
                                            SignInCompletion completion) {
  // The date is formatted before the check, so a missing date (nullopt) and an empty formatted
  // text both refuse the call.
  const auto birthday = stringFromDate(dateOfBirth);
  // The names may be empty: Facebook does not always give them, and the sign-up screen checks its own.
  if (email.empty() || password.empty() || !birthday || birthday->empty()) {
    if (completion) {
      const auto error = ZMError::invalidArgumentsError();
      completion(false, error.code(), error);
    }
    return;
  }
  auto shared = std::make_shared<SignInCompletion>(std::move(completion));
  // The e-mail fills two of the session's parameters and an empty text fills another. The Facebook
  // token goes through as given, empty for a plain sign-up.
  ZMSession::sharedInstance().registerWithUsername(
      email, password, email, *birthday, firstName, lastName, "", fbToken,
      [shared] {
        if (*shared) (*shared)(true, 0, std::nullopt);
      },
      [shared](const zarn::Error& error) {
        // The failure is logged with its description (empty when it has none) and its code before
        // the completion is called.
        ns::logf(ns::LogLevel::Warning, "***ZMEmailRegistrationModel: Failed to register with error: {} ({})",
                 error.localizedDescription().value_or(""), error.code());
        if (*shared) (*shared)(false, error.code(), error);
      });
}
