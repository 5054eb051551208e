/*
 * Tests fbSignInNext, which picks the next sign-in screen from four flags, across all sixteen
 * combinations, and FbSignInFlags::fromResult, which reads those flags from a parsed reply.
 */
#include "Classes/signin/FacebookSignInDecision.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zarn::FbSignInFlags;
using zarn::FbSignInNext;

TEST(FacebookSignInDecisionTest, EveryCombinationOfTheFourFlags) {
  // F V L U -> where the sign-in goes.
  struct Case {
    bool f, v, l, u;
    FbSignInNext next;
  };
  // Single letters keep the table a four-by-four grid, one row for each pair of the first two
  // flags.
  constexpr auto C = FbSignInNext::CreatePassword;
  constexpr auto E = FbSignInNext::AccountExists;
  constexpr auto A = FbSignInNext::Alert;
  // AccountExists is the outcome only for true, true, false, false; six combinations give
  // CreatePassword and the rest Alert.
  const Case cases[] = {
      {0, 0, 0, 0, A}, {0, 0, 0, 1, A}, {0, 0, 1, 0, A}, {0, 0, 1, 1, C},  //
      {0, 1, 0, 0, C}, {0, 1, 0, 1, A}, {0, 1, 1, 0, C}, {0, 1, 1, 1, C},  //
      {1, 0, 0, 0, A}, {1, 0, 0, 1, A}, {1, 0, 1, 0, A}, {1, 0, 1, 1, C},  //
      {1, 1, 0, 0, E}, {1, 1, 0, 1, A}, {1, 1, 1, 0, A}, {1, 1, 1, 1, C},  //
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "F " << c.f << " V " << c.v << " L " << c.l << " U " << c.u);
    EXPECT_EQ(zarn::fbSignInNext(c.f, c.v, c.l, c.u), c.next);
  }
}

TEST(FacebookSignInDecisionTest, TheFlagsAreReadFromTheReplysResult) {
  const auto flags = FbSignInFlags::fromResult(ns::Value::parse(
      R"({"found_email": true, "valid_facebook_token": true, "is_legacy": false, "user": {"email": "a@b.cd"}})"));
  EXPECT_TRUE(flags.foundEmail);
  EXPECT_TRUE(flags.validFacebookToken);
  EXPECT_FALSE(flags.isLegacy);
  EXPECT_TRUE(flags.hasUser);
  // The flags read here are true, true, false, true, the row the table above maps to Alert.
  EXPECT_EQ(flags.next(), FbSignInNext::Alert);

  // Absent, non-boolean and non-dictionary members count as false.
  const auto loose =
      FbSignInFlags::fromResult(ns::Value::parse(R"({"found_email": "yes", "is_legacy": 1, "user": "someone"})"));
  // A string or a number counts as false even where it reads as a yes.
  EXPECT_FALSE(loose.foundEmail || loose.validFacebookToken || loose.isLegacy || loose.hasUser);
  // A top level that is an array rather than an object yields false flags.
  EXPECT_FALSE(FbSignInFlags::fromResult(ns::Value::parse("[true]")).foundEmail);
}

}  // namespace
