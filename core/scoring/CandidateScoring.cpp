#include "scoring/CandidateScoring.h"

#include <algorithm>

namespace formivex {

double ScoreSigmaPpm(const Tolerance& tolerance, double measuredMz) {
  const MzWindow window = ComputeMzWindow(measuredMz, tolerance);
  const double halfWidthPpm = (window.upper - measuredMz) / measuredMz * 1e6;
  return std::max(halfWidthPpm / 2, 1e-6);
}

void ScoreCandidates(std::vector<Candidate>& candidates, const IsotopeTable& table,
                     std::span<const IsotopePeak> measured, double sigmaPpm,
                     const IsotopeScoreSettings& settings) {
  for (Candidate& candidate : candidates) {
    const CandidateIsotopeScore isotopes =
        ScoreFormulaIsotopes(table, candidate.ion, candidate.charge, measured, settings);
    candidate.isotopeScore = isotopes.score;
    candidate.score.reset();
    if (isotopes.score) candidate.score = CombinedScore(candidate.ppm, *isotopes.score, sigmaPpm);
  }
}

}  // namespace formivex
