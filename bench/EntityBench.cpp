// A list screen's page of 40 videos: the reply parsed alone, and parsed into the screen's items on
// the list screens' own path (the memory the page takes is counted in bench/bytes/).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/ListPage.h"
#include "bench/ListReply.h"
#include "bench/Paired.h"

namespace {

using bench::decodedAsTheListScreensDo;
using bench::kListPageVideos;
using bench::parsedListPage;

const std::string& pageText() { return bench::listScreenReplyOf40(); }

void ListParseOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(parsedListPage());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pageText().size()));
}
BENCHMARK(ListParseOnly);

void ListDecodeIntoVideos(benchmark::State& state) {
  for (auto _ : state) {
    auto videos = decodedAsTheListScreensDo(parsedListPage());
    if (videos.size() != kListPageVideos) state.SkipWithError("videos missing");
    benchmark::DoNotOptimize(videos);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pageText().size()));
}
BENCHMARK(ListDecodeIntoVideos);

// The parse and the decode paired (bench/Paired.h): counter ratio_decode is the goal's ratio.
void PairedListDecode(benchmark::State& state) {
  bench::runPaired(state, {{"parse", [] { benchmark::DoNotOptimize(parsedListPage()); }},
                           {"decode", [&] {
                              auto videos = decodedAsTheListScreensDo(parsedListPage());
                              if (videos.size() != kListPageVideos) state.SkipWithError("videos missing");
                              benchmark::DoNotOptimize(videos);
                            }}});
}
BENCHMARK(PairedListDecode);

}  // namespace
