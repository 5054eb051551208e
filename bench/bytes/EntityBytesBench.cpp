// Bytes a list screen's page of 40 videos holds per video while its videos live: everything from
// the reply's text on (the parsed reply they keep alive included), and what the videos add to the
// parsed reply alone; and the reply's text per video for scale. This program counts every heap
// block (bench/bytes/LiveBytes.h); the timed cases run in zarn_bench, which counts nothing.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/ListPage.h"
#include "bench/ListReply.h"
#include "bench/bytes/LiveBytes.h"

namespace {

using bench::kListPageVideos;

void EntityBytesPerVideo(benchmark::State& state) {
  std::int64_t withReply = 0;
  std::int64_t added = 0;
  for (auto _ : state) {
    bench::startCountingLiveBytes();
    EntityRecord result = bench::parsedListPage();
    const std::int64_t parsed = bench::liveBytesSinceStart();
    auto videos = bench::decodedAsTheListScreensDo(result);
    result.reset();  // what stays is what the videos keep
    withReply = bench::liveBytesSinceStart();
    added = withReply - parsed;
    bench::stopCountingLiveBytes();
    if (videos.size() != kListPageVideos) state.SkipWithError("videos missing");
    benchmark::DoNotOptimize(videos);
  }
  state.counters["bytes_with_reply_per_video"] = static_cast<double>(withReply) / kListPageVideos;
  state.counters["entity_bytes_per_video"] = static_cast<double>(added) / kListPageVideos;
  state.counters["json_text_bytes_per_video"] =
      static_cast<double>(bench::listScreenReplyOf40().size()) / kListPageVideos;
}
BENCHMARK(EntityBytesPerVideo)->Iterations(20);

}  // namespace
