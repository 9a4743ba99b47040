#include "pipeline/QueryPipeline.h"

#include <memory>
#include <utility>

#include "finder/OrderedRun.h"
#include "scoring/FragmentSearch.h"
#include "scoring/ScoringPass.h"

namespace formivex {
namespace {

// The finder lists every candidate in the window, in its own order; the pass orders and cuts.
FindSettings FinderSettings(FindSettings settings) {
  settings.limit.reset();
  settings.sort = SortKey::AbsPpm;
  return settings;
}

}  // namespace

QueryPipeline::QueryPipeline(const ElementTable& table, FindRequest request)
    : request_(std::move(request)),
      finder_(request_.box, FinderSettings(request_.settings)),
      scorer_(table, request_.model, request_.isotope) {}

FinishedQuery QueryPipeline::RunOne(QueryInput& input, std::size_t index,
                                    const ManyWindowSearch* shared) const {
  FinishedQuery done{.index = index, .input = &input};
  const FindSettings& s = request_.settings;
  ScoringPass pass(scorer_, input.query, input.evidence, s.tolerance, s.limit);
  std::vector<bool> overflowed;
  for (const Adduct& adduct : input.query.adducts) {
    pass.BeginList(adduct);
    const bool listed = finder_.ForEachCandidate(
        input.query.mz, adduct, shared, [&pass](const Candidate& c) { pass.Add(c); },
        request_.stop);
    overflowed.push_back(!listed);
    if (!listed) done.overflowed.push_back(adduct.text);
  }
  done.candidates = pass.seen();
  done.scoring = pass.Finish(done.result, s.sort, s.limit, request_.oneRanking, overflowed);
  return done;
}

void QueryPipeline::Run(const std::function<std::optional<QueryInput>()>& next,
                        const std::function<bool(FinishedQuery&)>& deliver,
                        const std::function<void(std::size_t)>& progress) const {
  std::vector<QueryInput> batch;
  std::size_t delivered = 0;
  bool more = true;
  while (more) {
    batch.clear();
    while (batch.size() < kQueriesPerBatch) {
      std::optional<QueryInput> input = next();
      if (!input) {
        more = false;
        break;
      }
      batch.push_back(std::move(*input));
    }
    if (batch.empty()) break;
    const std::size_t base = delivered;
    bool stopped = false;
    Run(
        batch,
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
  if (queries.empty()) return;
  std::vector<FindQuery> searched;
  std::vector<QueryEvidence> evidence;
  searched.reserve(queries.size());
  for (const QueryInput& input : queries) searched.push_back(input.query);
  // The queries' searches share one table of partial sums, their fragment peaks another.
  const std::shared_ptr<const ManyWindowSearch> shared =
      queries.size() > 1 ? finder_.ShareSearch(searched) : nullptr;
  for (QueryInput& input : queries) evidence.push_back(std::move(input.evidence));
  const std::shared_ptr<const FragmentSearch> fragments =
      scorer_.ShareFragmentSearch(finder_.box(), searched, evidence);
  for (std::size_t q = 0; q < queries.size(); ++q) queries[q].evidence = std::move(evidence[q]);
  std::size_t done = 0;
  RunInOrder<std::optional<FinishedQuery>>(
      queries.size(), request_.threads,
      [&](std::size_t q) -> std::optional<FinishedQuery> {
        if (request_.stop && request_.stop->load()) return std::nullopt;
        return RunOne(queries[q], q, shared.get());
      },
      [&](std::size_t, std::optional<FinishedQuery>& finished) {
        if (!finished) return false;
        const bool go = deliver(*finished);
        if (progress) progress(++done);
        return go && !(request_.stop && request_.stop->load());
      });
}

}  // namespace formivex
