// The network thread: every asynchronous exchange of the libcurl transport runs here, on one
// thread driving libcurl's multi interface. No worker waits on a socket; a slow server holds
// only its own transfers.

#include <curl/curl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/foundation/CurlTransfer.h"

namespace ns::curl {

namespace {

// How often the thread looks for cancelled tasks while transfers run: a cancelled transfer gives
// its connection back within this time even when its server sends nothing.
constexpr int kCancelCheckMs = 20;
constexpr int kIdleWaitMs = 1000;
constexpr long kNetworkThreadMaxOpenConnections = 32;
constexpr std::size_t kNetworkThreadMaxIdleHandles = 16;

class NetworkThread {
public:
  static NetworkThread& shared() {
    // Never destroyed: transfers may still finish while static objects are destroyed. Their
    // answers stop at exit, before the global queues and the main run loop they report to go
    // (made earlier, those are destroyed after this handler runs).
    static NetworkThread* thread = [] {
      auto* made = new NetworkThread;
      std::atexit([] { shared().stopDelivering(); });
      return made;
    }();
    return *thread;
  }

  void start(std::unique_ptr<Exchange> exchange) {
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(exchange));
    }
    curl_multi_wakeup(multi_);
  }

private:
  // Waits for an answer being delivered, then drops every later one.
  void stopDelivering() {
    std::lock_guard lock(deliveryMutex_);
    delivering_ = false;
  }

  void deliver(Exchange& exchange, URLResponse response) {
    std::lock_guard lock(deliveryMutex_);
    if (delivering_) exchange.done(std::move(response));
  }

  NetworkThread() {
    globalInit();
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsPerHost);
    curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, kNetworkThreadMaxOpenConnections);
    thread_ = std::thread([this] { run(); });
    thread_.detach();
  }

  void run() {
    for (;;) {
      admitIncoming();
      int running = 0;
      curl_multi_perform(multi_, &running);
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg == CURLMSG_DONE) complete(message->easy_handle, message->data.result);
      }
      dropCancelled();
      curl_multi_poll(multi_, nullptr, 0, active_.empty() ? kIdleWaitMs : kCancelCheckMs, nullptr);
    }
  }

  void admitIncoming() {
    std::vector<std::unique_ptr<Exchange>> incoming;
    {
      std::lock_guard lock(mutex_);
      incoming.swap(incoming_);
    }
    for (auto& exchange : incoming) {
      if (exchange->task->isCancelled()) {
        deliver(*exchange, URLResponse::failure(makeURLError(URLErrorCode::Cancelled), exchange->request.url));
        continue;
      }
      exchange->handle = idle_.take();
      if (!exchange->handle) {
        deliver(*exchange,
                URLResponse::failure(makeURLError(URLErrorCode::Other, "no transfer handle"), exchange->request.url));
        continue;
      }
      CURL* easy = exchange->handle->easy();
      exchange->headers = headerList(exchange->request.headers);
      configure(*exchange->handle, exchange->transfer, exchange->headers.get(), exchange->errorBuffer);
      curl_multi_add_handle(multi_, easy);
      active_.emplace(easy, std::move(exchange));
    }
  }

  // Ends the transfers whose task was cancelled; libcurl closes their connections.
  void dropCancelled() {
    std::vector<CURL*> cancelled;
    for (auto& [easy, exchange] : active_) {
      if (exchange->task->isCancelled()) cancelled.push_back(easy);
    }
    for (CURL* easy : cancelled) complete(easy, CURLE_ABORTED_BY_CALLBACK);
  }

  void complete(CURL* easy, CURLcode code) {
    auto found = active_.find(easy);
    if (found == active_.end()) return;
    std::unique_ptr<Exchange> exchange = std::move(found->second);
    active_.erase(found);
    curl_multi_remove_handle(multi_, easy);
    URLResponse response = finish(easy, code, exchange->transfer, exchange->errorBuffer);
    idle_.give(std::move(exchange->handle));
    deliver(*exchange, std::move(response));
  }

  CURLM* multi_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Exchange>> incoming_;  // guarded by mutex_
  std::mutex deliveryMutex_;
  bool delivering_ = true;  // guarded by deliveryMutex_
  // Only the network thread touches these.
  std::unordered_map<CURL*, std::unique_ptr<Exchange>> active_;
  IdleHandles idle_{kNetworkThreadMaxIdleHandles};
};

}  // namespace

void startOnNetworkThread(URLRequest request, std::shared_ptr<URLTask> task, std::function<void(URLResponse)> done) {
  NetworkThread::shared().start(std::make_unique<Exchange>(std::move(request), std::move(task), std::move(done)));
}

}  // namespace ns::curl
