// One request's round trip, and eight at once, to an in-process zarn-service on loopback (the
// 651-byte genre list), side by side: a bare libcurl easy handle, ns::URLLoader, and ZMRequest
// synchronous and asynchronous. Ratios between them count only within one run (bench/ratios.py).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Classes/api/ZMRequest.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLLoader.h"
#include "service/Service.h"

namespace {

using namespace std::chrono_literals;

constexpr int kInFlight = 8;

const std::string& listUrl() {
  static const std::string url = [] {
    static auto* service = new zarn::service::Service();  // lives as long as the program
    zarn::service::addStandardRoutes(*service);
    service->keepLatestRequests(100);  // hundreds of thousands come: the heap is not to grow with them
    service->start();
    return service->baseUrl() + "/v1/genre/list.json";
  }();
  return url;
}

size_t appendBody(char* data, size_t size, size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

// The reference: one easy handle reused for every request, nothing around it.
class BareCurl {
public:
  BareCurl() : curl_(curl_easy_init()) {
    curl_easy_setopt(curl_, CURLOPT_URL, listUrl().c_str());
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &body_);
  }
  ~BareCurl() { curl_easy_cleanup(curl_); }
  BareCurl(const BareCurl&) = delete;
  BareCurl& operator=(const BareCurl&) = delete;

  std::size_t get() {
    body_.clear();
    if (curl_easy_perform(curl_) != CURLE_OK) return 0;
    return body_.size();
  }

private:
  CURL* curl_;
  std::string body_;
};

void checkBody(benchmark::State& state, std::size_t size) {
  if (size == 0) state.SkipWithError("the request failed");
}

void RoundTripBareCurl(benchmark::State& state) {
  BareCurl curl;
  for (auto _ : state) checkBody(state, curl.get());
}
BENCHMARK(RoundTripBareCurl)->UseRealTime();

void RoundTripURLLoaderSend(benchmark::State& state) {
  const ns::URLRequest request{.url = listUrl()};
  for (auto _ : state) checkBody(state, ns::URLLoader::send(request).body.size());
}
BENCHMARK(RoundTripURLLoaderSend)->UseRealTime();

void RoundTripURLLoaderAsync(benchmark::State& state) {
  const ns::URLRequest request{.url = listUrl()};
  auto& loop = ns::RunLoop::main();
  for (auto _ : state) {
    std::size_t size = 0;
    bool done = false;
    ns::URLTaskHandle task = ns::URLLoader::sendAsync(request, [&](ns::URLResponse response) {
      size = response.body.size();
      done = true;
    });
    loop.runUntil([&] { return done; }, 10s);
    checkBody(state, size);
  }
}
BENCHMARK(RoundTripURLLoaderAsync)->UseRealTime();

std::shared_ptr<ZMRequest> zmRequest() {
  auto request = ZMRequest::requestWithAbsoluteURL(ns::URL::parse(listUrl()));
  request->setReturnFullResultInSuccessBlock(true);
  return request;
}

void RoundTripZMRequestSync(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t size = 0;
    zmRequest()->startSyncWithCompletion([&](const ns::Value& result) { size = result.size(); },
                                         [](const zarn::Error&) {});
    checkBody(state, size);
  }
}
BENCHMARK(RoundTripZMRequestSync)->UseRealTime();

void RoundTripZMRequestAsync(benchmark::State& state) {
  auto& loop = ns::RunLoop::main();
  for (auto _ : state) {
    std::size_t size = 0;
    bool done = false;
    zmRequest()->startAsyncWithCompletion(
        [&](const ns::Value& result) {
          size = result.size();
          done = true;
        },
        [&](const zarn::Error&) { done = true; });
    loop.runUntil([&] { return done; }, 10s);
    checkBody(state, size);
  }
}
BENCHMARK(RoundTripZMRequestAsync)->UseRealTime();

// Eight threads with a handle each, started together for every batch.
class BareCurlThreads {
public:
  BareCurlThreads() {
    for (int i = 0; i < kInFlight; ++i) threads_.emplace_back([this] { work(); });
  }
  ~BareCurlThreads() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    start_.notify_all();
    for (auto& thread : threads_) thread.join();
  }

  // One request on each thread; the sum of the bodies' sizes.
  std::size_t batch() {
    std::unique_lock lock(mutex_);
    ++round_;
    finished_ = 0;
    bytes_ = 0;
    start_.notify_all();
    done_.wait(lock, [this] { return finished_ == kInFlight; });
    return bytes_;
  }

private:
  void work() {
    BareCurl curl;
    std::uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        start_.wait(lock, [&] { return stopping_ || round_ != seen; });
        if (stopping_) return;
        seen = round_;
      }
      const std::size_t size = curl.get();
      std::lock_guard lock(mutex_);
      bytes_ += size ? size : 0;
      if (++finished_ == kInFlight) done_.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable start_, done_;
  std::uint64_t round_ = 0;
  int finished_ = 0;
  std::size_t bytes_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

void EightInFlightBareCurlThreads(benchmark::State& state) {
  BareCurlThreads threads;
  for (auto _ : state) checkBody(state, threads.batch());
}
BENCHMARK(EightInFlightBareCurlThreads)->UseRealTime();

void EightInFlightURLLoaderAsync(benchmark::State& state) {
  const ns::URLRequest request{.url = listUrl()};
  auto& loop = ns::RunLoop::main();
  for (auto _ : state) {
    int done = 0;
    std::vector<ns::URLTaskHandle> tasks;
    for (int i = 0; i < kInFlight; ++i) {
      tasks.push_back(ns::URLLoader::sendAsync(request, [&](ns::URLResponse response) {
        if (response.body.empty()) state.SkipWithError("the request failed");
        ++done;
      }));
    }
    loop.runUntil([&] { return done == kInFlight; }, 10s);
  }
}
BENCHMARK(EightInFlightURLLoaderAsync)->UseRealTime();

void EightInFlightZMRequestAsync(benchmark::State& state) {
  auto& loop = ns::RunLoop::main();
  for (auto _ : state) {
    int done = 0;
    for (int i = 0; i < kInFlight; ++i) {
      zmRequest()->startAsyncWithCompletion([&](const ns::Value&) { ++done; },
                                            [&](const zarn::Error&) {
                                              state.SkipWithError("the request failed");
                                              ++done;
                                            });
    }
    loop.runUntil([&] { return done == kInFlight; }, 10s);
  }
}
BENCHMARK(EightInFlightZMRequestAsync)->UseRealTime();

}  // namespace
