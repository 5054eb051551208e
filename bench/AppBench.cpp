// The built application (zarn, the device shell) as a person starts and uses it, against an
// in-process zarn-service: the launch to the first screen beside a bare process started the same
// way, and a walk through the screens repeated in one process with its resident memory after the
// first walk and after the last.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/AppRun.h"
#include "bench/Paired.h"
#include "bench/ScratchHome.h"
#include "service/Service.h"

namespace {

using bench::makeReturningUsersHome;
using bench::residentAfter;
using bench::Run;
using bench::runProgram;

constexpr int kWalks = 50;

const std::string& serviceUrl() {
  static const std::string url = [] {
    static auto* service = new zarn::service::Service();  // lives as long as the program
    zarn::service::addStandardRoutes(*service);
    service->keepLatestRequests(100);
    service->start();
    return service->baseUrl();
  }();
  return url;
}

// zarn on the manual clock (a "wait" moves the clock, not the wall) with `script`, in a returning
// user's scratch home.
Run runApp(const bench::ScratchHome& home, const std::string& script) {
  const auto file = home.path() / "script";
  std::ofstream(file) << script;
  return runProgram(ZARN_APP, {"--manual-clock", "--service", serviceUrl(), "--script", file.string()});
}

// On a machine loaded by other work the wall time of a launch is mostly waiting for a core; the
// process's own CPU (counter cpu_ms_per_launch) is the figure that load moves least.
void countCpu(benchmark::State& state, double cpuMilliseconds) {
  state.counters["cpu_ms_per_launch"] = benchmark::Counter(cpuMilliseconds, benchmark::Counter::kAvgIterations);
}

// The reference: a process that starts and ends, spawned the same way.
void LaunchBareProcess(benchmark::State& state) {
  double cpu = 0;
  for (auto _ : state) {
    const Run run = runProgram("/bin/true", {});
    if (run.status != 0) state.SkipWithError("/bin/true failed");
    cpu += run.cpuMilliseconds;
  }
  countCpu(state, cpu);
}
BENCHMARK(LaunchBareProcess)->UseRealTime()->Unit(benchmark::kMillisecond);

// zarn started, the application launched to its first screen (the home screen), and ended.
void LaunchToFirstScreen(benchmark::State& state) {
  const bench::ScratchHome home("zarn-bench-launch");
  makeReturningUsersHome(home.path());
  runApp(home, "quit\n");  // the first launch of a home writes what later ones read
  double cpu = 0;
  for (auto _ : state) {
    const Run run = runApp(home, "quit\n");
    if (run.status != 0 || run.output.find("on show: ZarnHomeViewController") == std::string::npos) {
      state.SkipWithError(("the launch failed:\n" + run.output).c_str());
      break;
    }
    cpu += run.cpuMilliseconds;
  }
  countCpu(state, cpu);
}
BENCHMARK(LaunchToFirstScreen)->UseRealTime()->Unit(benchmark::kMillisecond);

// The two launches paired (bench/Paired.h), with `zarn --help` (the program loaded, nothing
// launched) beside them: counter ratio_launch is the goal's ratio of wall times.
void PairedLaunch(benchmark::State& state) {
  const bench::ScratchHome home("zarn-bench-launch");
  makeReturningUsersHome(home.path());
  runApp(home, "quit\n");
  bench::runPaired(state,
                   {{"bare",
                     [&] {
                       if (runProgram("/bin/true", {}).status != 0) state.SkipWithError("/bin/true failed");
                     }},
                    {"help", [&] { runProgram(ZARN_APP, {"--help"}); }},
                    {"launch", [&] {
                       const Run run = runApp(home, "quit\n");
                       if (run.status != 0 || run.output.find("on show: ZarnHomeViewController") == std::string::npos)
                         state.SkipWithError("the launch failed");
                     }}});
}
BENCHMARK(PairedLaunch)->UseRealTime()->Unit(benchmark::kMillisecond);

// One walk: through the menu to the videos, back at their top and pulled to reload (the list
// of the walk before is kept), three "show more", then the artists, the shows, the settings, and
// back to the home screen, the TV panel below each of them.
std::string walk() {
  const std::string openMenu = "drag 2 240 300 240\nwait 1\n";
  std::string text = openMenu + "tap Videos\nwait 2\n";
  // 161 rows of 85 points at most, 270 points a drag; the last drags pull at the top.
  for (int drag = 0; drag < 55; ++drag) text += "drag 160 100 160 370 1\n";
  text += "wait 3\n";
  for (int page = 0; page < 3; ++page) {
    // A page of 40 rows of 85 points, scrolled down 280 points at a time above the TV panel.
    for (int drag = 0; drag < 13; ++drag) text += "drag 160 300 160 20 1\nwait 2\n";
    text += "tap Show More\nwait 2\n";
  }
  text += openMenu + "tap Artists\nwait 2\n";
  text += openMenu + "tap Shows\nwait 2\n";
  text += openMenu + "tap Settings\nwait 2\n";
  text += openMenu + "tap Featured\nwait 2\n";
  return text;
}

// kWalks walks in one process; the time is per walk, the counters the resident size after the
// first and after the last walk and what each walk after the first added.
void AppWalkScreens(benchmark::State& state) {
  const bench::ScratchHome home("zarn-bench-walk");
  makeReturningUsersHome(home.path());
  std::string script = walk() + "memory\n";
  for (int i = 1; i < kWalks; ++i) script += walk();
  script += "memory\nquit\n";
  long long first = 0, last = 0;
  for (auto _ : state) {
    const Run run = runApp(home, script);
    const auto afterFirst = residentAfter(run.output, 1), afterLast = residentAfter(run.output, 2);
    if (run.status != 0 || !afterFirst || !afterLast) {
      state.SkipWithError(("the walk failed:\n" + bench::tailOf(run.output)).c_str());
      break;
    }
    first = *afterFirst;
    last = *afterLast;
  }
  state.counters["rss_after_1_walk_kb"] = static_cast<double>(first);
  state.counters["rss_after_50_walks_kb"] = static_cast<double>(last);
  state.counters["rss_growth_kb"] = static_cast<double>(last - first);
  state.counters["rss_kb_per_walk"] = static_cast<double>(last - first) / (kWalks - 1);
  state.SetItemsProcessed(state.iterations() * kWalks);
}
BENCHMARK(AppWalkScreens)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
