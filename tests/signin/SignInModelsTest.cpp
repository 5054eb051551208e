// The form tests of the sign-in models, and their requests over real HTTP to zarn-service.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Classes/api/ZMError.h"
#include "Classes/signin/ZMEmailLoginModel.h"
#include "Classes/signin/ZMEmailRegistrationModel.h"
#include "Classes/signin/ZMEmailValidation.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "service/Service.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using zarn::service::Reply;
using zarn::service::Request;

// One call of a model's completion.
struct Outcome {
  // Fields hold the latest call's arguments. A code of -1 shows that the completion has not run.
  int calls = 0;
  bool success = false;
  std::int64_t code = -1;
  std::optional<zarn::Error> error;

  // The closure captures this, so the Outcome must outlive the call. The tests keep it on the
  // stack until waitFor returns.
  SignInCompletion completion() {
    return [this](bool ok, std::int64_t c, const std::optional<zarn::Error>& e) {
      ++calls;
      success = ok;
      code = c;
      error = e;
    };
  }
};

// The result is dereferenced unchecked, so callers pass only text in exactly this
// yyyy-MM-dd'T'HH:mm:ss form.
ns::WallTime utc(std::string_view text) {
  return *ns::DateFormatter::fixedFormat("yyyy-MM-dd'T'HH:mm:ss").dateFromString(text);
}

class SignInModelsTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();

  // After the first completion, running until idle lets later effects, such as logs and recorded
  // requests, land before the test checks them. Like any gtest ASSERT in a void helper, a failure
  // ends only this helper, not the test.
  void waitFor(const Outcome& outcome) {
    ASSERT_TRUE(env.runUntil([&] { return outcome.calls > 0; }));
    env.runUntilIdle();
  }
};

// The whole text is judged, so a leading or trailing space fails. Going by the cases, the ending
// must be 2 to 6 letters: "c" and "abcdefg" fail, "museum" passes, "c0m" fails. An underscore in
// the domain fails, while a double dot passes.
TEST(EmailValidationTest, TheWholeTextMustHaveTheAddressShape) {
  struct Case {
    const char* email;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"fan@example.co", true},          {"fan@example.museum", true}, {"fan@example.c", false},
      {"fan@example.abcdefg", false},    {"fan@example.c0m", false},   {"a+b%c_d.e-f@example.com", true},
      {"fan@mail..example.com", true},   {" fan@example.com", false},  {"fan@example.com ", false},
      {"fan@examplecom", false},         {"fan@.com", false},          {"@example.com", false},
      {"fan@@example.com", false},       {"fan@exa_mple.com", false},  {"", false},
      {"f\xC3\xA4n@example.com", false}, {"fan@example.com.de", true}, {"FAN@EXAMPLE.COM", true},
  };
  // Streaming the address names the failing case in the message.
  for (const auto& c : cases) EXPECT_EQ(ZMEmailValidation::validateEmail(c.email), c.valid) << c.email;
}

// Each part here is 200000 characters long; a trailing dot with no ending after it still fails.
TEST(EmailValidationTest, AVeryLongAddressIsJudgedWithoutTrouble) {
  const std::string name(200000, 'a');
  EXPECT_TRUE(ZMEmailValidation::validateEmail(name + "@" + name + ".com"));
  EXPECT_FALSE(ZMEmailValidation::validateEmail(name + "@" + name + "."));
}

// Both models apply the same length rule of six characters. The registration model also needs the
// confirmation to match exactly, including case. Names only need to be non-empty.
TEST(EmailValidationTest, PasswordsNeedSixCharactersAndAnExactNonEmptyMatch) {
  ZMEmailRegistrationModel registration;
  ZMEmailLoginModel login;
  for (const auto& [password, long_enough] :
       std::vector<std::pair<std::string, bool>>{{"12345", false},
                                                 {"123456", true},
                                                 {"", false},
                                                 {"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", false},
                                                 // Counted as the platform counts: an emoji is two characters.
                                                 {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", true},
                                                 {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                                                  "a",
                                                  false}}) {
    EXPECT_EQ(registration.validatePasswordLength(ns::Secret(password)), long_enough) << password;
    EXPECT_EQ(login.validatePassword(ns::Secret(password)), long_enough) << password;
  }
  EXPECT_FALSE(registration.validatePassword(ns::Secret(""), ns::Secret("")));
  // The two passwords differ only in the case of one letter, and that is enough to refuse them.
  EXPECT_FALSE(registration.validatePassword(ns::Secret("Secret1"), ns::Secret("secret1")));
  EXPECT_TRUE(registration.validatePassword(ns::Secret("secret1"), ns::Secret("secret1")));
  // A single space counts as a filled name.
  EXPECT_TRUE(registration.validateLastName(" "));
  EXPECT_FALSE(registration.validateFirstName(""));
}

// A birth date exactly 13 years before now is refused and one second earlier is accepted, so the
// date must fall strictly before the limit. A missing date is refused and logged. The model fixes
// its limit when it is made.
TEST_F(SignInModelsTest, TheAgeLimitIsThirteenYearsBeforeTheFirstTestAndStaysThere) {
  env.clock().setWallTime(utc("2026-03-14T23:59:30"));
  ZMEmailRegistrationModel model;
  const ns::WallTime limit = utc("2013-03-14T23:59:30");
  EXPECT_FALSE(model.validateDateOfBirth(limit));
  EXPECT_TRUE(model.validateDateOfBirth(limit - 1s));
  EXPECT_FALSE(model.validateDateOfBirth(std::nullopt));
  EXPECT_TRUE(env.logs().contains("Failed to check date of birth"));

  // Past midnight the limit of the open form has not moved; a new form takes the new day's.
  env.fastForwardBy(1min);
  EXPECT_FALSE(model.validateDateOfBirth(limit));
  EXPECT_EQ(model.currentDateMinusThirteenYears(), limit);
  EXPECT_EQ(ZMEmailRegistrationModel().currentDateMinusThirteenYears(), utc("2013-03-15T00:00:30"));
}

// 2011 has no February 29, so thirteen years before 2024-02-29 lands on February 28 at the same
// time of day.
TEST_F(SignInModelsTest, ALeapDayBirthdayLimitFallsOnTheLastDayOfFebruary) {
  env.clock().setWallTime(utc("2024-02-29T10:00:00"));
  EXPECT_EQ(ZMEmailRegistrationModel().currentDateMinusThirteenYears(), utc("2011-02-28T10:00:00"));
}

// Dates are written as MM/dd/yyyy in the default time zone. Changing to a zone ahead of the first
// turns 20:00 on the 12th into the 13th.
TEST_F(SignInModelsTest, TheBirthdayIsWrittenInTheGregorianCalendarOfTheDevicesZone) {
  ZMEmailRegistrationModel model;
  const ns::WallTime birthday = utc("1990-04-12T20:00:00");
  EXPECT_EQ(model.stringFromDate(birthday), "04/12/1990");
  EXPECT_EQ(model.stringFromDate(std::nullopt), std::nullopt);

  ns::TimeZone::setDefaultForTesting("Pacific/Auckland");
  EXPECT_EQ(model.stringFromDate(birthday), "04/13/1990");

  // A device on the Buddhist calendar still sends the Gregorian year.
  ns::Locale::setCurrentForTesting("th_TH");
  EXPECT_EQ(model.stringFromDate(birthday), "04/13/1990");
}

// Going by the four cases, the status is 2 for a found e-mail account plus 1 for a found Facebook
// account: 0, 1, 2 and 3. A failed request reports kEmailAvailabilityFailedCode as its code and
// carries an error with a different code.
TEST_F(SignInModelsTest, AvailabilityAnswersFourStatusesAndAFailureIsAlwaysCodeSix) {
  struct Case {
    bool foundEmail, foundFacebook;
    std::int64_t status;
  };
  for (const auto& c : std::vector<Case>{{false, false, 0}, {false, true, 1}, {true, false, 2}, {true, true, 3}}) {
    // Each case replaces the route and uses a fresh model, so every answer comes from its own
    // Case.
    service.replaceRoute("GET", "/v1/user/IsEmailAvailable.json", [c](const Request&) {
      return Reply::json(
          {{"success", true}, {"result", {{"found_email", c.foundEmail}, {"found_facebook", c.foundFacebook}}}});
    });
    Outcome outcome;
    ZMEmailRegistrationModel().checkEmailAvailability("fan@example.com", outcome.completion());
    waitFor(outcome);
    EXPECT_TRUE(outcome.success);
    EXPECT_EQ(outcome.code, c.status);
    EXPECT_FALSE(outcome.error);
  }
  // Only the last request's query is checked; every case asked with the same address.
  EXPECT_EQ(service.requestsTo("/v1/user/IsEmailAvailable.json").back().query("email"), "fan@example.com");

  service.inject("GET", "/v1/user/IsEmailAvailable.json", zarn::service::Fault::status(500));
  Outcome failed;
  ZMEmailRegistrationModel().checkEmailAvailability("fan@example.com", failed.completion());
  waitFor(failed);
  EXPECT_FALSE(failed.success);
  EXPECT_EQ(failed.code, kEmailAvailabilityFailedCode);
  ASSERT_TRUE(failed.error);
  EXPECT_NE(failed.error->code(), kEmailAvailabilityFailedCode);
}

// A missing e-mail or birth date is refused synchronously with code 1000 and the invalid-arguments
// error, and nothing is sent. A full form posts the birthday as MM/dd/yyyy.
TEST_F(SignInModelsTest, ARegistrationSendsTheFormWithTheBirthdayAndMissingArgumentsSendNothing) {
  ZMEmailRegistrationModel model;
  Outcome refused;
  model.registerUser("Nia", "Nord", "", ns::Secret("secret1"), utc("1990-04-12T20:00:00"), {}, refused.completion());
  // calls is already 1 before the environment runs, so the refusal needs no round trip.
  EXPECT_EQ(refused.calls, 1) << "the refusal comes at once";
  EXPECT_FALSE(refused.success);
  EXPECT_EQ(refused.code, 1000);
  EXPECT_EQ(refused.error, ZMError::invalidArgumentsError());
  Outcome noDate;
  model.registerUser("Nia", "Nord", "nia@example.com", ns::Secret("secret1"), std::nullopt, {}, noDate.completion());
  EXPECT_EQ(noDate.code, 1000);
  // Running to idle gives any stray request time to reach the service before the emptiness check.
  env.runUntilIdle();
  EXPECT_TRUE(service.requestsTo("/v1/user/register.json").empty());

  Outcome registered;
  model.registerUser("Nia", "Nord", "nia@example.com", ns::Secret("secret1"), utc("1990-04-12T20:00:00"), {},
                     registered.completion());
  waitFor(registered);
  EXPECT_TRUE(registered.success);
  EXPECT_EQ(registered.code, 0);
  const auto sent = service.requestsTo("/v1/user/register.json");
  ASSERT_EQ(sent.size(), 1u);
  const auto form = sent[0].form();
  EXPECT_EQ(form.at("birthday"), "04/12/1990");
  EXPECT_EQ(form.at("email"), "nia@example.com");
  EXPECT_EQ(form.at("firstname"), "Nia");
  // The log is searched for the password's plain text.
  EXPECT_FALSE(env.logs().contains("secret1")) << "the password stays out of the log";
}

// Going by these cases, the service's codes are 0 for a good login, 12 for a wrong password, 1109
// for an unverified account (with a described error) and 14 for an unknown address on reset.
TEST_F(SignInModelsTest, LoginResetAndResendCompleteWithTheServicesCodes) {
  ZMEmailLoginModel model;
  Outcome login;
  model.loginWithUsername("fan@example.com", ns::Secret("correct-horse"), login.completion());
  waitFor(login);
  EXPECT_TRUE(login.success);
  EXPECT_EQ(login.code, 0);

  Outcome wrong;
  model.loginWithUsername("fan@example.com", ns::Secret("wrong horse"), wrong.completion());
  waitFor(wrong);
  EXPECT_FALSE(wrong.success);
  EXPECT_EQ(wrong.code, 12);

  // The replaced fixture stays for the rest of the test, so only later logins get the unverified
  // answer.
  service.replaceFixture("POST", "/v1/user/login.json", "v1/user/login/unverified.json", 200);
  Outcome unverified;
  model.loginWithUsername("fan@example.com", ns::Secret("correct-horse"), unverified.completion());
  waitFor(unverified);
  EXPECT_EQ(unverified.code, 1109);
  ASSERT_TRUE(unverified.error && unverified.error->localizedDescription());

  // An empty address is answered at once; the session alone would never call back.
  Outcome empty, emptyCheck;
  model.resetPasswordWithEmail("", empty.completion());
  ZMEmailRegistrationModel().checkEmailAvailability("", emptyCheck.completion());
  // Both empty-address calls have completed before the environment runs at all.
  EXPECT_EQ(empty.calls, 1);
  EXPECT_EQ(empty.code, 1000);
  EXPECT_EQ(emptyCheck.calls, 1);
  EXPECT_EQ(emptyCheck.code, kEmailAvailabilityFailedCode);

  Outcome reset, unknown, resend;
  model.resetPasswordWithEmail("fan@example.com", reset.completion());
  model.resetPasswordWithEmail("nobody@example.com", unknown.completion());
  model.resendVerificationWithEmail("fan@example.com", resend.completion());
  // All three requests are in flight together, so waiting for each in turn waits for all.
  waitFor(reset);
  waitFor(unknown);
  waitFor(resend);
  EXPECT_TRUE(reset.success);
  EXPECT_TRUE(resend.success);
  EXPECT_FALSE(unknown.success);
  EXPECT_EQ(unknown.code, 14);
  std::vector<std::string> asked;
  for (const auto& request : service.requestsTo("/v1/user/ResetPassword.json")) {
    asked.push_back(request.query("email").value_or(""));
  }
  // Sorting makes the check independent of the order in which the concurrent requests arrived.
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::string>{"fan@example.com", "nobody@example.com"}));
}

}  // namespace
