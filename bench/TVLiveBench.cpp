// The live TV stream's cue: one clip start travelling from the playlist reload that brings its
// date range, through the AV player's timed metadata and the TV player's reading of the tag, to
// the catalogue lookup it queues (answered too, so that the next cue starts clean). zarn-service's
// live channel plays 2 s clips of three videos in turn, answered through the in-memory transport on
// a manual clock moved from one due time to the next. One iteration is one cue; the two cases time
// cues after a session of 10 cues and after one of 10,000 (target: at most 1.2 times the first),
// and count the date-range IDs the player remembers (bounded by the playlist's window).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Classes/tv/ZarnTVCoordinator.h"
#include "Classes/tv/ZarnTVPlayer.h"
#include "bench/ScratchHome.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/MemoryTransport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLLoader.h"
#include "platform/media/PlayerItem.h"
#include "platform/system/Reachability.h"
#include "platform/ui/View.h"
#include "service/LiveChannel.h"
#include "service/Service.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kAddress = "http://zarn-service.bench";

// A home of its own for the schedule the coordinator stores, removed at exit.
void useScratchHome() { static const bench::ScratchHome home("zarn-bench-tv"); }

class CountingPanel final : public ZarnTVPlayerDelegate {
public:
  void zarnTVPlayerDidDetectNewVideo(ZarnTVPlayer&, const std::shared_ptr<Video>&) override { ++videos; }
  long long videos = 0;
};

// A TV session against the live channel, on a manual clock.
class LiveSession {
public:
  LiveSession() {
    useScratchHome();
    ns::Clock::install(clock_);
    for (const auto& key : ns::Settings::baseUrlKeys()) ns::Settings::set(key, kAddress);
    sys::Reachability::setDeviceNetwork(sys::ReachableViaWiFi);
    service_.serveWithoutSocket(kAddress);
    zarn::service::addStandardRoutes(service_);
    zarn::service::LiveChannel::install(service_)->setScript(
        {{"USZTV1400001", 2}, {"USZTV1400002", 2}, {"USZTV1400003", 2}}, clock_->now() - 60s);
    transport_->answerWith("*", "*", [this](const ns::SentRequest& sent) {
      zarn::service::Request request;
      request.method = sent.method;
      request.target = sent.target;
      request.path = sent.target.substr(0, sent.target.find('?'));
      request.headers = sent.headers;
      request.body = sent.body;
      const auto reply = service_.answer(std::move(request));
      if (!reply) return ns::MemoryTransport::failure(ns::URLErrorCode::ConnectionLost);
      return ns::MemoryTransport::text(reply->body, reply->contentType, reply->status);
    });
    ns::URLLoader::useTransport(transport_);
    ZarnTVCoordinator::defaultCoordinator();
    settle();
    player_->setDelegate(panel_);
    player_->startTVPlayer();
    settle();
  }

  ~LiveSession() {
    player_->stopTVPlayer();
    settle();
    ns::URLLoader::useTransport(ns::curlTransport());
    ns::Clock::installRealClock();
  }

  // Plays one clip: the next cue arrives and is looked up. False when it did not.
  bool playCue() {
    const long long before = panel_->videos;
    const ns::MonoTime target = clock_->monotonicNow() + 2s;
    auto& loop = ns::RunLoop::main();
    for (;;) {
      const auto next = loop.nextDueTime();
      if (!next || *next > target) break;
      clock_->advanceTo(*next);
      settle();
    }
    clock_->advanceTo(target);
    settle();
    // The records of requests (the service's, the transport's) would grow with the session; the
    // player's state must not.
    service_.clearRequests();
    transport_->clearRequests();
    return panel_->videos == before + 1;
  }

  std::size_t rememberedIds() const {
    const auto wrapper = player_->moviePlayer();
    const auto item = wrapper ? wrapper->playerItem() : nullptr;
    return item ? item->rememberedRangeCount() : 0;
  }

private:
  static void settle() {
    auto& loop = ns::RunLoop::main();
    for (;;) {
      loop.runUntilIdle();
      if (ns::globalQueuesIdle() && !loop.hasReadyWork()) return;
      loop.waitForWorkOr(ns::globalQueuesIdle);
    }
  }

  std::shared_ptr<ns::ManualClock> clock_ = std::make_shared<ns::ManualClock>();
  zarn::service::Service service_;
  std::shared_ptr<ns::MemoryTransport> transport_ = std::make_shared<ns::MemoryTransport>();
  std::shared_ptr<ui::View> miniPlayer_ = ui::View::create({10, 50, 300, 169});
  std::shared_ptr<ZarnTVPlayer> player_ = ZarnTVPlayer::initWithBaseView(miniPlayer_);
  std::shared_ptr<CountingPanel> panel_ = std::make_shared<CountingPanel>();
};

void cueAfter(benchmark::State& state, int sessionCues) {
  LiveSession session;
  for (int cue = 0; cue < sessionCues; ++cue) {
    if (!session.playCue()) {
      state.SkipWithError("a cue of the session was not looked up");
      return;
    }
  }
  for (auto _ : state) {
    if (!session.playCue()) {
      state.SkipWithError("the cue was not looked up");
      break;
    }
  }
  state.counters["remembered_ids"] = static_cast<double>(session.rememberedIds());
}

void TVLiveCueAfter10(benchmark::State& state) { cueAfter(state, 10); }
void TVLiveCueAfter10000(benchmark::State& state) { cueAfter(state, 10'000); }
BENCHMARK(TVLiveCueAfter10)->UseRealTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(TVLiveCueAfter10000)->UseRealTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
