/*
 * Plays Last.fm's POST "/2.0/" endpoint as one route that checks the form's API key, then its
 * signature, then dispatches on "method". auth.getMobileSession checks the user name and token
 * against the private accounts table and records the key it hands out in an IssuedKeys set that
 * the route's handler owns. The track calls refuse any "sk" missing from that set, so a session
 * must be fetched first. Every error is {"error", "message"} with HTTP 400 or 403.
 */
#include "service/LastFm.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Encoding.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TextCase.h"
#include "service/Service.h"

namespace zarn::service {

namespace {

// Last.fm's signature: every parameter but the signature, names ordered without regard to case,
// name then value, then the shared secret, MD5 in lower-case hexadecimal.
std::string expectedSignature(const std::map<std::string, std::string>& form, const std::string& secret) {
  std::vector<std::pair<std::string, std::string>> items;
  for (auto& [name, value] : form) {
    if (name != "api_sig") items.emplace_back(name, value);
  }
  // The map orders names by bytes, so "Track" comes before "artist"; sorting on lower-cased names
  // puts "artist" first, and stable_sort keeps names equal without case in the map's order.
  std::stable_sort(items.begin(), items.end(),
                   [](auto& a, auto& b) { return ns::asciiLowercased(a.first) < ns::asciiLowercased(b.first); });
  std::string text;
  for (auto& [name, value] : items) text += name + value;
  // The pairs run together before the secret: ("api_key", "k") and ("method", "m") hash
  // "api_keykmethodm" followed by the secret.
  return ns::md5Hex(text + secret);
}

Reply lastFmError(int code, const char* message, int status) {
  return Reply::json({{"error", code}, {"message", message}}, status);
}

using Form = std::map<std::string, std::string>;

// The session keys handed out by this service; the track calls need one of them.
class IssuedKeys {
public:
  // The handler may run on several server threads at once, so every access takes the mutex.
  void add(const std::string& key) {
    std::lock_guard lock(mutex_);
    keys_.insert(key);
  }
  bool contains(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return keys_.contains(key);
  }

private:
  mutable std::mutex mutex_;
  std::set<std::string> keys_;
};

// A value as Last.fm echoes it: {"corrected": "0", "#text": value}.
ns::Value echoed(const Form& form, const std::string& name) {
  const auto found = form.find(name);
  // An absent name echoes empty text rather than refusing; the callers check their required names
  // first.
  return {{"corrected", "0"}, {"#text", found == form.end() ? "" : found->second}};
}

std::optional<Reply> missingParameter(const Form& form, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    // The first missing name refuses; any of them gives error 6 with HTTP 400.
    if (!form.contains(name))
      return lastFmError(6, "Invalid parameters - Your request is missing a required parameter", 400);
  }
  return std::nullopt;
}

std::optional<Reply> unknownSession(const Form& form, const IssuedKeys& issued) {
  const auto key = form.find("sk");
  // A missing "sk" is refused exactly like an unknown one, with error 9.
  if (key == form.end() || !issued.contains(key->second)) {
    return lastFmError(9, "Invalid session key - Please re-authenticate", 403);
  }
  return std::nullopt;
}

Reply nowPlaying(const Form& form, const IssuedKeys& issued) {
  // Parameters are checked before the session, so a form lacking both "track" and "sk" gets error
  // 6, not 9.
  if (auto refused = missingParameter(form, {"track", "artist"})) return *refused;
  if (auto refused = unknownSession(form, issued)) return *refused;
  return Reply::json({{"nowplaying",
                       {{"track", echoed(form, "track")},
                        {"artist", echoed(form, "artist")},
                        {"duration", form.contains("duration") ? form.at("duration") : ""},
                        {"ignoredMessage", {{"code", "0"}, {"#text", ""}}}}}});
}

Reply scrobbles(const Form& form, const IssuedKeys& issued) {
  // Only the first scrobble, index 0, is required and echoed, and it is always reported accepted.
  if (auto refused = missingParameter(form, {"track[0]", "artist[0]", "timestamp[0]"})) return *refused;
  if (auto refused = unknownSession(form, issued)) return *refused;
  return Reply::json({{"scrobbles",
                       {{"@attr", {{"accepted", 1}, {"ignored", 0}}},
                        {"scrobble",
                         {{"track", echoed(form, "track[0]")},
                          {"artist", echoed(form, "artist[0]")},
                          {"timestamp", form.at("timestamp[0]")},
                          {"duration", form.contains("duration[0]") ? form.at("duration[0]") : ""},
                          {"ignoredMessage", {{"code", "0"}, {"#text", ""}}}}}}}});
}

Reply mobileSession(const Service& service, const Form& form, const std::string& secret, IssuedKeys& issued) {
  const auto username = form.find("username");
  const auto token = form.find("authToken");
  if (username == form.end() || token == form.end()) {
    return lastFmError(6, "Invalid parameters - Your request is missing a required parameter", 400);
  }
  // With no table, or no string entry for the name, password stays null and the login fails with
  // error 4.
  const auto accounts = ns::readJSON(service.readPrivateTable(kLastFmAccountsTable).value_or(""));
  const ns::Value* password = accounts && accounts.value.is_object() && accounts.value.contains(username->second)
                                  ? &accounts.value[username->second]
                                  : nullptr;
  // The token must be md5Hex(user name + md5Hex(password)): user "ann" with password "pw" needs
  // md5Hex("ann" + md5Hex("pw")).
  if (!password || !password->is_string() ||
      ns::md5Hex(username->second + ns::md5Hex(password->get<std::string>())) != token->second) {
    return lastFmError(4, "Authentication Failed - You do not have permissions to access the service", 403);
  }
  // The key depends only on the user name and the secret, so each login by a user hands out the
  // same key, and the set holds it once.
  const std::string key = ns::md5Hex(username->second + secret);
  issued.add(key);
  return Reply::json({{"session", {{"name", username->second}, {"key", key}, {"subscriber", 0}}}});
}

}  // namespace

void addLastFmRoutes(Service& service) {
  // The set is made once, when the route is added, so issued keys stay known to every later
  // request for as long as the handler lives.
  service.route("POST", "/2.0/", [&service, issued = std::make_shared<IssuedKeys>()](const Request& request) {
    const auto form = request.form();
    // The settings are read on every request, so a changed key or secret applies to the next call.
    const std::string secret = ns::Settings::string("lastFmApiSecret");
    const auto apiKey = form.find("api_key");
    // The API key is checked before the signature, so a wrong key answers error 10 whatever the
    // signature.
    if (apiKey == form.end() || apiKey->second != ns::Settings::string("lastFmApiKey")) {
      return lastFmError(10, "Invalid API key - You must be granted a valid key by last.fm", 403);
    }
    const auto signature = form.find("api_sig");
    if (signature == form.end() || signature->second != expectedSignature(form, secret)) {
      return lastFmError(13, "Invalid method signature supplied", 403);
    }
    const auto method = form.find("method");
    // A form with no "method" falls through to error 3.
    const std::string name = method == form.end() ? "" : method->second;
    if (name == "auth.getMobileSession") return mobileSession(service, form, secret, *issued);
    if (name == "track.updateNowPlaying") return nowPlaying(form, *issued);
    if (name == "track.scrobble") {
      Reply reply = scrobbles(form, *issued);
      // Only an accepted scrobble is announced; its status 200 guarantees that the three indexed
      // fields exist, so `at` cannot throw.
      if (reply.status == 200) {
        service.announce("Last.fm scrobble recorded: \"" + form.at("artist[0]") + "\" - \"" + form.at("track[0]") +
                         "\" at " + form.at("timestamp[0]"));
      }
      return reply;
    }
    return lastFmError(3, "Invalid Method - No method with that name in this package", 400);
  });
}

}  // namespace zarn::service
