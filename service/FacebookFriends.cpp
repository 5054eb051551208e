#include "service/FacebookFriends.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "platform/foundation/JSON.h"
#include "service/Service.h"

namespace zarn::service {

namespace {

// The session tokens the service knows: the fixture accounts' and the Facebook exchange's.
std::shared_ptr<const std::set<std::string>> knownSessionTokens(const Service& service) {
  auto tokens = std::make_shared<std::set<std::string>>();
  const auto accounts = ns::readJSON(service.readFixture("v1/user/accounts.json").value_or(""));
  if (accounts && accounts.value.is_object()) {
    for (const auto& account : accounts.value) {
      if (const auto token = ns::stringForKey(account, "session_token")) tokens->insert(*token);
    }
  }
  const auto exchange = ns::readJSON(service.readFixture("v1/user/facebookAuthentication.json").value_or(""));
  if (exchange && exchange.value.is_object()) {
    if (const auto token = ns::stringForKey(exchange.value, "session_token")) tokens->insert(*token);
  }
  return tokens;
}

bool carriesKnownSession(const Request& request, const std::set<std::string>& tokens) {
  const auto token = request.header("X-ZARN-Session-Token");
  return token && tokens.contains(*token);
}

Reply friendsFixtureReply(const Service& service, const std::string& file) {
  auto content = service.readFixture(file);
  if (!content) return Reply::notFound();
  return Reply{200, std::move(*content), "application/json", {}};
}

// A user id names a fixture folder: letters, digits and "-" only.
bool isUserFolderName(const std::string& id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

}  // namespace

void addFacebookFriendRoutes(Service& service) {
  const auto tokens = knownSessionTokens(service);
  service.route("POST", "/v1/user/getfacebookfriends.json", [&service, tokens](const Request& request) {
    if (!carriesKnownSession(request, *tokens)) return Reply::failure("Unknown session.", 401);
    const auto form = request.form();
    const auto accessToken = form.find("accessToken");
    if (accessToken == form.end() || accessToken->second.empty()) {
      return Reply::failure("The Facebook access token is missing.", 400);
    }
    return friendsFixtureReply(service, "v1/user/getfacebookfriends.json");
  });
  service.route("GET", "/v1/userplaylists/:id/list.json", [&service, tokens](const Request& request) {
    if (!carriesKnownSession(request, *tokens)) return Reply::failure("Unknown session.", 401);
    const std::string id = request.params.at("id");
    if (!isUserFolderName(id)) return Reply::notFound();
    return friendsFixtureReply(service, "v1/userplaylists/" + id + "/list.json");
  });
}

}  // namespace zarn::service
