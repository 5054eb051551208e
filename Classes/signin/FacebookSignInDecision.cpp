/*
 * fromResult reads the four flags from a reply's result dictionary, and fbSignInNext maps them to
 * the next screen; FbSignInFlags::next joins the two.
 */
#include "Classes/signin/FacebookSignInDecision.h"

namespace zarn {

FbSignInNext fbSignInNext(bool foundEmail, bool validFacebookToken, bool isLegacy, bool hasUser) {
  // A legacy account with a user always wins. Example: V=1, F=0, U=0 gives CreatePassword whatever
  // L is.
  if ((validFacebookToken && !foundEmail && !hasUser) || (hasUser && isLegacy)) return FbSignInNext::CreatePassword;
  // Example: V=1, F=1, U=0, L=0 gives AccountExists, while the same with L=1 falls through to
  // Alert.
  if (validFacebookToken && foundEmail && !hasUser && !isLegacy) return FbSignInNext::AccountExists;
  return FbSignInNext::Alert;
}

FbSignInFlags FbSignInFlags::fromResult(const ns::Value& result) {
  auto flag = [&result](const char* key) {
    const auto found = result.find(key);
    return found != result.end() && found->is_boolean() && found->get<bool>();
  };
  FbSignInFlags flags;
  // A non-object result leaves every flag false, which gives Alert.
  if (!result.is_object()) return flags;
  flags.foundEmail = flag("found_email");
  flags.validFacebookToken = flag("valid_facebook_token");
  flags.isLegacy = flag("is_legacy");
  const auto user = result.find("user");
  // The user counts only as a dictionary; null or any other type gives false.
  flags.hasUser = user != result.end() && user->is_object();
  return flags;
}

}  // namespace zarn
