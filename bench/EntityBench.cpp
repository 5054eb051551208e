// A list screen's page of 40 videos: the reply parsed alone, and parsed into the screen's items on
// the list screens' own path (the memory the page takes is counted in bench/bytes/).
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "Classes/api/ZMRequest.h"
#include "Classes/browse/VideoListViewController.h"
#include "Classes/model/EntityBase.h"
#include "bench/ListReply.h"
#include "bench/Paired.h"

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

// The parse and the decode paired (bench/Paired.h): counter ratio_decode is the goal's ratio.
void PairedListDecode(benchmark::State& state) {
  bench::runPaired(state, {{"parse", [] { benchmark::DoNotOptimize(parsedResult()); }},
                           {"decode", [&] {
                              auto videos = decodedAsTheListScreensDo(parsedResult());
                              if (videos.size() != kVideos) state.SkipWithError("videos missing");
                              benchmark::DoNotOptimize(videos);
                            }}});
}
BENCHMARK(PairedListDecode);

}  // namespace
