#include "service/LastFm.h"

#include <algorithm>
#include <map>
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
  std::stable_sort(items.begin(), items.end(),
                   [](auto& a, auto& b) { return ns::asciiLowercased(a.first) < ns::asciiLowercased(b.first); });
  std::string text;
  for (auto& [name, value] : items) text += name + value;
  return ns::md5Hex(text + secret);
}

Reply lastFmError(int code, const char* message, int status) {
  return Reply::json({{"error", code}, {"message", message}}, status);
}

Reply mobileSession(const Service& service, const std::map<std::string, std::string>& form, const std::string& secret) {
  const auto username = form.find("username");
  const auto token = form.find("authToken");
  if (username == form.end() || token == form.end()) {
    return lastFmError(6, "Invalid parameters - Your request is missing a required parameter", 400);
  }
  const auto accounts = ns::readJSON(service.readFixture("2.0/accounts.json").value_or(""));
  const ns::Value* password = accounts && accounts.value.is_object() && accounts.value.contains(username->second)
                                  ? &accounts.value[username->second]
                                  : nullptr;
  if (!password || !password->is_string() ||
      ns::md5Hex(username->second + ns::md5Hex(password->get<std::string>())) != token->second) {
    return lastFmError(4, "Authentication Failed - You do not have permissions to access the service", 403);
  }
  return Reply::json(
      {{"session", {{"name", username->second}, {"key", ns::md5Hex(username->second + secret)}, {"subscriber", 0}}}});
}

}  // namespace

void addLastFmRoutes(Service& service) {
  service.route("POST", "/2.0/", [&service](const Request& request) {
    const auto form = request.form();
    const std::string secret = ns::Settings::string("lastFmApiSecret");
    const auto apiKey = form.find("api_key");
    if (apiKey == form.end() || apiKey->second != ns::Settings::string("lastFmApiKey")) {
      return lastFmError(10, "Invalid API key - You must be granted a valid key by last.fm", 403);
    }
    const auto signature = form.find("api_sig");
    if (signature == form.end() || signature->second != expectedSignature(form, secret)) {
      return lastFmError(13, "Invalid method signature supplied", 403);
    }
    const auto method = form.find("method");
    if (method != form.end() && method->second == "auth.getMobileSession") return mobileSession(service, form, secret);
    return lastFmError(3, "Invalid Method - No method with that name in this package", 400);
  });
}

}  // namespace zarn::service
