/*
 * Holds one HTTP request's parts and sends them once started, repeating attempts that time out
 * while retries remain. startSynchronous blocks and returns the reply; startAsynchronous chains
 * attempts through loader callbacks and hands the reply to completion or failure. Both store their
 * URLTask under taskLock_, so cancel reaches the latest task.
 */
#include "platform/vendor/httpclient/HTTPOperation.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/TextCase.h"

namespace httpclient {

std::shared_ptr<Operation> Operation::plain(std::optional<ns::URL> url) {
  // Built inside a shared_ptr, which startAsynchronous relies on for shared_from_this.
  return std::shared_ptr<Operation>(new Operation(std::move(url), false));
}

std::shared_ptr<Operation> Operation::form(std::optional<ns::URL> url) {
  return std::shared_ptr<Operation>(new Operation(std::move(url), true));
}

void Operation::addHeader(std::string name, std::string value) {
  headers_.emplace_back(std::move(name), std::move(value));
}

void Operation::addFormField(std::string name, std::string value) {
  formFields_.emplace_back(std::move(name), std::move(value));
}

ns::URLRequest Operation::urlRequest() const {
  ns::URLRequest request;
  request.method = method_;
  request.url = url_ ? url_->absoluteString() : std::string();
  request.headers = headers_;
  request.body = body_;
  request.timeout = timeout_;
  // A non-form operation, or a form without fields, sends body_ and headers_ as given.
  if (!isForm_ || formFields_.empty()) return request;

  std::string fields;
  for (const auto& [name, value] : formFields_) {
    if (!fields.empty()) fields += '&';
    fields += ns::escapeQueryValue(name) + '=' + ns::escapeQueryValue(value);
  }
  // Fields go before any raw body with no separator: fields (a,1),(b,2) and body "c" give
  // "a=1&b=2c".
  request.body = fields + request.body;
  bool typeSet = false;
  // Every Content-Type header, in any letter case, is overwritten; one is appended only when none
  // exists.
  for (auto& [name, value] : request.headers) {
    if (!ns::equalsIgnoringCase(name, "Content-Type")) continue;
    value = std::string(kFormContentType);
    typeSet = true;
  }
  if (!typeSet) request.headers.emplace_back("Content-Type", std::string(kFormContentType));
  return request;
}

Reply Operation::refusedURL() const {
  return Reply{0, {}, ns::makeURLError(ns::URLErrorCode::BadURL, "the operation has no valid URL")};
}

Reply Operation::sendWithRetries(const ns::URLRequest& request, int retries, const ns::URLTask* task) {
  for (int attempt = 0;; ++attempt) {
    ns::URLResponse response = ns::URLLoader::send(request, task);
    const bool timedOut = response.error.code == ns::URLErrorCode::TimedOut;
    // With retries 2, up to three sends happen. Any error other than a timeout, or a cancelled
    // task, ends the loop at once, and a negative count still sends once.
    if (!timedOut || attempt >= retries || (task && task->isCancelled())) {
      return Reply{response.statusCode, std::move(response.body), std::move(response.error)};
    }
  }
}

Reply Operation::startSynchronous() {
  auto task = ns::URLTask::create();
  {
    std::lock_guard lock(taskLock_);
    // Stored under the lock so a cancel from another thread reaches this task.
    task_ = ns::URLTaskHandle(task);
  }
  Reply reply = url_ ? sendWithRetries(urlRequest(), retries_, task.get()) : refusedURL();
  // A cancelled task whose reply carries no error is reported as Cancelled with status 0.
  if (task->isCancelled() && !reply.error) reply = Reply{0, {}, ns::makeURLError(ns::URLErrorCode::Cancelled)};
  statusCode_ = reply.statusCode;
  return reply;
}

void Operation::startAsynchronous(Callback completion, Callback failure) {
  ns::ReleasedOnMain<Callbacks> callbacks(
      std::make_shared<Callbacks>(Callbacks{std::move(completion), std::move(failure)}));
  auto task = ns::URLTask::create([callbacks] {
    callbacks->failure(Reply{0, {}, ns::makeURLError(ns::URLErrorCode::Cancelled)});
  });
  {
    std::lock_guard lock(taskLock_);
    task_ = ns::URLTaskHandle(task);
  }
  if (!url_) {
    // The refusal goes through deliver like a network reply, so it reaches the callbacks the same
    // way.
    ns::dispatchGlobal(
        [self = shared_from_this(), task, callbacks] { deliver(self, task, callbacks, self->refusedURL()); });
    return;
  }
  attemptAsynchronous(shared_from_this(), urlRequest(), retries_, task, callbacks);
}

// One attempt on the network threads (or the main loop): no worker waits for the reply, however slow it is. An
// attempt that timed out starts the next from there while retries are left.
void Operation::attemptAsynchronous(std::shared_ptr<Operation> self, ns::URLRequest request, int retriesLeft,
                                    std::shared_ptr<ns::URLTask> task, ns::ReleasedOnMain<Callbacks> callbacks) {
  // Copied because one request goes to the loader and the other is kept for a retry.
  ns::URLRequest attempt = request;
  ns::URLLoader::startAsync(
      std::move(attempt), task,
      [self = std::move(self), request = std::move(request), retriesLeft, task,
       callbacks = std::move(callbacks)](ns::URLResponse response) mutable {
        // A cancelled task ends the chain even while retries are left.
        if (response.error.code == ns::URLErrorCode::TimedOut && retriesLeft > 0 && !task->isCancelled()) {
          return attemptAsynchronous(std::move(self), std::move(request), retriesLeft - 1, task, std::move(callbacks));
        }
        deliver(self, task, callbacks, Reply{response.statusCode, std::move(response.body), std::move(response.error)});
      });
}

// The operation stays alive until its reply is delivered, whoever else lets go of it.
void Operation::deliver(const std::shared_ptr<Operation>& self, const std::shared_ptr<ns::URLTask>& task,
                        const ns::ReleasedOnMain<Callbacks>& callbacks, Reply reply) {
  task->deliverOnMain([self, callbacks, reply = std::move(reply)] {
    // Set before either callback runs, so a callback reading the operation's status sees this
    // reply's.
    self->statusCode_ = reply.statusCode;
    // Any error selects failure; otherwise completion runs, whatever the status code.
    if (reply.error) {
      callbacks->failure(reply);
    } else {
      callbacks->completion(reply);
    }
  });
}

void Operation::cancel() {
  std::lock_guard lock(taskLock_);
  task_.cancel();
}

}  // namespace httpclient
