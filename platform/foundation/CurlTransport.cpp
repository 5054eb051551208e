// The libcurl transport: blocking exchanges on pooled easy handles, asynchronous ones on the
// network threads (CurlNetworkThread.cpp).

#include <curl/curl.h>

#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/CurlTransfer.h"
#include "platform/foundation/URLLoader.h"

namespace ns {

namespace {

constexpr std::size_t kMaxIdleBlockingHandles = 8;

// Easy handles kept between blocking sends, per origin. A handle keeps its connection cache (and
// DNS and TLS session caches) between transfers, so taking one that last talked to the same server
// reuses its open connection: a list screen does not pay a new handshake per request. Handles
// are never shared by two sends at once.
class HandlePool {
public:
  static HandlePool& shared() {
    // Deliberately never destroyed: sends on worker threads may outlive static destruction.
    static HandlePool* pool = [] {
      curl::globalInit();
      return new HandlePool;
    }();
    return *pool;
  }

  std::unique_ptr<curl::Handle> take(std::string_view origin) {
    {
      std::lock_guard lock(mutex_);
      // The most recently used handle of the origin first, else any other.
      for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
        if (it->origin == origin) return takeAt(std::next(it).base());
      }
      if (!idle_.empty()) return takeAt(std::prev(idle_.end()));
    }
    return curl::Handle::make();
  }

  void give(std::string_view origin, std::unique_ptr<curl::Handle> handle) {
    std::unique_ptr<curl::Handle> dropped;  // cleaned up outside the lock
    std::lock_guard lock(mutex_);
    if (idle_.size() == kMaxIdleBlockingHandles) {
      dropped = std::move(idle_.front().handle);
      idle_.erase(idle_.begin());
    }
    idle_.push_back({std::string(origin), std::move(handle)});
  }

private:
  struct Idle {
    std::string origin;
    std::unique_ptr<curl::Handle> handle;
  };

  std::unique_ptr<curl::Handle> takeAt(std::vector<Idle>::iterator at) {
    std::unique_ptr<curl::Handle> handle = std::move(at->handle);
    idle_.erase(at);
    return handle;
  }

  std::mutex mutex_;
  std::vector<Idle> idle_;  // oldest first
};

class CurlTransport final : public URLTransport {
public:
  URLResponse exchange(const URLRequest& request, const std::atomic<bool>& cancelled) override {
    auto& pool = HandlePool::shared();
    const std::string_view origin = curl::originOf(request.url);
    std::unique_ptr<curl::Handle> handle = pool.take(origin);
    if (!handle) return URLResponse::failure(makeURLError(URLErrorCode::Other, "no transfer handle"), request.url);

    // Only a send that can be cancelled has curl call back while it runs.
    curl::Transfer transfer{request, cancelled, {}, false, &cancelled != &neverCancelled()};
    const curl::HeaderList headers = curl::headerList(request.headers);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl::configure(*handle, transfer, headers.get(), errorBuffer);
    const CURLcode code = curl_easy_perform(handle->easy());
    URLResponse response = curl::finish(handle->easy(), code, transfer, errorBuffer);
    pool.give(origin, std::move(handle));
    return response;
  }

  bool startsExchanges() const override { return true; }
  bool startsOnMainLoop() const override { return true; }
  void startExchange(URLRequest request, std::shared_ptr<URLTask> task, ExchangeDone done) override {
    curl::startOnNetworkThread(std::move(request), std::move(task), std::move(done));
  }
  void startExchangeOnMainLoop(URLRequest request, std::shared_ptr<URLTask> task, ExchangeDone done) override {
    curl::startOnMainLoop(std::move(request), std::move(task), std::move(done));
  }
};

}  // namespace

std::shared_ptr<URLTransport> curlTransport() {
  // Never destroyed: sends on worker threads may outlive static destruction.
  static const auto* transport = new std::shared_ptr<URLTransport>(std::make_shared<CurlTransport>());
  return *transport;
}

}  // namespace ns
