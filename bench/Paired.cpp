/*
 * Times every case of a group once per iteration, in a shuffled order. It then turns the collected
 * times into median times and median per-iteration ratios to the first case.
 */
#include "bench/Paired.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>

namespace bench {

namespace {

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  if (values.size() % 2 == 1) return *middle;
  // For an even count, nth_element leaves only smaller values before the upper middle, so their
  // maximum is the lower middle: {4,1,3,2} gives (3+2)/2 = 2.5.
  return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

}  // namespace

void runPaired(benchmark::State& state, const std::vector<PairedCase>& cases) {
  std::vector<std::vector<double>> seconds(cases.size());
  std::vector<std::size_t> order(cases.size());
  std::iota(order.begin(), order.end(), 0);
  // The fixed seed makes the sequence of orders the same on every run.
  std::mt19937 shuffler(20261214);
  for (auto _ : state) {
    std::shuffle(order.begin(), order.end(), shuffler);
    for (std::size_t index : order) {
      const auto start = std::chrono::steady_clock::now();
      cases[index].run();
      seconds[index].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    state.counters[cases[i].name + "_us"] = median(seconds[i]) * 1e6;
    if (i == 0) continue;
    std::vector<double> ratios(seconds[i].size());
    // Index k pairs times from the same iteration, and a zero reference time gives a ratio of 0
    // instead of a division by zero.
    for (std::size_t k = 0; k < ratios.size(); ++k) ratios[k] = seconds[0][k] > 0 ? seconds[i][k] / seconds[0][k] : 0;
    state.counters["ratio_" + cases[i].name] = median(std::move(ratios));
  }
}

}  // namespace bench
