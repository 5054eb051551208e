/*
 * Implements registration, sign-in, availability checks, mail requests and Facebook link changes
 * over the shared account store and session table. Registration and sign-in require the
 * private-key header and the form fields, and on success enter the account's session token into
 * the session table before answering, which is what lets later routes recognise the caller. Link
 * and unlink find the caller from its session, leave the decision to the account store, and map
 * each outcome to a code carried in the body.
 */
#include "service/UserAccounts.h"

#include <map>
#include <optional>
#include <string>

#include "platform/foundation/JSON.h"
#include "platform/foundation/Settings.h"
#include "service/Accounts.h"
#include "service/Facebook.h"
#include "service/Service.h"
#include "service/Sessions.h"

namespace zarn::service {

namespace {

constexpr const char* kProfileTaken = "This Facebook account is already linked to another Zarn account.";
constexpr const char* kNotLinkable = "Only an e-mail account can be linked to a Facebook account.";
constexpr const char* kOnlySignIn = "Facebook is the only way to sign in to this account, so it stays linked.";

// The error code goes in the body and the HTTP status is passed separately; the taken-address,
// taken-name and taken-profile cases pass 200.
Reply refusal(int errorCode, const std::string& message, int status) {
  return Reply::json({{"success", false}, {"error_code", errorCode}, {"message", message}}, status);
}

// Link refusals carry their code in the body's status_code and pass no HTTP status to the reply.
Reply linkRefusal(int statusCode, const std::string& message) {
  return Reply::json({{"success", false}, {"status_code", statusCode}, {"message", message}});
}

Reply signedIn(const std::string& userID, const std::string& token, const ns::Value& record) {
  return Reply::json({{"success", true}, {"user_id", userID}, {"session_token", token}, {"result", record}});
}

// An absent or empty header never passes, whatever the settings hold; otherwise it must equal one
// of the two key settings exactly.
bool carriesPrivateKey(const Request& request) {
  const auto key = request.header("X-ZARN-Private-Key");
  return key && !key->empty() &&
         (*key == ns::Settings::string("apiPrivateKeyHighDensityOrTablet") ||
          *key == ns::Settings::string("apiPrivateKeyStandardPhone"));
}

// The first of `names` missing from the form, if any.
std::optional<std::string> missingField(const std::map<std::string, std::string>& form,
                                        std::initializer_list<const char*> names) {
  // Names are checked in the order given, so a form lacking both email and locale reports email.
  for (const char* name : names) {
    if (!form.contains(name)) return name;
  }
  return std::nullopt;
}

std::string facebookIdOf(const Service& service, const std::string& accessToken) {
  // An empty token skips the profile lookup; a profile without an id also yields an empty string.
  if (accessToken.empty()) return {};
  return ns::stringForKey(facebookProfile(service, accessToken), "id").value_or("");
}

Reply registration(const Service& service, const Request& request) {
  if (!carriesPrivateKey(request)) return refusal(3, "Missing or wrong private key.", 403);
  const auto form = request.form();
  // The facebook field must be present but may be empty, which registers the account with a null
  // fbid.
  if (auto missing = missingField(form, {"username", "password", "email", "birthday", "firstname", "lastname",
                                         "deviceid", "locale", "facebook"})) {
    return refusal(10, "Missing field: " + *missing, 400);
  }
  const std::string& email = form.at("email");
  const std::string userID = service.sessions().newUserID();
  const std::string facebookId = facebookIdOf(service, form.at("facebook"));
  // The session token is derived from the new user id, so user 3001 gets st-3001-new; uid holds
  // the same id as a number, and fullname joins first and last name with a space.
  Account account{email, form.at("password"), userID, "st-" + userID + "-new",
                  ns::Value{{"uid", std::stoi(userID)},
                            {"username", form.at("username")},
                            {"email", email},
                            {"firstname", form.at("firstname")},
                            {"lastname", form.at("lastname")},
                            {"fullname", form.at("firstname") + " " + form.at("lastname")},
                            {"birthday", form.at("birthday")},
                            {"gender", nullptr},
                            {"fbid", facebookId.empty() ? ns::Value() : ns::Value(facebookId)}}};
  // Only the two added outcomes fall through to issue a session; each taken outcome answers at
  // once and issues none.
  switch (service.accounts().add(account)) {
    case Accounts::Registration::EmailTaken:
      return refusal(20, "An account with this e-mail address already exists.", 200);
    case Accounts::Registration::UsernameTaken:
      return refusal(22, "This user name is already taken.", 200);
    case Accounts::Registration::ProfileTaken:
      return refusal(21, kProfileTaken, 200);
    case Accounts::Registration::Added:
    case Accounts::Registration::SignInAdded:
      break;
  }
  // The session is entered before the reply, so the returned token is known to every route from
  // the next request on.
  service.sessions().issue(account.sessionToken, account.userID);
  return signedIn(account.userID, account.sessionToken, account.record);
}

Reply signIn(const Service& service, const Request& request) {
  if (!carriesPrivateKey(request)) return refusal(3, "Missing or wrong private key.", 403);
  const auto form = request.form();
  if (auto missing = missingField(form, {"username", "password"}))
    return refusal(10, "Missing field: " + *missing, 400);
  // The username field is looked up as an e-mail address; an unknown address and a wrong password
  // get the same refusal.
  const auto account = service.accounts().byEmail(form.at("username"));
  if (!account || account->password != form.at("password")) {
    return refusal(12, "Wrong e-mail address or password.", 401);
  }
  // Sign-in issues the account's stored token, not a fresh one, so each sign-in of an account
  // hands out the same session token.
  service.sessions().issue(account->sessionToken, account->userID);
  return signedIn(account->userID, account->sessionToken, account->record);
}

Reply mailToAccount(const Service& service, const Request& request) {
  // Shared by the reset and resend routes; no private key is asked for, and an unknown address
  // still answers HTTP 200.
  if (!service.accounts().byEmail(request.query("email").value_or(""))) {
    return refusal(14, "No account uses this e-mail address.", 200);
  }
  return Reply::json({{"success", true}});
}

}  // namespace

void addUserAccountRoutes(Service& service) {
  service.route("GET", "/v1/user/IsUsernameAvailable.json", [&service](const Request& request) {
    // A missing username query is checked as an empty name.
    const bool taken = service.accounts().usernameTaken(request.query("username").value_or(""));
    return Reply::json({{"success", true}, {"result", !taken}});
  });
  service.route("GET", "/v1/user/IsEmailAvailable.json", [&service](const Request& request) {
    const auto account = service.accounts().byEmail(request.query("email").value_or(""));
    // found_facebook is false when no account matches, and otherwise says whether the account's
    // Facebook id is non-empty.
    const bool facebook = account && !account->facebookId().empty();
    return Reply::json(
        {{"success", true}, {"result", {{"found_email", account.has_value()}, {"found_facebook", facebook}}}});
  });
  service.route("POST", "/v1/user/register.json",
                [&service](const Request& request) { return registration(service, request); });
  service.route("POST", "/v1/user/login.json", [&service](const Request& request) { return signIn(service, request); });
  service.route("GET", "/v1/user/ResetPassword.json",
                [&service](const Request& request) { return mailToAccount(service, request); });
  service.route("GET", "/v1/user/ResendVerification.json",
                [&service](const Request& request) { return mailToAccount(service, request); });
  service.route("GET", "/v1/user/LinkAccount.json", [&service](const Request& request) {
    // The caller is the user of the request's session; without one nothing else is checked.
    const auto user = service.sessions().userOf(request);
    if (!user) return linkRefusal(401, "Unknown session.");
    const std::string facebookToken = request.query("facebookToken").value_or("");
    if (facebookToken.empty()) return linkRefusal(400, "Missing Facebook token.");
    // The token is turned into its profile id here, and the account store alone decides whether
    // that id may be linked.
    switch (service.accounts().link(*user, facebookIdOf(service, facebookToken))) {
      case Accounts::Link::ProfileTaken:
        return linkRefusal(409, kProfileTaken);
      case Accounts::Link::NotLinkable:
        return linkRefusal(400, kNotLinkable);
      case Accounts::Link::Linked:
        break;
    }
    return Reply::json({{"success", true}});
  });
  service.route("GET", "/v1/user/UnlinkAccount.json", [&service](const Request& request) {
    const auto user = service.sessions().userOf(request);
    if (!user) return linkRefusal(401, "Unknown session.");
    // A missing provider query counts as another provider.
    if (request.query("provider") != "1") return linkRefusal(400, "Unknown provider.");
    // One call reads and clears the account's link: a link or unlink that comes meanwhile is
    // before or after it, never between the check and the change.
    switch (service.accounts().unlink(*user)) {
      case Accounts::Unlink::NotLinked:
        return linkRefusal(404, "No Facebook account is linked.");
      case Accounts::Unlink::OnlySignIn:
        return linkRefusal(409, kOnlySignIn);
      case Accounts::Unlink::Unlinked:
        break;
    }
    return Reply::json({{"success", true}});
  });
}

}  // namespace zarn::service
