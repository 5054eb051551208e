#include "platform/foundation/URLLoader.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <set>
#include <variant>

#include "platform/foundation/DeviceNetwork.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SendOrder.h"
#include "platform/foundation/SendsInFlight.h"
#include "platform/foundation/TextCase.h"
#include "platform/foundation/URL.h"

namespace ns {

namespace {

std::mutex& transportMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<URLTransport>& installedTransport() {
  static std::shared_ptr<URLTransport> transport;
  return transport;
}

// What stands for libcurl when no transport is installed (nothing: libcurl itself).
std::shared_ptr<URLTransport>& defaultTransport() {
  static std::shared_ptr<URLTransport> transport;
  return transport;
}

std::shared_ptr<URLTransport> currentTransport() {
  std::lock_guard lock(transportMutex());
  if (installedTransport()) return installedTransport();
  return defaultTransport() ? defaultTransport() : curlTransport();
}

bool isToken(std::string_view s) {
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(ch) != std::string_view::npos;
  });
}

bool isSafeHeaderValue(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// The request's URL when the request may be sent; else the error that refuses it.
std::optional<URL> checkRequest(const URLRequest& request, URLError& error) {
  auto url = request.parsedURL && request.parsedURL->absoluteString() == request.url ? request.parsedURL
                                                                                     : URL::parse(request.url);
  if (!url || !url->hasScheme()) {
    error = makeURLError(URLErrorCode::BadURL, request.url.empty() ? "empty URL" : "URL does not parse");
    return std::nullopt;
  }
  if (!url->isHttp()) {
    error = makeURLError(URLErrorCode::UnsupportedURL, "scheme " + url->scheme() + " is not http or https");
    return std::nullopt;
  }
  if (!isToken(request.method)) {
    error = makeURLError(URLErrorCode::InvalidRequest, "method is not a token");
    return std::nullopt;
  }
  for (auto& [name, value] : request.headers) {
    if (!isToken(name) || !isSafeHeaderValue(value)) {
      error = makeURLError(URLErrorCode::InvalidRequest, "header name or value cannot be sent");
      return std::nullopt;
    }
  }
  return url;
}

int defaultPort(const URL& url) { return url.scheme() == "https" ? 443 : 80; }

bool sameOrigin(const URL& a, const URL& b) {
  return a.scheme() == b.scheme() && equalsIgnoringCase(a.host(), b.host()) &&
         a.port().value_or(defaultPort(a)) == b.port().value_or(defaultPort(b));
}

bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

void removeHeaders(HTTPHeaders& headers, bool (*matches)(std::string_view)) {
  headers.erase(
      std::remove_if(headers.begin(), headers.end(), [&](const auto& header) { return matches(header.first); }),
      headers.end());
}

bool isBodyHeader(std::string_view name) {
  return equalsIgnoringCase(name, "Content-Type") || equalsIgnoringCase(name, "Content-Length");
}

// The request for the next hop of a redirect, or the error that ends the send.
std::optional<URLRequest> redirected(const URLRequest& previous, const URL& from, int status, std::string_view location,
                                     std::optional<URL>& to, URLError& error) {
  to = URL::parse(location, from);
  if (!to || !to->hasScheme()) {
    error = makeURLError(URLErrorCode::BadURL, "redirect location does not parse");
    return std::nullopt;
  }
  if (!to->isHttp()) {
    error = makeURLError(URLErrorCode::UnsupportedURL, "redirect to scheme " + to->scheme());
    return std::nullopt;
  }
  if (from.scheme() == "https" && to->scheme() == "http") {
    error = makeURLError(URLErrorCode::InsecureRedirect, "redirect from https to http");
    return std::nullopt;
  }
  URLRequest next = previous;
  next.url = to->absoluteString();
  next.parsedURL.reset();
  if (!sameOrigin(from, *to)) removeHeaders(next.headers, isCredentialHeader);
  const bool toGet =
      (status == 303 && next.method != "HEAD") || ((status == 301 || status == 302) && next.method == "POST");
  if (toGet) {
    next.method = "GET";
    next.body.clear();
    removeHeaders(next.headers, isBodyHeader);
  }
  return next;
}

// One send's way through redirects: the hop to make now, and what the answer to it leads to.
// The request's time-out is one deadline for the whole way: each hop gets what is left of it. It
// is real time, as the transport's own time-out is: a network does not wait for a test's clock.
class Route {
public:
  Route(URLRequest request, URL url)
      : hop_(std::move(request)),
        url_(std::move(url)),
        deadline_(std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                         seconds(hop_.timeout > 0 ? hop_.timeout : kDefaultTimeout))) {}

  const URLRequest& hop() const { return hop_; }

  // Gives the next hop what is left of the deadline; false once nothing is.
  bool startHop() {
    const auto left = deadline_ - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return false;
    hop_.timeout = toSeconds(std::chrono::duration_cast<Duration>(left));
    return true;
  }

  // The final response, or nothing when `response` redirects to a next hop (now hop()).
  std::optional<URLResponse> answer(URLResponse response) {
    if (response.error || !isRedirect(response.statusCode)) {
      response.url = hop_.url;
      return response;
    }
    const std::optional<std::string> location = response.header("Location");
    if (!location) return response;  // a 3xx without a place to go is the answer
    if (redirects_ == kMaxRedirects) {
      return URLResponse::failure(makeURLError(URLErrorCode::TooManyRedirects), hop_.url);
    }
    std::optional<URL> next;
    URLError error;
    std::optional<URLRequest> nextHop = redirected(hop_, url_, response.statusCode, *location, next, error);
    if (!nextHop) return URLResponse::failure(std::move(error), hop_.url);
    if (!nextHop->body.empty() && !sameOrigin(url_, *next)) {
      // A 307 or 308 would post the body (a form with a password, say) to another server: the
      // redirect is not followed, and its response is the answer.
      response.url = hop_.url;
      return response;
    }
    hop_ = std::move(*nextHop);
    url_ = std::move(*next);
    ++redirects_;
    return std::nullopt;
  }

  URLResponse cancelled() const { return URLResponse::failure(makeURLError(URLErrorCode::Cancelled), hop_.url); }
  URLResponse offline() const {
    return URLResponse::failure(makeURLError(URLErrorCode::NotConnectedToInternet, "the device has no network"),
                                hop_.url);
  }
  URLResponse timedOut() const {
    return URLResponse::failure(makeURLError(URLErrorCode::TimedOut, "the deadline passed between redirects"),
                                hop_.url);
  }

private:
  static constexpr TimeInterval kDefaultTimeout = 60.0;

  URLRequest hop_;
  URL url_;
  std::chrono::steady_clock::time_point deadline_;
  int redirects_ = 0;
};

// The route of a request that may be sent, else the failure that refuses it.
std::variant<Route, URLResponse> routeOf(URLRequest request) {
  URLError refused;
  std::optional<URL> url = checkRequest(request, refused);
  if (!url) return URLResponse::failure(std::move(refused), request.url);
  return Route(std::move(request), std::move(*url));
}

// The task one exchange's transport watches: cancelled with the caller's task, or when the network
// goes. Null when the device has no network, so that nothing is sent.
std::shared_ptr<URLTask> admittedExchange(const URLTask* caller) {
  auto exchange = URLTask::create();
  if (caller) caller->cancelAlong(exchange);
  return DeviceNetwork::admit(exchange) ? exchange : nullptr;
}

// An exchange's answer as the caller hears it: stopped though the caller did not cancel, it lost
// its network.
URLResponse heardFrom(URLResponse response, const URLTask* caller) {
  if (response.error.code != URLErrorCode::Cancelled || (caller && caller->isCancelled())) return response;
  return URLResponse::failure(makeURLError(URLErrorCode::ConnectionLost, "the network went"), response.url);
}

// Sends along `route`, whose deadline counts from when the send was asked for.
URLResponse sendAlong(URLTransport& transport, Route& route, const URLTask* caller) {
  for (;;) {
    if (caller && caller->isCancelled()) return route.cancelled();
    if (!route.startHop()) return route.timedOut();
    const auto exchange = admittedExchange(caller);
    if (!exchange) return route.offline();
    if (auto answer = route.answer(heardFrom(transport.exchange(route.hop(), exchange->cancelledFlag()), caller))) {
      return std::move(*answer);
    }
  }
}

URLResponse sendOver(URLTransport& transport, const URLRequest& request, const URLTask* caller) {
  auto routed = routeOf(request);
  if (auto* refused = std::get_if<URLResponse>(&routed)) return std::move(*refused);
  return sendAlong(transport, std::get<Route>(routed), caller);
}

// Asynchronous sends started and not yet answered, wherever they run.
std::atomic<int>& asyncSendsInFlight() {
  static std::atomic<int> count{0};
  return count;
}

// What the asynchronous sends in flight ask for ("GET /path"), for a person told what is awaited.
struct SendsInFlight {
  std::mutex mutex;
  std::multiset<std::string> sends;
};

SendsInFlight& sendsInFlightRegister() {
  static SendsInFlight* const instance = new SendsInFlight();  // outlives every worker thread
  return *instance;
}

// The method and path of a request: no host, no query (where secrets could travel).
std::string methodAndPathOf(const URLRequest& request) {
  const auto url = request.parsedURL ? request.parsedURL : URL::parse(request.url);
  return request.method + " " + (url ? url->path() : std::string("(a URL that does not parse)"));
}

// One send counted in flight until it is answered, or dropped unanswered by its transport.
class InFlight {
public:
  explicit InFlight(std::string what) : what_(std::move(what)) {
    asyncSendsInFlight().fetch_add(1);
    auto& in = sendsInFlightRegister();
    std::lock_guard lock(in.mutex);
    in.sends.insert(what_);
  }
  ~InFlight() { end(); }
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;

  void end() {
    if (ended_.exchange(true)) return;
    asyncSendsInFlight().fetch_sub(1);
    auto& in = sendsInFlightRegister();
    std::lock_guard lock(in.mutex);
    if (const auto it = in.sends.find(what_); it != in.sends.end()) in.sends.erase(it);
  }

private:
  std::string what_;
  std::atomic<bool> ended_{false};
};

// A send on a transport's own thread, one exchange after the other through redirects. It keeps
// itself alive through the exchange it waits for.
class AsyncSend : public std::enable_shared_from_this<AsyncSend> {
public:
  // `onMainLoop`: every exchange runs on the main loop; otherwise the send counts as global-queue
  // work until its handler has returned.
  AsyncSend(std::shared_ptr<URLTransport> transport, Route route, std::shared_ptr<URLTask> task,
            URLLoader::ResponseHandler handler, bool onMainLoop)
      : transport_(std::move(transport)),
        route_(std::move(route)),
        task_(std::move(task)),
        handler_(std::move(handler)),
        onMainLoop_(onMainLoop),
        inFlight_(methodAndPathOf(route_.hop())) {
    if (!onMainLoop_) beginGlobalWork();
  }

  void next() {
    if (task_->isCancelled()) return finish(route_.cancelled());
    if (!route_.startHop()) return finish(route_.timedOut());
    auto exchange = admittedExchange(task_.get());
    if (!exchange) return finish(route_.offline());
    auto done = [self = shared_from_this()](URLResponse response) {
      if (auto answer = self->route_.answer(heardFrom(std::move(response), self->task_.get()))) {
        self->finish(std::move(*answer));
      } else {
        self->next();
      }
    };
    if (onMainLoop_) {
      transport_->startExchangeOnMainLoop(route_.hop(), std::move(exchange), std::move(done));
    } else {
      transport_->startExchange(route_.hop(), std::move(exchange), std::move(done));
    }
  }

private:
  void finish(URLResponse response) {
    // The handler (and the caller's completion it holds) goes before the work counts as ended:
    // once the queues read idle, nothing of the caller's is kept alive on the transport's thread.
    URLLoader::ResponseHandler handler = std::move(handler_);
    inFlight_.end();
    handler(std::move(response));
    handler = nullptr;
    if (!onMainLoop_) endGlobalWork();
  }

  std::shared_ptr<URLTransport> transport_;
  Route route_;
  std::shared_ptr<URLTask> task_;
  URLLoader::ResponseHandler handler_;
  const bool onMainLoop_;
  InFlight inFlight_;
};

}  // namespace

std::optional<std::string> headerValue(const HTTPHeaders& headers, std::string_view name) {
  for (auto& [key, value] : headers) {
    if (equalsIgnoringCase(key, name)) return value;
  }
  return std::nullopt;
}

bool isCredentialHeader(std::string_view name) {
  std::string letters;
  for (char c : name) {
    if (std::isalpha(static_cast<unsigned char>(c))) letters += c;
  }
  letters = asciiLowercased(letters);
  static constexpr std::string_view kWords[] = {"auth",     "cookie", "token",   "key",      "secret",
                                                "password", "passwd", "session", "signature"};
  return std::any_of(std::begin(kWords), std::end(kWords),
                     [&](std::string_view word) { return letters.find(word) != std::string::npos; });
}

URLError makeURLError(URLErrorCode code, std::string detail) {
  static constexpr std::pair<URLErrorCode, std::string_view> kDescriptions[] = {
      {URLErrorCode::BadURL, "bad URL"},
      {URLErrorCode::UnsupportedURL, "unsupported URL"},
      {URLErrorCode::InsecureRedirect,
       "The resource could not be loaded because the App Transport Security policy requires the use of a secure "
       "connection."},
      {URLErrorCode::InvalidRequest, "The request is invalid."},
      {URLErrorCode::TimedOut, "The request timed out."},
      {URLErrorCode::CannotFindHost, "A server with the specified hostname could not be found."},
      {URLErrorCode::CannotConnect, "Could not connect to the server."},
      {URLErrorCode::ConnectionLost, "The network connection was lost."},
      {URLErrorCode::NotConnectedToInternet, "The Internet connection appears to be offline."},
      {URLErrorCode::SecureConnectionFailed,
       "An SSL error has occurred and a secure connection to the server cannot be made."},
      {URLErrorCode::TooManyRedirects, "too many HTTP redirects"},
      {URLErrorCode::ResponseTooLarge, "resource exceeds maximum size"},
      {URLErrorCode::Cancelled, "cancelled"},
      {URLErrorCode::Other, "An unknown error occurred."},
  };
  URLError error{code, "", std::move(detail)};
  for (auto& [c, text] : kDescriptions) {
    if (c == code) error.description = std::string(text);
  }
  return error;
}

URLResponse URLResponse::failure(URLError error, std::string url) {
  URLResponse response;
  response.error = std::move(error);
  response.url = std::move(url);
  return response;
}

const std::atomic<bool>& URLTransport::neverCancelled() {
  static const std::atomic<bool> flag{false};
  return flag;
}

// URLTask ----------------------------------------------------------------------------------------

std::shared_ptr<URLTask> URLTask::create(Task onCancel) { return std::make_shared<URLTask>(std::move(onCancel)); }

URLTask::~URLTask() { sendorder::giveUp(place_.exchange(0)); }

void URLTask::takePlaceInSendOrder() {
  if (answersOnMain_ && !placeTaken_.exchange(true)) place_.store(sendorder::take());
}

bool URLTask::settle(Task* onCancel) {
  std::lock_guard lock(mutex_);
  if (settled_) return false;
  settled_ = true;
  if (onCancel) *onCancel = std::move(onCancel_);
  onCancel_ = nullptr;
  return true;
}

void URLTask::cancel() {
  cancelled_.store(true);
  Task onCancel;
  if (settle(&onCancel) && onCancel) dispatchMain(std::move(onCancel));
  // Nobody listens: later answers no longer wait for this one.
  sendorder::giveUp(place_.exchange(0));
  std::vector<std::weak_ptr<URLTask>> followers;
  {
    std::lock_guard lock(followersMutex_);
    followers.swap(followers_);
  }
  for (const auto& weak : followers) {
    if (auto follower = weak.lock()) follower->cancel();
  }
}

void URLTask::cancelAlong(const std::shared_ptr<URLTask>& follower) const {
  {
    std::lock_guard lock(followersMutex_);
    if (!cancelled_.load()) {
      std::erase_if(followers_, [](const std::weak_ptr<URLTask>& weak) { return weak.expired(); });
      followers_.push_back(follower);
      return;
    }
  }
  follower->cancel();
}

void URLTask::deliverOnMain(Task delivery) {
  sendorder::answer(place_.exchange(0), [self = shared_from_this(), delivery = std::move(delivery)] {
    if (self->settle(nullptr)) delivery();
  });
}

bool URLTask::isSettled() const {
  std::lock_guard lock(mutex_);
  return settled_;
}

URLTaskHandle::URLTaskHandle(StartedSend&& started) noexcept : URLTaskHandle(std::move(started.handle_)) {}

StartedSend::~StartedSend() {
  const auto& task = handle_.task_;
  if (!task || task->isSettled()) return;
  logf(LogLevel::Error,
       "the handle of a send started at {}:{} was let go of untaken: the send is cancelled (keep it as an "
       "ns::URLTaskHandle, or detach() it)",
       origin_.file, origin_.line);
  // handle_ cancels it as it goes.
}

URLTaskHandle& URLTaskHandle::operator=(URLTaskHandle&& other) noexcept {
  if (this != &other) {
    cancel();
    task_ = std::move(other.task_);
  }
  return *this;
}

void URLTaskHandle::cancel() {
  if (task_) task_->cancel();
}

// URLLoader --------------------------------------------------------------------------------------

URLResponse URLLoader::send(const URLRequest& request, const URLTask* task) {
  return sendOver(*currentTransport(), request, task);
}

StartedSend URLLoader::sendAsync(URLRequest request, Completion completion, QueuePriority priority,
                                 CallbackOrigin origin) {
  // The caller's completion runs on main and is let go of there, whichever hold of it goes last.
  ReleasedOnMain<Completion> shared(std::make_shared<Completion>(std::move(completion)));
  auto task = URLTask::create([shared, url = request.url] {
    if (*shared) (*shared)(URLResponse::failure(makeURLError(URLErrorCode::Cancelled), url));
  });
  startAsync(
      std::move(request), task,
      [task, shared](URLResponse response) {
        task->deliverOnMain([shared, response = std::move(response)]() mutable {
          if (*shared) (*shared)(std::move(response));
        });
      },
      priority);
  return StartedSend(std::move(task), origin);
}

void URLLoader::startAsync(URLRequest request, std::shared_ptr<URLTask> task, ResponseHandler handler,
                           QueuePriority priority) {
  task->takePlaceInSendOrder();
  auto transport = currentTransport();
  // The route is made now: its time-out counts from this moment, however long the send waits.
  auto routed = routeOf(std::move(request));
  if (auto* refused = std::get_if<URLResponse>(&routed)) {
    // Answered like any other reply: off the caller's turn, never inside the call.
    dispatchGlobal(
        [handler = std::move(handler), response = std::move(*refused)]() mutable { handler(std::move(response)); });
    return;
  }
  if (!transport->startsExchanges()) {
    dispatchGlobal([transport, route = std::move(std::get<Route>(routed)), task,
                    handler = std::move(handler)]() mutable { handler(sendAlong(*transport, route, task.get())); },
                   priority);
    return;
  }
  // A lone send started on the main thread runs on the main loop, where its answer is read with no
  // thread between. While others are in flight it goes to the transport's thread instead, so that
  // sends kept in flight together are carried and read off the main thread, which only hears
  // their answers.
  const bool onMainLoop = transport->startsOnMainLoop() && isMainThread() && asyncSendsInFlight().load() == 0;
  std::make_shared<AsyncSend>(std::move(transport), std::move(std::get<Route>(routed)), std::move(task),
                              std::move(handler), onMainLoop)
      ->next();
}

std::vector<std::string> sendsInFlight() {
  auto& in = sendsInFlightRegister();
  std::lock_guard lock(in.mutex);
  return {in.sends.begin(), in.sends.end()};
}

void URLLoader::deliverInSendOrder(bool inOrder) { sendorder::setEnabled(inOrder); }

void URLLoader::passOverUnansweredSends() { sendorder::passOverUnanswered(); }

void URLLoader::useTransport(std::shared_ptr<URLTransport> transport) {
  std::lock_guard lock(transportMutex());
  installedTransport() = std::move(transport);
}

void URLLoader::useDefaultTransport(std::shared_ptr<URLTransport> transport) {
  std::lock_guard lock(transportMutex());
  defaultTransport() = std::move(transport);
}

}  // namespace ns
