/*
 * Runs one request of the older web-API layer from start to end. makeOperation turns the request's
 * fields into an HTTP client operation, covering the body, headers, method and URL, and beginRun
 * clears the last outcome and stores that operation. start then either runs it on the calling
 * thread or hands it to the client with two reply callbacks. Replies are judged by status, JSON
 * decoding and the envelope's "success" member, then reported through fail or succeed, which set
 * the fields and call the caller's blocks. Asynchronous runs share one process-wide registry under
 * its own lock, while operationLock_ guards the operation and the self-reference that
 * endAsynchronousRun and cancel both take.
 */
#include "Classes/api/ZarnRequest.h"

#include <algorithm>

#include "Classes/api/ApiHeaders.h"
#include "Classes/api/RequestContext.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/api/ZarnApiWrapper.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Redact.h"
#include "platform/foundation/Singleton.h"
#include "platform/vendor/httpclient/HTTPOperation.h"

namespace {

// Requests in an asynchronous run: runAsynchronously appends them and leaveRegistry removes them,
// so the vector stays in start order.
struct Registry {
  std::mutex lock;
  std::vector<std::shared_ptr<ZarnRequest>> requests;
};

// One Registry for the whole process, reached through the platform's singleton holder.
Registry& registry() {
  static ns::SingletonHolder<Registry> holder;
  return holder.get();
}

// The envelope's "success": JSON true or a non-zero number.
bool envelopeSucceeded(const ns::Value& reply) {
  // A missing member fails. For example, {"success": 1} passes, while {"success": 0} or
  // {"success": "yes"} fails, since a string is neither boolean nor number.
  const ns::Value* success = ns::member(reply, "success");
  if (!success) return false;
  if (success->is_boolean()) return success->get<bool>();
  return success->is_number() && success->get<double>() != 0;
}

// The platform's JSON reader, with no options: one object or one array.
std::optional<ns::Value> decode(std::string_view body) {
  // A failed read gives nothing, and callers turn that into decodingError only for a 200 reply.
  ns::JSONResult read = ns::readJSON(body);
  if (!read.ok()) return std::nullopt;
  return std::move(read.value);
}

zarn::Error decodingError() {
  // Domain and code are the class constants kJSONErrorDomain and kJSONErrorCode, with a fixed
  // description and no failure reason.
  return zarn::Error(std::string(ZarnRequest::kJSONErrorDomain), ZarnRequest::kJSONErrorCode,
                     "The data couldn't be read because it isn't in the correct format.");
}

// What the person is told of a run that got no response: the platform's words for why (a
// time-out, no network, a lost connection); a code-0 error alone says nothing. A cancellation
// tells nothing: nobody waits for it.
std::optional<std::string> whyNoResponse(const ns::URLError& error) {
  // With no detail, errorForCode leaves the Error's description absent, so only the code's message
  // is shown.
  if (!error || error.code == ns::URLErrorCode::Cancelled || error.description.empty()) return std::nullopt;
  return error.description;
}

// Strings and numbers go as their text, so 5 becomes "5". Any other value is written out with
// writeJSON.
std::string formFieldValue(const ns::Value& value) {
  if (value.is_string() || value.is_number()) return ns::stringValue(value);
  return ns::writeJSON(value);
}

}  // namespace

ZarnRequest::ZarnRequest() = default;
ZarnRequest::~ZarnRequest() = default;

// The only factory here that sets releaseWhenFinished_, so its requests hold themselves through
// selfReference_ during an asynchronous run.
std::shared_ptr<ZarnRequest> ZarnRequest::requestWithRelativeUrl(std::string_view path) {
  auto request = create();
  request->relativeUrl_ = std::string(path);
  request->releaseWhenFinished_ = true;
  return request;
}

std::shared_ptr<ZarnRequest> ZarnRequest::create() { return std::make_shared<ZarnRequest>(); }

// Keys and values live in two vectors appended together, so index i of each pairs up.
// makeOperation walks them by that index.
void ZarnRequest::addRequestHeaderKey(std::string key, std::string value) {
  requestHeaderKeys_.push_back(std::move(key));
  requestHeaderValues_.push_back(std::move(value));
}

std::optional<std::string> ZarnRequest::errorMessageForCode(std::int64_t code) {
  // The older table is the newer one plus -2, and nothing for codes neither names.
  if (code == -2) return ns::localizedString("Unkown Reason");
  return ZMRequest::knownErrorMessageForCode(code);
}

// The detail becomes the description and the code's message the failure reason, so
// displayedDescription prefers the detail whenever one is given.
zarn::Error ZarnRequest::errorForCode(std::int64_t code, std::optional<std::string> detail) {
  return zarn::Error(std::string(kErrorDomain), code, std::move(detail), errorMessageForCode(code));
}

// Returns a copy taken under the lock, so callers can iterate while requests join or leave.
std::vector<std::shared_ptr<ZarnRequest>> ZarnRequest::runningRequests() {
  Registry& running = registry();
  std::lock_guard lock(running.lock);
  return running.requests;
}

// Matches on shared_from_this, so the request must already be owned by a shared_ptr. The entry is
// moved out under the lock and let go of only after unlocking.
bool ZarnRequest::leaveRegistry() {
  std::shared_ptr<ZarnRequest> held;
  {
    Registry& running = registry();
    std::lock_guard lock(running.lock);
    const auto found = std::find(running.requests.begin(), running.requests.end(), shared_from_this());
    if (found == running.requests.end()) return false;
    held = std::move(*found);
    running.requests.erase(found);
  }
  // The request holds its caller's blocks: whatever thread cancels it, they go on main.
  ns::releaseOnMain(std::move(held));
  return true;
}

std::optional<ns::URL> ZarnRequest::absoluteUrl() const {
  // An explicit url wins over relativeUrl_ and secure() entirely.
  if (url_) return url_;
  const ZarnApiWrapper& api = ZarnApiWrapper::sharedInstance();
  // For example, "//v1/x.json" gives start 2 and the URL base + "/v1/x.json". An empty or
  // all-slash path gives base + "/".
  const std::size_t start = relativeUrl_.find_first_not_of('/');
  const std::string path = start == std::string::npos ? std::string() : relativeUrl_.substr(start);
  return ns::URL::parse((secure() ? api.apiSecureBaseUrl() : api.apiBaseUrl()) + "/" + path);
}

int ZarnRequest::statusCode() const {
  const auto operation = httpRequest();
  // Reads under the lock. It gives 0 before any run, and after a self-owned run ends or a cancel,
  // since both drop the operation.
  return operation ? operation->statusCode() : 0;
}

bool ZarnRequest::willActuallyAddSessionToken() const {
  // Reads the context's token at call time. makeOperation reads it again, so the two answers can
  // differ if the token changes in between.
  return requireSessionToken_ && !zarn::RequestContext::current()->sessionToken().empty();
}

std::shared_ptr<httpclient::Operation> ZarnRequest::httpRequest() const {
  std::lock_guard lock(operationLock_);
  return httpRequest_;
}

void ZarnRequest::setOperation(std::shared_ptr<httpclient::Operation> operation) {
  std::lock_guard lock(operationLock_);
  httpRequest_ = std::move(operation);
}

std::shared_ptr<httpclient::Operation> ZarnRequest::takeOperation() {
  std::lock_guard lock(operationLock_);
  return std::move(httpRequest_);
}

std::string ZarnRequest::urlForLog() const {
  // relativeUrl_ is logged as given, not joined to the base, and both forms pass through the
  // redactor.
  return url_ ? ns::redact::url(url_->absoluteString()) : ns::redact::url(relativeUrl_);
}

std::shared_ptr<httpclient::Operation> ZarnRequest::makeOperation() const {
  // Form encoding counts only when there is a body. Without postData_, a plain operation is made
  // even when the encoding is kFormEncoding.
  const bool isForm = postData_ && postDataEncoding_ == kFormEncoding;
  auto operation = isForm ? httpclient::Operation::form(absoluteUrl()) : httpclient::Operation::plain(absoluteUrl());
  if (postData_ && isForm) {
    if (postData_->is_object()) {
      for (const auto& [key, value] : postData_->items()) operation->addFormField(key, formFieldValue(value));
    } else {
      // A form body that is not an object is dropped with a log line, and the request still goes
      // out with no fields.
      ns::log("Post data could not be added because it isn't an NSDictionary");
    }
  } else if (postData_) {
    // A number, boolean or null body throws here. beginRun has stored nothing yet at this point.
    if (!postData_->is_object() && !postData_->is_array() && !postData_->is_string()) throw WrongDataType();
    operation->appendBody(ns::writeJSON(*postData_));
  }

  operation->setTimeout(timeoutInterval_);
  operation->setRetriesOnTimeout(kRetriesOnTimeout);
  // A form operation with fields puts its own content type in this place.
  operation->addHeader("Content-Type", std::string(kJSONContentType));
  if (requireSessionToken_) {
    const ns::Secret token = zarn::RequestContext::current()->sessionToken();
    if (!token.empty()) operation->addHeader(std::string(zarn::kSessionTokenHeader), token.reveal());
  }
  if (addMediaApiKeyHeader_) {
    operation->addHeader(std::string(zarn::kPrivateKeyHeader), zarn::privateKeyForThisDevice().reveal());
  }
  // Caller headers are added last, after Content-Type, the session token and the key header.
  for (std::size_t i = 0; i < requestHeaderKeys_.size(); ++i) {
    operation->addHeader(requestHeaderKeys_[i], requestHeaderValues_[i]);
  }
  // For example, an empty verb with postData_ set gives "POST", while a set verb such as "PUT"
  // wins whether or not there is a body.
  operation->setMethod(!httpVerb_.empty() ? httpVerb_ : postData_ ? "POST" : "GET");
  return operation;
}

std::shared_ptr<httpclient::Operation> ZarnRequest::beginRun() {
  auto operation = makeOperation();  // may throw: nothing is sent, nothing changes
  result_ = nullptr;
  requestError_.reset();
  responseData_.clear();
  setOperation(operation);
  return operation;
}

zarn::StartedRequest ZarnRequest::start(ns::CallbackOrigin origin) {
  auto operation = beginRun();
  // The synchronous path returns an empty handle, because the blocks have already run by then.
  if (synchronous_) {
    runSynchronously(operation);
    return {};
  }
  return runAsynchronously(operation, origin);
}

void ZarnRequest::startSync() { runSynchronously(beginRun()); }

void ZarnRequest::fail(zarn::Error error) {
  requestError_ = error;
  if (errorBlock_) errorBlock_(error);
}

void ZarnRequest::succeed() {
  if (succeededBlock_) succeededBlock_(result_);
}

void ZarnRequest::runSynchronously(const std::shared_ptr<httpclient::Operation>& operation) {
  const httpclient::Reply reply = operation->startSynchronous();
  responseData_ = reply.body;
  // Any status but 200, including 0 for no response, fails before the body is read. responseData_
  // still keeps whatever body came.
  if (reply.statusCode != 200) return fail(errorForCode(reply.statusCode, whyNoResponse(reply.error)));
  // Outside endpoints are read from responseData by their callers.
  if (isNonZarnApi_ && succeededBlock_) return succeed();

  const std::optional<ns::Value> decoded = decode(responseData_);
  if (!decoded) return fail(decodingError());
  // A top-level array is the result, with no envelope check.
  if (decoded->is_array()) {
    result_ = *decoded;
    return succeed();
  }
  if (!envelopeSucceeded(*decoded)) return fail(errorForCode(200));
  // With the flag set, the whole envelope is the result. Otherwise "result" is used when present;
  // when it is absent, result_ stays null from beginRun.
  if (returnFullResultInSucceededBlock_) {
    result_ = *decoded;
  } else if (const ns::Value* member = ns::member(*decoded, "result")) {
    result_ = *member;
  }
  succeed();
}

zarn::StartedRequest ZarnRequest::runAsynchronously(const std::shared_ptr<httpclient::Operation>& operation,
                                                    ns::CallbackOrigin origin) {
  // Both callbacks capture self, so the request stays alive until the client drops them, whether
  // or not it owns itself.
  const auto self = shared_from_this();
  {
    Registry& running = registry();
    std::lock_guard lock(running.lock);
    running.requests.push_back(self);
  }
  isRunning_ = true;
  if (releaseWhenFinished_) {
    std::lock_guard lock(operationLock_);
    selfReference_ = self;
  }
  // Whether the blocks still hear the end of this run: a cancel through the handle shuts it.
  auto gate = std::make_shared<zarn::ReplyGate>();
  operation->startAsynchronous(
      [self, gate](const httpclient::Reply& reply) {
        // endAsynchronousRun runs even when the gate is shut, so the registry, isRunning and the
        // self-reference are still settled.
        if (gate->pass()) self->completed(reply);
        self->endAsynchronousRun();
      },
      [self, gate](const httpclient::Reply& reply) {
        if (gate->pass()) self->failed(reply);
        self->endAsynchronousRun();
      });
  // The handle binds cancel through a weak reference, so holding it does not keep the request
  // alive.
  return zarn::StartedRequest(gate, ns::bindWeak(weak_from_this(), &ZarnRequest::cancel), origin);
}

void ZarnRequest::completed(const httpclient::Reply& reply) {
  responseData_ = reply.body;
  const int status = reply.statusCode;
  const std::optional<ns::Value> decoded = decode(responseData_);
  // A reply of another status fails with that status, whatever its body.
  if (!decoded && status == 200 && errorBlock_) return fail(decodingError());
  if (decoded && decoded->is_array()) {
    result_ = *decoded;
  } else if (const ns::Value* member = decoded ? ns::member(*decoded, "result") : nullptr) {
    result_ = returnFullResultInSucceededBlock_ ? *decoded : *member;
  }

  // Only a 200 reply can succeed. A 200 that fails the check is logged and then fails with code
  // 200.
  if (status == 200) {
    const bool succeeded =
        (isNonZarnApi_ && succeededBlock_) || (decoded && (decoded->is_array() || envelopeSucceeded(*decoded)));
    if (succeeded) return succeed();
    ns::logf("Request failed due to bad response. url: {}", urlForLog());
  }
  fail(errorForCode(status));
}

void ZarnRequest::failed(const httpclient::Reply& reply) {
  ns::logf("Request failed: {}", reply.error.description);
  // The reply's status is used as the code, and the transfer error's text becomes the description.
  fail(errorForCode(reply.statusCode, whyNoResponse(reply.error)));
}

// Called after every asynchronous reply. For a self-owned request, the operation and
// self-reference are moved out under the lock, the operation is cancelled, and the self-reference
// is dropped when this returns.
void ZarnRequest::endAsynchronousRun() {
  leaveRegistry();
  isRunning_ = false;
  if (!releaseWhenFinished_) return;
  std::shared_ptr<httpclient::Operation> operation;
  std::shared_ptr<ZarnRequest> selfReference;
  {
    std::lock_guard lock(operationLock_);
    operation = std::move(httpRequest_);
    selfReference = std::move(selfReference_);
  }
  if (operation) operation->cancel();
}

// Leaves isRunning_ untouched. The operation is cancelled outside the lock, and a self-owned
// request hands its self-reference to releaseOnMain, so it and its blocks are dropped on the main
// thread.
void ZarnRequest::cancel() {
  leaveRegistry();
  std::shared_ptr<httpclient::Operation> operation;
  std::shared_ptr<ZarnRequest> selfReference;
  {
    std::lock_guard lock(operationLock_);
    operation = std::move(httpRequest_);
    if (releaseWhenFinished_) selfReference = std::move(selfReference_);
  }
  if (operation) operation->cancel();
  ns::releaseOnMain(std::move(selfReference));
}
