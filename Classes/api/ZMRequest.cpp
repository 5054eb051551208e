#include "Classes/api/ZMRequest.h"

#include <algorithm>
#include <cctype>

#include "Classes/api/ApiHeaders.h"
#include "Classes/api/RequestContext.h"
#include "Classes/api/ZMRequestManager.h"
#include "Classes/api/ZarnApiWrapper.h"
#include "Classes/model/EntityBase.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Redact.h"
#include "platform/foundation/TextCase.h"
#include "platform/foundation/URLLoader.h"
#include "platform/foundation/Value.h"

struct ZMRequest::Outcome {
  std::optional<zarn::Error> error;
  // For the completion block when there is no error. Shared while the block runs, so that the
  // entities it makes from the result's lists keep their entries instead of copies.
  EntityRecord result;

  static Outcome failure(std::int64_t code, std::optional<std::string> detail) {
    return Outcome{ZMRequest::errorForCode(code, std::move(detail)), nullptr};
  }
  // `replyBytes`: the text it was read from, which decides whether its letting go frees enough to
  // hand back to the system.
  static Outcome success(ns::Value result, std::size_t replyBytes) {
    return Outcome{std::nullopt, ns::shareReadValue(std::move(result), replyBytes)};
  }

  void complete(const CompletionBlock& completion) const {
    EntityBase::SharedRecordScope scope(result);
    completion(*result);
  }
};

namespace {

constexpr std::string_view kLogPrefix = "***ZMRequest: ";
// Replies up to this size are parsed on the thread that read them, as they arrive; larger ones on a
// global queue.
constexpr std::size_t kParseWhereItArrivesBytes = 16 * 1024;

void logLine(std::string_view text) { ns::log(std::string(kLogPrefix).append(text)); }

// Sets a header the way the platform's request does: a name already present keeps its place and
// takes the new value.
void setHeader(ns::HTTPHeaders& headers, std::string_view name, std::string value) {
  for (auto& [existing, existingValue] : headers) {
    if (ns::equalsIgnoringCase(existing, name)) {
      existingValue = std::move(value);
      return;
    }
  }
  headers.emplace_back(std::string(name), std::move(value));
}

// A JSON reader's complaint without the bytes it last read: they may be part of a secret.
std::string withoutInput(std::string error) {
  if (const std::size_t at = error.find("; last read"); at != std::string::npos) error.erase(at);
  return error;
}

// Every "/" + `host` in `text` followed by the end of the host name, swapped for "/" + `proxy`.
std::string swapHost(std::string text, const std::string& host, const std::string& proxy) {
  if (host.empty() || proxy.empty()) return text;
  const std::string from = "/" + host;
  const std::string to = "/" + proxy;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    const std::size_t end = at + from.size();
    const bool wholeHost = end == text.size() || !(std::isalnum(static_cast<unsigned char>(text[end])) ||
                                                   text[end] == '.' || text[end] == '-');
    if (!wholeHost) {
      at = end;
      continue;
    }
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// The description in a JSON error reply: its "message" member read as text.
std::optional<std::string> messageOf(const ns::Value& reply) { return ns::stringForKey(reply, "message"); }

// The reply's "result", moved out: the reply is dropped right after.
ns::Value takeResult(ns::Value& reply) {
  if (!reply.is_object()) return ns::Value();
  auto found = reply.find("result");
  return found == reply.end() ? ns::Value() : std::move(*found);
}

}  // namespace

std::shared_ptr<ZMRequest> ZMRequest::requestWithRelativeURL(std::string_view path) {
  if (path.empty()) {
    logLine("Failed to initialize. URL is nil or empty.");
    return nullptr;
  }
  if (path.front() == '/') path.remove_prefix(1);
  auto request = ZMRequestManager::sharedInstance().newRequest();
  request->relativeURLString_ = std::string(path);
  request->useAbsoluteURL_ = false;
  return request;
}

std::shared_ptr<ZMRequest> ZMRequest::requestWithAbsoluteURL(const std::optional<ns::URL>& url) {
  if (!url || !url->hasScheme()) {
    logLine("Failed to initialize. URL is nil or empty.");
    return nullptr;
  }
  auto request = ZMRequestManager::sharedInstance().newRequest();
  request->absoluteURL_ = url;
  request->useAbsoluteURL_ = true;
  return request;
}

void ZMRequest::addHeaderValue(std::string_view value, std::string_view key) {
  if (value.empty()) {
    logLine("Failed to add request header. Value is nil or empty.");
    return;
  }
  if (key.empty()) {
    logLine("Failed to add request header. Key is nil or empty.");
    return;
  }
  headerValues_.emplace_back(value);
  headerKeys_.emplace_back(key);
}

void ZMRequest::cancel() {
  std::lock_guard lock(doneLock_);
  cancelled_ = true;
  task_.cancel();
}

void ZMRequest::setTask(ns::URLTaskHandle task) {
  std::lock_guard lock(doneLock_);
  task_ = std::move(task);
  // A cancel that came before the send began (or while it was being prepared on another thread)
  // still ends the request with the cancelled error.
  if (cancelled_) task_.cancel();
}

zarn::Error ZMRequest::cancelledError() { return errorForCode(kCancelledCode, "The request was cancelled."); }

bool ZMRequest::isCancelledError(const zarn::Error& error) {
  return error.domain() == kErrorDomain && error.code() == kCancelledCode;
}

bool ZMRequest::done() const {
  std::lock_guard lock(doneLock_);
  return done_;
}

void ZMRequest::setDone(bool done) {
  std::lock_guard lock(doneLock_);
  done_ = done;
}

std::optional<ns::URL> ZMRequest::generateFullURL() const {
  if (useAbsoluteURL_) return absoluteURL_;
  const ZarnApiWrapper& api = ZarnApiWrapper::sharedInstance();
  std::string text = (secure_ ? api.apiSecureBaseUrl() : api.apiBaseUrl()) + "/" + relativeURLString_;
  if (useApiProxy_) text = swapHost(std::move(text), api.productionApiHost(), api.apiProxyHost());
  return ns::URL::parse(text);
}

zarn::Error ZMRequest::errorForCode(std::int64_t code, std::optional<std::string> detail) {
  return zarn::Error(std::string(kErrorDomain), code, std::move(detail), errorMessageForCode(code));
}

std::optional<std::string> ZMRequest::knownErrorMessageForCode(std::int64_t code) {
  switch (code) {
    case 200:
      return ns::localizedString("Request Success");
    case 400:
      return ns::localizedString("Bad Request");
    case 401:
    case 403:
    case 404:
    case 502:
      return ns::localizedString("Unauthorized");
    case 500:
      return ns::localizedString("Internal Error");
    case 503:
      return ns::localizedString("Service Unavailable");
    case -1:
      return ns::localizedString("No Connection");
    default:
      return std::nullopt;
  }
}

std::string ZMRequest::errorMessageForCode(std::int64_t code) {
  return knownErrorMessageForCode(code).value_or(ns::localizedString("Unkown Reason"));
}

std::optional<ns::Value> ZMRequest::objectFromJSONData(std::string_view data) {
  ns::JSONResult strict = ns::readJSON(data);
  if (strict.ok()) return std::move(strict.value);
  logLine("Failed to read the JSON data (" + withoutInput(strict.error) + "). Trying the lenient reader.");
  ns::JSONResult lenient = ns::readJSONLenient(data);
  if (lenient.ok()) return std::move(lenient.value);
  logLine("The lenient reader failed too (" + withoutInput(lenient.error) + ").");
  return std::nullopt;
}

ns::URLRequest ZMRequest::makeURLRequest(const ns::URL& url, LocaleForm localeForm) const {
  ns::URLRequest request;
  request.method = httpVerb_;
  request.url = url.absoluteString();
  request.parsedURL = url;  // the loader need not parse it again
  request.timeout = kTimeoutSeconds;
  setHeader(request.headers, "Content-Type", contentType_.empty() ? std::string(kDefaultContentType) : contentType_);
  if (!disableLocaleInHeader_) {
    std::string locale = ns::Locale::currentIdentifier();
    if (localeForm == LocaleForm::Hyphenated) std::replace(locale.begin(), locale.end(), '_', '-');
    if (!locale.empty()) setHeader(request.headers, zarn::kLanguageCultureHeader, std::move(locale));
  }
  for (std::size_t i = 0; i < headerKeys_.size(); ++i) setHeader(request.headers, headerKeys_[i], headerValues_[i]);
  if (addMediaAPIKeyHeader_)
    setHeader(request.headers, zarn::kPrivateKeyHeader, zarn::privateKeyForThisDevice().reveal());
  if (addSessionToken_) {
    const ns::Secret token = zarn::RequestContext::current()->sessionToken();
    ns::logf("session token: {}", ns::redact::presence(token));
    if (!token.empty()) setHeader(request.headers, zarn::kSessionTokenHeader, token.reveal());
  }
  if (postData_) request.body = *postData_;
  return request;
}

bool ZMRequest::refuseMissingBlocks(bool hasCompletion, bool hasErrorHandler, std::string_view variant) {
  if (hasCompletion && hasErrorHandler) return false;
  logLine("Failed to start " + std::string(variant) + ". " +
          (hasCompletion ? "An error handler is required." : "A completion handler is required."));
  setDone(true);
  return true;
}

zarn::StartedRequest ZMRequest::startAsyncWithCompletion(CompletionBlock completion, ErrorHandler errorHandler,
                                                         ns::CallbackOrigin origin) {
  if (refuseMissingBlocks(bool(completion), bool(errorHandler), "async")) return {};
  // Whether the blocks still hear the end: a cancel through the returned handle shuts it.
  auto gate = std::make_shared<zarn::ReplyGate>();

  const std::optional<ns::URL> url = generateFullURL();
  if (!url || !url->hasScheme()) {
    logLine(url ? "Failed to start. URL scheme is nil." : "Failed to start. URL is invalid.");
    setDone(true);
    // Both blocks go to main, where the error handler runs and both are let go of.
    ns::dispatchMain([completion = std::move(completion), errorHandler = std::move(errorHandler), gate,
                      error = errorForCode(400, url ? "The URL scheme is nil." : "The URL is nil in invalid.")] {
      if (gate->pass()) errorHandler(error);
    });
    return zarn::StartedRequest(gate, nullptr, origin);
  }

  // The blocks are shared by the reply and a cancellation; the task runs exactly one of them. They
  // belong to the main thread: the holds the network thread carries are let go of on main too.
  struct Blocks {
    CompletionBlock completion;
    ErrorHandler errorHandler;
  };
  ns::ReleasedOnMain<Blocks> blocks(std::make_shared<Blocks>(Blocks{std::move(completion), std::move(errorHandler)}));
  // Weak: the task lives in this request, and a request dropped unanswered must not keep itself.
  auto task = ns::URLTask::create([weak = weak_from_this(), blocks, gate] {
    if (gate->pass()) blocks->errorHandler(cancelledError());
    if (auto self = weak.lock()) self->setDone(true);
  });
  setTask(ns::URLTaskHandle(task));

  // The reply is parsed where it arrives, when it is small: on the main loop for a lone request
  // started on the main thread (no thread in between), else on the network thread that carried it
  // (requests in flight together), the error reply's message included. A large one goes to a
  // global queue, so that it holds up neither the interface nor another transfer.
  // The request moves on into the delivery: whatever keeps this callback after the reply (the
  // network thread's transfer) must not keep the request from its collector.
  auto answer = [self = shared_from_this(), task, ignoreStatus = ignoreStatusCodeReturnSuccessBlock_,
                 fullResult = returnFullResultInSuccessBlock_, blocks, gate](ns::URLResponse response) mutable {
    Outcome outcome = self->asyncOutcome(response, ignoreStatus, fullResult);
    task->deliverOnMain([self = std::move(self), outcome = std::move(outcome), blocks, gate] {
      if (gate->pass()) {
        if (outcome.error) {
          blocks->errorHandler(*outcome.error);
        } else {
          outcome.complete(blocks->completion);
        }
      }
      self->setDone(true);
    });
  };
  // The request's headers read the device and the user's locale, which belong to the main
  // thread: they are read here, before the send leaves it.
  ns::URLLoader::startAsync(
      makeURLRequest(*url, LocaleForm::Hyphenated), task,
      [answer = std::move(answer)](ns::URLResponse response) mutable {
        if (response.body.size() <= kParseWhereItArrivesBytes) return answer(std::move(response));
        ns::dispatchGlobal(
            [answer = std::move(answer), response = std::move(response)]() mutable { answer(std::move(response)); });
      });
  return zarn::StartedRequest(gate, ns::bindWeak(weak_from_this(), &ZMRequest::cancel), origin);
}

ZMRequest::Outcome ZMRequest::asyncOutcome(const ns::URLResponse& response, bool ignoreStatus, bool fullResult) const {
  // A response came, even one with an empty body; without one the status is 0.
  const bool bodyCame = !response.error;
  if (bodyCame && ns::willLog(ns::LogLevel::Debug)) {
    ns::logf(ns::LogLevel::Debug, "return string: {}", ns::redact::json(response.body));
  }
  if (response.error) logLine("Request returned an error: " + response.error.description);
  const int status = response.statusCode;

  if (status != 200 && !ignoreStatus) {
    std::optional<std::string> detail = "Request failed.";
    if (bodyCame) {
      if (auto reply = objectFromJSONData(response.body); reply && reply->is_object()) detail = messageOf(*reply);
    }
    return Outcome::failure(status, std::move(detail));
  }

  // No reply at all (no connection, a cut-off one): status 0 and the same words as any other failed
  // request, so that one outage reads alike on every screen (the transport's words are logged above).
  if (!bodyCame) return Outcome::failure(status, "Request failed.");
  std::optional<ns::Value> reply = objectFromJSONData(response.body);
  if (!reply) return Outcome::failure(status, "Failed to create object from JSON data.");
  if (fullResult && (reply->is_object() || reply->is_array()))
    return Outcome::success(std::move(*reply), response.body.size());
  if (reply->is_object()) return Outcome::success(takeResult(*reply), response.body.size());
  logLine("JSON object is not a dictionary or array. Failing...");
  return Outcome::failure(status, "The JSON object is not an NSDictionary.");
}

void ZMRequest::startSyncWithCompletion(const CompletionBlock& completion, const ErrorHandler& errorHandler) {
  const auto self = shared_from_this();  // alive until the block has run, whoever else lets go
  if (refuseMissingBlocks(bool(completion), bool(errorHandler), "sync")) return;

  Outcome outcome;
  if (const std::optional<ns::URL> url = generateFullURL()) {
    auto task = ns::URLTask::create();
    setTask(ns::URLTaskHandle(task));
    const ns::URLResponse response = ns::URLLoader::send(makeURLRequest(*url, LocaleForm::AsIdentified), task.get());
    outcome = task->isCancelled() ? Outcome{cancelledError(), nullptr}
                                  : syncOutcome(response, *url, returnFullResultInSuccessBlock_);
  } else {
    logLine("Failed to start. URL is invalid.");
    logLine("Sync request failed. NSData result is nil.");
    outcome = Outcome::failure(0, "Failed");
  }

  if (outcome.error) {
    errorHandler(*outcome.error);
  } else {
    outcome.complete(completion);
  }
  setDone(true);
}

ZMRequest::Outcome ZMRequest::syncOutcome(const ns::URLResponse& response, const ns::URL& url, bool fullResult) const {
  if (response.error) {
    ns::log("url: " + ns::redact::url(url.absoluteString()));
    logLine("Sync request returned an error: " + response.error.description);
  }
  if (response.error || response.statusCode != 200) {
    logLine("Sync request failed. NSData result is nil.");
    return Outcome::failure(response.statusCode, "Failed");
  }

  std::optional<ns::Value> reply = objectFromJSONData(response.body);
  if (!reply) {
    logLine("Failed to parse JSON data!");
    return Outcome::failure(-2, "Failed to deserialize JSON object!");
  }
  if (fullResult) return Outcome::success(std::move(*reply), response.body.size());
  if (reply->is_object()) return Outcome::success(takeResult(*reply), response.body.size());
  logLine("Result is NOT an NSDictionary! Failing.");
  return Outcome::failure(-2, "Result object is nil.");
}
