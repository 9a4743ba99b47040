// The finder on one wide query and on a peak list of 1,000 m/z values.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

#include "elements/CatalogueReader.h"
#include "finder/BatchText.h"
#include "finder/FormulaFinder.h"

namespace formivex {
namespace {

constexpr const char* kWide = "C0-60 H0-120 N0-10 O0-20 P0-2 S0-3 Cl0-3 Br0-2 F0-6";

const ElementTable& Elements() {
  static const ElementTable table(ReadCatalogueEntries(FORMIVEX_SHIPPED_CATALOGUE).entries);
  return table;
}

ElementBox Box(const char* text) {
  const ParsedElementBox parsed = ParseElementRanges(text, Elements());
  if (!parsed.box) {
    std::cerr << parsed.error << "\n";
    std::abort();
  }
  return *parsed.box;
}

Adduct Protonated() { return *ParseAdduct("[M+H]+", Elements()).adduct; }

// Reserpine [M+H]+ at 609.2810 over the wide element set, 5 ppm.
void BM_ReserpineWide(benchmark::State& state) {
  const FormulaFinder finder(Box(kWide), {});
  const Adduct adduct = Protonated();
  std::size_t candidates = 0;
  for (auto _ : state) {
    const CandidateList list = finder.Find(609.2810, adduct);
    candidates = list.candidates.size();
    benchmark::DoNotOptimize(list);
  }
  state.counters["candidates"] = static_cast<double>(candidates);
}
BENCHMARK(BM_ReserpineWide)->Unit(benchmark::kMillisecond);

// The 1,000 m/z values of the peak-list case: 150 to 1,000, [M+H]+.
std::vector<FindQuery> PeakList1000() {
  std::vector<FindQuery> queries;
  for (int i = 0; i < 1000; ++i) {
    queries.push_back({150.0 + 0.8503 * i + 0.0001 * (i % 7), "", {Protonated()}});
  }
  return queries;
}

// What `formivex-cli find --peaks` does with 1,000 m/z values over the wide element set, 5 ppm:
// every query found and its tsv text made, in input order (the text is counted, not written);
// argument: threads (0: one per core). scripts/peak-list-timing.sh times the whole process.
void BM_PeakList1000(benchmark::State& state) {
  const FormulaFinder finder(Box(kWide), {});
  const std::vector<FindQuery> queries = PeakList1000();
  BatchOptions options;
  options.threads = static_cast<unsigned>(state.range(0));
  std::uint64_t candidates = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    const BatchTextRun run =
        WriteBatchText(finder, queries, OutputFormat::Tsv, options,
                       [&bytes](std::string_view text) { bytes += text.size(); });
    candidates = run.rows;
  }
  state.counters["candidates"] = static_cast<double>(candidates);
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_PeakList1000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same queries held as candidate lists (the Finder window's way), one thread per core.
void BM_PeakList1000Held(benchmark::State& state) {
  const FormulaFinder finder(Box(kWide), {});
  const std::vector<FindQuery> queries = PeakList1000();
  std::size_t candidates = 0;
  for (auto _ : state) {
    candidates = 0;
    finder.FindBatch(queries, [&candidates](std::size_t, QueryResult& result) {
      candidates += result.lists.front().candidates.size();
      return true;
    });
  }
  state.counters["candidates"] = static_cast<double>(candidates);
}
BENCHMARK(BM_PeakList1000Held)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace formivex

BENCHMARK_MAIN();
