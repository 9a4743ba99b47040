// The fast search against the literal enumeration on searches of growing size. Every fast run
// is checked against the literal output (rows, Searched, Hits); the counters give the literal's
// time and the speed-up. The literal enumeration of the largest search takes minutes, so its
// output is a stored expectation and its time is estimated from its number of computed
// combinations at the rate measured on the next largest.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "bench/search/SearchCases.h"
#include "search/CollectedResults.h"
#include "tests/search/LiteralSearch.h"

namespace formivex::bench {
namespace {

struct Expectation {
  std::string searched;
  std::string hits;
  std::string digest;
  double computed = 0;  // combinations the literal enumeration computes
  double literalSeconds = 0;
  bool estimated = false;
};

const std::vector<SearchCase> kCases = {
    {"mass138", 138.0552, 10, {30, 0, 50, 0, 5, 0, 10, 0, 0, 0, 0, 0, 0, 0}},
    {"mass245", 245.0321, 5, {20, 0, 40, 0, 5, 0, 8, 3, 1, 0, 1, 2, 2, 1}},
    {"mass520", 520.2, 5, {45, 0, 90, 0, 8, 0, 14, 4, 1, 1, 2, 2, 2, 1}},
    {"mass612", 612.1521, 5, {60, 0, 120, 0, 10, 0, 20, 6, 2, 2, 2, 3, 3, 2}},
};

// The literal enumeration's output for mass612, measured once (it runs for minutes).
Expectation StoredMass612() {
  return {.searched = "5266156498",
          .hits = "23131",
          .digest = "7a72190308980a6f",
          .computed = 5590277973.0,
          .estimated = true};
}

// Runs the literal enumeration; small searches are repeated for a steadier time (the fastest).
Expectation RunLiteral(const SearchCase& c) {
  Expectation e;
  double spent = 0;
  do {
    SlotTable slots = SlotsOf(c);
    const auto start = std::chrono::steady_clock::now();
    const test::LiteralOutcome out = test::LiteralSearch(slots, ParametersOf(c));
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (spent == 0 || elapsed.count() < e.literalSeconds) e.literalSeconds = elapsed.count();
    spent += elapsed.count();
    e.searched = out.searched.text();
    e.hits = out.hits.text();
    e.digest = Digest(out.rows);
    e.computed = static_cast<double>(out.computed.value());
  } while (spent < 0.5);
  return e;
}

// The literal enumeration's figures for case i, run once on first use (the largest search's are
// stored, with its time estimated at the rate of the next largest).
const Expectation& ExpectationOf(std::size_t i) {
  static std::vector<std::optional<Expectation>> known(kCases.size());
  if (!known[i]) {
    if (std::string(kCases[i].name) == "mass612") {
      Expectation stored = StoredMass612();
      const Expectation& measured = ExpectationOf(i - 1);
      stored.literalSeconds = stored.computed * measured.literalSeconds / measured.computed;
      known[i] = stored;
    } else {
      std::fprintf(stderr, "literal enumeration of %s ...\n", kCases[i].name);
      known[i] = RunLiteral(kCases[i]);
    }
  }
  return *known[i];
}

void FastSearch(benchmark::State& state, std::size_t i) {
  const SearchCase& c = kCases[i];
  const Expectation& expected = ExpectationOf(i);
  CollectedResults out;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    SlotTable slots = SlotsOf(c);
    RunSearch(slots, ParametersOf(c), out, out);
    benchmark::DoNotOptimize(out.rows.data());
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (out.searched.text() != expected.searched || out.hits.text() != expected.hits ||
      Digest(out.rows) != expected.digest) {
    state.SkipWithError("output differs from the literal enumeration");
    return;
  }
  const double perSearch = elapsed.count() / static_cast<double>(state.iterations());
  state.counters["hits"] = static_cast<double>(out.hits.value());
  state.counters["literal_combinations"] = expected.computed;
  state.counters["literal_s"] = expected.literalSeconds;
  state.counters["speedup"] = expected.literalSeconds / perSearch;
  if (expected.estimated) state.SetLabel("literal time estimated from its combinations");
}

void LiteralSearch(benchmark::State& state, const SearchCase& c) {
  for (auto _ : state) {
    SlotTable slots = SlotsOf(c);
    benchmark::DoNotOptimize(test::LiteralSearch(slots, ParametersOf(c)));
  }
}

}  // namespace
}  // namespace formivex::bench

int main(int argc, char** argv) {
  using namespace formivex::bench;
  benchmark::Initialize(&argc, argv);
  for (std::size_t i = 0; i < kCases.size(); ++i) {
    benchmark::RegisterBenchmark((std::string("FastSearch/") + kCases[i].name).c_str(), FastSearch,
                                 i)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("LiteralSearch/mass138", LiteralSearch, kCases[0])
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
