#include "platform/foundation/URLLoader.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/foundation/URL.h"

namespace ns {

namespace {

constexpr long kMaxRedirects = 16;  // as many as the platform follows
constexpr std::size_t kMaxIdleHandles = 8;

// Easy handles kept between sends. A handle keeps its connection cache (and DNS and TLS session
// caches) across curl_easy_reset, so taking one from here reuses open connections: a list screen
// does not pay a new handshake per request. Handles are never shared by two sends at once.
class HandlePool {
public:
  static HandlePool& shared() {
    // Deliberately never destroyed: sends on worker threads may outlive static destruction.
    static HandlePool* pool = [] {
      curl_global_init(CURL_GLOBAL_DEFAULT);
      return new HandlePool;
    }();
    return *pool;
  }

  CURL* take() {
    {
      std::lock_guard lock(mutex_);
      if (!idle_.empty()) {
        CURL* handle = idle_.back();
        idle_.pop_back();
        curl_easy_reset(handle);
        return handle;
      }
    }
    return curl_easy_init();
  }

  void give(CURL* handle) {
    {
      std::lock_guard lock(mutex_);
      if (idle_.size() < kMaxIdleHandles) {
        idle_.push_back(handle);
        return;
      }
    }
    curl_easy_cleanup(handle);
  }

private:
  std::mutex mutex_;
  std::vector<CURL*> idle_;
};

struct Transfer {
  const URLRequest& request;
  const URLTask* task;
  URLResponse response;
  bool tooLarge = false;
};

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
  auto& headers = static_cast<Transfer*>(context)->response.headers;
  const size_t n = size * count;
  std::string_view line(data, n);
  if (line.rfind("HTTP/", 0) == 0) {
    headers.clear();  // a new response begins (a redirect or an interim reply came before)
  } else if (!line.empty() && (line.front() == ' ' || line.front() == '\t') && !headers.empty()) {
    headers.back().second += ' ';
    headers.back().second += trim(line);  // a folded continuation line
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    headers.emplace_back(std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
  }
  return n;
}

int onProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const URLTask* task = static_cast<Transfer*>(context)->task;
  return task && task->isCancelled() ? 1 : 0;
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

URLError makeError(URLErrorCode code, std::string detail = {}) {
  static constexpr std::pair<URLErrorCode, std::string_view> kDescriptions[] = {
      {URLErrorCode::BadURL, "bad URL"},
      {URLErrorCode::UnsupportedURL, "unsupported URL"},
      {URLErrorCode::InvalidRequest, "The request is invalid."},
      {URLErrorCode::TimedOut, "The request timed out."},
      {URLErrorCode::CannotFindHost, "A server with the specified hostname could not be found."},
      {URLErrorCode::CannotConnect, "Could not connect to the server."},
      {URLErrorCode::ConnectionLost, "The network connection was lost."},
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

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Sets the options of one send; false (with `error` set) when the request cannot be sent safely.
bool configure(CURL* curl, Transfer& transfer, curl_slist*& headerList, URLError& error, char* errorBuffer) {
  const URLRequest& request = transfer.request;

  auto url = URL::parse(request.url);
  if (!url || !url->hasScheme()) {
    error = makeError(URLErrorCode::BadURL, request.url.empty() ? "empty URL" : "URL does not parse");
    return false;
  }
  if (!url->isHttp()) {
    error = makeError(URLErrorCode::UnsupportedURL, "scheme " + url->scheme() + " is not http or https");
    return false;
  }
  if (!isToken(request.method)) {
    error = makeError(URLErrorCode::InvalidRequest, "method is not a token");
    return false;
  }

  bool hasExpect = false;
  for (auto& [name, value] : request.headers) {
    if (!isToken(name) || !isSafeHeaderValue(value)) {
      error = makeError(URLErrorCode::InvalidRequest, "header name or value cannot be sent");
      return false;
    }
    // curl drops a header given as "Name:"; "Name;" sends it with an empty value.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    headerList = curl_slist_append(headerList, line.c_str());
    if (equalsIgnoringCase(name, "Expect")) hasExpect = true;
  }
  if (!hasExpect) headerList = curl_slist_append(headerList, "Expect:");  // no 100-continue round trip

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);

  // Safety: http and https only, also when redirected; peers always verified; no signals.
#if LIBCURL_VERSION_NUM >= 0x075500  // 7.85: the protocol lists by name
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");

  // curl sends a request again when a reused connection closes without a reply. That is harmless
  // for a read but could apply a change twice, so requests with side effects get a new connection.
  const bool safeMethod = request.method == "GET" || request.method == "HEAD" || request.method == "OPTIONS";
  if (!safeMethod) curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);

  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");

  const TimeInterval timeout = request.timeout > 0 ? request.timeout : 60.0;
  const long timeoutMs = std::max(1L, static_cast<long>(timeout * 1000.0));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));

  if (!request.body.empty() || request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    if (request.method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  } else if (request.method == "HEAD") {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else if (request.method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }

  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  return true;
}

}  // namespace

std::optional<std::string> headerValue(const HTTPHeaders& headers, std::string_view name) {
  for (auto& [key, value] : headers) {
    if (equalsIgnoringCase(key, name)) return value;
  }
  return std::nullopt;
}

URLResponse URLLoader::send(const URLRequest& request, const URLTask* task) {
  Transfer transfer{request, task, {}};
  if (task && task->isCancelled()) {
    transfer.response.error = makeError(URLErrorCode::Cancelled);
    return std::move(transfer.response);
  }

  auto& pool = HandlePool::shared();
  CURL* curl = pool.take();
  if (!curl) {
    transfer.response.error = makeError(URLErrorCode::Other, "no transfer handle");
    return std::move(transfer.response);
  }

  curl_slist* headerList = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  URLError refused;
  if (!configure(curl, transfer, headerList, refused, errorBuffer)) {
    curl_slist_free_all(headerList);
    pool.give(curl);
    transfer.response.error = std::move(refused);
    return std::move(transfer.response);
  }
  std::unique_ptr<curl_slist, SlistDeleter> headersOwner(headerList);

  const CURLcode code = curl_easy_perform(curl);
  URLResponse& response = transfer.response;
  if (code == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.statusCode = static_cast<int>(status);
    char* effective = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) {
      response.url = effective;
    }
  } else {
    // A partial reply is no reply: callers must never take a cut-off body for a whole one.
    response.statusCode = 0;
    response.headers.clear();
    response.body.clear();
    response.url = request.url;
    response.error = makeError(classify(code, transfer), errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
  }
  // Drop the pointers into this call's stack and request before the handle goes back.
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  pool.give(curl);
  return std::move(response);
}

std::shared_ptr<URLTask> URLLoader::sendAsync(URLRequest request, Completion completion, QueuePriority priority) {
  auto task = std::make_shared<URLTask>();
  dispatchGlobal(
      [task, request = std::move(request), completion = std::move(completion)] {
        URLResponse response = send(request, task.get());
        if (!completion) return;
        dispatchMain([completion, response = std::move(response)]() mutable { completion(std::move(response)); });
      },
      priority);
  return task;
}

}  // namespace ns
