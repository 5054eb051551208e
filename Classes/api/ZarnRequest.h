#pragma once
// One request of the older web-API layer: to the service's web API, whose replies come in the
// envelope {"success", "result"}, or to an outside endpoint (isNonZarnApi) whose 200 reply counts
// as it comes. The transfer goes through the HTTP client (platform/vendor/httpclient): 10 s per
// attempt, two retries when an attempt times out (whatever the method), no response cache.
//
//   auto request = ZarnRequest::requestWithRelativeUrl(
//       ns::UrlBuilder("/v1/playlist").segment(playlistId).path(".json").string());
//   request->setSucceededBlock([](const ns::Value& result) { ... });
//   request->setErrorBlock([](const zarn::Error& error) { ... });
//   requestScope().hold(request->start());  // asynchronous: the blocks run on the main thread
//   request->startSync();                    // on this thread: over when it returns
//
// Paths and URLs arrive escaped by their callers (outside values through ns::UrlBuilder) and are
// used as they are. A URL that does not parse is not sent: the run fails as one that got no
// response (code 0).
//
// Each run starts with `result`, `requestError` and `responseData` cleared, and every failed run
// sets `requestError`. Errors have the domain "ZARN" and the HTTP status as code: 200 for a 200
// reply that fails the envelope check, 0 when no response came; their failure reason is the
// message of the code (errorMessageForCode), absent for codes without one. A 200 reply that is
// not JSON fails with the JSON reader's error instead (kJSONErrorDomain).
//
// A synchronous run (`synchronous`) blocks the calling thread and neither enters the registry nor
// sets isRunning. An asynchronous run enters the registry of running requests (under a lock, from
// any thread) and sets isRunning until its end on the main thread. A self-owned request
// (releaseWhenFinished, as made by requestWithRelativeUrl) keeps itself alive through its
// asynchronous run and lets go of itself once, at the end or on cancel().

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/api/RequestTask.h"
#include "Classes/api/ZarnError.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

namespace httpclient {
class Operation;
struct Reply;
}  // namespace httpclient

class ZarnRequest : public std::enable_shared_from_this<ZarnRequest> {
public:
  using SucceededBlock = std::function<void(const ns::Value& result)>;
  using ErrorBlock = std::function<void(const zarn::Error& error)>;

  static constexpr std::string_view kErrorDomain = "ZARN";
  // The domain of the error a 200 reply that is not JSON fails with.
  static constexpr std::string_view kJSONErrorDomain = "NSCocoaErrorDomain";
  static constexpr std::int64_t kJSONErrorCode = 3840;
  static constexpr double kTimeoutSeconds = 10.0;
  static constexpr int kRetriesOnTimeout = 2;
  static constexpr std::string_view kJSONContentType = "application/json; charset=utf-8";
  // postDataEncoding: the body goes as URL-encoded form fields; any other value sends JSON.
  static constexpr std::int32_t kFormEncoding = 1;

  // A body that is neither a dictionary, an array nor a string: raised out of start(), before
  // anything is sent.
  struct WrongDataType : std::invalid_argument {
    WrongDataType() : std::invalid_argument("Wrong data type") {}
    static constexpr std::string_view kName = "WrongDataType.";
  };

  // A self-owned request for a path under the API base (already escaped; every leading "/" is
  // dropped when the URL is made).
  static std::shared_ptr<ZarnRequest> requestWithRelativeUrl(std::string_view path);
  // A plain request: every flag off, every field empty, owned by its creator.
  static std::shared_ptr<ZarnRequest> create();

  // Appends one extra header (sent after the service's own, in the order added).
  void addRequestHeaderKey(std::string key, std::string value);

  // Runs the request: on the calling thread when `synchronous`, else asynchronously. The outcome
  // arrives through the blocks and `result`, `requestError`, `responseData`. Throws WrongDataType.
  // An asynchronous run returns its handle, which the caller takes (RequestTask.h): cancelling or
  // dropping it stops the run and silences the blocks; a synchronous run returns an empty one.
  // `origin` is the caller's place: leave it. A run that is synchronous whatever the flag says is
  // startSync().
  [[gnu::warn_unused_result]] zarn::StartedRequest start(ns::CallbackOrigin origin = {__builtin_FILE(),
                                                                                      __builtin_LINE()});
  // Runs the request on the calling thread, whatever `synchronous` says, and returns once its
  // blocks have run: the outcome is in the blocks and the fields. Throws WrongDataType.
  void startSync();
  // Stops a running request (any thread): it leaves the registry, its operation is cancelled and
  // dropped, and a self-owned request lets go of itself. An asynchronous run then runs its error
  // block once, on the main thread, with code 0.
  void cancel();

  // The failure reason of a code (the localisation key's text), or nothing.
  static std::optional<std::string> errorMessageForCode(std::int64_t code);
  // Domain "ZARN", `code`, its failure reason and, when given, `detail` as the description.
  static zarn::Error errorForCode(std::int64_t code, std::optional<std::string> detail = std::nullopt);

  // The requests in an asynchronous run, oldest first.
  static std::vector<std::shared_ptr<ZarnRequest>> runningRequests();

  // `url` when set; otherwise the secure or plain API base, "/" and `relativeUrl` without its
  // leading "/"s. Nothing when the text is not a URL.
  std::optional<ns::URL> absoluteUrl() const;
  // The status of the current operation; 0 when there is none.
  int statusCode() const;
  // The session-token flag is on and the session has a token.
  bool willActuallyAddSessionToken() const;

  // Fields.
  bool isRunning() const { return isRunning_.load(); }
  bool secureWasSet() const { return secureWasSet_; }
  void setSecureWasSet(bool v) { secureWasSet_ = v; }
  // Sends the session token and, unless `secure` was set, uses the secure base.
  bool requireSessionToken() const { return requireSessionToken_; }
  void setRequireSessionToken(bool v) { requireSessionToken_ = v; }
  const ErrorBlock& errorBlock() const { return errorBlock_; }
  void setErrorBlock(ErrorBlock v) { errorBlock_ = std::move(v); }
  // Empty: POST with a body, GET without.
  const std::string& httpVerb() const { return httpVerb_; }
  void setHttpVerb(std::string v) { httpVerb_ = std::move(v); }
  const std::optional<ns::URL>& url() const { return url_; }
  void setUrl(std::optional<ns::URL> v) { url_ = std::move(v); }
  const std::string& relativeUrl() const { return relativeUrl_; }
  void setRelativeUrl(std::string v) { relativeUrl_ = std::move(v); }
  // The explicit value once set, else requireSessionToken.
  bool secure() const { return secureWasSet_ ? secure_ : requireSessionToken_; }
  void setSecure(bool v) {
    secure_ = v;
    secureWasSet_ = true;
  }
  const SucceededBlock& succeededBlock() const { return succeededBlock_; }
  void setSucceededBlock(SucceededBlock v) { succeededBlock_ = std::move(v); }
  bool synchronous() const { return synchronous_; }
  void setSynchronous(bool v) { synchronous_ = v; }
  // The caller's own marker; never read here.
  const std::any& tag() const { return tag_; }
  void setTag(std::any v) { tag_ = std::move(v); }
  std::shared_ptr<httpclient::Operation> httpRequest() const;
  bool releaseWhenFinished() const { return releaseWhenFinished_; }
  void setReleaseWhenFinished(bool v) { releaseWhenFinished_ = v; }
  bool addMediaApiKeyHeader() const { return addMediaApiKeyHeader_; }
  void setAddMediaApiKeyHeader(bool v) { addMediaApiKeyHeader_ = v; }
  // A dictionary, an array or a string; nothing for no body.
  const std::optional<ns::Value>& postData() const { return postData_; }
  void setPostData(std::optional<ns::Value> v) { postData_ = std::move(v); }
  const std::optional<zarn::Error>& requestError() const { return requestError_; }
  void setRequestError(std::optional<zarn::Error> v) { requestError_ = std::move(v); }
  // Null when the run set none.
  const ns::Value& result() const { return result_; }
  void setResult(ns::Value v) { result_ = std::move(v); }
  bool returnFullResultInSucceededBlock() const { return returnFullResultInSucceededBlock_; }
  void setReturnFullResultInSucceededBlock(bool v) { returnFullResultInSucceededBlock_ = v; }
  const std::string& responseData() const { return responseData_; }
  std::int32_t postDataEncoding() const { return postDataEncoding_; }
  void setPostDataEncoding(std::int32_t v) { postDataEncoding_ = v; }
  bool isNonZarnApi() const { return isNonZarnApi_; }
  void setIsNonZarnApi(bool v) { isNonZarnApi_ = v; }
  const std::vector<std::string>& requestHeaderKeys() const { return requestHeaderKeys_; }
  const std::vector<std::string>& requestHeaderValues() const { return requestHeaderValues_; }
  // Seconds per attempt (kTimeoutSeconds); tests shorten it.
  double timeoutInterval() const { return timeoutInterval_; }
  void setTimeoutInterval(double v) { timeoutInterval_ = v; }

  ZarnRequest();
  ~ZarnRequest();
  ZarnRequest(const ZarnRequest&) = delete;
  ZarnRequest& operator=(const ZarnRequest&) = delete;

private:
  std::shared_ptr<httpclient::Operation> makeOperation() const;
  void runSynchronously(const std::shared_ptr<httpclient::Operation>& operation);
  zarn::StartedRequest runAsynchronously(const std::shared_ptr<httpclient::Operation>& operation,
                                         ns::CallbackOrigin origin);
  // Makes the run's operation and clears what the last run left; throws WrongDataType.
  std::shared_ptr<httpclient::Operation> beginRun();
  void completed(const httpclient::Reply& reply);
  void failed(const httpclient::Reply& reply);
  void fail(zarn::Error error);
  void succeed();
  void endAsynchronousRun();
  void setOperation(std::shared_ptr<httpclient::Operation> operation);
  std::shared_ptr<httpclient::Operation> takeOperation();
  // Leaves the registry; true when it was there.
  bool leaveRegistry();
  std::string urlForLog() const;

  std::atomic<bool> isRunning_{false};
  bool secureWasSet_ = false;
  bool requireSessionToken_ = false;
  ErrorBlock errorBlock_;
  std::string httpVerb_;
  std::optional<ns::URL> url_;
  std::string relativeUrl_;
  bool secure_ = false;
  SucceededBlock succeededBlock_;
  bool synchronous_ = false;
  std::any tag_;
  mutable std::mutex operationLock_;  // guards httpRequest_ and selfReference_
  std::shared_ptr<httpclient::Operation> httpRequest_;
  std::shared_ptr<ZarnRequest> selfReference_;
  bool releaseWhenFinished_ = false;
  bool addMediaApiKeyHeader_ = false;
  std::optional<ns::Value> postData_;
  std::optional<zarn::Error> requestError_;
  ns::Value result_;
  bool returnFullResultInSucceededBlock_ = false;
  std::string responseData_;
  std::int32_t postDataEncoding_ = 0;
  bool isNonZarnApi_ = false;
  std::vector<std::string> requestHeaderKeys_;
  std::vector<std::string> requestHeaderValues_;
  double timeoutInterval_ = kTimeoutSeconds;
};
