#pragma once
// Inside the libcurl transport: one transfer's options and callbacks, shared by the blocking sends
// (an easy handle on the calling thread) and the network thread (libcurl's multi interface).

#include <curl/curl.h>

#include <atomic>
#include <functional>
#include <memory>

#include "platform/foundation/URLLoader.h"

namespace ns::curl {

void globalInit();

// One exchange in progress: what the callbacks fill.
struct Transfer {
  const URLRequest& request;
  const std::atomic<bool>& cancelled;
  URLResponse response;
  bool tooLarge = false;
};

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

HeaderList headerList(const HTTPHeaders& headers);
// Sets every option of `transfer` on `curl`, callbacks included.
void configure(CURL* curl, Transfer& transfer, curl_slist* headers, char* errorBuffer);
// The response of a finished transfer (a failure when `code` is not CURLE_OK); clears the
// handle's pointers into the transfer.
URLResponse finish(CURL* curl, CURLcode code, Transfer& transfer, const char* errorBuffer);

// The network thread: asynchronous exchanges on one thread over libcurl's multi interface, with
// connections kept alive and at most kMaxConnectionsPerHost to one host at a time (more wait
// their turn, as in a browser). `done` runs on the network thread, exactly once, also when the
// task is cancelled (then with URLErrorCode::Cancelled, as soon as the thread notices).
inline constexpr long kMaxConnectionsPerHost = 6;
void startOnNetworkThread(URLRequest request, std::shared_ptr<URLTask> task, std::function<void(URLResponse)> done);

}  // namespace ns::curl
