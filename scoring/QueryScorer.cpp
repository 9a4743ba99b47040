#include "scoring/QueryScorer.h"

#include <algorithm>
#include <cmath>

#include "isotopes/MeasuredPeaks.h"
#include "scoring/ChemistryPrior.h"
#include "scoring/FragmentScorer.h"

namespace formivex {

double MassErrorTerm(double ppm, double accuracyPpm) {
  return CombinedScore(ppm, 0.0, std::max(accuracyPpm, 1e-6));
}

QueryScorer::QueryScorer(const ElementTable& table, const ScoreModel& model,
                         const IsotopeScoreSettings& isotopeSettings)
    : table_(table), model_(model), isotopeSettings_(isotopeSettings), isotopes_(table.entries()) {
  isotopeSettings_.relativeIntensitySigma = model.isotopeIntensitySigma;
  isotopeSettings_.absoluteIntensitySigma = model.isotopeNoise;
}

QueryScoring QueryScorer::Score(const FindQuery& query, QueryResult& result,
                                const QueryEvidence& evidence, const Tolerance& tolerance,
                                SortKey sort, std::optional<std::size_t> limit) const {
  QueryScoring scoring;
  std::vector<Candidate*> all;
  for (CandidateList& list : result.lists) {
    for (Candidate& c : list.candidates) all.push_back(&c);
  }
  if (!evidence.cluster.empty()) {
    scoring.hints = ReadElementHints(evidence.cluster);
    result.elementHints = scoring.hints->text();
    scoring.clusterMz = MonoisotopicMz(evidence.cluster);
    const MzWindow window = ComputeMzWindow(query.mz, tolerance);
    scoring.clusterMismatch = scoring.clusterMz < window.lower || scoring.clusterMz > window.upper;
  }
  if (evidence.fragmentsGiven) {
    FragmentScorer fragments(table_, evidence.fragments, query.mz, model_);
    fragments.Score(all);
    scoring.fragmentPeaks = fragments.scoredPeaks();
    scoring.peaksAbovePrecursor = fragments.peaksAbovePrecursor();
    scoring.fragmentWorkCapped = fragments.capped();
  }
  for (Candidate* c : all) {
    double score = MassErrorTerm(c->ppm, model_.accuracyPpm) + ChemistryPrior(*c, model_);
    c->isotopeScore.reset();
    c->score.reset();
    c->share.reset();
    if (!evidence.cluster.empty()) {
      const CandidateIsotopeScore isotopes =
          ScoreFormulaIsotopes(isotopes_, c->ion, c->charge, evidence.cluster, isotopeSettings_);
      if (!isotopes.score) {
        if (scoring.unscored++ == 0) scoring.unscoredReason = isotopes.error;
        continue;
      }
      c->isotopeScore = isotopes.score;
      score += model_.isotopeWeight * *isotopes.score;
    }
    if (c->fragments) score += c->fragments->score;
    c->score = score;
  }
  // Shares: exp(score) normalised over the query, computed from the best so nothing overflows.
  double best = -INFINITY;
  for (const Candidate* c : all) {
    if (c->score) best = std::max(best, *c->score);
  }
  double total = 0.0;
  for (const Candidate* c : all) {
    if (c->score) total += std::exp(*c->score - best);
  }
  for (Candidate* c : all) {
    if (c->score) c->share = std::exp(*c->score - best) / total;
  }
  for (CandidateList& list : result.lists) {
    SortCandidates(list.candidates, sort);
    if (limit && list.candidates.size() > *limit) list.candidates.resize(*limit);
  }
  return scoring;
}

}  // namespace formivex
