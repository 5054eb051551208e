// A 40-video list reply: parsing it alone, and parsing it into Video objects as the app does; and
// what the videos hold beyond the parsed reply they share.
#include <benchmark/benchmark.h>

#include <string>

#include "Classes/api/ZMRequest.h"
#include "Classes/model/EntityReadings.h"
#include "Classes/model/Video.h"
#include "Classes/playliststore/PlaylistRequests.h"
#include "bench/ListReply.h"
#include "bench/LiveBytes.h"
#include "platform/foundation/JSON.h"

namespace {

constexpr int kVideos = 40;

const std::string& listText() { return bench::listReplyOf40(); }

EntityRecord parsedResult() {
  std::optional<ns::Value> reply = ZMRequest::objectFromJSONData(listText());
  if (!reply) return std::make_shared<const ns::Value>();
  return std::make_shared<const ns::Value>(std::move((*reply)["result"]));
}

void ListParseOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(parsedResult());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(listText().size()));
}
BENCHMARK(ListParseOnly);

// The app's way to a list: the reply parsed (ZMRequest's reading), its "result" shared with the
// completion, which makes the videos with the playlist requests' reading of a "videos" member.
Playlist::Videos decodedAsTheAppDoes(const EntityRecord& result) {
  const EntityBase::SharedRecordScope scope(result);
  return playlistrequests::videosOf(*result, "not a dictionary", "not an array").value_or(Playlist::Videos{});
}

void ListDecodeIntoVideos(benchmark::State& state) {
  for (auto _ : state) {
    auto videos = decodedAsTheAppDoes(parsedResult());
    if (videos.size() != kVideos) state.SkipWithError("videos missing");
    benchmark::DoNotOptimize(videos);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(listText().size()));
}
BENCHMARK(ListDecodeIntoVideos);

// Bytes the videos add to the parsed reply, per video; and the list's text per video for scale.
void EntityBytesPerVideo(benchmark::State& state) {
  std::int64_t added = 0;
  for (auto _ : state) {
    const EntityRecord result = parsedResult();
    bench::startCountingLiveBytes();
    auto videos = decodedAsTheAppDoes(result);
    added = bench::liveBytesSinceStart();
    bench::stopCountingLiveBytes();
    benchmark::DoNotOptimize(videos);
  }
  state.counters["entity_bytes_per_video"] = static_cast<double>(added) / kVideos;
  state.counters["json_text_bytes_per_video"] = static_cast<double>(listText().size()) / kVideos;
}
BENCHMARK(EntityBytesPerVideo)->Iterations(20);

}  // namespace
