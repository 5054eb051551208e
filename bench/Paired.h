#pragma once
// A paired timer for ratios that load does not move. Each iteration runs every case of the group
// once, in a shuffled order, and times each alone: the cases of one iteration meet the machine in
// the same state, so the ratio of their times is taken per iteration and the median of those
// ratios reported. The first case is the reference.
//
// Counters: `<case>_us`, the median time of each case; `ratio_<case>`, the median of the case's
// per-iteration ratios to the reference (the reference has none).

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace bench {

struct PairedCase {
  std::string name;
  std::function<void()> run;
};

void runPaired(benchmark::State& state, const std::vector<PairedCase>& cases);

}  // namespace bench
