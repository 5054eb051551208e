#pragma once
// A Graph API call of the Facebook client, over HTTP to the setting "facebookGraphBaseUrl".
//
// The token goes in an "Authorization: Bearer" header, never in the URL, so that it reaches no
// log or proxy record and is dropped on a redirect to another host. The completion runs once on
// the main queue with the reply's JSON (null for a reply of JSON null) or an error: a transport
// failure or an unreadable reply, or a Graph error (any reply other than 200, or a 200 reply with
// an "error" object), whose parsed body is attached (Error.h). Dropping the returned handle
// cancels the call, and the completion then never runs.
//
//   handle_ = facebook::GraphRequest::requestForMe(token).start([](auto& result, auto& error) { ... });

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Secret.h"
#include "platform/foundation/URLLoader.h"
#include "platform/foundation/Value.h"
#include "platform/vendor/facebook/Error.h"

namespace facebook {

class GraphRequest {
public:
  using Completion = std::function<void(const ns::Value& result, const std::optional<Error>& error)>;

  // The signed-in user's profile ("me").
  static GraphRequest requestForMe(ns::Secret accessToken);
  // `graphPath` is the program's own constant text ("me"), never an outside value.
  GraphRequest(ns::Secret accessToken, std::string graphPath);
  // With parameters and an HTTP method ("GET" or "POST"): a GET carries the parameters in its query,
  // a POST as a form body.
  GraphRequest(ns::Secret accessToken, std::string graphPath,
               std::vector<std::pair<std::string, std::string>> parameters, std::string httpMethod);

  std::string url() const;
  [[gnu::warn_unused_result]] ns::StartedSend start(Completion completion,
                                                    ns::CallbackOrigin origin = {__builtin_FILE(),
                                                                                 __builtin_LINE()}) const;

private:
  ns::Secret accessToken_;
  std::string graphPath_;
  std::vector<std::pair<std::string, std::string>> parameters_;
  std::string httpMethod_ = "GET";
};

}  // namespace facebook
