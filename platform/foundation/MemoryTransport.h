#pragma once
// A transport that answers from a script, for tests of screens and services that only need
// replies: no sockets, no threads of its own, the same request checks and redirect rules as the
// real transport (those live in URLLoader).
//
//   auto transport = std::make_shared<ns::MemoryTransport>();
//   ns::URLLoader::useTransport(transport);
//   transport->answer("GET", "/v1/genre/list.json", ns::MemoryTransport::json({{"result", ...}}));
//   transport->answer("GET", "/v1/artist/*", ns::MemoryTransport::failure(ns::URLErrorCode::TimedOut));
//   transport->answerWith("GET", "/v1/video/*", [](const ns::SentRequest& r) { return ...; });
//   ... transport->requestsTo("/v1/genre/list.json")[0].header("X-ZARN-Session-Token") ...
//
// A pattern is matched against the request's target (path and query as sent) or, when it
// starts with "http", against the whole URL; "*" matches any run of characters. The answer
// registered last wins; a request nothing answers gets 404 with an empty body.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/URLLoader.h"

namespace ns {

using Value = nlohmann::json;

// A request as it goes onto the wire.
struct SentRequest {
  std::string method;
  std::string url;
  std::string target;   // path and query, as in the request line
  HTTPHeaders headers;  // in the order sent
  std::string body;

  std::optional<std::string> header(std::string_view name) const { return headerValue(headers, name); }
};

// The request line's target of an http(s) URL: its path ("/" when it has none) and query.
std::string requestTarget(std::string_view url);

class MemoryTransport final : public URLTransport {
public:
  struct Answer {
    int status = 200;
    HTTPHeaders headers;
    std::string body;
    URLErrorCode error = URLErrorCode::None;  // set: no response, this transport error
  };
  static Answer json(const Value& value, int status = 200);
  static Answer text(std::string body, std::string contentType = "text/plain", int status = 200);
  static Answer redirect(std::string location, int status = 302);
  static Answer failure(URLErrorCode error);
  // Makes the answer from the request, on the thread that sends it.
  using Responder = std::function<Answer(const SentRequest&)>;

  void answer(std::string method, std::string pattern, Answer answer);
  void answerWith(std::string method, std::string pattern, Responder responder);

  std::vector<SentRequest> requests() const;
  // The requests whose target, without its query, equals `path`.
  std::vector<SentRequest> requestsTo(std::string_view path) const;

  URLResponse exchange(const URLRequest& request, const std::atomic<bool>& cancelled) override;

private:
  struct Rule {
    std::string method;
    std::string pattern;
    Responder responder;
  };

  mutable std::mutex mutex_;
  std::vector<Rule> rules_;
  std::vector<SentRequest> sent_;
};

}  // namespace ns
