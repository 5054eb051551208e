/*
 * Hands out a bearer token and user timelines from fixtures, checking the Authorization header on
 * each request. The token route matches Basic credentials built from two settings, requires the
 * client-credentials grant, then returns the token fixture as read. The timeline route reads that
 * same fixture's access_token and requires it as the Bearer value, so timelines are only served
 * with the token the token route gives. Each refusal is a Twitter-style errors array with its code
 * and HTTP status.
 */
#include "service/Twitter.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/foundation/Encoding.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Settings.h"
#include "service/Service.h"

namespace zarn::service {

namespace {

constexpr std::string_view kTokenFixture = "oauth2/token.json";

Reply twitterError(int code, const char* message, int status) {
  return Reply::json({{"errors", ns::Value::array({{{"code", code}, {"message", message}}})}}, status);
}

// The bearer token this service hands out.
std::string issuedToken(const Service& service) {
  // A missing or unparsable fixture, or one that is not an object, gives an empty token.
  const auto parsed = ns::readJSON(service.readFixture(kTokenFixture).value_or(""));
  return parsed && parsed.value.is_object() ? parsed.value.value("access_token", "") : "";
}

// Twitter's screen names: 1 to 15 letters, digits and underscores. Anything else never names a
// fixture file.
bool isScreenName(const std::string& name) {
  return !name.empty() && name.size() <= 15 &&
         std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

}  // namespace

void addTwitterRoutes(Service& service) {
  service.route("POST", "/oauth2/token", [&service](const Request& request) {
    // Built on each request from the settings, so a changed key or secret takes effect at once.
    const std::string expected = "Basic " + ns::base64Encode(ns::Settings::string("twitterConsumerKey") + ":" +
                                                             ns::Settings::string("twitterConsumerSecret"));
    if (request.header("Authorization") != expected) {
      return twitterError(99, "Unable to verify your credentials", 403);
    }
    const auto form = request.form();
    const auto grant = form.find("grant_type");
    if (grant == form.end() || grant->second != "client_credentials") {
      return twitterError(170, "Missing required parameter: grant_type", 403);
    }
    auto token = service.readFixture(kTokenFixture);
    // The fixture is sent as read, not reparsed; without it the route answers 500 with error 131.
    return token ? Reply::text(std::move(*token), "application/json") : twitterError(131, "Internal error", 500);
  });

  service.route("GET", "/1.1/statuses/user_timeline.json", [&service](const Request& request) {
    const std::string token = issuedToken(service);
    // An empty token refuses every request, so a missing token fixture never lets a bare "Bearer "
    // header through.
    if (token.empty() || request.header("Authorization") != "Bearer " + token) {
      return twitterError(89, "Invalid or expired token.", 401);
    }
    const std::string name = request.query("screen_name").value_or("");
    const auto statuses =
        isScreenName(name)
            ? ns::readJSON(service.readFixture("1.1/statuses/user_timeline/" + name + ".json").value_or(""))
            : ns::JSONResult{};
    if (!statuses || !statuses.value.is_array()) return twitterError(34, "Sorry, that page does not exist.", 404);

    const long count = std::strtol(request.query("count").value_or("20").c_str(), nullptr, 10);
    ns::Value newest = ns::Value::array();
    for (const auto& status : statuses.value) {
      // A count that is not a number parses as 0 and is clamped to 1; count=500 yields at most 200
      // statuses, the fixture's first ones in order.
      if (static_cast<long>(newest.size()) >= std::clamp(count, 1L, 200L)) break;
      newest.push_back(status);
    }
    return Reply::json(newest);
  });
}

}  // namespace zarn::service
