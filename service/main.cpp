// zarn-service: serves the fake web API on 127.0.0.1 until interrupted.
//   zarn-service [--port N] [--fixtures DIR] [--fixture "[METHOD ]PATH=FILE[ STATUS]"]... [--start-at SECONDS]
// --fixture answers METHOD (GET) PATH with the fixture FILE and STATUS (200) instead of the
// standard answer (FixtureSwap.h), for example
//   --fixture /v2/authentication.json=v2/authentication/update-required.json
//   --fixture "POST /v1/user/login.json=v1/user/login/unverified.json 401"
// --start-at sets the service's clock to SECONDS since 1970 (UTC) at start, running on at real
// speed from there: the TV schedule and the live stream then begin where a client on the manual
// clock (2026-01-01 12:00 UTC, 1767268800) begins, whatever the time of day. Such a client then keeps
// the service's clock with its own ("PUT /control/clock", ClockControl.h).
// Prints its base URL on standard output once it listens, then a line for each scrobble it records.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Clock.h"
#include "service/ClockControl.h"
#include "service/FixtureSwap.h"
#include "service/Service.h"

namespace {

// The requests the service remembers (tests read them; a service run by hand keeps the latest).
constexpr std::size_t kRequestsKept = 1000;

int usage() {
  std::fprintf(stderr,
               "usage: zarn-service [--port N] [--fixtures DIR] [--fixture \"[METHOD ]PATH=FILE[ STATUS]\"]... "
               "[--start-at SECONDS]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  std::filesystem::path fixtures = zarn::service::Service::defaultFixturesDirectory();
  std::vector<zarn::service::FixtureSwap> swaps;
  std::optional<ns::WallTime> startAt;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      char* end = nullptr;
      const long value = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || value < 0 || value > 65535) return usage();
      port = static_cast<int>(value);
    } else if (arg == "--fixtures" && i + 1 < argc) {
      fixtures = argv[++i];
    } else if (arg == "--fixture" && i + 1 < argc) {
      auto swap = zarn::service::FixtureSwap::parse(argv[++i]);
      if (!swap) return usage();
      swaps.push_back(std::move(*swap));
    } else if (arg == "--start-at" && i + 1 < argc) {
      char* end = nullptr;
      const long long seconds = std::strtoll(argv[++i], &end, 10);
      if (*end != '\0' || seconds < 0) return usage();
      startAt = ns::WallTime(std::chrono::seconds(seconds));
    } else {
      return usage();
    }
  }
  if (!std::filesystem::is_directory(fixtures)) {
    std::fprintf(stderr, "zarn-service: no fixtures folder at %s\n", fixtures.c_str());
    return 1;
  }

  // Wait for the end signals on this thread; the server threads must not receive them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  auto clock = std::make_shared<zarn::service::ServiceClock>(startAt);
  ns::Clock::install(clock);
  zarn::service::Service service(fixtures);
  zarn::service::addStandardRoutes(service);
  // A client on a manual clock sets the service's (ClockControl.h).
  zarn::service::addClockControl(service, clock);
  service.keepLatestRequests(kRequestsKept);
  for (const auto& swap : swaps) {
    if (!swap.applyTo(service)) {
      std::fprintf(stderr, "zarn-service: no fixture %s in %s\n", swap.file.c_str(), fixtures.c_str());
      return 1;
    }
  }
  if (service.start(port) == 0) {
    std::fprintf(stderr, "zarn-service: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::printf("%s\n", service.baseUrl().c_str());
  std::fflush(stdout);
  // After its address, standard output carries what the service records for the person (run-flow
  // shows those lines under a flow's output).
  service.setAnnouncer([](const std::string& line) {
    static std::mutex printing;
    std::lock_guard lock(printing);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  });
  std::fprintf(stderr, "zarn-service: serving %s; Ctrl-C ends it\n", fixtures.c_str());

  int received = 0;
  sigwait(&signals, &received);
  service.stop();
  return 0;
}
