#include "pipeline/QueryPipeline.h"

#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "finder/OrderedRun.h"
#include "scoring/ClusterInSpectrum.h"
#include "scoring/ElementHints.h"
#include "scoring/FitFlags.h"
#include "scoring/FragmentElementHints.h"
#include "scoring/FragmentSearch.h"
#include "scoring/RunSummary.h"
#include "scoring/ScoringPass.h"

namespace formivex {
namespace {

// The finder hands out every candidate in the window as it finds it, holding none; the pass
// orders and cuts.
FindSettings FinderSettings(FindSettings settings) {
  settings.limit.reset();
  settings.sort = SortKey::AbsPpm;
  settings.unordered = true;
  return settings;
}

// Windows (queries times ion types) of one box in a batch from which they share a table of
// partial sums, and queries from which they share a fragment search: building either costs
// about what a few searches of their own do. A table kept from an earlier batch costs nothing.
constexpr std::size_t kSharedFrom = 8;

}  // namespace

// The queries of a batch that search one box, and what they share of it.
struct QueryPipeline::Box {
  std::shared_ptr<const FormulaFinder> owned;  ///< a box of the queries' own
  const FormulaFinder* finder = nullptr;
  std::shared_ptr<const ManyWindowSearch> search;
  std::shared_ptr<const FragmentSearch> fragments;
  std::string elements;               ///< with auto elements: the ranges
  std::vector<std::string> unproven;  ///< elements searched on no evidence
  bool hinted = false;                ///< AutoElementBox::hinted
  std::vector<std::size_t> queries;
};

// The shared tables of partial sums of a run's boxes, by their ranges ("" for the request's
// box), kept from batch to batch: a table built for the highest mass a batch asks about serves
// every later batch that asks no higher, so a long run builds each box's table a few times. A
// table no query of a batch used is dropped after it, so that what is kept never outgrows the
// tables of one batch.
struct QueryPipeline::SearchCache {
  struct Entry {
    double upTo = -HUGE_VAL;
    std::shared_ptr<const ManyWindowSearch> search;  ///< null: the box is searched query by query
    bool used = false;                               ///< by the batch running
  };
  std::map<std::string, Entry> byRanges;

  /// After a batch: forgets the tables it did not use.
  void DropUnused() {
    std::erase_if(byRanges, [](const auto& entry) { return !entry.second.used; });
    for (auto& [ranges, entry] : byRanges) entry.used = false;
  }

  /// The box's table for `queries`: the one kept when it reaches their highest mass, else,
  /// when `mayBuild`, a new one (null: none).
  std::shared_ptr<const ManyWindowSearch> SearchOf(const Box& box,
                                                   const std::vector<FindQuery>& queries,
                                                   bool mayBuild) {
    const std::optional<double> highest = box.finder->HighestMass(queries);
    if (!highest) return nullptr;
    const auto kept = byRanges.find(box.elements);
    if (kept != byRanges.end() && *highest <= kept->second.upTo) {
      kept->second.used = true;
      return kept->second.search;
    }
    if (!mayBuild) return nullptr;
    Entry& entry = byRanges[box.elements];
    entry.used = true;
    entry.search.reset();  // freed before its successor is built
    entry.search = box.finder->ShareSearchUpTo(*highest);
    entry.upTo = *highest;
    return entry.search;
  }
};

std::optional<FragmentHints> FragmentHintsOf(const QueryInput& input) {
  const FindQuery& query = input.query;
  if (input.evidence.fragments.empty() || query.adducts.empty()) return std::nullopt;
  return ReadFragmentElementHints(input.evidence.fragments, query.mz, query.adducts.front().charge);
}

AutoElementBox AutoElementsOf(const QueryInput& input, const Tolerance& tolerance,
                              const Resolution& resolution, const FragmentHints* ms2) {
  std::optional<ElementHints> ms1;
  const FindQuery& query = input.query;
  if (!input.evidence.cluster.empty()) {
    ms1 = ReadElementHints(IsotopeClusterAt(input.evidence.cluster, query.mz, tolerance,
                                            ClusterCharge(query), resolution));
  }
  return AutoElementBoxOf(ms1 ? &*ms1 : nullptr, ms2);
}

QueryPipeline::QueryPipeline(const ElementTable& table, FindRequest request)
    : request_(std::move(request)),
      finder_(request_.box, FinderSettings(request_.settings)),
      scorer_(table, request_.model, request_.isotope) {}

FinishedQuery QueryPipeline::RunOne(QueryInput& input, std::size_t index, const Box& box,
                                    const FragmentHints* ms2) const {
  FinishedQuery done{
      .index = index, .input = &input, .elements = box.elements, .hinted = box.hinted};
  const ManyWindowSearch* shared = box.search.get();
  const FindSettings& s = request_.settings;
  ScoringPass pass(scorer_, input.query, input.evidence, s.tolerance, s.limit, request_.stop);
  pass.SetUnprovenElements(box.unproven);
  std::vector<bool> overflowed;
  for (const Adduct& adduct : input.query.adducts) {
    pass.BeginList(adduct);
    const bool listed = box.finder->ForEachCandidateView(
        input.query.mz, adduct, shared,
        [&pass, &adduct](const CandidateView& c) { pass.Add(c, adduct); }, request_.stop);
    overflowed.push_back(!listed);
    if (!listed) {
      pass.AbandonList();
      done.overflowed.push_back(adduct.text);
    }
  }
  done.candidates = pass.seen();
  done.scoring = pass.Finish(done.result, s.sort, s.limit, request_.oneRanking, overflowed);
  // Why the best candidate may not be the compound: its fit, and hints beyond the box.
  done.flags = FitFlagsOf(BestCandidate(done.result), done.result, done.scoring.cluster,
                          box.finder->box(), ms2);
  if (ms2 && request_.autoElements) done.fragmentHints = FragmentHintSentence(*ms2);
  for (const std::string& name : done.flags.names()) {
    if (!done.result.fitFlags.empty()) done.result.fitFlags += ';';
    done.result.fitFlags += name;
  }
  return done;
}

void QueryPipeline::Run(const std::function<std::optional<QueryInput>()>& next,
                        const std::function<bool(FinishedQuery&)>& deliver,
                        const std::function<void(std::size_t)>& progress) const {
  std::vector<QueryInput> batch;
  SearchCache cache;
  std::size_t delivered = 0;
  bool more = true;
  while (more) {
    batch.clear();
    std::size_t peaks = 0;
    while (batch.size() < kQueriesPerBatch && peaks < kPeaksPerBatch) {
      std::optional<QueryInput> input = next();
      if (!input) {
        more = false;
        break;
      }
      peaks += input->evidence.cluster.size() + input->evidence.fragments.size();
      batch.push_back(std::move(*input));
    }
    if (batch.empty()) break;
    const std::size_t base = delivered;
    bool stopped = false;
    RunBatch(
        batch, cache,
        [&](FinishedQuery& done) {
          done.index += base;
          ++delivered;
          if (!deliver(done)) stopped = true;
          return !stopped;
        },
        progress ? [&](std::size_t) { progress(delivered); } : std::function<void(std::size_t)>());
    if (stopped || (request_.stop && request_.stop->load())) return;
  }
}

void QueryPipeline::Run(std::vector<QueryInput>& queries,
                        const std::function<bool(FinishedQuery&)>& deliver,
                        const std::function<void(std::size_t)>& progress) const {
  SearchCache cache;
  RunBatch(queries, cache, deliver, progress);
}

void QueryPipeline::RunBatch(std::vector<QueryInput>& queries, SearchCache& cache,
                             const std::function<bool(FinishedQuery&)>& deliver,
                             const std::function<void(std::size_t)>& progress) const {
  if (queries.empty()) return;
  // The boxes searched: the request's, or each query's own read from its spectrum.
  std::vector<Box> boxes;
  std::vector<std::size_t> boxOf(queries.size(), 0);
  // Each query's MS/MS hints, read once: for its box and its flags.
  std::vector<std::optional<FragmentHints>> ms2(queries.size());
  for (std::size_t q = 0; q < queries.size(); ++q) ms2[q] = FragmentHintsOf(queries[q]);
  if (!request_.autoElements) {
    boxes.emplace_back().finder = &finder_;
    boxes.front().unproven = request_.unprovenElements;
    for (std::size_t q = 0; q < queries.size(); ++q) boxes.front().queries.push_back(q);
  } else {
    std::map<std::string, std::size_t> byText;
    const FindSettings settings = FinderSettings(request_.settings);
    for (std::size_t q = 0; q < queries.size(); ++q) {
      AutoElementBox autoBox =
          AutoElementsOf(queries[q], request_.settings.tolerance, request_.isotope.resolution,
                         ms2[q] ? &*ms2[q] : nullptr);
      std::string& text = autoBox.ranges;
      auto [at, added] = byText.emplace(text, boxes.size());
      if (added) {
        Box& box = boxes.emplace_back();
        ParsedElementBox parsed = ParseElementRanges(text, scorer_.table());
        // The default box and the hinted elements always read; a catalogue without them
        // searches the request's box.
        box.owned = parsed.box
                        ? std::make_shared<const FormulaFinder>(std::move(*parsed.box), settings)
                        : nullptr;
        box.finder = box.owned ? box.owned.get() : &finder_;
        box.elements = std::move(text);
        box.unproven = std::move(autoBox.unproven);
        box.hinted = autoBox.hinted;
      }
      boxOf[q] = at->second;
      boxes[at->second].queries.push_back(q);
    }
  }
  // The queries of a box share one table of partial sums, their fragment peaks another.
  for (Box& box : boxes) {
    std::vector<FindQuery> searched;
    std::vector<QueryEvidence> evidence;
    for (const std::size_t q : box.queries) {
      searched.push_back(queries[q].query);
      evidence.push_back(std::move(queries[q].evidence));
    }
    // A table pays for itself over many windows; the few of a hinted box search alone.
    std::size_t windows = 0;
    for (const FindQuery& query : searched) windows += query.adducts.size();
    box.search = cache.SearchOf(box, searched, windows >= kSharedFrom);
    if (searched.size() >= kSharedFrom)
      box.fragments = scorer_.ShareFragmentSearch(box.finder->box(), searched, evidence);
    for (std::size_t k = 0; k < box.queries.size(); ++k)
      queries[box.queries[k]].evidence = std::move(evidence[k]);
  }
  cache.DropUnused();  // the boxes hold what this batch reads
  std::size_t done = 0;
  RunInOrder<std::optional<FinishedQuery>>(
      queries.size(), request_.threads,
      [&](std::size_t q) -> std::optional<FinishedQuery> {
        if (request_.stop && request_.stop->load()) return std::nullopt;
        return RunOne(queries[q], q, boxes[boxOf[q]], ms2[q] ? &*ms2[q] : nullptr);
      },
      [&](std::size_t, std::optional<FinishedQuery>& finished) {
        if (!finished) return false;
        const bool go = deliver(*finished);
        if (progress) progress(++done);
        return go && !(request_.stop && request_.stop->load());
      });
}

}  // namespace formivex
