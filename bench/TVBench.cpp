// The TV channel's hot paths: the now-playing banner laid out for text that must shrink to fit,
// against measuring its texts once (the reference); a day's schedule of 48 shows trimmed, against
// reading the 48 start times alone (the reference).
#include <benchmark/benchmark.h>

#include <string>

#include "Classes/model/TimeHelpers.h"
#include "Classes/tv/TVSchedule.h"
#include "Classes/tv/ZarnTVMetaDataBanner.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/TextMetrics.h"

namespace {

const std::string kLongLine = "Words that fill the banner line after line until it is far too tall to fit";

void BannerMeasureTextsOnce(benchmark::State& state) {
  const auto font = ui::Font::fontWithName("ProximaNovaA-Bold", 12);
  for (auto _ : state) {
    double height = 0;
    for (int line = 0; line < 3; ++line) height += ui::sizeWithFont(kLongLine, font, {210, 1000}).height;
    benchmark::DoNotOptimize(height);
  }
}
BENCHMARK(BannerMeasureTextsOnce);

void BannerLayoutShrinkingToFit(benchmark::State& state) {
  auto banner = ZarnTVMetaDataBanner::create({0, 0, 200, 60});
  banner->setLine1(kLongLine);
  banner->setLine2(kLongLine);
  banner->setLine3(kLongLine);
  banner->setIsExplicit(true);
  for (auto _ : state) {
    banner->transformToDefaultSizeiPhoneAnimated(false);  // fonts back to 12 points, then shrink
    benchmark::DoNotOptimize(banner->bounds());
  }
}
BENCHMARK(BannerLayoutShrinkingToFit);

ns::Value daySchedule() {
  ns::Value shows = ns::Value::array();
  const auto format = ns::DateFormatter::fixedFormat("yyyy-MM-dd'T'HH:mm:ssZ");
  auto start = *format.dateFromString("2026-01-01T00:00:00+0000");
  for (int i = 0; i < 48; ++i, start += std::chrono::minutes(30)) {
    shows.push_back({{"id", std::to_string(i)},
                     {"title", "Show " + std::to_string(i)},
                     {"starttime", format.stringFromDate(start)}});
  }
  return shows;
}

void ScheduleReadStartTimes(benchmark::State& state) {
  const auto shows = daySchedule();
  for (auto _ : state) {
    for (const auto& show : shows)
      benchmark::DoNotOptimize(zarn::getDateFromUTCString(show.at("starttime").get<std::string>()));
  }
}
BENCHMARK(ScheduleReadStartTimes);

void ScheduleTrimDay(benchmark::State& state) {
  const auto shows = daySchedule();
  const auto noon = *ns::DateFormatter::fixedFormat("yyyy-MM-dd HH:mm").dateFromString("2026-01-01 12:10");
  for (auto _ : state) benchmark::DoNotOptimize(TVSchedule::remainingShows(shows, noon));
}
BENCHMARK(ScheduleTrimDay);

}  // namespace
