#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "finder/Candidate.h"
#include "isotopes/IsotopeScore.h"

namespace formivex {

/// The candidates of a scored list that got no isotope score, and why.
struct UnscoredCandidates {
  std::size_t count = 0;  ///< candidates without isotopeScore
  std::string reason;     ///< why the first of them has none (its pattern's error), or empty
  std::string formula;    ///< that candidate's ion, Hill text
};

/// Counts the candidates of `candidates` (after ScoreCandidates) that hold no isotope score and
/// asks the pattern of the first of them for the reason. Changes nothing.
UnscoredCandidates FindUnscoredCandidates(const std::vector<Candidate>& candidates,
                                          const IsotopeTable& table,
                                          std::span<const IsotopePeak> measured,
                                          const IsotopeScoreSettings& settings = {});

/// The message about `unscored` of `total` candidates of the query at `mz` under `adduct`: none
/// scored ("no candidate of m/z 3597 [M] could be scored: ...") or some left unscored.
std::string UnscoredMessage(const UnscoredCandidates& unscored, std::size_t total, double mz,
                            const std::string& adduct);

}  // namespace formivex
