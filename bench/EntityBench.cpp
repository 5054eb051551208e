// A 40-video list reply: parsing it alone, and parsing it into Video objects; and what the
// videos hold beyond the parsed reply they share.
#include <benchmark/benchmark.h>

#include <string>

#include "Classes/model/EntityReadings.h"
#include "Classes/model/Video.h"
#include "bench/LiveBytes.h"
#include "platform/foundation/JSON.h"

namespace {

constexpr int kVideos = 40;

// A list entry as the catalogue sends it (about 1 KB of text).
std::string videoRecord(int i) {
  const std::string n = std::to_string(i);
  return R"({"isrc":"USUV7130)" + std::string(4 - std::min<std::size_t>(4, n.size()), '0') + n +
         R"(","title":"A Song Title Number )" + n + R"(","url_safe_title":"a-song-title-number-)" + n +
         R"(","image_url":"http://images.zarn.example/video/USUV71300)" + n +
         R"(/image.jpg","duration_in_seconds":245,"viewcount":123456)" + n + R"(,"artists_main":[{"id":7)" + n +
         R"(,"name":"The Main Artist","url_safename":"the-main-artist",)" +
         R"("image_url":"http://images.zarn.example/artist/the-main-artist/image.jpg"}],)" +
         R"("artists_featured":[{"id":9)" + n +
         R"(,"name":"A Featured Artist","url_safename":"a-featured-artist"}],"premiere":false,)" +
         R"("explicit":false,"release_date":"2013-05-14T00:00:00Z","genres":["Pop","Dance"],)" +
         R"("description":"The official music video of the song, shot on location over two days.",)" +
         R"("copyright":"(C) 2013 A Record Label, a division of A Music Group","label":"A Record Label",)" +
         R"("allow_embed":true,"allow_mobile":true,"video_id":)" + n + "}";
}

const std::string& listText() {
  static const std::string text = [] {
    std::string t = R"({"success":true,"result":{"total":40,"videos":[)";
    for (int i = 0; i < kVideos; ++i) t += (i ? "," : "") + videoRecord(i);
    return t + "]}}";
  }();
  return text;
}

EntityRecord parsedResult() {
  ns::JSONResult reply = ns::readJSON(listText());
  return std::make_shared<const ns::Value>(std::move(reply.value["result"]));
}

void ListParseOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(parsedResult());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(listText().size()));
}
BENCHMARK(ListParseOnly);

void ListDecodeIntoVideos(benchmark::State& state) {
  for (auto _ : state) {
    auto videos = zarn::madeFromList<Video>(parsedResult(), "videos");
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
    auto videos = zarn::madeFromList<Video>(result, "videos");
    added = bench::liveBytesSinceStart();
    bench::stopCountingLiveBytes();
    benchmark::DoNotOptimize(videos);
  }
  state.counters["entity_bytes_per_video"] = static_cast<double>(added) / kVideos;
  state.counters["json_text_bytes_per_video"] = static_cast<double>(listText().size()) / kVideos;
}
BENCHMARK(EntityBytesPerVideo)->Iterations(20);

}  // namespace
