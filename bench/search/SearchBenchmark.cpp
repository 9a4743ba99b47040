// The fast search against the literal enumeration on searches of growing size, among them the
// four of issue 11 (mass138, mass612, mass1200, mass300). Every fast run is checked against the
// literal output (rows, Searched, Hits); the counters give the literal's time and the speed-up.
// The literal enumerations of mass612 and mass300 take minutes, so their outputs are stored
// expectations and their times are estimated from their numbers of computed combinations at the
// rate measured on mass520.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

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
    {"mass1200", 1200.4, 2, {100, 0, 200, 0, 20, 0, 30, 0, 0, 0, 3, 5, 0, 0}},
    {"mass612", 612.1521, 5, {60, 0, 120, 0, 10, 0, 20, 6, 2, 2, 2, 3, 3, 2}},
    // I, K and B in the [13]C, D and [15]N slots, from the catalogue.
    {"mass300",
     300.1,
     10,
     {40, 2, 80, 2, 10, 2, 15, 10, 0, 0, 2, 4, 4, 3},
     {{1, "I"}, {3, "K"}, {5, "B"}}},
};

// The case whose literal time sets the rate for the stored ones.
constexpr const char* kRateCase = "mass520";

// The literal enumeration's output for the searches that run for minutes, measured once.
std::optional<Expectation> Stored(const std::string& name) {
  if (name == "mass612") {
    return Expectation{.searched = "5266156498",
                       .hits = "23131",
                       .digest = "7a72190308980a6f",
                       .computed = 5590277973.0,
                       .estimated = true};
  }
  if (name == "mass300") {
    return Expectation{.searched = "7656607563",
                       .hits = "2166",
                       .digest = "036484be9d73789f",
                       .computed = 8276030764.0,
                       .estimated = true};
  }
  return std::nullopt;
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

std::size_t IndexOf(const std::string& name) {
  for (std::size_t i = 0; i < kCases.size(); ++i) {
    if (name == kCases[i].name) return i;
  }
  return 0;
}

// The literal enumeration's figures for case i, run once on first use (the longest ones are
// stored, with their times estimated at the rate of kRateCase).
const Expectation& ExpectationOf(std::size_t i) {
  static std::vector<std::optional<Expectation>> known(kCases.size());
  if (!known[i]) {
    if (std::optional<Expectation> stored = Stored(kCases[i].name)) {
      const Expectation& measured = ExpectationOf(IndexOf(kRateCase));
      stored->literalSeconds = stored->computed * measured.literalSeconds / measured.computed;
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

// Rows counted, not kept: the command line writes rows as they are found, so a search's own
// memory is what stays bounded however many rows it gives.
class RowCounter : public ResultList, public SearchDisplay {
 public:
  void deleteAllRows() override { rows = 0; }
  void insertRow(std::size_t, std::string_view) override { ++rows; }
  void setRowText(std::size_t, int, std::string_view) override {}
  void showSearched(const SearchCount&) override {}
  void showHits(const SearchCount&) override {}
  std::uint64_t rows = 0;
};

double PeakResidentMegabytes() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports KiB
}

// Wide searches, all 14 slots open: the process's peak resident memory must stay under 300 MB.
const std::vector<SearchCase> kWideCases = {
    {"all14_800u_1mmu", 800.3, 1, {40, 4, 80, 4, 10, 4, 16, 4, 4, 4, 4, 4, 4, 4}},
    {"mass612_500mmu", 612.1521, 500, {60, 0, 120, 0, 10, 0, 20, 6, 2, 2, 2, 3, 3, 2}},
    {"mass2400_1mmu", 2400.8, 1, {200, 0, 400, 0, 40, 0, 60, 4, 0, 0, 6, 6, 4, 2}},
    {"mass300_200mmu",
     300.1,
     200,
     {40, 2, 80, 2, 10, 2, 15, 10, 0, 0, 2, 4, 4, 3},
     {{1, "I"}, {3, "K"}, {5, "B"}}},
};
constexpr double kMemoryBoundMegabytes = 300;

void PeakMemory(benchmark::State& state, const SearchCase& c) {
  RowCounter out;
  for (auto _ : state) {
    SlotTable slots = SlotsOf(c);
    RunSearch(slots, ParametersOf(c), out, out);
  }
  const double peak = PeakResidentMegabytes();
  state.counters["rows"] = static_cast<double>(out.rows);
  state.counters["peak_MB"] = peak;
  if (peak >= kMemoryBoundMegabytes) state.SkipWithError("peak resident memory of 300 MB or more");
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
  for (const SearchCase& c : kWideCases) {
    benchmark::RegisterBenchmark((std::string("PeakMemory/") + c.name).c_str(), PeakMemory, c)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
