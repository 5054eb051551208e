// One request's round trip, and eight at once, to an in-process zarn-service on loopback (the
// 651-byte genre list), side by side: a bare libcurl easy handle, ns::URLLoader, and ZMRequest
// synchronous and asynchronous; and the throughput with eight kept in flight. Ratios between them
// count only within one run (bench/ratios.py).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Classes/api/ZMRequest.h"
#include "bench/Paired.h"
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

// One request through `ZMRequest` asynchronously, its reply waited for on the main loop.
void oneZMRequestAsync(benchmark::State& state) {
  std::size_t size = 0;
  bool done = false;
  const zarn::RequestTask task = zmRequest()->startAsyncWithCompletion(
      [&](const ns::Value& result) {
        size = result.size();
        done = true;
      },
      [&](const zarn::Error&) { done = true; });
  ns::RunLoop::main().runUntil([&] { return done; }, 10s);
  checkBody(state, size);
}

void RoundTripZMRequestAsync(benchmark::State& state) {
  for (auto _ : state) oneZMRequestAsync(state);
}
BENCHMARK(RoundTripZMRequestAsync)->UseRealTime();

// Throughput with eight requests kept in flight: an iteration is kRequestsPerRound requests,
// a new one started as soon as one ends, so that eight are under way from the first to the last
// few. The reference: eight threads with a handle each, taking the round's requests one by one.
constexpr int kRequestsPerRound = 64;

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

  // kRequestsPerRound requests shared among the threads; how many failed.
  int round() {
    std::unique_lock lock(mutex_);
    ++round_;
    left_ = kRequestsPerRound;
    finished_ = 0;
    failed_ = 0;
    start_.notify_all();
    done_.wait(lock, [this] { return finished_ == kRequestsPerRound; });
    return failed_;
  }

private:
  void work() {
    BareCurl curl;
    std::uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        start_.wait(lock, [&] { return stopping_ || (round_ != seen && left_ > 0); });
        if (stopping_) return;
        --left_;
        if (left_ == 0) seen = round_;
      }
      const bool ok = curl.get() != 0;
      std::lock_guard lock(mutex_);
      if (!ok) ++failed_;
      if (++finished_ == kRequestsPerRound) done_.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable start_, done_;
  std::uint64_t round_ = 0;
  int left_ = 0;
  int finished_ = 0;
  int failed_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

void EightKeptInFlightBareCurlThreads(benchmark::State& state) {
  BareCurlThreads threads;
  for (auto _ : state) {
    if (threads.round() != 0) state.SkipWithError("a request failed");
  }
  state.SetItemsProcessed(state.iterations() * kRequestsPerRound);
}
BENCHMARK(EightKeptInFlightBareCurlThreads)->UseRealTime();

// Runs kRequestsPerRound requests on the main run loop, `start(onEnd)` starting one, eight at a
// time: each end starts the next.
template <class Start>
void keepEightInFlight(benchmark::State& state, Start start) {
  auto& loop = ns::RunLoop::main();
  int started = 0;
  int ended = 0;
  std::function<void(bool)> onEnd = [&](bool ok) {
    if (!ok) state.SkipWithError("a request failed");
    ++ended;
    if (started < kRequestsPerRound) {
      ++started;
      start(onEnd);
    }
  };
  for (; started < kInFlight; ++started) start(onEnd);
  loop.runUntil([&] { return ended == kRequestsPerRound; }, 30s);
}

void EightKeptInFlightURLLoaderAsync(benchmark::State& state) {
  const ns::URLRequest request{.url = listUrl()};
  std::vector<ns::URLTaskHandle> tasks;
  for (auto _ : state) {
    tasks.clear();
    keepEightInFlight(state, [&](std::function<void(bool)>& onEnd) {
      tasks.push_back(
          ns::URLLoader::sendAsync(request, [&onEnd](ns::URLResponse response) { onEnd(!response.body.empty()); }));
    });
  }
  state.SetItemsProcessed(state.iterations() * kRequestsPerRound);
}
BENCHMARK(EightKeptInFlightURLLoaderAsync)->UseRealTime();

void EightKeptInFlightZMRequestAsync(benchmark::State& state) {
  for (auto _ : state) {
    keepEightInFlight(state, [&](std::function<void(bool)>& onEnd) {
      zmRequest()
          ->startAsyncWithCompletion([&onEnd](const ns::Value&) { onEnd(true); },
                                     [&onEnd](const zarn::Error&) { onEnd(false); })
          .detach();  // the round waits for every end itself
    });
  }
  state.SetItemsProcessed(state.iterations() * kRequestsPerRound);
}
BENCHMARK(EightKeptInFlightZMRequestAsync)->UseRealTime();

// The goals' pairs timed side by side (bench/Paired.h): one request, bare and through
// `ZMRequest` asynchronously; and a round of eight kept in flight, bare threads and `ZMRequest`.

void PairedRoundTrip(benchmark::State& state) {
  BareCurl curl;
  bench::runPaired(
      state, {{"bare", [&] { checkBody(state, curl.get()); }}, {"zmrequest_async", [&] { oneZMRequestAsync(state); }}});
}
BENCHMARK(PairedRoundTrip)->UseRealTime();

void PairedEightInFlight(benchmark::State& state) {
  BareCurlThreads threads;
  bench::runPaired(state, {{"bare_threads",
                            [&] {
                              if (threads.round() != 0) state.SkipWithError("a request failed");
                            }},
                           {"zmrequest_async", [&] {
                              keepEightInFlight(state, [&](std::function<void(bool)>& onEnd) {
                                zmRequest()
                                    ->startAsyncWithCompletion([&onEnd](const ns::Value&) { onEnd(true); },
                                                               [&onEnd](const zarn::Error&) { onEnd(false); })
                                    .detach();  // the round waits for every end itself
                              });
                            }}});
}
BENCHMARK(PairedEightInFlight)->UseRealTime();

}  // namespace
