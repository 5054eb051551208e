/*
 * Serves the Facebook friends list, wall posts and user playlists. Wall posts are recorded as
 * invitations in one Invitations record, created when the routes are added and shared by the two
 * handlers that capture it. Each invitation is keyed by the poster's profile id, which
 * facebookProfile derives from the access token. The friends route rebuilds its fixture reply with
 * "sent_invite" set for those invited, so an invitation shows only after its wall post. Both the
 * friends and playlist routes first require a known session.
 */
#include "service/FacebookFriends.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/foundation/JSON.h"
#include "service/Facebook.h"
#include "service/Service.h"
#include "service/Sessions.h"

namespace zarn::service {

namespace {

Reply friendsFixtureReply(const Service& service, const Request& request, const std::string& file) {
  auto content = service.readFixture(file);
  // A missing fixture goes through notAnswered instead of an error body.
  if (!content) return notAnswered(request, "there is no fixture file " + file);
  return Reply{200, std::move(*content), "application/json", {}};
}

// A user id names a fixture folder: letters, digits and "-" only.
bool isUserFolderName(const std::string& id) {
  // Only ASCII letters, digits and "-" pass, so an id cannot hold "/" or "." and the path stays
  // within one folder.
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// The invitations posted on friends' walls: by the Facebook id of who posted, the ids invited.
struct Invitations {
  std::mutex mutex;
  // Keyed by the poster's Facebook id; the set makes a repeated invitation to the same wall count
  // once.
  std::map<std::string, std::set<std::string>> sentBy;
  // Counts every post by every poster, so each reply id gets a new suffix.
  int posts = 0;
};

std::string profileIdOf(const Service& service, const std::string& accessToken) {
  // The id comes from the profile fixture chosen for the token, so tokens without a known account
  // prefix share the usual profile's id; no "id" gives an empty string.
  return ns::stringForKey(facebookProfile(service, accessToken), "id").value_or("");
}

// The friends reply, with "sent_invite" true for each friend the person has invited since.
Reply friendsReply(const Service& service, const Request& request, Invitations& invitations,
                   const std::string& accessToken) {
  auto content = service.readFixture("v1/user/getfacebookfriends.json");
  if (!content) return notAnswered(request, "there is no fixture file v1/user/getfacebookfriends.json");
  ns::JSONResult read = ns::readJSON(*content);
  // A fixture that is not an object with "result" is passed on byte for byte.
  if (!read || !read.value.is_object() || !read.value.contains("result"))
    return Reply{200, std::move(*content), "application/json", {}};
  std::set<std::string> invited;
  {
    std::lock_guard lock(invitations.mutex);
    // Copied under the lock so the marking below runs without holding the mutex; `operator[]` adds
    // an empty entry for a poster who has sent none.
    invited = invitations.sentBy[profileIdOf(service, accessToken)];
  }
  ns::Value& friends = read.value["result"];
  // Only entries of "friends_not_on_zarn" are marked; a friend not invited keeps whatever the
  // fixture says.
  if (friends.is_object() && friends.contains("friends_not_on_zarn") && friends["friends_not_on_zarn"].is_array()) {
    for (auto& person : friends["friends_not_on_zarn"]) {
      if (person.is_object() && invited.contains(ns::stringForKey(person, "facebook_id").value_or(""))) {
        person["sent_invite"] = true;
      }
    }
  }
  return Reply::json(read.value);
}

}  // namespace

void addFacebookFriendRoutes(Service& service) {
  auto invitations = std::make_shared<Invitations>();
  // A post to a wall (Graph's "/<id>/feed", "/me/feed"): one to a friend's wall is an invitation.
  service.route("POST", "/:id/feed", [&service, invitations](const Request& request) {
    const std::string authorization = request.header("Authorization").value_or("");
    // Requires the same "Bearer " prefix and non-empty token as Graph's "/me".
    if (!authorization.starts_with("Bearer ") || authorization.size() <= 7) {
      return Reply::json({{"error", {{"message", "An active access token is required."}, {"type", "OAuthException"}}}},
                         400);
    }
    const std::string poster = profileIdOf(service, authorization.substr(7));
    const std::string wall = request.params.at("id");
    std::lock_guard lock(invitations->mutex);
    // A post to "me" or to the poster's own wall is no invitation, but it is still counted and
    // answered.
    if (wall != "me" && wall != poster) invitations->sentBy[poster].insert(wall);
    // The reply id is the poster's id and the running count, so profile "123" making the third
    // post overall gets "123_3".
    return Reply::json({{"id", poster + "_" + std::to_string(++invitations->posts)}});
  });
  service.route("POST", "/v1/user/getfacebookfriends.json", [&service, invitations](const Request& request) {
    // The session is checked before the form is read, so an unknown session gets 401 even without
    // a token.
    if (!service.sessions().userOf(request)) return Reply::failure("Unknown session.", 401);
    const auto form = request.form();
    const auto accessToken = form.find("accessToken");
    if (accessToken == form.end() || accessToken->second.empty()) {
      return Reply::failure("The Facebook access token is missing.", 400);
    }
    return friendsReply(service, request, *invitations, accessToken->second);
  });
  service.route("GET", "/v1/userplaylists/:id/list.json", [&service](const Request& request) {
    if (!service.sessions().userOf(request)) return Reply::failure("Unknown session.", 401);
    const std::string id = request.params.at("id");
    if (!isUserFolderName(id)) return notAnswered(request, "\"" + id + "\" names no user");
    return friendsFixtureReply(service, request, "v1/userplaylists/" + id + "/list.json");
  });
}

}  // namespace zarn::service
