// The artist screen as a person uses it, through the built zarn on the real clock: an artist whose
// videos reply is about 20 MB (25,000 videos), or 4.0 MB, the screen looked at for 5 s and left, twice, then
// opened and left at once, twice; the app left to settle and its resident memory read. The same
// road with a reply of 40 videos is the reference, in a process of its own.
#include <benchmark/benchmark.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "bench/AppRun.h"
#include "bench/ListReply.h"
#include "bench/ScratchHome.h"
#include "service/Service.h"

namespace {

constexpr const char* kArtistLink = "zarn://artist/4711";

// The reply the artist's videos get, chosen before each road.
std::atomic<const std::string*> artistVideosReply{nullptr};

// A list screen's reply of about `megabytes` MB: 25,000 videos for 20, 5,000 for 4.
const std::string& largeReply(int megabytes) {
  static const std::string twenty = bench::listScreenReply(25000), four = bench::listScreenReply(5000);
  return megabytes == 20 ? twenty : four;
}
const std::string& smallReply() { return bench::listScreenReplyOf40(); }

const std::string& serviceUrl() {
  static const std::string url = [] {
    static auto* service = new zarn::service::Service();  // lives as long as the program
    zarn::service::addStandardRoutes(*service);
    service->replaceRoute("GET", "/v1/artist/:id/videos.json", [](const zarn::service::Request&) {
      return zarn::service::Reply::text(*artistVideosReply.load(), "application/json");
    });
    service->start();
    return service->baseUrl();
  }();
  return url;
}

// Leaves the artist screen for the home screen below it: a touch on the navigation bar's back arrow.
constexpr const char* kLeave = "tap 16 42\n";

std::string artistRoad() {
  std::string script = "wait 1\n";
  for (int visit = 0; visit < 2; ++visit) {
    script += std::string("open ") + kArtistLink + "\nwait 5\n";
    if (visit == 0) script += "memory\n";  // the reply held by the screen
    script += std::string(kLeave) + "wait 2\n";
  }
  for (int visit = 0; visit < 2; ++visit) script += std::string("open ") + kArtistLink + "\n" + kLeave + "wait 2\n";
  return script + "wait 10\nmemory\nquit\n";
}

struct Resident {
  long long onScreen = 0;  // while the first visit's screen holds its reply
  long long settled = 0;   // once the app has settled after the last visit
};

// One road in a fresh process and home, the artist's videos answered with `reply`: the resident
// KB it read, or nothing when the road failed.
std::optional<Resident> residentAlongRoad(benchmark::State& state, const std::string& reply) {
  const bench::ScratchHome home("zarn-bench-artist");
  bench::makeReturningUsersHome(home.path());
  const auto file = home.path() / "script";
  std::ofstream(file) << artistRoad();
  artistVideosReply.store(&reply);
  const bench::Run run = bench::runProgram(ZARN_APP, {"--service", serviceUrl(), "--script", file.string()});
  const auto onScreen = bench::residentAfter(run.output, 1), settled = bench::residentAfter(run.output, 2);
  if (run.status != 0 || !settled || run.output.find("ArtistDetailViewController") == std::string::npos) {
    state.SkipWithError(("the artist road failed:\n" + bench::tailOf(run.output)).c_str());
    return std::nullopt;
  }
  return Resident{*onScreen, *settled};
}

// Argument: the reply's size in MB (20 or 4). Counters: rss_small_reply_kb and rss_large_reply_kb, the settled resident
// size of each road; rss_held_over_small_kb, what the large reply added while its screen was on show; and
// rss_over_small_kb, what it left once the app settled (target <= 1,024).
void AppArtistScreenLargeReply(benchmark::State& state) {
  const std::string& reply = largeReply(static_cast<int>(state.range(0)));
  Resident small, large;
  for (auto _ : state) {
    const auto smallRoad = residentAlongRoad(state, smallReply());
    const auto largeRoad = smallRoad ? residentAlongRoad(state, reply) : std::nullopt;
    if (!largeRoad) break;
    small = *smallRoad;
    large = *largeRoad;
  }
  state.counters["text_kb"] = static_cast<double>(reply.size() / 1024);
  state.counters["rss_small_reply_kb"] = static_cast<double>(small.settled);
  state.counters["rss_large_reply_kb"] = static_cast<double>(large.settled);
  state.counters["rss_held_over_small_kb"] = static_cast<double>(large.onScreen - small.onScreen);
  state.counters["rss_over_small_kb"] = static_cast<double>(large.settled - small.settled);
}
BENCHMARK(AppArtistScreenLargeReply)->Arg(20)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
