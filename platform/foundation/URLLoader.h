#pragma once
// HTTP: the platform's URL loading, over a replaceable transport.
//
// send() blocks the calling thread (any thread) until the reply, a transport failure, a
// cancellation or the time-out. The loader checks every request before anything is sent (an http
// or https URL, a method that is a token, header values without line breaks) and follows
// redirects itself, one exchange at a time over the transport:
// - at most 16; 303 (and 301/302 after a POST) continue as GET without the body;
// - only to http and https, and never from https down to http (URLErrorCode::InsecureRedirect);
// - a redirect to another scheme, host or port drops the credential headers (isCredentialHeader):
//   a session token or key given to one server never reaches another; a 307 or 308 there, which
//   would send the body again (a sign-in's e-mail and password), is not followed: the redirect
//   response is the answer;
// - the request's time-out is one deadline for every hop together, so that a chain of slow
//   redirects ends with URLErrorCode::TimedOut once it has passed.
// When no complete response came, the status is 0, headers and body are empty and `error` says why.
//
// Each exchange passes the device's network gate (DeviceNetwork.h): without a network a send fails
// with URLErrorCode::NotConnectedToInternet and nothing is sent; an exchange under way when the
// network goes ends with URLErrorCode::ConnectionLost.
//
// sendAsync() runs the same send on the transport's network threads (a global queue for a transport
// that can only block) and hands the response to `completion` on the main queue, exactly once. A
// lone send started on the main thread runs on the main loop instead, when the transport can; one
// started while another is in flight goes to the network threads, so that sends in flight together
// are carried and read off the main thread. Among the completions of sends in flight
// together, each comes when its reply does, unless the send order is on (deliverInSendOrder): then
// they come in the order the sends started. It returns a handle that its caller must take (see
// URLTaskHandle): cancelling or destroying the handle drops the reply, and `completion` then gets
// a response with URLErrorCode::Cancelled instead.
//
//   ns::URLRequest request{.method = "POST", .url = url, .headers = {{"Content-Type", type}}, .body = json};
//   task_ = ns::URLLoader::sendAsync(std::move(request), [weak](ns::URLResponse response) { ... });
//
// The transport is libcurl by default; tests install an in-memory one (MemoryTransport.h) with
// URLLoader::useTransport. The test environment puts the default back between tests, and makes
// the default one that refuses every host but this machine's.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/TimeTypes.h"
#include "platform/foundation/URL.h"

namespace ns {

// Header names and values in the order they were sent or received.
using HTTPHeaders = std::vector<std::pair<std::string, std::string>>;

// The first value of the header `name`, compared without regard to case.
std::optional<std::string> headerValue(const HTTPHeaders& headers, std::string_view name);

// Whether a header carries a credential: Authorization, Proxy-Authorization, Cookie, or a name
// that speaks of a token, key, secret, password, session, signature or auth (any case, any
// separators). Such headers are never carried to another server on a redirect.
bool isCredentialHeader(std::string_view name);

inline constexpr std::size_t kDefaultMaxBodyBytes = 32 * 1024 * 1024;
inline constexpr int kMaxRedirects = 16;  // as many as the platform follows

struct URLRequest {
  std::string method = "GET";
  std::string url;
  HTTPHeaders headers;
  std::string body;             // sent as is when not empty (and for POST)
  TimeInterval timeout = 60.0;  // seconds for the whole send, redirects included
  std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
  // `url` already parsed, when the caller has it: the loader reads it instead of parsing `url`
  // again (only while it still is `url`).
  std::optional<URL> parsedURL;
};

enum class URLErrorCode {
  None,
  BadURL,            // the URL (or a redirect's Location) does not parse
  UnsupportedURL,    // not http or https (also a redirect to another scheme)
  InsecureRedirect,  // a redirect from https to plain http
  InvalidRequest,    // a method or header that cannot be sent safely
  TimedOut,
  CannotFindHost,
  CannotConnect,
  ConnectionLost,          // the connection closed before a complete response, or the network went
  NotConnectedToInternet,  // the device has no network: nothing was sent (DeviceNetwork.h)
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

// An error with the platform's wording for `code`.
URLError makeURLError(URLErrorCode code, std::string detail = {});

struct URLResponse {
  int statusCode = 0;   // 0 when no complete response came
  HTTPHeaders headers;  // of the final response, after redirects
  std::string body;
  std::string url;  // the final URL, after redirects
  URLError error;

  std::optional<std::string> header(std::string_view name) const { return headerValue(headers, name); }
  // A response that carries only `error` (status 0), for `url`.
  static URLResponse failure(URLError error, std::string url = {});
};

// One send in flight. cancel() may come from any thread; the transfer stops at its next check.
// For sends that answer on the main queue, the task also makes the answer happen exactly once:
// whichever comes first of the delivery and the cancellation runs, the other is dropped.
class URLTask : public std::enable_shared_from_this<URLTask> {
public:
  // `onCancel` runs on the main queue when the task is cancelled before its delivery ran. A task
  // made with one answers the main queue through deliverOnMain: with the send order on
  // (URLLoader::deliverInSendOrder) its answer keeps the place its send took when it started.
  static std::shared_ptr<URLTask> create(Task onCancel = {});
  ~URLTask();

  void cancel();
  bool isCancelled() const { return cancelled_.load(); }
  // Its answer ran, or it was cancelled: nothing more will reach its caller.
  bool isSettled() const;
  const std::atomic<bool>& cancelledFlag() const { return cancelled_; }
  // Posts `delivery` to the main queue, where it runs unless the task was cancelled first.
  void deliverOnMain(Task delivery);
  // Cancelling this task cancels `follower` too (at once when this one is cancelled already): the
  // loader's own task for one exchange follows the caller's.
  void cancelAlong(const std::shared_ptr<URLTask>& follower) const;
  // Called as its send starts: a task that answers the main queue takes its place in the send
  // order (once, however many attempts the send makes).
  void takePlaceInSendOrder();

  explicit URLTask(Task onCancel) : answersOnMain_(onCancel != nullptr), onCancel_(std::move(onCancel)) {}

private:
  // Marks the task answered; true for the first caller only. Releases onCancel_.
  bool settle(Task* onCancel);

  const bool answersOnMain_;
  std::atomic<bool> placeTaken_{false};
  std::atomic<std::uint64_t> place_{0};  // in the send order, until answered or given up
  std::atomic<bool> cancelled_{false};
  mutable std::mutex mutex_;
  bool settled_ = false;
  Task onCancel_;
  mutable std::mutex followersMutex_;
  mutable std::vector<std::weak_ptr<URLTask>> followers_;
};

class StartedSend;

// Owns a send: destroying the handle cancels the send (unless detached).
//
// sendAsync returns a StartedSend, which its caller takes at once: as a URLTaskHandle (a member,
// or a local the caller reads), or with detach() for a send that must run to its end whoever
// asked. A StartedSend nobody takes is a fault: the compilers refuse one whose result is dropped
// ([[nodiscard]]) or kept in a local nobody reads (-Werror=unused-variable, which the build
// turns on), and GCC refuses one cast to void (sendAsync is warn_unused_result); what gets through
// (a cast to void under clang) is cancelled loudly, with an error line naming the place of the send.
class [[nodiscard]] URLTaskHandle {
public:
  URLTaskHandle() = default;
  explicit URLTaskHandle(std::shared_ptr<URLTask> task) : task_(std::move(task)) {}
  // Takes the send a start returned: this handle holds it from now on.
  URLTaskHandle(StartedSend&& started) noexcept;  // NOLINT(google-explicit-constructor): as a start's result
  URLTaskHandle(URLTaskHandle&& other) noexcept = default;
  URLTaskHandle& operator=(URLTaskHandle&& other) noexcept;
  URLTaskHandle(const URLTaskHandle&) = delete;
  URLTaskHandle& operator=(const URLTaskHandle&) = delete;
  ~URLTaskHandle() { cancel(); }

  void cancel();
  // Lets the send finish and deliver without this handle.
  void detach() { task_.reset(); }
  bool isCancelled() const { return task_ && task_->isCancelled(); }
  explicit operator bool() const { return task_ != nullptr; }

private:
  friend class StartedSend;
  std::shared_ptr<URLTask> task_;
};

// What sendAsync returns: the send's handle until somebody takes it (see URLTaskHandle). Let go of
// untaken while the send is still to answer, it logs an error naming where the send was started
// ("the handle of a send started at FILE:LINE was let go of untaken: the send is cancelled") and
// cancels the send.
class [[nodiscard]] [[gnu::warn_unused]] StartedSend {
public:
  StartedSend(std::shared_ptr<URLTask> task, CallbackOrigin origin) : handle_(std::move(task)), origin_(origin) {}
  StartedSend(StartedSend&& other) noexcept = default;
  StartedSend& operator=(StartedSend&&) = delete;
  StartedSend(const StartedSend&) = delete;
  StartedSend& operator=(const StartedSend&) = delete;
  ~StartedSend();

  // Lets the send finish and deliver on its own, as URLTaskHandle::detach() does.
  void detach() { handle_.detach(); }

private:
  friend class URLTaskHandle;
  URLTaskHandle handle_;
  CallbackOrigin origin_;
};

// What carries one exchange: a checked request to its server and the server's answer, redirects
// not followed. It returns early with URLErrorCode::Cancelled once `cancelled` holds.
class URLTransport {
public:
  using ExchangeDone = std::function<void(URLResponse)>;

  virtual ~URLTransport() = default;
  virtual URLResponse exchange(const URLRequest& request, const std::atomic<bool>& cancelled) = 0;
  // Whether startExchange works; a transport that can only block has the loader run `exchange`
  // on a global queue instead.
  virtual bool startsExchanges() const { return false; }
  // Whether startExchangeOnMainLoop works: a send started on the main thread while no other is in
  // flight then runs on the main run loop, answering there with no thread in between; it is no
  // global-queue work (the main loop waits on it).
  virtual bool startsOnMainLoop() const { return false; }
  // startExchange for the main thread, driven by the main run loop; `done` runs on the main thread.
  virtual void startExchangeOnMainLoop(URLRequest request, std::shared_ptr<URLTask> task, ExchangeDone done) {}
  // The flag of sends that cannot be cancelled: a transport need not watch it.
  static const std::atomic<bool>& neverCancelled();
  // Starts the exchange without blocking the caller or holding a worker, and calls `done` once,
  // on a thread of the transport's, with the answer (Cancelled once the task is).
  virtual void startExchange(URLRequest request, std::shared_ptr<URLTask> task, ExchangeDone done) {}
};

// The libcurl transport: certificates always verified, connections kept open between sends, a
// request with side effects (not GET, HEAD or OPTIONS) over a new connection so that it is never
// sent twice, the body capped. Asynchronous sends run on up to four network threads over libcurl's
// multi interface (a lone one from the main thread on the main loop), at most 6 transfers to a
// host at once over all of them; blocking ones on the caller's thread.
std::shared_ptr<URLTransport> curlTransport();

class URLLoader {
public:
  using Completion = std::function<void(URLResponse)>;

  using ResponseHandler = std::function<void(URLResponse)>;

  static URLResponse send(const URLRequest& request, const URLTask* task = nullptr);
  [[gnu::warn_unused_result]] static StartedSend sendAsync(URLRequest request, Completion completion,
                                                           QueuePriority priority = QueuePriority::Default,
                                                           CallbackOrigin origin = {__builtin_FILE(),
                                                                                    __builtin_LINE()});
  // The send under sendAsync, for callers with work of their own to do on the reply before the
  // main thread sees it (parsing it, say): `handler` gets the final response (redirects followed)
  // exactly once, off the main thread, and answers the main thread through task->deliverOnMain.
  // A cancelled task still reaches `handler`, with URLErrorCode::Cancelled. Until `handler` has
  // returned the send counts as global-queue work (waitForGlobalQueues).
  static void startAsync(URLRequest request, std::shared_ptr<URLTask> task, ResponseHandler handler,
                         QueuePriority priority = QueuePriority::Default);

  // Whether the answers of sends in flight together reach the main queue in the order the sends
  // started (on) or as their replies arrive (off, the default). The device shell turns it on under
  // the manual clock, so that a run repeats exactly whatever the machine's load (SendOrder.h).
  static void deliverInSendOrder(bool inOrder);
  // With the send order on, the sends not answered yet stop holding the answers of the sends that
  // started after them: those reach the main queue now, in order, and each late answer when it
  // comes. The device shell calls it once a command has waited as long as it waits (SendOrder.h).
  static void passOverUnansweredSends();

  // Sends go over `transport` from now on; nullptr puts back the default one.
  static void useTransport(std::shared_ptr<URLTransport> transport);
  // What sends go over while no transport is installed: libcurl, unless `transport` stands in for
  // it (the tests' guard, which lets a send reach only a service on this machine); nullptr makes
  // it libcurl again.
  static void useDefaultTransport(std::shared_ptr<URLTransport> transport);
};

}  // namespace ns
