#pragma once
// The HTTP client library the older web-API request layer is written against: one operation is
// one request (plain, or URL-encoded form fields), with a time-out, a number of retries when an
// attempt times out, a blocking start and a non-blocking start whose callbacks run on the main
// thread. It transfers through ns::URLLoader; no response cache exists, so no reply ever comes
// from one.
//
//   auto operation = httpclient::Operation::plain(url);
//   operation->addHeader("Content-Type", "application/json; charset=utf-8");
//   operation->appendBody(json);
//   operation->startAsynchronous([](const httpclient::Reply& r) { ... },    // any HTTP status
//                                [](const httpclient::Reply& r) { ... });   // no response
//
// A non-blocking operation transfers on the network threads (or the main loop), holding no worker
// while it waits, and calls exactly one of its callbacks, once. The failure callback runs when no
// response came: no connection, a time-out on the last attempt, a URL that does not parse
// (nothing is sent), or cancel(), which the client reports as a failure (URLErrorCode::Cancelled).

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLLoader.h"

namespace httpclient {

inline constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded; charset=utf-8";

struct Reply {
  int statusCode = 0;  // 0 when no response came
  std::string body;
  ns::URLError error;  // set when no response came
};

class Operation : public std::enable_shared_from_this<Operation> {
public:
  using Callback = std::function<void(const Reply&)>;

  // An operation for `url`; with no URL it fails when started, without sending.
  static std::shared_ptr<Operation> plain(std::optional<ns::URL> url);
  // A form operation: its fields become the URL-encoded body, and the form content type replaces
  // the "Content-Type" header, once it has at least one field.
  static std::shared_ptr<Operation> form(std::optional<ns::URL> url);

  void setMethod(std::string method) { method_ = std::move(method); }
  // Headers go out in the order added.
  void addHeader(std::string name, std::string value);
  void appendBody(std::string_view bytes) { body_.append(bytes); }
  void addFormField(std::string name, std::string value);
  bool hasFormFields() const { return !formFields_.empty(); }
  void setTimeout(double seconds) { timeout_ = seconds; }
  // At most 1 + retries attempts: a retry follows only an attempt that timed out.
  void setRetriesOnTimeout(int retries) { retries_ = retries; }

  // Blocks the calling thread until the last attempt ends.
  Reply startSynchronous();
  void startAsynchronous(Callback completion, Callback failure);
  // Stops the operation (any thread); a started non-blocking one then reports the failure.
  void cancel();

  // The status of the last reply; 0 before one came.
  int statusCode() const { return statusCode_.load(); }
  // The request as it goes out: method, URL, headers and body.
  ns::URLRequest urlRequest() const;

private:
  // The caller's callbacks: they run on the main thread and are let go of there, whichever hold
  // of them (a network thread's, a retry's) goes last.
  struct Callbacks {
    Callback completion;
    Callback failure;
  };

  explicit Operation(std::optional<ns::URL> url, bool isForm) : url_(std::move(url)), isForm_(isForm) {}

  // Sends `request` until an attempt does not time out or the retries are spent.
  static Reply sendWithRetries(const ns::URLRequest& request, int retries, const ns::URLTask* task);
  Reply refusedURL() const;
  static void attemptAsynchronous(std::shared_ptr<Operation> self, ns::URLRequest request, int retriesLeft,
                                  std::shared_ptr<ns::URLTask> task, ns::ReleasedOnMain<Callbacks> callbacks);
  static void deliver(const std::shared_ptr<Operation>& self, const std::shared_ptr<ns::URLTask>& task,
                      const ns::ReleasedOnMain<Callbacks>& callbacks, Reply reply);

  std::optional<ns::URL> url_;
  bool isForm_;
  std::string method_ = "GET";
  ns::HTTPHeaders headers_;
  std::string body_;
  std::vector<std::pair<std::string, std::string>> formFields_;
  double timeout_ = 60.0;
  int retries_ = 0;
  std::atomic<int> statusCode_{0};
  std::mutex taskLock_;
  ns::URLTaskHandle task_;
};

}  // namespace httpclient
