#pragma once

#include <cstddef>
#include <string>

namespace formivex {

/// The chance of an isotope score at most `isotopeScore` (IsotopeScore.h) against a cluster of
/// `peaks` measured peaks when the pattern is right. Each peak's term is the log of a two-sided
/// chance, so by Fisher's method −2·score is χ² with 2·peaks degrees of freedom:
///   P = e^score · Σ_{i<peaks} (−score)^i / i!
/// 1 for a score of 0 or no peaks.
double ClusterFitChance(double isotopeScore, std::size_t peaks);

/// The words for a cluster that no candidate's pattern fits, as `find` warns and the Finder
/// marks it: "no candidate's isotope pattern fits the cluster (the best, C10H4O4, by a chance
/// of 4.0e-08); the compound may lie outside the m/z window or the element box".
std::string UnfittedClusterText(const std::string& bestFormula, double chance);

}  // namespace formivex
