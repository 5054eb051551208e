#include "service/FacebookFriends.h"

#include <algorithm>
#include <string>

#include "platform/foundation/JSON.h"
#include "service/Service.h"
#include "service/Sessions.h"

namespace zarn::service {

namespace {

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
  service.route("POST", "/v1/user/getfacebookfriends.json", [&service](const Request& request) {
    if (!service.sessions().userOf(request)) return Reply::failure("Unknown session.", 401);
    const auto form = request.form();
    const auto accessToken = form.find("accessToken");
    if (accessToken == form.end() || accessToken->second.empty()) {
      return Reply::failure("The Facebook access token is missing.", 400);
    }
    return friendsFixtureReply(service, "v1/user/getfacebookfriends.json");
  });
  service.route("GET", "/v1/userplaylists/:id/list.json", [&service](const Request& request) {
    if (!service.sessions().userOf(request)) return Reply::failure("Unknown session.", 401);
    const std::string id = request.params.at("id");
    if (!isUserFolderName(id)) return Reply::notFound();
    return friendsFixtureReply(service, "v1/userplaylists/" + id + "/list.json");
  });
}

}  // namespace zarn::service
