// ns::readJSON beside simdjson's own parse of the same bytes (the reader it is built on): the
// 40-video list reply and a reply of about 1 MB.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <string>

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

}  // namespace
