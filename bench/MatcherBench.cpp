// A full check and match of the music library: N songs by N artists, none matched before, sent
// 25 to a request (N / 25 requests) and answered by zarn-service's artist matching through the
// in-memory transport, in this process. One iteration is one run from `run` to Finished:
// the library query, the fingerprint, every batch and its answer, the sort, the sections and the
// saves. The run grows with N: the ratios of 20,000 to 10,000 and of 40,000 to 20,000 show
// whether it stays linear (bench/ratios.py).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "Classes/musiclibrary/MusicLibraryMatcher.h"
#include "Classes/session/ZMSession.h"
#include "bench/ScratchHome.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/MemoryTransport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Secret.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLLoader.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MusicLibrary.h"
#include "service/ArtistMatch.h"
#include "service/Service.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kAddress = "http://zarn-service.bench";
constexpr const char* kToken = "bench-session-token";

// One home for the matcher's runs for the life of the program (the user defaults keep their file).
void useScratchHome() { static const bench::ScratchHome home("zarn-bench-matcher"); }

zarn::service::Request serviceRequest(const ns::SentRequest& sent) {
  zarn::service::Request request;
  request.method = sent.method;
  request.target = sent.target;
  request.path = sent.target.substr(0, sent.target.find('?'));
  request.headers = sent.headers;
  request.body = sent.body;
  return request;
}

// The service and the transport that hands it every request, with a catalogue of `artists`.
struct MatchingService {
  explicit MatchingService(int artists) {
    ns::Value catalogue = ns::Value::array();
    for (int i = 0; i < artists; ++i) catalogue.push_back({{"id", i + 1}, {"name", fmt::format("Artist {:05}", i)}});
    service.serveWithoutSocket(kAddress);
    zarn::service::ArtistMatch::install(
        service, std::make_shared<zarn::service::ArtistMatch>(catalogue, std::set<std::string>{kToken}));
    transport->answerWith("*", "*", [this](const ns::SentRequest& sent) {
      const auto reply = service.answer(serviceRequest(sent));
      if (!reply) return ns::MemoryTransport::failure(ns::URLErrorCode::ConnectionLost);
      auto answer = ns::MemoryTransport::text(reply->body, reply->contentType, reply->status);
      return answer;
    });
    ns::URLLoader::useTransport(transport);
  }
  ~MatchingService() { ns::URLLoader::useTransport(ns::curlTransport()); }

  zarn::service::Service service;
  std::shared_ptr<ns::MemoryTransport> transport = std::make_shared<ns::MemoryTransport>();
};

void forgetEarlierRuns() {
  auto& defaults = ns::UserDefaults::standard();
  for (auto key :
       {kMusicMatcherSavedOnKey, kMusicMatcherLibraryHashKey, kMusicMatcherArtistsKey, kMusicMatcherPerformedOnKey}) {
    defaults.removeObjectForKey(key);
  }
}

// The CPU of every thread of this process so far, user and system, in milliseconds.
double processCpuMilliseconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto milliseconds = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

// Besides the wall time, counter process_cpu_ms_per_run: the CPU of all the threads of a run (the
// matcher's, the transport's and the service's), which the load of other work moves least.
void fullMatch(benchmark::State& state, int size) {
  useScratchHome();
  for (const auto& key : ns::Settings::baseUrlKeys()) ns::Settings::set(key, kAddress);
  ZMSession::sharedInstance().writeSessionToken(ns::Secret(kToken), "1");
  MatchingService matching(size);
  std::vector<media::LibrarySong> songs;
  for (int i = 0; i < size; ++i) songs.push_back({fmt::format("Artist {:05}", size - 1 - i), "Song"});
  media::MusicLibrary::defaultLibrary().setSongs(std::move(songs));

  auto& loop = ns::RunLoop::main();
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    forgetEarlierRuns();
    matching.service.clearRequests();
    auto matcher = MusicLibraryMatcher::create();
    state.ResumeTiming();

    const double cpuAtStart = processCpuMilliseconds();
    matcher->run();
    loop.runUntil([&] { return matcher->status() == MusicLibraryMatcher::Finished; }, 600s);
    cpu += processCpuMilliseconds() - cpuAtStart;
    if (matcher->matchedArtists().size() != static_cast<std::size_t>(size)) {
      state.SkipWithError("the run did not match every artist");
      break;
    }
  }
  state.counters["batches"] = static_cast<double>(matching.service.requests().size());
  state.counters["process_cpu_ms_per_run"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

void MatcherFullRun10000(benchmark::State& state) { fullMatch(state, 10'000); }
void MatcherFullRun20000(benchmark::State& state) { fullMatch(state, 20'000); }
void MatcherFullRun40000(benchmark::State& state) { fullMatch(state, 40'000); }
BENCHMARK(MatcherFullRun10000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MatcherFullRun20000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MatcherFullRun40000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
