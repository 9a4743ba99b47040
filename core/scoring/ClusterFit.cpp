#include "scoring/ClusterFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace formivex {

double ClusterFitChance(double isotopeScore, std::size_t peaks) {
  if (!(isotopeScore < 0.0) || peaks == 0) return 1.0;
  if (!std::isfinite(isotopeScore)) return 0.0;
  // The series in logs, summed as it goes, so that a large score with many peaks neither
  // overflows nor loses every term to underflow.
  const double logHalf = std::log(-isotopeScore);  // of χ²/2
  double logTerm = 0.0, logSum = 0.0;
  for (std::size_t i = 1; i < peaks; ++i) {
    logTerm += logHalf - std::log(static_cast<double>(i));
    logSum = std::max(logSum, logTerm) + std::log1p(std::exp(-std::abs(logSum - logTerm)));
  }
  return std::min(1.0, std::exp(isotopeScore + logSum));
}

std::string UnfittedClusterText(const std::string& bestFormula, double chance) {
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.1e", chance);
  return "no candidate's isotope pattern fits the cluster (the best, " + bestFormula +
         ", by a chance of " + figure +
         "); the compound may lie outside the m/z window or the element box";
}

}  // namespace formivex
