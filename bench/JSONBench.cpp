// ns::readJSON beside simdjson's own parse of the same bytes (the reader it is built on): the
// 40-video list reply and a reply of about 1 MB; a wide object read through ZMRequest (on the tree
// reader) at four sizes. (What a 20 MB reply leaves resident is measured apart: bench/memory/.)
#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/api/ZMRequest.h"
#include "bench/ListReply.h"
#include "bench/Paired.h"
#include "platform/foundation/JSON.h"

namespace {

const std::string& megabyteText() {
  static const std::string text = bench::listReply(1300);
  return text;
}

void readWithReader(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    ns::JSONResult result = ns::readJSON(text);
    if (!result) state.SkipWithError("the text did not read");
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void readWithSimdjson(benchmark::State& state, const std::string& text) {
  simdjson::dom::parser parser;
  const simdjson::padded_string padded(text);
  for (auto _ : state) {
    simdjson::dom::element root;
    if (parser.parse(padded).get(root) != simdjson::SUCCESS) state.SkipWithError("the text did not read");
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void JSONReadList40(benchmark::State& state) { readWithReader(state, bench::listReplyOf40()); }
BENCHMARK(JSONReadList40);
void JSONSimdjsonList40(benchmark::State& state) { readWithSimdjson(state, bench::listReplyOf40()); }
BENCHMARK(JSONSimdjsonList40);
void JSONRead1MB(benchmark::State& state) { readWithReader(state, megabyteText()); }
BENCHMARK(JSONRead1MB);
void JSONSimdjson1MB(benchmark::State& state) { readWithSimdjson(state, megabyteText()); }
BENCHMARK(JSONSimdjson1MB);

// The same two readings paired (bench/Paired.h): counter ratio_readJSON is the goal's ratio.
void pairReadings(benchmark::State& state, const std::string& text) {
  simdjson::dom::parser parser;
  const simdjson::padded_string padded(text);
  bench::runPaired(state, {{"simdjson",
                            [&] {
                              simdjson::dom::element root;
                              if (parser.parse(padded).get(root) != simdjson::SUCCESS) state.SkipWithError("unread");
                              benchmark::DoNotOptimize(root);
                            }},
                           {"readJSON", [&] {
                              ns::JSONResult result = ns::readJSON(text);
                              if (!result) state.SkipWithError("the text did not read");
                              benchmark::DoNotOptimize(result);
                            }}});
}
void PairedJSONList40(benchmark::State& state) { pairReadings(state, bench::listReplyOf40()); }
BENCHMARK(PairedJSONList40);
void PairedJSON1MB(benchmark::State& state) { pairReadings(state, megabyteText()); }
BENCHMARK(PairedJSON1MB);

// An object of `members` members, its keys in reverse order (each would go in front of those read
// before it), with a -0 among the values: the fast reader takes no -0 and hands the text to the
// tree reader, as it does a number past 64 bits or a lone surrogate escape. About 13 bytes a
// member: 300,000 make a carousel reply's 3.9 MB.
std::string wideObject(int members) {
  std::string text = "{";
  char member[32];
  for (int i = members; i > 0; --i) {
    if (i == members / 2) {
      std::snprintf(member, sizeof member, "\"m%07d\":-0,", i);
    } else {
      std::snprintf(member, sizeof member, "\"m%07d\":%d,", i, i % 10);
    }
    text += member;
  }
  text.back() = '}';
  return text;
}

// The minor page faults the calling thread has taken so far.
long long pageFaults() {
  struct rusage usage {};
  ::getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

// The wide object read the way the app reads a reply, through ZMRequest, again and again as the
// app would. Each doubling of the members should cost about twice as much (O(n log n)): ratios.py
// prints the three ratios. Counter faults_per_read: the fresh pages a read takes, none once the
// reader's buffers are kept and the heap's freed memory is reused (the warm-up reaches that state).
void readWideObject(benchmark::State& state, int members) {
  const std::string text = wideObject(members);
  const long long faultsBefore = pageFaults();
  for (auto _ : state) {
    std::optional<ns::Value> value = ZMRequest::objectFromJSONData(text);
    if (!value || value->size() != static_cast<std::size_t>(members)) {
      state.SkipWithError("the wide object did not read whole");
      break;
    }
    benchmark::DoNotOptimize(value);
  }
  state.counters["members"] = members;
  state.counters["faults_per_read"] =
      static_cast<double>(pageFaults() - faultsBefore) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
void JSONWideObjectTree40000(benchmark::State& state) { readWideObject(state, 40000); }
BENCHMARK(JSONWideObjectTree40000)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1);
void JSONWideObjectTree80000(benchmark::State& state) { readWideObject(state, 80000); }
BENCHMARK(JSONWideObjectTree80000)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1);
void JSONWideObjectTree160000(benchmark::State& state) { readWideObject(state, 160000); }
BENCHMARK(JSONWideObjectTree160000)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1);
void JSONWideObjectTree320000(benchmark::State& state) { readWideObject(state, 320000); }
BENCHMARK(JSONWideObjectTree320000)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1);

// The four sizes paired (bench/Paired.h), which load moves less: ratio_m<N> is the time of N
// members over that of 40,000, about 2, 4.2 and 8.8 for n log n (2.2 a doubling at most).
void PairedJSONWideObjectTree(benchmark::State& state) {
  std::vector<bench::PairedCase> cases;
  for (const int members : {40000, 80000, 160000, 320000}) {
    cases.push_back({"m" + std::to_string(members), [&state, members, text = wideObject(members)] {
                       std::optional<ns::Value> value = ZMRequest::objectFromJSONData(text);
                       if (!value || value->size() != static_cast<std::size_t>(members)) state.SkipWithError("unread");
                       benchmark::DoNotOptimize(value);
                     }});
  }
  bench::runPaired(state, cases);
}
BENCHMARK(PairedJSONWideObjectTree)->Unit(benchmark::kMillisecond)->MinWarmUpTime(2);

}  // namespace
