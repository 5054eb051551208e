// What the blocking and the multi-interface sends share: one transfer's options, its callbacks
// and the response it leaves.

#include "platform/foundation/CurlTransfer.h"

#include <algorithm>

#include "platform/foundation/TextCase.h"

namespace ns::curl {

namespace {

size_t onBody(char* data, size_t size, size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  const size_t n = size * count;
  if (transfer.response.body.size() + n > transfer.request.maxBodyBytes) {
    transfer.tooLarge = true;
    return 0;  // aborts the transfer
  }
  transfer.response.body.append(data, n);
  return n;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

size_t onHeader(char* data, size_t size, size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  auto& headers = transfer.response.headers;
  const size_t n = size * count;
  std::string_view line(data, n);
  if (line.rfind("HTTP/", 0) == 0) {
    headers.clear();  // a new response begins (an interim reply came before)
    transfer.headerBlockEnded = false;
  } else if (line == "\r\n" || line == "\n") {
    transfer.headerBlockEnded = true;
  } else if (!line.empty() && (line.front() == ' ' || line.front() == '\t') && !headers.empty()) {
    headers.back().second += ' ';
    headers.back().second += trim(line);  // a folded continuation line
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    headers.emplace_back(std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
  }
  return n;
}

int onProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(context)->cancelled.load() ? 1 : 0;
}

URLErrorCode classify(CURLcode code, const Transfer& transfer) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return URLErrorCode::TimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return URLErrorCode::CannotFindHost;
    case CURLE_COULDNT_CONNECT:
      return URLErrorCode::CannotConnect;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return URLErrorCode::ConnectionLost;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return URLErrorCode::UnsupportedURL;
    case CURLE_TOO_MANY_REDIRECTS:
      return URLErrorCode::TooManyRedirects;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return URLErrorCode::SecureConnectionFailed;
    case CURLE_FILESIZE_EXCEEDED:
      return URLErrorCode::ResponseTooLarge;
    case CURLE_WRITE_ERROR:
      return transfer.tooLarge ? URLErrorCode::ResponseTooLarge : URLErrorCode::Other;
    case CURLE_ABORTED_BY_CALLBACK:
      return URLErrorCode::Cancelled;
    default:
      return URLErrorCode::Other;
  }
}

}  // namespace

void globalInit() {
  static const bool done = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)done;
}

HeaderList headerList(const HTTPHeaders& headers) {
  curl_slist* list = nullptr;
  bool hasExpect = false;
  for (auto& [name, value] : headers) {
    // curl drops a header given as "Name:"; "Name;" sends it with an empty value.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    list = curl_slist_append(list, line.c_str());
    if (equalsIgnoringCase(name, "Expect")) hasExpect = true;
  }
  if (!hasExpect) list = curl_slist_append(list, "Expect:");  // no 100-continue round trip
  return HeaderList(list);
}

std::unique_ptr<Handle> IdleHandles::take() {
  if (handles_.empty()) return Handle::make();
  std::unique_ptr<Handle> handle = std::move(handles_.back());
  handles_.pop_back();
  return handle;
}

void IdleHandles::give(std::unique_ptr<Handle> handle) {
  if (handle && handles_.size() < limit_) handles_.push_back(std::move(handle));
}

std::unique_ptr<Handle> Handle::make() {
  CURL* curl = curl_easy_init();
  if (!curl) return nullptr;
    // Safety: http and https only; peers always verified; no signals. Redirects are the loader's.
#if LIBCURL_VERSION_NUM >= 0x075500  // 7.85: the protocol lists by name
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  // The codings every server offers; curl decodes them before the body reaches us.
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
  return std::unique_ptr<Handle>(new Handle(curl));
}

Handle::~Handle() { curl_easy_cleanup(easy_); }

std::string_view originOf(std::string_view url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return url;
  return url.substr(0, url.find_first_of("/?#", scheme + 3));
}

void configure(Handle& handle, Transfer& transfer, curl_slist* headers, char* errorBuffer) {
  CURL* curl = handle.easy_;
  const URLRequest& request = transfer.request;
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);

  if (transfer.watchCancel != handle.progress_) {
    handle.progress_ = transfer.watchCancel;
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, transfer.watchCancel ? 0L : 1L);
  }
  if (transfer.watchCancel) curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

  // curl sends a request again when a reused connection closes without a reply. That is harmless
  // for a read but could apply a change twice, so requests with side effects get a new connection.
  const bool safeMethod = request.method == "GET" || request.method == "HEAD" || request.method == "OPTIONS";
  if (!safeMethod != handle.fresh_) {
    handle.fresh_ = !safeMethod;
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, handle.fresh_ ? 1L : 0L);
  }

  const TimeInterval timeout = request.timeout > 0 ? request.timeout : kDefaultTimeoutSeconds;
  const long timeoutMs = std::max(1L, static_cast<long>(timeout * 1000.0));
  if (timeoutMs != handle.timeoutMs_) {
    handle.timeoutMs_ = timeoutMs;
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  }
  const auto maxBodyBytes = static_cast<curl_off_t>(request.maxBodyBytes);
  if (maxBodyBytes != handle.maxBodyBytes_) {
    handle.maxBodyBytes_ = maxBodyBytes;
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, maxBodyBytes);
  }

  // The method, set in full whenever it is not the last one's: a GET after a GET sets nothing.
  // Methods that carry a body say so even when it is empty ("Content-Length: 0"): without the
  // header a server may wait for a body that never comes.
  const bool carriesBody = request.method == "POST" || request.method == "PUT" || request.method == "PATCH";
  const bool sendsBody = !request.body.empty() || carriesBody;
  if (sendsBody) {
    if (handle.method_ == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method != "POST" ? request.method.c_str() : nullptr);
    handle.method_ = request.method + " with a body";  // a later send of the same method sets it again
  } else if (request.method != handle.method_) {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
    if (request.method == "HEAD") {
      curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);  // also ends a HEAD's NOBODY
      if (request.method != "GET") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    handle.method_ = request.method;
  }
}

URLResponse finish(CURL* curl, CURLcode code, Transfer& transfer, const char* errorBuffer) {
  URLResponse response = std::move(transfer.response);
  response.url = transfer.request.url;
  if (code == CURLE_OK && !transfer.headerBlockEnded) {
    // A status line and part of the headers, then the connection closed: no response came.
    response = URLResponse::failure(makeURLError(URLErrorCode::ConnectionLost, "the header block was cut off"),
                                    transfer.request.url);
  } else if (code == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.statusCode = static_cast<int>(status);
  } else {
    // A partial reply is no reply: callers must never take a cut-off body for a whole one.
    response = URLResponse::failure(
        makeURLError(classify(code, transfer), errorBuffer[0] ? errorBuffer : curl_easy_strerror(code)),
        transfer.request.url);
  }
  // Drop the pointers into the caller's request and buffers before the handle is used again.
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  return response;
}

}  // namespace ns::curl
