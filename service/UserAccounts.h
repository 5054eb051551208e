#pragma once
// The service's account calls as zarn-service plays them, under "/v1/user/". The accounts are
// those of Accounts.h: fixtures/private/accounts.json (e-mail address -> password, user id, session
// token and the user record "result") and each one registered since. A registration succeeds for
// every address no account uses and every user name no account has (IsUsernameAvailable says
// which), as a new user (3001 on) who may sign in with it from then on, and whose session every
// route then knows, as it knows every session a sign-in hands out (Sessions.h); registered with a
// Facebook token, its "fbid" is the token's profile's (Facebook.h), which no e-mail account may
// hold already (error 21); when the profile's own account holds it (a legacy user who signed in with
// Facebook alone adds a password), that account gains the address, password and user name and the
// reply is its own (its user id, session and record) instead of a new user's. Linking a Facebook
// account sets the account's "fbid" to its token's profile's; unlinking clears it. That "fbid" is
// the one record of the link, which every call reads ("found_facebook", the unlink's 404, the
// profile's sign-in). A profile belongs to one account at most (Accounts.h).
//
// - GET IsUsernameAvailable.json?username=, IsEmailAvailable.json?email=: "result" is whether the
//   user name is free, or {"found_email", "found_facebook"} (the account has a Facebook id).
// - POST register.json, login.json: form bodies, with the private key header (one of the two
//   settings) or HTTP 403. Success: {"success": true, "user_id", "session_token", "result"}.
//   A known address registers as {"success": false, "error_code": 20, "message"} with HTTP 200,
//   a taken user name as error 22, a Facebook profile an e-mail account holds as error 21;
//   a wrong address or password signs in as {"success": false, "error_code": 12, "message"} with
//   HTTP 401; a missing form field gives error 10 with HTTP 400.
// - GET ResetPassword.json?email=, ResendVerification.json?email=: {"success": true} for a known
//   address, else {"success": false, "error_code": 14, "message"} with HTTP 200.
// - GET LinkAccount.json?facebookToken=, UnlinkAccount.json?provider=1 with the session-token
//   header of a session: {"success": true}, or {"success": false, "status_code", "message"} with
//   HTTP 200: 401 for an unknown session, 400 for an empty Facebook token or another provider,
//   or for linking with a session of no e-mail account (a profile's own account keeps its
//   profile), 409 for linking a profile another account holds, an e-mail account or the profile's
//   own ("This Facebook account is already linked to another Zarn account."; an account linked
//   again holds the new profile in place of the old one), 404 for unlinking an account that has no
//   Facebook account linked (no "fbid"), 409 for
//   unlinking the profile of a profile's own account, its only sign-in ("Facebook is the only way
//   to sign in to this account, so it stays linked."): the profile stays.
//
// Fixtures for other outcomes, for Service::replaceFixture: v1/user/login/empty-session-token.json,
// v1/user/login/unverified.json (error 1109: the address is not verified yet),
// v1/user/login/another-user.json (a sign-in of a user no fixture account holds, whose session
// a swap makes known),
// v1/user/IsEmailAvailable/without-found-facebook.json, v1/user/server-error.json (with 500).
// For the sign-up roads: v1/user/IsEmailAvailable/facebook-only.json (an address only a Facebook
// account uses), v1/user/IsEmailAvailable/email-and-facebook.json (both kinds use it, for an
// address the forms accept), v1/user/IsEmailAvailable/failure-without-message.json (a refusal with no message,
// to serve with 500), v1/user/register/refused.json (a registration refused with a message) and
// v1/user/LinkAccount/not-found.json (a link refused with "status_code" 404).

namespace zarn::service {

class Service;

void addUserAccountRoutes(Service& service);

}  // namespace zarn::service
