/*
 * Builds and sends one Graph API call and turns its reply into a result or an error. url() makes
 * the address from the base-URL setting and the Graph path, putting parameters in the query only
 * for GET. start() adds the method, a form body for other methods, the timeout and the headers,
 * then hands the request to the URL loader. The loader's reply passes through answer() before the
 * caller's completion sees it.
 */
#include "platform/vendor/facebook/GraphRequest.h"

#include <memory>
#include <utility>

#include "platform/foundation/JSON.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URL.h"

namespace facebook {

namespace {

constexpr double kTimeoutSeconds = 60.0;

// What a Graph reply means: a result or an error.
void answer(const ns::URLResponse& response, const GraphRequest::Completion& completion) {
  // A transport failure ends here. A cancelled send, such as one whose handle was dropped, reaches
  // no completion at all.
  if (response.error) {
    if (response.error.code != ns::URLErrorCode::Cancelled) {
      completion(nullptr, Error::requestFailed(response.error.description));
    }
    return;
  }
  // Graph may answer a bare value ("false", "null") where it has no result.
  const ns::JSONResult read = ns::readJSONLenient(response.body);
  // A body that cannot be read still counts as null here, so a non-200 status is reported as a
  // Graph error rather than as an unreadable reply.
  const ns::Value body = read ? read.value : ns::Value();
  const bool graphError = body.is_object() && ns::member(body, "error") != nullptr;
  if (response.statusCode != 200 || graphError) {
    completion(nullptr, Error::fromGraphReply(response.statusCode, body));
    return;
  }
  // Only a 200 reply without an "error" member gets this far. A body that failed to parse is then
  // the one failure left.
  if (!read) {
    completion(nullptr, Error::requestFailed("The Facebook reply could not be read."));
    return;
  }
  completion(body, std::nullopt);
}

}  // namespace

GraphRequest GraphRequest::requestForMe(ns::Secret accessToken) { return GraphRequest(std::move(accessToken), "me"); }

GraphRequest::GraphRequest(ns::Secret accessToken, std::string graphPath)
    : accessToken_(std::move(accessToken)), graphPath_(std::move(graphPath)) {}

GraphRequest::GraphRequest(ns::Secret accessToken, std::string graphPath,
                           std::vector<std::pair<std::string, std::string>> parameters, std::string httpMethod)
    : accessToken_(std::move(accessToken)),
      graphPath_(std::move(graphPath)),
      parameters_(std::move(parameters)),
      httpMethod_(std::move(httpMethod)) {}

std::string GraphRequest::url() const {
  ns::UrlBuilder builder(ns::Settings::string("facebookGraphBaseUrl"));
  builder.path("/" + graphPath_);
  // Other methods carry their parameters in the form body built in start(), so those parameters
  // are left out of the URL.
  if (httpMethod_ == "GET") {
    for (const auto& [name, value] : parameters_) builder.query(name, value);
  }
  return builder.string();
}

ns::StartedSend GraphRequest::start(Completion completion, ns::CallbackOrigin origin) const {
  ns::URLRequest request;
  request.url = url();
  request.method = httpMethod_;
  if (httpMethod_ != "GET") {
    for (const auto& [name, value] : parameters_) {
      // Joins the escaped pairs with '&', with no leading or trailing separator: two pairs give
      // "n1=v1&n2=v2".
      if (!request.body.empty()) request.body += '&';
      request.body += ns::escapeQueryValue(name) + '=' + ns::escapeQueryValue(value);
    }
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  }
  request.timeout = kTimeoutSeconds;
  request.headers.emplace_back("Accept", "application/json");
  // An empty token sends no Authorization header at all.
  if (!accessToken_.empty()) request.headers.emplace_back("Authorization", "Bearer " + accessToken_.reveal());
  return ns::URLLoader::sendAsync(
      std::move(request),
      [completion = std::move(completion)](ns::URLResponse response) {
        // The check is needed because calling an empty std::function throws
        // std::bad_function_call.
        if (completion) answer(response, completion);
      },
      ns::QueuePriority::Default, origin);
}

}  // namespace facebook
