// Hot paths every screen leans on: the main loop's task queue, timers, reply redaction and text
// measurement. Run with: cmake --preset release && cmake --build --preset release --target zarn_bench
#include <benchmark/benchmark.h>

#include <string>

#include "Classes/model/TimeHelpers.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Redact.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"

namespace {

void PostAndRunTasks(benchmark::State& state) {
  ns::RunLoop loop;
  int ran = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) loop.post([&] { ++ran; });
    loop.runUntilIdle();
  }
  benchmark::DoNotOptimize(ran);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(PostAndRunTasks);

void DelayedTasksInDueOrder(benchmark::State& state) {
  ns::RunLoop loop;
  int ran = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) loop.postDelayed(std::chrono::nanoseconds(-(i % 7)), [&] { ++ran; });
    loop.runUntilIdle();
  }
  benchmark::DoNotOptimize(ran);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(DelayedTasksInDueOrder);

void RedactReplyBody(benchmark::State& state) {
  std::string body = R"({"success":true,"result":{"session_token":"abc","user":{"name":"n","token":"t"},"videos":[)";
  for (int i = 0; i < 40; ++i) body += R"({"isrc":"USUV71300001","title":"A title","image_url":"http://img/x.jpg"},)";
  body += R"({}]}})";
  for (auto _ : state) benchmark::DoNotOptimize(ns::redact::json(body));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}
BENCHMARK(RedactReplyBody);

void MeasureWrappedText(benchmark::State& state) {
  const auto font = ui::Font::fontWithName("ProximaNovaA-Regular", 14);
  const std::string text = "A music video with a rather long title that wraps over several lines in a table cell";
  for (auto _ : state) benchmark::DoNotOptimize(ui::sizeWithFont(text, font, ui::Size{280, 1000}));
}
BENCHMARK(MeasureWrappedText);

}  // namespace

namespace {

// One date read from the service's wire format and one written in the user's locale and zone, as
// the TV schedule and the lists do for each show or video (target: a date in at most 5 µs).
void DateReadAndShow(benchmark::State& state) {
  const auto wire = ns::DateFormatter::fixedFormat("yyyy-MM-dd'T'HH:mm:ssZ");
  for (auto _ : state) {
    const auto date = wire.dateFromString("2013-05-14T20:30:00Z");
    if (!date) return state.SkipWithError("the date was not read");
    benchmark::DoNotOptimize(ns::DateFormatter::withPattern("EEE d MMM, HH:mm").stringFromDate(*date));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(DateReadAndShow);

// One date read the way the application reads the service's dates (the TV schedule, the tour
// dates): target at most 5 µs.
void DateRead(benchmark::State& state) {
  for (auto _ : state) {
    const auto date = zarn::getDateFromUTCString("2013-05-14T20:30:00Z");
    if (!date) return state.SkipWithError("the date was not read");
    benchmark::DoNotOptimize(date);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DateRead);

}  // namespace
