#include "service/Facebook.h"

#include <string>

#include "platform/foundation/JSON.h"
#include "service/Accounts.h"
#include "service/Service.h"
#include "service/Sessions.h"

namespace zarn::service {

namespace {

Reply fixtureReply(const Service& service, const std::string& file, int status = 200) {
  auto content = service.readFixture(file);
  if (!content) return Reply::json({{"success", false}, {"message", "Missing fixture " + file}}, 500);
  return Reply{status, std::move(*content), "application/json", {}};
}

bool hasBearerToken(const Request& request) {
  const std::string authorization = request.header("Authorization").value_or("");
  return authorization.starts_with("Bearer ") && authorization.size() > 7;
}

// The profiles of graph/me/ that are Facebook accounts a person may sign in as: a token made for
// one of them starts with its name and a dot. Any other token is the usual profile's (me.json).
std::string profileFixture(std::string_view token) {
  static constexpr std::string_view kAccounts[] = {
      "birthday-without-year", "fay-fan", "new-years-eve-birthday", "sam-rivers", "without-birthday", "without-names"};
  const std::size_t dot = token.find('.');
  if (dot == std::string_view::npos) return "graph/me.json";
  for (const std::string_view known : kAccounts) {
    if (token.substr(0, dot) == known) return "graph/me/" + std::string(known) + ".json";
  }
  return "graph/me.json";
}

std::string bearerToken(const Request& request) { return request.header("Authorization").value_or("").substr(7); }

// A new session of the account, as the exchange hands it out: an e-mail account's is made for the
// exchange, a profile's own account keeps the one it has.
Reply sessionOf(const Service& service, const Account& account) {
  const std::string session = account.ofProfileOnly ? account.sessionToken : "st-" + account.userID + "-fb";
  service.sessions().issue(session, account.userID);
  const ns::Value& record = account.record;
  return Reply::json({{"success", true},
                      {"session_token", session},
                      {"user_id", account.userID},
                      {"result",
                       {{"user",
                         {{"id", account.userID},
                          {"username", record.value("username", account.email)},
                          {"email", account.email}}}}}});
}

// The profile's account signs in; a profile no account holds gets one of its own, unless its
// e-mail address is an e-mail account's: then the person is led to sign in to that account and
// link the profile to it (found_email, a valid token, no "user").
Handler exchangeHandler(const Service& service) {
  return [&service](const Request& request) {
    const ns::Value body = request.jsonBody();
    const std::string token = body.is_object() ? ns::stringForKey(body, "accessToken").value_or("") : std::string();
    if (token.empty()) {
      return Reply::json(
          {{"success", false}, {"status_code", 400}, {"message", "The Facebook access token is missing."}}, 400);
    }
    const ns::Value profile = facebookProfile(service, token);
    const std::string facebookId = ns::stringForKey(profile, "id").value_or("");
    if (facebookId.empty()) return fixtureReply(service, "v1/user/facebookAuthentication/invalid-token.json", 401);
    const auto account =
        service.accounts().signInOfProfile(profile, [&service] { return service.sessions().newUserID(); });
    if (!account) return fixtureReply(service, "v1/user/facebookAuthentication/email-account-exists.json", 409);
    return sessionOf(service, *account);
  };
}

}  // namespace

ns::Value facebookProfile(const Service& service, std::string_view accessToken) {
  const auto parsed = ns::readJSON(service.readFixture(profileFixture(accessToken)).value_or(""));
  return parsed && parsed.value.is_object() ? parsed.value : ns::Value::object();
}

void addFacebookRoutes(Service& service) {
  service.route("GET", "/me", [&service](const Request& request) {
    if (!hasBearerToken(request)) {
      return Reply::json(
          {{"error",
            {{"message", "An active access token must be used to query information about the current user."},
             {"type", "OAuthException"},
             {"code", 2500}}}},
          400);
    }
    return fixtureReply(service, profileFixture(bearerToken(request)));
  });
  // A watch activity: the video's web page, posted as a form by a signed-in user.
  service.route("POST", "/me/video.watches", [&service](const Request& request) {
    if (!hasBearerToken(request)) {
      return Reply::json({{"error", {{"message", "An active access token is required."}, {"type", "OAuthException"}}}},
                         400);
    }
    const auto form = request.form();
    const auto video = form.find("video");
    if (video == form.end() || video->second.empty()) {
      return Reply::json({{"error", {{"message", "The parameter video is required."}, {"type", "OAuthException"}}}},
                         400);
    }
    return fixtureReply(service, "graph/me/video.watches.json");
  });
  service.route("POST", "/v1/user/facebookAuthentication.json", exchangeHandler(service));
  service.route("POST", "/v1/user/facebookauth.json", exchangeHandler(service));
}

}  // namespace zarn::service
