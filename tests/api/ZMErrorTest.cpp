/*
 * Checks how ZMError builds errors: each one checked carries ZMError::kDomain and its code,
 * errorWithCode sets only the description passed to it, and the fixed errors take their
 * description from the localised string table.
 */
#include "Classes/api/ZMError.h"

#include <gtest/gtest.h>

#include "platform/foundation/LocalizedString.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::test::EnvironmentTest;
class ZMErrorTest : public EnvironmentTest {};

TEST_F(ZMErrorTest, ErrorsCarryTheApplicationDomainAndOnlyTheGivenDescription) {
  // With no description both texts are absent; with one, as with 409 below, only the description
  // is set and the failure reason stays absent.
  const auto plain = ZMError::errorWithCode(42, std::nullopt);
  EXPECT_EQ(plain.domain(), ZMError::kDomain);
  EXPECT_EQ(plain.code(), 42);
  EXPECT_EQ(plain.localizedDescription(), std::nullopt);
  EXPECT_EQ(plain.localizedFailureReason(), std::nullopt);

  const auto described = ZMError::errorWithCode(409, "Account exists");
  EXPECT_EQ(described.localizedDescription(), "Account exists");
  EXPECT_EQ(described.localizedFailureReason(), std::nullopt);
}

TEST_F(ZMErrorTest, FixedErrorsUseTheirCodesAndLocalisedTexts) {
  struct Case {
    zarn::Error error;
    std::int64_t code;
    const char* key;
  };
  for (const auto& c : {Case{ZMError::apiRequestNullResultError(), -1, "alert_msg_server_error"},
                        Case{ZMError::invalidArgumentsError(), 1000, "registration_error_login_invalid_argument"}}) {
    SCOPED_TRACE(c.key);
    // The fixed errors share the domain of errorWithCode; apiRequestNullResultError uses code -1
    // and invalidArgumentsError uses 1000.
    EXPECT_EQ(c.error.domain(), ZMError::errorWithCode(0, std::nullopt).domain());
    EXPECT_EQ(c.error.code(), c.code);
    EXPECT_EQ(c.error.localizedDescription(), ns::localizedString(c.key));
    EXPECT_NE(c.error.localizedDescription(), c.key);  // the table has a text for it
  }
}

}  // namespace
