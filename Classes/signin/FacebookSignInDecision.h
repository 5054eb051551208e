#pragma once
// Where a refused Facebook sign-in leads, from what the service's reply says of the person: one
// decision for every screen that offers the Facebook sign-in.

#include "platform/foundation/Value.h"

namespace zarn {

enum class FbSignInNext {
  // A valid Facebook login without an e-mail account, or a Facebook-only account of the old kind:
  // the person creates a password.
  CreatePassword,
  // An e-mail account already uses the Facebook address: the person signs in to link it.
  AccountExists,
  // Anything else: the error's message, when it has one.
  Alert,
};

// F: an e-mail account uses the Facebook address; V: the Facebook token is valid; L: the account
// is of the old Facebook-only kind; U: the reply holds the service's user record.
FbSignInNext fbSignInNext(bool foundEmail, bool validFacebookToken, bool isLegacy, bool hasUser);

// The four flags as a refused exchange's "result" gives them ("found_email",
// "valid_facebook_token", "is_legacy", a "user" dictionary); an absent or non-boolean flag is false.
struct FbSignInFlags {
  bool foundEmail = false;
  bool validFacebookToken = false;
  bool isLegacy = false;
  bool hasUser = false;

  static FbSignInFlags fromResult(const ns::Value& result);
  FbSignInNext next() const { return fbSignInNext(foundEmail, validFacebookToken, isLegacy, hasUser); }
};

}  // namespace zarn
