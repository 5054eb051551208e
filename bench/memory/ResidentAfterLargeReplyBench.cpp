// What a reply of about 20 MB leaves resident once its value is let go, read on a worker thread as
// the app reads a large reply and shared as its completion shares it (ns::shareReadValue): held on
// the main thread well past any short while, as a screen holds it, then let go; then a second one
// let go at once. Nothing here trims the heap.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <simdjson.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "bench/ListReply.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"

namespace {

using namespace std::chrono_literals;

// Longer than the few seconds an earlier rule kept trimming for after a large reply was read.
constexpr auto kHeldFor = 4s;

long long residentKB() {
  std::ifstream statm("/proc/self/statm");
  long long size = 0, pages = 0;
  statm >> size >> pages;
  return pages * ::sysconf(_SC_PAGESIZE) / 1024;
}

// The bytes malloc has handed out and not had back, in KB (mmapped blocks included).
long long heapInUseKB() {
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<long long>((info.uordblks + info.hblkhd) / 1024);
}

// A worker thread reads the reply with `read`, hands the shared value over and lives on, as the
// app's worker threads do, until the value has been let go and the memory measured; then it reads
// a second one the same way. The main thread holds the first for kHeldFor, its loop running, and
// lets it go in a task of the loop, as a screen that goes lets go of its reply; the second it lets
// go at once. Counters, in KB beside what they were before the first reply: rss_with_value_kb while
// the first is held; rss_after_held_kb once it is gone and the loop is idle (target <= 1,024);
// rss_after_at_once_kb once the second is gone too (target <= 1,024); heap_kept_kb, the bytes
// still allocated; reader_buffers_kb, what the thread's reader says it holds after the second.
template <class Read>
void residentAfterLargeText(benchmark::State& state, Read read) {
  static const std::string text = bench::listScreenReply(25000);
  long long withValue = 0, afterHeld = 0, afterAtOnce = 0, heapKept = 0, buffers = 0;
  for (auto _ : state) {
    const long long before = residentKB(), heapBefore = heapInUseKB();
    std::mutex mutex;
    std::condition_variable changed;
    int handedOver = 0, measured = 0;
    std::shared_ptr<const ns::Value> value;
    std::thread worker([&] {
      for (int reply = 1; reply <= 2; ++reply) {
        auto shared = ns::shareReadValue(read(text), text.size());
        std::unique_lock lock(mutex);
        value = std::move(shared);
        buffers = static_cast<long long>(ns::jsonReaderBufferBytes() / 1024);
        handedOver = reply;
        changed.notify_all();
        changed.wait(lock, [&] { return measured == reply; });
      }
    });
    auto& loop = ns::RunLoop::main();
    for (int reply = 1; reply <= 2; ++reply) {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return handedOver == reply; });
      if (!value || !value->is_object()) state.SkipWithError("the text did not read");
      if (reply == 1) {
        withValue = residentKB() - before;
        loop.runUntil([] { return false; }, kHeldFor);
      }
      loop.post([dropped = std::move(value)] {});
      loop.runUntilIdle();
      (reply == 1 ? afterHeld : afterAtOnce) = residentKB() - before;
      heapKept = heapInUseKB() - heapBefore;
      measured = reply;
      changed.notify_all();
    }
    worker.join();
  }
  state.counters["text_kb"] = static_cast<double>(text.size() / 1024);
  state.counters["rss_with_value_kb"] = static_cast<double>(withValue);
  state.counters["rss_after_held_kb"] = static_cast<double>(afterHeld);
  state.counters["rss_after_at_once_kb"] = static_cast<double>(afterAtOnce);
  state.counters["heap_kept_kb"] = static_cast<double>(heapKept);
  state.counters["reader_buffers_kb"] = static_cast<double>(buffers);
}

void JSONResidentAfter20MB(benchmark::State& state) {
  residentAfterLargeText(state, [](const std::string& text) { return ns::readJSON(text).value; });
}
BENCHMARK(JSONResidentAfter20MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The reference: the same thread keeping a simdjson parser that read the text, as a reader that
// never gives its buffers back would.
void JSONResidentAfter20MBKeptParser(benchmark::State& state) {
  residentAfterLargeText(state, [](const std::string& text) {
    thread_local simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(text).get(root) != simdjson::SUCCESS) return ns::Value();
    return ns::readJSON(text).value;
  });
}
BENCHMARK(JSONResidentAfter20MBKeptParser)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
