#include "scoring/UnscoredCandidates.h"

#include <sstream>

namespace formivex {

UnscoredCandidates FindUnscoredCandidates(const std::vector<Candidate>& candidates,
                                          const IsotopeTable& table,
                                          std::span<const IsotopePeak> measured,
                                          const IsotopeScoreSettings& settings) {
  UnscoredCandidates unscored;
  for (const Candidate& candidate : candidates) {
    if (candidate.isotopeScore) continue;
    if (unscored.count++ == 0) {
      unscored.formula = candidate.ion.hillText();
      unscored.reason =
          ScoreFormulaIsotopes(table, candidate.ion, candidate.charge, measured, settings).error;
    }
  }
  return unscored;
}

std::string UnscoredMessage(const UnscoredCandidates& unscored, std::size_t total, double mz,
                            const std::string& adduct) {
  std::ostringstream text;
  text.precision(10);
  if (unscored.count == total) {
    text << "no candidate of m/z " << mz << " " << adduct << " could be scored";
  } else {
    text << unscored.count << " of " << total << " candidates of m/z " << mz << " " << adduct
         << " have no isotope score (empty cells)";
  }
  text << ": the pattern of " << unscored.formula << " failed";
  if (!unscored.reason.empty()) text << ": " << unscored.reason;
  return text.str();
}

}  // namespace formivex
