/*
 * Reduces one query's scored candidate lists to a single summary row. With no candidate at all,
 * only the label, m/z, retention time and flags are filled in here.
 */
#include "scoring/RunSummary.h"

#include <cmath>

#include "scoring/FitFlags.h"
#include "scoring/IsotopeSimilarity.h"

namespace formivex {

// The pointer leads into `result`, so it holds only while the lists there stay unchanged.
const Candidate* BestCandidate(const QueryResult& result) {
  const Candidate* best = nullptr;
  for (const CandidateList& list : result.lists) {
    for (const Candidate& c : list.candidates) {
      if (!best) {
        best = &c;
        continue;
      }
      // Once either side has a score, a missing one counts as -HUGE_VAL: an unscored candidate at
      // 0.1 ppm loses to one scored -12 at 5 ppm. The strict comparisons keep the earlier of
      // equals.
      const bool better = (c.score || best->score)
                              ? c.score.value_or(-HUGE_VAL) > best->score.value_or(-HUGE_VAL)
                              : std::abs(c.ppm) < std::abs(best->ppm);
      if (better) best = &c;
    }
  }
  return best;
}

SpectrumSummaryRow SummarizeQuery(const FindQuery& query, const QueryResult& result,
                                  std::span<const IsotopePeak> cluster, const FitFlags& flags,
                                  std::optional<double> retentionTime) {
  SpectrumSummaryRow row;
  row.label = query.label;
  row.precursorMz = query.mz;
  row.retentionTime = retentionTime;
  const Candidate* best = BestCandidate(result);
  if (best) {
    row.formula = best->formula.hillText();
    row.ionType = best->adduct;
    row.share = best->share;
    if (best->fragments && best->fragments->peaks > 0)
      row.explainedIntensity = best->fragments->explainedIntensity;
    if (best->isotopeScore)
      row.isotopeSimilarity = IsotopeSimilarityPercent(*best->isotopeScore, cluster.size());
  }
  row.flags = flags.names();
  return row;
}

}  // namespace formivex
