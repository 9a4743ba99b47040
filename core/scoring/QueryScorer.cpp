#include "scoring/QueryScorer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "scoring/ScoringPass.h"

namespace formivex {

double MassErrorTerm(double ppm, double accuracyPpm) {
  return CombinedScore(ppm, 0.0, std::max(accuracyPpm, 1e-6));
}

int ClusterCharge(const FindQuery& query) {
  int largest = 1;
  for (const Adduct& adduct : query.adducts) largest = std::max(largest, std::abs(adduct.charge));
  return largest;
}

QueryScorer::QueryScorer(const ElementTable& table, const ScoreModel& model,
                         const IsotopeScoreSettings& isotopeSettings)
    : table_(table), model_(model), isotopeSettings_(isotopeSettings), partners_(table) {
  isotopeSettings_.relativeIntensitySigma = model.isotopeIntensitySigma;
  isotopeSettings_.absoluteIntensitySigma = model.isotopeNoise;
}

const IsotopeTable& QueryScorer::isotopeTable() const {
  std::call_once(isotopesBuilt_, [this] { isotopes_.emplace(table_.entries()); });
  return *isotopes_;
}

std::shared_ptr<const FragmentSearch> QueryScorer::ShareFragmentSearch(
    const ElementBox& box, const std::vector<FindQuery>& queries,
    std::vector<QueryEvidence>& evidence) const {
  std::shared_ptr<const FragmentSearch> shared =
      FragmentSearch::Create(box, queries, table_, model_);
  for (QueryEvidence& e : evidence) e.fragmentSearch = shared.get();
  return shared;
}

QueryScoring QueryScorer::Score(const FindQuery& query, QueryResult& result,
                                const QueryEvidence& evidence, const Tolerance& tolerance,
                                SortKey sort, std::optional<std::size_t> limit,
                                const std::atomic<bool>* stop) const {
  ScoringPass pass(*this, query, evidence, tolerance, std::nullopt, stop);
  std::vector<bool> overflowed;
  std::vector<CandidateList> lists = std::move(result.lists);
  for (CandidateList& list : lists) {
    pass.BeginList(list.adduct);
    overflowed.push_back(list.overflowed);
    for (Candidate& c : list.candidates) {
      if (stop && stop->load(std::memory_order_relaxed)) break;
      pass.Add(std::move(c));
    }
  }
  return pass.Finish(result, sort, limit, false, overflowed);
}

}  // namespace formivex
