#pragma once
// A transport that answers from a script, for tests of screens and services that only need
// replies: no sockets, no threads of its own, the same request checks and redirect rules as the
// real transport (those live in URLLoader). Like the real one it starts exchanges without holding
// a worker: an answer is handed over from a global queue, a held one when it is released.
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
//
// A silent peer: hold("GET", "/v1/url/*") keeps every matching request unanswered, as a server
// that never replies, until release() answers them all (by the rules in force then). A blocking
// send waits for the release, its cancellation or its time-out (in real time); an asynchronous one
// waits for the release, holding no thread.
// A test releases what it held before it ends: held sends count as work in flight.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/ValueFwd.h"

#include "platform/foundation/URLLoader.h"

namespace ns {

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
  // Makes the answer from the request when it is answered (on the thread that sends or releases it).
  using Responder = std::function<Answer(const SentRequest&)>;

  void answer(std::string method, std::string pattern, Answer answer);
  void answerWith(std::string method, std::string pattern, Responder responder);
  void hold(std::string method, std::string pattern);
  // Stops holding, and answers every request held so far.
  void release();
  // Requests waiting for release().
  std::size_t heldCount() const;

  std::vector<SentRequest> requests() const;
  // The requests whose target, without its query, equals `path`.
  std::vector<SentRequest> requestsTo(std::string_view path) const;
  // Forgets the requests recorded so far.
  void clearRequests();

  URLResponse exchange(const URLRequest& request, const std::atomic<bool>& cancelled) override;
  bool startsExchanges() const override { return true; }
  void startExchange(URLRequest request, std::shared_ptr<URLTask> task, ExchangeDone done) override;

private:
  struct Rule {
    std::string method;
    std::string pattern;
    Responder responder;
  };
  struct Held {
    URLRequest request;
    std::shared_ptr<URLTask> task;
    ExchangeDone done;
  };

  // Records the request; whether a hold keeps it unanswered. Under mutex_.
  bool recordLocked(const URLRequest& request);
  // The scripted answer to a request (404 when nothing matches).
  URLResponse respond(const URLRequest& request, const std::atomic<bool>& cancelled) const;

  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::vector<Rule> rules_;
  std::vector<Rule> holds_;
  std::vector<SentRequest> sent_;
  std::vector<Held> held_;        // asynchronous sends waiting for release()
  std::size_t blockedSends_ = 0;  // blocking sends waiting for release()
  std::uint64_t releases_ = 0;
};

}  // namespace ns
