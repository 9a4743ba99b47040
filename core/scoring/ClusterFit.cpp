#include "scoring/ClusterFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace formivex {

double ClusterFitChance(double isotopeScore, std::size_t peaks) {
  if (!(isotopeScore < 0.0) || peaks == 0) return 1.0;
  if (!std::isfinite(isotopeScore)) return 0.0;
  const double half = -isotopeScore;  // χ²/2
  // The series in logs, so that a large score with many peaks neither overflows nor loses
  // every term to underflow.
  double logTerm = 0.0, sum = 0.0, largest = 0.0;
  std::vector<double> logs;
  logs.reserve(peaks);
  for (std::size_t i = 0; i < peaks; ++i) {
    if (i) logTerm += std::log(half) - std::log(static_cast<double>(i));
    logs.push_back(logTerm);
    largest = i ? std::max(largest, logTerm) : logTerm;
  }
  for (const double l : logs) sum += std::exp(l - largest);
  return std::min(1.0, std::exp(isotopeScore + largest + std::log(sum)));
}

std::string UnfittedClusterText(const std::string& bestFormula, double chance) {
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.1e", chance);
  return "no candidate's isotope pattern fits the cluster (the best, " + bestFormula +
         ", by a chance of " + figure +
         "); the compound may lie outside the m/z window or the element box";
}

}  // namespace formivex
