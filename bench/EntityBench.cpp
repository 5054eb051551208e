// A list screen's page of 40 videos: the reply parsed alone, and parsed into the screen's items on
// the list screens' own path; and the memory the page takes, per video, with and without the
// reply the videos keep alive.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "Classes/api/ZMRequest.h"
#include "Classes/browse/VideoListViewController.h"
#include "Classes/model/EntityBase.h"
#include "bench/ListReply.h"
#include "bench/LiveBytes.h"

namespace {

constexpr int kVideos = 40;

const std::string& pageText() { return bench::listScreenReplyOf40(); }

// ZMRequest's reading of a reply: parsed, its "result" moved out and shared with the completion.
EntityRecord parsedResult() {
  std::optional<ns::Value> reply = ZMRequest::objectFromJSONData(pageText());
  if (!reply) return std::make_shared<const ns::Value>();
  return std::make_shared<const ns::Value>(std::move((*reply)["result"]));
}

void ListParseOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(parsedResult());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pageText().size()));
}
BENCHMARK(ListParseOnly);

// The completion of a list screen's page request: under the shared result, the videos screen
// reads its items as every paged list does (ZarnBaseListViewController::pageOfReply).
std::vector<ZarnBaseListViewController::Item> decodedAsTheListScreensDo(const EntityRecord& result) {
  static const auto screen = VideoListViewController::create();  // its view is never loaded
  const EntityBase::SharedRecordScope scope(result);
  auto page = screen->pageOfReply(*result);
  return page ? std::move(page->items) : std::vector<ZarnBaseListViewController::Item>{};
}

void ListDecodeIntoVideos(benchmark::State& state) {
  for (auto _ : state) {
    auto videos = decodedAsTheListScreensDo(parsedResult());
    if (videos.size() != kVideos) state.SkipWithError("videos missing");
    benchmark::DoNotOptimize(videos);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pageText().size()));
}
BENCHMARK(ListDecodeIntoVideos);

// Bytes a page holds per video while its videos live: everything from the reply's text on (the
// parsed reply they keep alive included), and what the videos add to the parsed reply alone; and
// the reply's text per video for scale.
void EntityBytesPerVideo(benchmark::State& state) {
  std::int64_t withReply = 0;
  std::int64_t added = 0;
  for (auto _ : state) {
    bench::startCountingLiveBytes();
    EntityRecord result = parsedResult();
    const std::int64_t parsed = bench::liveBytesSinceStart();
    auto videos = decodedAsTheListScreensDo(result);
    result.reset();  // what stays is what the videos keep
    withReply = bench::liveBytesSinceStart();
    added = withReply - parsed;
    bench::stopCountingLiveBytes();
    benchmark::DoNotOptimize(videos);
  }
  state.counters["bytes_with_reply_per_video"] = static_cast<double>(withReply) / kVideos;
  state.counters["entity_bytes_per_video"] = static_cast<double>(added) / kVideos;
  state.counters["json_text_bytes_per_video"] = static_cast<double>(pageText().size()) / kVideos;
}
BENCHMARK(EntityBytesPerVideo)->Iterations(20);

}  // namespace
