// The network threads: every asynchronous exchange of the libcurl transport not run on the main
// loop runs here, each thread driving libcurl's multi interface over its own transfers. No worker
// waits on a socket; a slow server holds only its own transfers. A new exchange goes to the thread
// with the fewest under way, so that exchanges in flight together are carried (and their replies
// read) on several cores; a further thread is started only when every one has transfers.
//
// The limit of transfers to one host holds over all of them and the main loop together: past it,
// an exchange waits here, unsent, until one to its host ends. Its time-out counts from when it was
// handed over, waiting included: a transfer gets what is left of it, and one whose time runs out
// while it waits ends then with URLErrorCode::TimedOut, never sent.

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/foundation/CurlTransfer.h"

namespace ns::curl {

namespace {

// How often a thread looks for cancelled tasks while transfers run: a cancelled transfer gives
// its connection back within this time even when its server sends nothing.
constexpr int kCancelCheckMs = 20;
constexpr int kIdleWaitMs = 1000;
constexpr long kNetworkThreadMaxOpenConnections = 32;
constexpr std::size_t kNetworkThreadMaxIdleHandles = 16;
constexpr unsigned kMaxNetworkThreads = 4;

// An exchange handed to a network thread, not yet under way.
struct Incoming {
  URLRequest request;
  std::shared_ptr<URLTask> task;
  std::function<void(URLResponse)> done;
  // When its time-out runs out, counted from when it was handed over.
  SteadyTime deadline;

  // Gives the request what is left of its time-out; false once nothing is.
  bool takeTimeLeft(SteadyTime now) {
    if (now >= deadline) return false;
    request.timeout = std::chrono::duration<double>(deadline - now).count();
    return true;
  }
  // Why it ends before it is sent, if it does: its task was cancelled, or its time ran out.
  std::optional<URLResponse> endedBeforeSending(SteadyTime now) const {
    if (task->isCancelled()) return URLResponse::failure(makeURLError(URLErrorCode::Cancelled), request.url);
    if (now >= deadline) {
      return URLResponse::failure(
          makeURLError(URLErrorCode::TimedOut, "the time-out passed while it waited for a place to its host"),
          request.url);
    }
    return std::nullopt;
  }
};

// A transfer to `origin` ended: its place goes to the next exchange waiting for that host.
void transferEnded(const std::string& origin);
// Answers, on the calling network thread, the waiting exchanges whose task was cancelled or whose
// time-out passed.
void answerEndedWaiting();

class NetworkThread {
public:
  NetworkThread() {
    globalInit();
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsPerHost);
    curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, kNetworkThreadMaxOpenConnections);
    thread_ = std::thread([this] { run(); });
    thread_.detach();
  }

  // Exchanges handed to this thread and not yet answered.
  int load() const { return load_.load(); }

  void start(Incoming exchange) {
    load_.fetch_add(1);
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(exchange));
    }
    // A thread that is not waiting takes the exchange before it next waits: a wake-up (a write
    // and a thread woken) only for one that waits.
    if (waiting_.load()) curl_multi_wakeup(multi_);
  }

  // Waits for an answer being delivered, then drops every later one.
  void stopDelivering() {
    std::lock_guard lock(deliveryMutex_);
    delivering_ = false;
  }

private:
  void deliver(Exchange& exchange, URLResponse response) {
    load_.fetch_sub(1);
    transferEnded(std::string(originOf(exchange.request.url)));
    std::lock_guard lock(deliveryMutex_);
    if (delivering_) exchange.done(std::move(response));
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
      answerEndedWaiting();
      waiting_.store(true);
      if (!hasIncoming()) curl_multi_poll(multi_, nullptr, 0, active_.empty() ? kIdleWaitMs : kCancelCheckMs, nullptr);
      waiting_.store(false);
    }
  }

  bool hasIncoming() {
    std::lock_guard lock(mutex_);
    return !incoming_.empty();
  }

  void admitIncoming() {
    {
      std::lock_guard lock(mutex_);
      admitting_.swap(incoming_);
    }
    for (Incoming& next : admitting_) {
      // Made here rather than by the starting thread, which has only to hand the request over.
      // The transfer gets what is left of the time-out; the wait for a place has had the rest.
      const auto now = std::chrono::steady_clock::now();
      const std::optional<URLResponse> ended = next.endedBeforeSending(now);
      if (!ended) next.takeTimeLeft(now);
      auto exchange = std::make_unique<Exchange>(std::move(next.request), std::move(next.task), std::move(next.done));
      if (ended) {
        deliver(*exchange, *ended);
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
    admitting_.clear();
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
  std::vector<Incoming> incoming_;  // guarded by mutex_
  std::mutex deliveryMutex_;
  bool delivering_ = true;  // guarded by deliveryMutex_
  std::atomic<int> load_{0};
  // Set before the thread looks for incoming exchanges a last time and waits, cleared after.
  std::atomic<bool> waiting_{false};
  // Only the network thread touches these.
  std::vector<Incoming> admitting_;  // swapped with incoming_, so that both keep their room
  std::unordered_map<CURL*, std::unique_ptr<Exchange>> active_;
  IdleHandles idle_{kNetworkThreadMaxIdleHandles};
};

class NetworkThreads {
public:
  static NetworkThreads& shared() {
    // Never destroyed: transfers may still finish while static objects are destroyed. Their
    // answers stop at exit, before the global queues and the main run loop they report to go
    // (made earlier, those are destroyed after this handler runs).
    static NetworkThreads* threads = [] {
      auto* made = new NetworkThreads;
      std::atexit([] { shared().stopDelivering(); });
      return made;
    }();
    return *threads;
  }

  // Sends the exchange now when its host has a place left, else once one frees (or ends it when
  // its time-out passes first).
  void start(Incoming exchange) {
    std::string origin(originOf(exchange.request.url));
    std::lock_guard lock(mutex_);
    int& used = underWay_[origin];
    if (used >= kMaxConnectionsPerHost) {
      waiting_[std::move(origin)].push_back(std::move(exchange));
      return;
    }
    ++used;
    leastLoaded().start(std::move(exchange));
  }

  // A transfer on the main loop holds a place of its host like any other (it never waits: the
  // main loop carries a send only when no other is in flight).
  void take(const std::string& origin) {
    std::lock_guard lock(mutex_);
    ++underWay_[origin];
  }

  void release(const std::string& origin) {
    std::lock_guard lock(mutex_);
    auto found = underWay_.find(origin);
    if (found == underWay_.end()) return;
    // The place passes straight to the next exchange waiting for it that is still to be sent;
    // those that ended while they waited stay for answerEndedWaiting, outside this lock.
    auto queue = waiting_.find(origin);
    const auto now = std::chrono::steady_clock::now();
    auto next = queue == waiting_.end() ? std::deque<Incoming>::iterator()
                                        : std::find_if(queue->second.begin(), queue->second.end(),
                                                       [&](const Incoming& e) { return !e.endedBeforeSending(now); });
    if (queue == waiting_.end() || next == queue->second.end()) {
      if (--found->second == 0) underWay_.erase(found);
      return;
    }
    Incoming taken = std::move(*next);
    queue->second.erase(next);
    if (queue->second.empty()) waiting_.erase(queue);
    leastLoaded().start(std::move(taken));
  }

  // Answers on the calling thread the waiting exchanges whose task was cancelled or whose time-out
  // passed.
  void answerEndedWaiting() {
    for (auto& [exchange, response] : takeEndedWaiting()) {
      std::lock_guard lock(deliveryMutex_);
      if (delivering_) exchange.done(std::move(response));
    }
  }

private:
  std::vector<std::pair<Incoming, URLResponse>> takeEndedWaiting() {
    std::vector<std::pair<Incoming, URLResponse>> ended;
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    for (auto queue = waiting_.begin(); queue != waiting_.end();) {
      auto& exchanges = queue->second;
      for (auto it = exchanges.begin(); it != exchanges.end();) {
        std::optional<URLResponse> response = it->endedBeforeSending(now);
        if (!response) {
          ++it;
          continue;
        }
        ended.emplace_back(std::move(*it), std::move(*response));
        it = exchanges.erase(it);
      }
      queue = exchanges.empty() ? waiting_.erase(queue) : std::next(queue);
    }
    return ended;
  }

  NetworkThreads() : limit_(std::clamp(std::thread::hardware_concurrency() / 2, 1U, kMaxNetworkThreads)) {}

  // The first thread with nothing under way, else a new one while there is room, else the one
  // with the fewest exchanges. Called under mutex_.
  NetworkThread& leastLoaded() {
    NetworkThread* least = nullptr;
    for (const auto& thread : threads_) {
      if (thread->load() == 0) return *thread;
      if (!least || thread->load() < least->load()) least = thread.get();
    }
    if (threads_.size() < limit_) return *threads_.emplace_back(std::make_unique<NetworkThread>());
    return *least;
  }

  void stopDelivering() {
    {
      std::lock_guard lock(deliveryMutex_);
      delivering_ = false;
    }
    // Each thread is told without the lock held: a delivery under way there may start an
    // exchange, which takes it.
    std::vector<NetworkThread*> threads;
    {
      std::lock_guard lock(mutex_);
      for (const auto& thread : threads_) threads.push_back(thread.get());
    }
    for (NetworkThread* thread : threads) thread->stopDelivering();
  }

  const std::size_t limit_;
  std::mutex mutex_;                                     // guards the three below
  std::vector<std::unique_ptr<NetworkThread>> threads_;  // never shrinks
  std::map<std::string, int> underWay_;                  // transfers per origin
  std::map<std::string, std::deque<Incoming>> waiting_;  // per origin, in the order started
  std::mutex deliveryMutex_;
  bool delivering_ = true;  // guarded by deliveryMutex_
};

void transferEnded(const std::string& origin) { NetworkThreads::shared().release(origin); }

void answerEndedWaiting() { NetworkThreads::shared().answerEndedWaiting(); }

}  // namespace

void startOnNetworkThread(URLRequest request, std::shared_ptr<URLTask> task, std::function<void(URLResponse)> done) {
  const auto timeout = std::chrono::duration<double>(request.timeout > 0 ? request.timeout : kDefaultTimeoutSeconds);
  const SteadyTime deadline =
      std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(timeout);
  NetworkThreads::shared().start(Incoming{std::move(request), std::move(task), std::move(done), deadline});
}

void mainLoopTransferStarted(std::string_view origin) { NetworkThreads::shared().take(std::string(origin)); }

void mainLoopTransferEnded(std::string_view origin) { NetworkThreads::shared().release(std::string(origin)); }

}  // namespace ns::curl
