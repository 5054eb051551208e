#pragma once
// Facebook as zarn-service plays it, and the service's exchange of a Facebook token for a session.
//
// GET "/me" (the Graph API): needs an "Authorization: Bearer <token>" header (without one, Graph's
// error 2500 with HTTP 400) and answers the profile of fixtures/graph/me.json. fixtures/graph/me/
// holds the other answers for replaceFixture: an expired token (code 190, HTTP 400), an error
// without a Graph code (HTTP 500), and a reply with no result (JSON null); and profiles whose
// birthday is month first (new-years-eve-birthday.json), absent, or without a year; and the
// Facebook account of the e-mail account fan@example.com (fay-fan.json), and another person's
// (sam-rivers.json), whom no account holds at first. Those profiles are also
// accounts a person may sign in as: a token "<file name without .json>.<rest>" gets that profile.
//
// POST "/v1/user/facebookAuthentication.json" and the older "/v1/user/facebookauth.json": the body
// must be a JSON object with a non-empty "accessToken" (otherwise "success" false with
// "status_code" 400). Each profile is its own person: the account that holds the token's profile
// (an e-mail account registered or linked with a token of that profile, or the profile's own
// account, Accounts.h) is signed in with a new session; a profile no account holds gets an account
// of its own (user 3001 on, session "st-<user>-fb"), unless its e-mail address is an e-mail
// account's: then the reply is email-account-exists.json (HTTP 409), which leads the person to sign
// in to that account and link the profile. The usual profile (me.json) has its own account, user
// 5521907, from fixtures/private/facebook-accounts.json. Every route that checks a session then
// knows the session (Sessions.h).
// fixtures/v1/user/facebookAuthentication/ holds a refusal for a Facebook user with no account
// ("status_code" 404, HTTP 404) and a success without "session_token", and one refusal for each
// road a sign-in screen takes after it: without-email-account.json and legacy-user.json (the
// person creates a password), email-account-exists.json (the person signs in to link the
// account), invalid-token.json (the message only).

#include <string_view>

#include "platform/foundation/Value.h"

namespace zarn::service {

class Service;

void addFacebookRoutes(Service& service);

// The profile Graph's "/me" answers for an access token (an object; empty when the fixture is
// missing).
ns::Value facebookProfile(const Service& service, std::string_view accessToken);

}  // namespace zarn::service
