// Bytes a list screen's page of 40 videos holds per video while its videos live: everything from
// the reply's text on (the parsed reply they keep alive included), and what the videos add to the
// parsed reply alone; and the reply's text per video for scale. This program counts every heap
// block (bench/bytes/LiveBytes.h); the timed cases run in zarn_bench, which counts nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "Classes/api/ZMRequest.h"
#include "Classes/browse/VideoListViewController.h"
#include "Classes/model/EntityBase.h"
#include "bench/ListReply.h"
#include "bench/bytes/LiveBytes.h"

namespace {

constexpr int kVideos = 40;

const std::string& pageText() { return bench::listScreenReplyOf40(); }

// As zarn_bench's list cases: the reply parsed and its "result" shared, then read into the
// videos screen's items under the shared record.
EntityRecord parsedResult() {
  std::optional<ns::Value> reply = ZMRequest::objectFromJSONData(pageText());
  if (!reply) return std::make_shared<const ns::Value>();
  return std::make_shared<const ns::Value>(std::move((*reply)["result"]));
}

std::vector<ZarnBaseListViewController::Item> decoded(const EntityRecord& result) {
  static const auto screen = VideoListViewController::create();  // its view is never loaded
  const EntityBase::SharedRecordScope scope(result);
  auto page = screen->pageOfReply(*result);
  return page ? std::move(page->items) : std::vector<ZarnBaseListViewController::Item>{};
}

void EntityBytesPerVideo(benchmark::State& state) {
  std::int64_t withReply = 0;
  std::int64_t added = 0;
  for (auto _ : state) {
    bench::startCountingLiveBytes();
    EntityRecord result = parsedResult();
    const std::int64_t parsed = bench::liveBytesSinceStart();
    auto videos = decoded(result);
    result.reset();  // what stays is what the videos keep
    withReply = bench::liveBytesSinceStart();
    added = withReply - parsed;
    bench::stopCountingLiveBytes();
    if (videos.size() != kVideos) state.SkipWithError("videos missing");
    benchmark::DoNotOptimize(videos);
  }
  state.counters["bytes_with_reply_per_video"] = static_cast<double>(withReply) / kVideos;
  state.counters["entity_bytes_per_video"] = static_cast<double>(added) / kVideos;
  state.counters["json_text_bytes_per_video"] = static_cast<double>(pageText().size()) / kVideos;
}
BENCHMARK(EntityBytesPerVideo)->Iterations(20);

}  // namespace
