#pragma once

#include <span>
#include <vector>

#include "finder/Candidate.h"
#include "finder/FindSettings.h"
#include "isotopes/IsotopeScore.h"

namespace formivex {

/// Standard deviation of the m/z error term of a search's combined score: half the window's
/// half-width, in ppm of the measured m/z (±5 ppm gives 2.5 ppm). At least 1e-6 ppm.
double ScoreSigmaPpm(const Tolerance& tolerance, double measuredMz);

/// Scores candidates against the measured isotope cluster of their query: isotopeScore is
/// ScoreFormulaIsotopes() of the candidate's ion (its formula and charge), score is
/// CombinedScore(candidate.ppm, isotopeScore, sigmaPpm). A candidate whose ion has no pattern
/// (a symbol the table lacks) keeps no scores. The order of the list is not changed.
void ScoreCandidates(std::vector<Candidate>& candidates, const IsotopeTable& table,
                     std::span<const IsotopePeak> measured, double sigmaPpm,
                     const IsotopeScoreSettings& settings = {});

}  // namespace formivex
