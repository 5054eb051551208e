// The benchmark program's entry: the heap set as the application sets it, the main run loop
// belongs to this thread (as the application's does), the log is quiet, the home is a scratch
// folder, and one zarn-service runs in-process on loopback for the network cases.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/ScratchHome.h"
#include "platform/foundation/FreedMemory.h"
#include "platform/foundation/RunLoop.h"

int main(int argc, char** argv) {
  ns::setHeapThresholds();  // as the application sets them
  ::setenv("ZARN_LOG_LEVEL", "warn", 0);
  // Whatever a benchmark stores (the keychain, user defaults, caches) goes here, never into the
  // real home; a benchmark that needs a fresh home makes one of its own inside this run.
  const bench::ScratchHome home;
  if (!home.ready()) return 1;
  ns::RunLoop::main();  // before any other thread can touch it first
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
