#pragma once
// One JSON request to the service's web API, or to any absolute URL.
//
// Callers make a request with one of the two factories, set its flags and start it:
// ZMRequestManager keeps every request object until a few seconds after it is done, and the caller
// holds the handle the asynchronous start returns (dropping it cancels the request; detach() says
// nobody waits for it: RequestTask.h). A synchronous send is startSyncWithCompletion, which returns
// nothing.
//
//   auto request = ZMRequest::requestWithRelativeURL(
//       ns::UrlBuilder("/v1/artist").segment(artistId).path("/videos.json").query("max", 20).string());
//   request->setAddSessionToken(true);
//   requestScope().hold(request->startAsyncWithCompletion([](const ns::Value& result) { ... },
//                                                         [](const zarn::Error& error) { ... }));
//
// Started with both blocks, a request runs exactly one of them, once: on the main queue for the
// asynchronous start, on the calling thread for the synchronous one. Errors have the domain
// "ZARN" and the HTTP status as code (0 when no response came, 400 for a URL that cannot be made,
// -2 for an unusable reply of a synchronous request), the failure reason of that code and, when
// there is one, a description.
//
// Headers, in this order: "Content-Type" (contentType, else JSON in UTF-8); "languageCulture"
// (the user's locale identifier, "en_US" sent as "en-US" by the asynchronous start and unchanged
// by the synchronous one) unless disabled; the extra headers in the order added; the private key
// of this device when asked for; the session token when asked for and the user has one. A header
// named twice keeps its first place and takes the later value. Time-out: 10 s.
//
// cancel() drops the reply: a started request then runs its error handler once with the
// cancelled error (code kCancelledCode), on the main queue for the asynchronous start, on the
// calling thread for the synchronous one, and the reply that comes later is never delivered. A
// request cancelled before it starts ends the same way when it starts, without sending.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/ValueFwd.h"

#include "Classes/api/RequestTask.h"
#include "Classes/api/ZarnError.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLLoader.h"

class ZMRequestManager;

class ZMRequest : public std::enable_shared_from_this<ZMRequest> {
public:
  // The reply's "result" member, or the whole reply when returnFullResultInSuccessBlock is set;
  // null when the member is absent.
  using CompletionBlock = std::function<void(const ns::Value& result)>;
  using ErrorHandler = std::function<void(const zarn::Error& error)>;

  static constexpr std::string_view kErrorDomain = "ZARN";
  static constexpr double kTimeoutSeconds = 10.0;
  static constexpr std::string_view kDefaultContentType = "application/json; charset=utf-8";
  // The code of the error a cancelled request ends with (the platform's cancelled code).
  static constexpr std::int64_t kCancelledCode = -999;

  // A request for `path` (with its query) under the API base, or nothing when the path is empty.
  // One leading "/" is dropped. The path is used as it is: callers put outside values (ids,
  // search terms, titles) into it only through ns::UrlBuilder or ns::escapePathSegment /
  // ns::escapeQueryValue, never as raw text.
  static std::shared_ptr<ZMRequest> requestWithRelativeURL(std::string_view path);
  // A request for a full URL, or nothing when the URL is missing or has no scheme.
  static std::shared_ptr<ZMRequest> requestWithAbsoluteURL(const std::optional<ns::URL>& url);

  // Appends one extra header; an empty value or name is refused with a log line.
  void addHeaderValue(std::string_view value, std::string_view key);

  // Sends on a global queue and returns at once; one of the blocks runs on the main queue, where
  // both blocks and what they captured are let go of. A missing block is refused with a log line:
  // nothing is sent, no block runs and the handle returned is empty. The caller takes the handle
  // (RequestTask.h); cancelling it silences both blocks. `origin` is the caller's place: leave it.
  [[gnu::warn_unused_result]] zarn::StartedRequest startAsyncWithCompletion(CompletionBlock completion,
                                                                            ErrorHandler errorHandler,
                                                                            ns::CallbackOrigin origin = {
                                                                                __builtin_FILE(), __builtin_LINE()});
  // Sends on the calling thread and runs one of the blocks there before returning. A missing
  // block is refused like the asynchronous start refuses it.
  void startSyncWithCompletion(const CompletionBlock& completion, const ErrorHandler& errorHandler);
  // Stops the send in flight, or the one a later start would make (any thread); nothing happens
  // once the request has answered.
  void cancel();
  static zarn::Error cancelledError();
  static bool isCancelledError(const zarn::Error& error);

  // The URL the request goes to: the absolute URL, or the API base (secure or not, both following
  // the staging switch at this moment), "/" and the relative path, on the API proxy's host when
  // useApiProxy is set. Nothing when the text is not a URL.
  std::optional<ns::URL> generateFullURL() const;
  // An error of the domain "ZARN" with `code`, the code's failure reason and, when given, `detail`
  // as its description.
  static zarn::Error errorForCode(std::int64_t code, std::optional<std::string> detail);
  // The localised failure reason of a code.
  static std::string errorMessageForCode(std::int64_t code);
  // The message of a code the service's table names, nothing for any other code.
  static std::optional<std::string> knownErrorMessageForCode(std::int64_t code);
  // The strict JSON reader's value, else the lenient reader's; nothing when both refuse.
  static std::optional<ns::Value> objectFromJSONData(std::string_view data);

  // Fields. All but `done` are set before the request starts and never changed by it.
  const std::optional<ns::URL>& absoluteURL() const { return absoluteURL_; }
  void setAbsoluteURL(std::optional<ns::URL> url) { absoluteURL_ = std::move(url); }
  const std::string& contentType() const { return contentType_; }
  void setContentType(std::string contentType) { contentType_ = std::move(contentType); }
  // The request has finished (its block ran, or the start was refused) and may be dropped.
  bool done() const;
  void setDone(bool done);
  const std::string& httpVerb() const { return httpVerb_; }
  void setHttpVerb(std::string httpVerb) { httpVerb_ = std::move(httpVerb); }
  bool useAbsoluteURL() const { return useAbsoluteURL_; }
  void setUseAbsoluteURL(bool use) { useAbsoluteURL_ = use; }
  bool disableLocaleInHeader() const { return disableLocaleInHeader_; }
  void setDisableLocaleInHeader(bool disable) { disableLocaleInHeader_ = disable; }
  const std::vector<std::string>& headerValues() const { return headerValues_; }
  const std::vector<std::string>& headerKeys() const { return headerKeys_; }
  bool useApiProxy() const { return useApiProxy_; }
  void setUseApiProxy(bool use) { useApiProxy_ = use; }
  bool secure() const { return secure_; }
  void setSecure(bool secure) { secure_ = secure; }
  bool addMediaAPIKeyHeader() const { return addMediaAPIKeyHeader_; }
  void setAddMediaAPIKeyHeader(bool add) { addMediaAPIKeyHeader_ = add; }
  // The body, sent unchanged.
  const std::optional<std::string>& postData() const { return postData_; }
  void setPostData(std::optional<std::string> postData) { postData_ = std::move(postData); }
  bool addSessionToken() const { return addSessionToken_; }
  void setAddSessionToken(bool add) { addSessionToken_ = add; }
  // The path with its query under the API base, without its leading "/".
  const std::string& relativeURLString() const { return relativeURLString_; }
  void setRelativeURLString(std::string path) { relativeURLString_ = std::move(path); }
  // Any HTTP status is treated like 200 (asynchronous start only).
  bool ignoreStatusCodeReturnSuccessBlock() const { return ignoreStatusCodeReturnSuccessBlock_; }
  void setIgnoreStatusCodeReturnSuccessBlock(bool ignore) { ignoreStatusCodeReturnSuccessBlock_ = ignore; }
  // The completion block gets the whole reply instead of its "result" member.
  bool returnFullResultInSuccessBlock() const { return returnFullResultInSuccessBlock_; }
  void setReturnFullResultInSuccessBlock(bool full) { returnFullResultInSuccessBlock_ = full; }

private:
  friend class ZMRequestManager;
  ZMRequest() = default;

  // What a send ends with: an error, or the value for the completion block.
  struct Outcome;
  enum class LocaleForm { Hyphenated, AsIdentified };

  ns::URLRequest makeURLRequest(const ns::URL& url, LocaleForm localeForm) const;
  Outcome asyncOutcome(const ns::URLResponse& response, bool ignoreStatus, bool fullResult) const;
  Outcome syncOutcome(const ns::URLResponse& response, const ns::URL& url, bool fullResult) const;
  // Refuses a start without both blocks; true when refused.
  bool refuseMissingBlocks(bool hasCompletion, bool hasErrorHandler, std::string_view variant);
  void setTask(ns::URLTaskHandle task);

  std::optional<ns::URL> absoluteURL_;
  std::string contentType_;
  mutable std::mutex doneLock_;  // also guards task_ and cancelled_
  bool done_ = false;
  bool cancelled_ = false;
  ns::URLTaskHandle task_;
  std::string httpVerb_ = "GET";
  bool useAbsoluteURL_ = false;
  bool disableLocaleInHeader_ = false;
  std::vector<std::string> headerValues_;
  bool useApiProxy_ = false;
  bool secure_ = false;
  std::vector<std::string> headerKeys_;
  bool addMediaAPIKeyHeader_ = false;
  std::optional<std::string> postData_;
  bool addSessionToken_ = false;
  std::string relativeURLString_;
  bool ignoreStatusCodeReturnSuccessBlock_ = false;
  bool returnFullResultInSuccessBlock_ = false;
};
