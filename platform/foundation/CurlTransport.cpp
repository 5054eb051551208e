// The libcurl transport: blocking exchanges on pooled easy handles, asynchronous ones on the
// network thread (CurlNetworkThread.cpp).

#include <curl/curl.h>

#include <mutex>
#include <vector>

#include "platform/foundation/CurlTransfer.h"
#include "platform/foundation/URLLoader.h"

namespace ns {

namespace {

constexpr std::size_t kMaxIdleHandles = 8;

// Easy handles kept between sends. A handle keeps its connection cache (and DNS and TLS session
// caches) across curl_easy_reset, so taking one from here reuses open connections: a list screen
// does not pay a new handshake per request. Handles are never shared by two sends at once.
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

class CurlTransport final : public URLTransport {
public:
  URLResponse exchange(const URLRequest& request, const std::atomic<bool>& cancelled) override {
    auto& pool = HandlePool::shared();
    CURL* curl = pool.take();
    if (!curl) return URLResponse::failure(makeURLError(URLErrorCode::Other, "no transfer handle"), request.url);

    curl::Transfer transfer{request, cancelled, {}};
    const curl::HeaderList headers = curl::headerList(request.headers);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl::configure(curl, transfer, headers.get(), errorBuffer);
    const CURLcode code = curl_easy_perform(curl);
    URLResponse response = curl::finish(curl, code, transfer, errorBuffer);
    pool.give(curl);
    return response;
  }

  bool startsExchanges() const override { return true; }
  void startExchange(URLRequest request, std::shared_ptr<URLTask> task, ExchangeDone done) override {
    curl::startOnNetworkThread(std::move(request), std::move(task), std::move(done));
  }
};

}  // namespace

std::shared_ptr<URLTransport> curlTransport() {
  // Never destroyed: sends on worker threads may outlive static destruction.
  static const auto* transport = new std::shared_ptr<URLTransport>(std::make_shared<CurlTransport>());
  return *transport;
}

}  // namespace ns
