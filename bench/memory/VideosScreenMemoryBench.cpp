// The videos screen as a person uses it, through the built zarn on the real clock: the menu's
// Videos, whose list reply is a page of 40 videos beside one wide object the list does not keep
// (about 12 MB, or 4 MB, in all); then the menu's Featured, the menu keeping the videos screen
// and its reply's value; the app left to settle and its resident memory read. The same road with
// a page of 40 videos and nothing beside it is the reference, in a process of its own.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "bench/AppRun.h"
#include "bench/ListReply.h"
#include "bench/ScratchHome.h"
#include "service/Service.h"

namespace {

// The reply the videos list gets, chosen before each road.
std::atomic<const std::string*> videosReply{nullptr};

// A page of 40 videos and, beside its "result", an object of members "c0000001": 1234567 and on
// until the reply holds `bytes`: a value of hundreds of thousands of members, read and dropped.
std::string pageWithWideObject(std::size_t bytes) {
  const std::string page = bench::listScreenReplyOf40();
  std::string text = page.substr(0, page.size() - 1) + R"(,"counts":{)";
  char member[32];
  for (int i = 0; text.size() + 2 < bytes; ++i) {
    const int length = std::snprintf(member, sizeof member, R"(%s"c%07d":%d)", i ? "," : "", i, 1000000 + i);
    text.append(member, static_cast<std::size_t>(length));
  }
  return text + "}}";
}

const std::string& wideReply(int megabytes) {
  static const std::string twelve = pageWithWideObject(12'000'000), four = pageWithWideObject(4'000'000);
  return megabytes == 12 ? twelve : four;
}

const std::string& serviceUrl() {
  static const std::string url = [] {
    static auto* service = new zarn::service::Service();  // lives as long as the program
    zarn::service::addStandardRoutes(*service);
    service->replaceRoute("GET", "/v1/video/list.json", [](const zarn::service::Request&) {
      return zarn::service::Reply::text(*videosReply.load(), "application/json");
    });
    service->start();
    return service->baseUrl();
  }();
  return url;
}

constexpr const char* kOpenMenu = "drag 2 240 300 240\nwait 1\n";

std::string videosRoad() {
  return std::string("wait 1\n") + kOpenMenu + "tap Videos\nwait 5\nmemory\n" + kOpenMenu +
         "tap Featured\nwait 10\nmemory\nquit\n";
}

struct Resident {
  long long onScreen = 0;  // while the videos screen is on show
  long long settled = 0;   // once the app has settled on Featured, the videos screen kept
};

std::optional<Resident> residentAlongRoad(benchmark::State& state, const std::string& reply) {
  const bench::ScratchHome home("zarn-bench-videos");
  bench::makeReturningUsersHome(home.path());
  const auto file = home.path() / "script";
  std::ofstream(file) << videosRoad();
  videosReply.store(&reply);
  const bench::Run run = bench::runProgram(ZARN_APP, {"--service", serviceUrl(), "--script", file.string()});
  const auto onScreen = bench::residentAfter(run.output, 1), settled = bench::residentAfter(run.output, 2);
  if (run.status != 0 || !settled || run.output.find("VideoListViewController") == std::string::npos) {
    state.SkipWithError(("the videos road failed:\n" + bench::tailOf(run.output)).c_str());
    return std::nullopt;
  }
  return Resident{*onScreen, *settled};
}

// Argument: the reply's size in MB (12 or 4). Counters: rss_small_reply_kb and rss_large_reply_kb,
// the settled resident size of each road; rss_held_over_small_kb, what the large reply added
// while the videos were on show; and rss_over_small_kb, what it left once the app settled with
// the videos screen kept (target <= 1,024).
void AppVideosScreenWideReply(benchmark::State& state) {
  const std::string& large = wideReply(static_cast<int>(state.range(0)));
  Resident small, wide;
  for (auto _ : state) {
    const auto smallRoad = residentAlongRoad(state, bench::listScreenReplyOf40());
    const auto wideRoad = smallRoad ? residentAlongRoad(state, large) : std::nullopt;
    if (!wideRoad) break;
    small = *smallRoad;
    wide = *wideRoad;
  }
  state.counters["text_kb"] = static_cast<double>(large.size() / 1024);
  state.counters["rss_small_reply_kb"] = static_cast<double>(small.settled);
  state.counters["rss_large_reply_kb"] = static_cast<double>(wide.settled);
  state.counters["rss_held_over_small_kb"] = static_cast<double>(wide.onScreen - small.onScreen);
  state.counters["rss_over_small_kb"] = static_cast<double>(wide.settled - small.settled);
}
BENCHMARK(AppVideosScreenWideReply)->Arg(12)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
