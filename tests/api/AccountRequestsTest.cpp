/*
 * Builds each account request path from a value with query-breaking characters and checks the
 * exact string, so a typed name, address or token stays one percent-encoded query value.
 */
#include "Classes/api/AccountRequests.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What a person types (a name, an address) or a token from outside stays one query value.
TEST(AccountRequestsTest, EachOutsideValueStaysOneQueryValue) {
  // Each expected string shows the rule: &, =, +, space, # and / become %XX escapes, while the @
  // of an address stays as it is.
  const struct {
    std::string path;
    const char* expected;
  } cases[] = {
      {accountrequests::usernameAvailablePath("ana&admin=1"),
       "/v1/user/IsUsernameAvailable.json?username=ana%26admin%3D1"},
      {accountrequests::emailAvailablePath("ana+1@example.com"),
       "/v1/user/IsEmailAvailable.json?email=ana%2B1@example.com"},
      {accountrequests::resetPasswordPath("a b@example.com"), "/v1/user/ResetPassword.json?email=a%20b@example.com"},
      {accountrequests::resendVerificationPath("x#y@example.com"),
       "/v1/user/ResendVerification.json?email=x%23y@example.com"},
      {accountrequests::linkFacebookPath("tok/en?="), "/v1/user/LinkAccount.json?facebookToken=tok%2Fen%3F%3D"},
  };
  for (const auto& one : cases) EXPECT_EQ(one.path, one.expected);
}

}  // namespace
