// Scoring 1,000 queries of about 20 candidates, each with 20 fragment peaks.
#include <benchmark/benchmark.h>

#include <random>

#include "elements/CatalogueReader.h"
#include "finder/FormulaFinder.h"
#include "scoring/FragmentScorer.h"
#include "scoring/QueryScorer.h"

namespace formivex {
namespace {

const ElementTable& Elements() {
  static const ElementTable table(ReadCatalogueEntries(FORMIVEX_SHIPPED_CATALOGUE).entries);
  return table;
}

struct Workload {
  std::vector<FindQuery> queries;
  std::vector<QueryEvidence> evidence;
};

// Protonated molecules C10-30 H10-50 N0-4 O0-8 measured 1 ppm high; each query's fragments are
// 20 parts of its molecule's ion, the ion minus water, CO and so on in turn.
Workload MakeWorkload() {
  Workload w;
  std::mt19937 random(7);
  const Adduct protonated = *ParseAdduct("[M+H]+", Elements()).adduct;
  const double masses[] = {12.0, 1.00782503207, 14.0030740048, 15.99491461956};
  for (int q = 0; q < 1000; ++q) {
    const int c = 10 + static_cast<int>(random() % 21), n = static_cast<int>(random() % 5),
              o = static_cast<int>(random() % 9);
    const int h = c + 2 * n / 2 + static_cast<int>(random() % 10);
    const double mass = c * masses[0] + h * masses[1] + n * masses[2] + o * masses[3];
    const double mz = IonMz(protonated, mass) * (1 + 1e-6);
    w.queries.push_back({mz, "", {protonated}});
    QueryEvidence evidence;
    evidence.fragmentsGiven = true;
    for (int f = 0; f < 20; ++f) {
      const int dc = f % c, dh = (2 * f) % h, dn = f % (n + 1), doo = f % (o + 1);
      const double part = mz - (dc * masses[0] + dh * masses[1] + dn * masses[2] + doo * masses[3]);
      if (part > 50) evidence.fragments.push_back({part, 10.0 + f});
    }
    w.evidence.push_back(std::move(evidence));
  }
  return w;
}

// Argument 1: with the fragments, 0: without.
void BM_ScoreThousandQueries(benchmark::State& state) {
  static const Workload withFragments = MakeWorkload();
  static const Workload without = [] {
    Workload w = MakeWorkload();
    for (QueryEvidence& e : w.evidence) e = {};
    return w;
  }();
  const Workload& w = state.range(0) ? withFragments : without;
  const FormulaFinder finder(
      *ParseElementRanges("C0-60 H0-120 N0-10 O0-20 P0-2 S0-3", Elements()).box, {});
  const QueryScorer scorer(Elements(), ScoreModel{});
  std::size_t candidates = 0;
  for (auto _ : state) {
    // One table for the fragments of the whole batch, as find --input builds one per batch.
    std::vector<QueryEvidence> evidence = w.evidence;
    const auto fragmentSearch =
        state.range(0) ? scorer.ShareFragmentSearch(finder.box(), w.queries, evidence) : nullptr;
    candidates = 0;
    BatchOptions options;
    options.threads = 1;
    options.finish = [&](std::size_t q, QueryResult& result) {
      scorer.Score(w.queries[q], result, evidence[q], {5.0, 0.0}, SortKey::Score, std::nullopt);
    };
    finder.FindBatch(
        w.queries,
        [&](std::size_t, QueryResult& result) {
          for (const CandidateList& list : result.lists) candidates += list.candidates.size();
          return true;
        },
        options);
  }
  state.counters["candidates"] = static_cast<double>(candidates);
}
BENCHMARK(BM_ScoreThousandQueries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Reading a spectrum of N fragment peaks: the isotope-peak filter and the choice of the most
// intense; the time grows as N log N (10^4 to 10^6 peaks), never with N².
void BM_ReadFragmentPeaks(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::mt19937 random(11);
  std::uniform_real_distribution<double> mz(50.0, 1500.0), intensity(1.0, 1000.0);
  std::vector<IsotopePeak> peaks(count);
  for (IsotopePeak& peak : peaks) peak = {mz(random), intensity(random)};
  for (auto _ : state) {
    const FragmentScorer scorer(Elements(), peaks, 1600.0, ScoreModel{});
    benchmark::DoNotOptimize(scorer.scoredPeaks());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadFragmentPeaks)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace
}  // namespace formivex

BENCHMARK_MAIN();
