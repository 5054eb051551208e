#pragma once
// HTTP over libcurl: the platform's URL loading.
//
// send() blocks the calling thread (any thread) until the reply, a transport failure or the
// time-out. Redirects are followed like the platform does; only http and https are spoken, also
// on redirects; certificates are always verified; connections are reused across calls; the body
// is capped. A request with side effects (not GET, HEAD or OPTIONS) goes over a new connection, so
// that it is never sent twice. When no complete response came, the status is 0, headers and body are empty and
// `error` says why.
//
// sendAsync() runs the same send on a global queue and hands the response to `completion` on the
// main queue.
//
//   ns::URLRequest request{.method = "POST", .url = url, .headers = {{"Content-Type", type}}, .body = json};
//   ns::URLLoader::sendAsync(std::move(request), [](ns::URLResponse response) { ... });

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"

namespace ns {

// Header names and values in the order they were sent or received.
using HTTPHeaders = std::vector<std::pair<std::string, std::string>>;

// The first value of the header `name`, compared without regard to case.
std::optional<std::string> headerValue(const HTTPHeaders& headers, std::string_view name);

inline constexpr std::size_t kDefaultMaxBodyBytes = 32 * 1024 * 1024;

struct URLRequest {
  std::string method = "GET";
  std::string url;
  HTTPHeaders headers;
  std::string body;             // sent as is when not empty (and for POST)
  TimeInterval timeout = 60.0;  // seconds for the whole exchange
  std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
};

enum class URLErrorCode {
  None,
  BadURL,          // the URL does not parse
  UnsupportedURL,  // not http or https (also a redirect to another scheme)
  InvalidRequest,  // a method or header that cannot be sent safely
  TimedOut,
  CannotFindHost,
  CannotConnect,
  ConnectionLost,          // the connection closed before a complete response
  SecureConnectionFailed,  // TLS failed, including a certificate that does not verify
  TooManyRedirects,
  ResponseTooLarge,  // the body passed the request's cap
  Cancelled,
  Other,
};

struct URLError {
  URLErrorCode code = URLErrorCode::None;
  std::string description;  // the platform's wording ("The request timed out.")
  std::string detail;       // what the transport said, for logs

  explicit operator bool() const { return code != URLErrorCode::None; }
};

struct URLResponse {
  int statusCode = 0;   // 0 when no complete response came
  HTTPHeaders headers;  // of the final response, after redirects
  std::string body;
  std::string url;  // the final URL, after redirects
  URLError error;

  std::optional<std::string> header(std::string_view name) const { return headerValue(headers, name); }
};

// A send that can be cancelled from any thread; a cancelled send ends with URLErrorCode::Cancelled.
class URLTask {
public:
  void cancel() { cancelled_.store(true); }
  bool isCancelled() const { return cancelled_.load(); }

private:
  std::atomic<bool> cancelled_{false};
};

class URLLoader {
public:
  using Completion = std::function<void(URLResponse)>;

  static URLResponse send(const URLRequest& request, const URLTask* task = nullptr);
  static std::shared_ptr<URLTask> sendAsync(URLRequest request, Completion completion,
                                            QueuePriority priority = QueuePriority::Default);
};

}  // namespace ns
