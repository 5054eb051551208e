// The main thread's transfers, driven on the main run loop: libcurl's multi socket interface tells
// which sockets to watch and when its timer falls due, the loop waits on them besides its own
// tasks and timers, and a reply is read and answered on the main thread with no thread between.
// The loader gives it a send only while no other is in flight: several at once go to the network
// threads.

#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/foundation/CurlTransfer.h"
#include "platform/foundation/RunLoop.h"

namespace ns::curl {

namespace {

// How often a wait looks for tasks cancelled on another thread while transfers run.
constexpr auto kCancelCheck = std::chrono::milliseconds(20);
constexpr long kMainLoopMaxOpenConnections = 32;
constexpr std::size_t kMainLoopMaxIdleHandles = 8;

class MainLoopTransfers final : public RunLoop::Source {
public:
  MainLoopTransfers() {
    globalInit();
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxConnectionsPerHost);
    curl_multi_setopt(multi_, CURLMOPT_MAXCONNECTS, kMainLoopMaxOpenConnections);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, onSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, onTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
  }

  ~MainLoopTransfers() override {
    for (auto& [easy, exchange] : active_) {
      curl_multi_remove_handle(multi_, easy);
      mainLoopTransferEnded(originOf(exchange->request.url));
    }
    for (auto& exchange : failed_) mainLoopTransferEnded(originOf(exchange->request.url));
    active_.clear();
    idle_.clear();
    curl_multi_cleanup(multi_);
  }

  static MainLoopTransfers& of(RunLoop& loop) {
    if (auto* attached = dynamic_cast<MainLoopTransfers*>(loop.source())) return *attached;
    return static_cast<MainLoopTransfers&>(loop.attachSource(std::make_unique<MainLoopTransfers>()));
  }

  // The answer comes in a later dispatch, never inside this call.
  void start(std::unique_ptr<Exchange> exchange) {
    mainLoopTransferStarted(originOf(exchange->request.url));
    if (!exchange->task->isCancelled()) exchange->handle = idle_.take();
    if (!exchange->handle) {
      failed_.push_back(std::move(exchange));
      return;
    }
    CURL* easy = exchange->handle->easy();
    exchange->headers = headerList(exchange->request.headers);
    configure(*exchange->handle, exchange->transfer, exchange->headers.get(), exchange->errorBuffer);
    active_.emplace(easy, std::move(exchange));
    curl_multi_add_handle(multi_, easy);
    // Connect and send now; what comes back is read when the loop sees the socket ready.
    runTimer();
  }

  bool busy() const override { return !active_.empty() || !failed_.empty(); }

  void wait(std::optional<SteadyTime> until, int wakeFd) override {
    std::vector<pollfd> fds;
    fds.reserve(sockets_.size() + 1);
    fds.push_back({wakeFd, POLLIN, 0});
    for (auto [socket, what] : sockets_) {
      const short events =
          static_cast<short>(((what & CURL_POLL_IN) ? POLLIN : 0) | ((what & CURL_POLL_OUT) ? POLLOUT : 0));
      fds.push_back({socket, events, 0});
    }
    SteadyTime wakeAt = std::chrono::steady_clock::now() + kCancelCheck;
    if (until) wakeAt = std::min(wakeAt, *until);
    if (timerDue_) wakeAt = std::min(wakeAt, *timerDue_);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - std::chrono::steady_clock::now());
    ::poll(fds.data(), fds.size(), static_cast<int>(std::max<std::int64_t>(0, left.count())));
    remember(fds, 1);
  }

  std::size_t dispatch() override {
    if (!busy()) return 0;
    std::size_t answered = answerFailed();
    if (!polled_) pollNow();
    polled_ = false;
    std::vector<pollfd> ready;
    ready.swap(ready_);
    int running = 0;
    for (const pollfd& fd : ready) {
      const int events = ((fd.revents & POLLIN) ? CURL_CSELECT_IN : 0) |
                         ((fd.revents & POLLOUT) ? CURL_CSELECT_OUT : 0) |
                         ((fd.revents & (POLLERR | POLLHUP | POLLNVAL)) ? CURL_CSELECT_ERR : 0);
      curl_multi_socket_action(multi_, fd.fd, events, &running);
    }
    if (timerDue_ && *timerDue_ <= std::chrono::steady_clock::now()) runTimer();
    answered += dropCancelled();
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      const CURLcode code = message->data.result;
      answered += complete(easy, code);
    }
    return answered;
  }

private:
  static int onSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
    auto& sockets = static_cast<MainLoopTransfers*>(self)->sockets_;
    if (what == CURL_POLL_REMOVE) {
      sockets.erase(socket);
    } else {
      sockets[socket] = what;
    }
    return 0;
  }

  static int onTimer(CURLM*, long timeoutMs, void* self) {
    auto& due = static_cast<MainLoopTransfers*>(self)->timerDue_;
    if (timeoutMs < 0) {
      due.reset();
    } else {
      due = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    }
    return 0;
  }

  void runTimer() {
    timerDue_.reset();
    int running = 0;
    curl_multi_socket_action(multi_, CURL_SOCKET_TIMEOUT, 0, &running);
  }

  // When the loop did not wait (it always had tasks), its sockets are looked at here.
  void pollNow() {
    std::vector<pollfd> fds;
    fds.reserve(sockets_.size());
    for (auto [socket, what] : sockets_) {
      const short events =
          static_cast<short>(((what & CURL_POLL_IN) ? POLLIN : 0) | ((what & CURL_POLL_OUT) ? POLLOUT : 0));
      fds.push_back({socket, events, 0});
    }
    if (!fds.empty() && ::poll(fds.data(), fds.size(), 0) > 0) remember(fds, 0);
  }

  void remember(const std::vector<pollfd>& fds, std::size_t from) {
    for (std::size_t i = from; i < fds.size(); ++i) {
      if (fds[i].revents != 0) ready_.push_back(fds[i]);
    }
    polled_ = true;
  }

  // Ends the transfers whose task was cancelled; libcurl closes their connections.
  std::size_t dropCancelled() {
    std::vector<CURL*> cancelled;
    for (auto& [easy, exchange] : active_) {
      if (exchange->task->isCancelled()) cancelled.push_back(easy);
    }
    std::size_t answered = 0;
    for (CURL* easy : cancelled) answered += complete(easy, CURLE_ABORTED_BY_CALLBACK);
    return answered;
  }

  std::size_t answerFailed() {
    std::vector<std::unique_ptr<Exchange>> failed;
    failed.swap(failed_);
    for (auto& exchange : failed) {
      mainLoopTransferEnded(originOf(exchange->request.url));
      const URLErrorCode code = exchange->task->isCancelled() ? URLErrorCode::Cancelled : URLErrorCode::Other;
      exchange->done(URLResponse::failure(makeURLError(code, code == URLErrorCode::Other ? "no transfer handle" : ""),
                                          exchange->request.url));
    }
    return failed.size();
  }

  std::size_t complete(CURL* easy, CURLcode code) {
    auto found = active_.find(easy);
    if (found == active_.end()) return 0;
    std::unique_ptr<Exchange> exchange = std::move(found->second);
    active_.erase(found);
    curl_multi_remove_handle(multi_, easy);
    URLResponse response = finish(easy, code, exchange->transfer, exchange->errorBuffer);
    idle_.give(std::move(exchange->handle));
    mainLoopTransferEnded(originOf(exchange->request.url));
    exchange->done(std::move(response));
    return 1;
  }

  CURLM* multi_ = nullptr;
  std::unordered_map<curl_socket_t, int> sockets_;  // what libcurl asked to watch
  std::optional<SteadyTime> timerDue_;              // when libcurl wants its timer run
  std::vector<pollfd> ready_;                       // seen ready by the last wait
  bool polled_ = false;
  std::unordered_map<CURL*, std::unique_ptr<Exchange>> active_;
  std::vector<std::unique_ptr<Exchange>> failed_;  // answered at the next dispatch
  IdleHandles idle_{kMainLoopMaxIdleHandles};
};

}  // namespace

void startOnMainLoop(URLRequest request, std::shared_ptr<URLTask> task, std::function<void(URLResponse)> done) {
  MainLoopTransfers::of(RunLoop::main())
      .start(std::make_unique<Exchange>(std::move(request), std::move(task), std::move(done)));
}

}  // namespace ns::curl
