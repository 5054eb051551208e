#pragma once
// Inside the libcurl transport: one transfer's options and callbacks, shared by the blocking sends
// (an easy handle on the calling thread) and the network threads (libcurl's multi interface).

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/URLLoader.h"

namespace ns::curl {

void globalInit();

using SteadyTime = std::chrono::steady_clock::time_point;

// The time-out of a request that gives none (or none above zero).
inline constexpr TimeInterval kDefaultTimeoutSeconds = 60.0;

// One exchange in progress: what the callbacks fill. `watchCancel` asks curl to call back while
// the transfer runs, so that a blocking send notices `cancelled`; the network threads and the main
// loop look for cancelled tasks themselves.
struct Transfer {
  const URLRequest& request;
  const std::atomic<bool>& cancelled;
  URLResponse response;
  bool tooLarge = false;
  bool watchCancel = false;
  // The blank line that ends the last response's header block arrived: without it the reply was
  // cut off, whatever curl says.
  bool headerBlockEnded = false;
};

// An easy handle and the options it was last given. The options every transfer shares are set
// once, when the handle is made; a transfer sets only what is its own or differs from the last.
// A handle keeps its connection cache (and DNS and TLS session caches) between transfers.
class Handle {
public:
  static std::unique_ptr<Handle> make();  // null when libcurl cannot make one
  ~Handle();
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  CURL* easy() const { return easy_; }

private:
  explicit Handle(CURL* easy) : easy_(easy) {}
  friend void configure(Handle& handle, Transfer& transfer, curl_slist* headers, char* errorBuffer);

  CURL* easy_;
  std::string method_ = "GET";
  long timeoutMs_ = -1;
  curl_off_t maxBodyBytes_ = -1;
  bool fresh_ = false;
  bool progress_ = false;
};

// Easy handles kept configured for the next transfers, up to a limit; the connections themselves
// live in the multi handle's cache, shared by all of them. One thread uses a pool.
class IdleHandles {
public:
  explicit IdleHandles(std::size_t limit) : limit_(limit) {}
  // A kept handle, or a new one (null when libcurl cannot make one).
  std::unique_ptr<Handle> take();
  // Kept while there is room; dropped otherwise.
  void give(std::unique_ptr<Handle> handle);
  void clear() { handles_.clear(); }

private:
  std::size_t limit_;
  std::vector<std::unique_ptr<Handle>> handles_;
};

// The part of a URL before its path ("https://host:port"): handles are kept per origin, so that a
// send takes one whose connection to its server is open.
std::string_view originOf(std::string_view url);

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

HeaderList headerList(const HTTPHeaders& headers);
// Sets the options of `transfer` on `handle`.
void configure(Handle& handle, Transfer& transfer, curl_slist* headers, char* errorBuffer);
// The response of a finished transfer (a failure when `code` is not CURLE_OK); clears the
// handle's pointers into the transfer.
URLResponse finish(CURL* curl, CURLcode code, Transfer& transfer, const char* errorBuffer);

// One exchange on a network thread or the main loop. Never moved once made: the transfer
// refers to the request and the handle to the buffers.
struct Exchange {
  Exchange(URLRequest r, std::shared_ptr<URLTask> t, std::function<void(URLResponse)> d)
      : request(std::move(r)), task(std::move(t)), done(std::move(d)) {}

  URLRequest request;
  std::shared_ptr<URLTask> task;
  std::function<void(URLResponse)> done;
  Transfer transfer{request, task->cancelledFlag(), {}};
  std::unique_ptr<Handle> handle;
  HeaderList headers;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

// The network threads: asynchronous exchanges over libcurl's multi interface on a few threads,
// each exchange on the one with the fewest under way, with connections kept alive and at most
// kMaxConnectionsPerHost transfers to one host at a time over the threads and the main loop
// together (more wait their turn, as in a browser). `done` runs on a network thread, exactly
// once, also when the task is cancelled (then with URLErrorCode::Cancelled, as soon as a thread
// notices).
inline constexpr long kMaxConnectionsPerHost = 6;
void startOnNetworkThread(URLRequest request, std::shared_ptr<URLTask> task, std::function<void(URLResponse)> done);
// The same on the main run loop, for a lone send started on the main thread: libcurl's sockets and
// timer are waited on by the loop itself (CurlMainLoop.cpp), and `done` runs on the main thread.
void startOnMainLoop(URLRequest request, std::shared_ptr<URLTask> task, std::function<void(URLResponse)> done);
// A main-loop transfer to `origin` holds one of its host's places from start to end.
void mainLoopTransferStarted(std::string_view origin);
void mainLoopTransferEnded(std::string_view origin);

}  // namespace ns::curl
