#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "finder/FindSettings.h"
#include "isotopes/IsotopePattern.h"

namespace formivex {

/// The isotope cluster of the ion measured at `queryMz`, read from peaks that may hold a whole
/// spectrum as a chemist exports it (fragments, other ions, their clusters), not only the
/// cluster:
///   - its monoisotopic peak is the most intense peak within the window of `queryMz`;
///   - from there the walk goes up one isotope step (1/|charge| u) at a time: step k holds the
///     peaks between k·0.9965 and k·1.0035 u above it over |charge| (15N to 13C, 34S, 37Cl and
///     81Br lie within), each end widened by the wider of 20 ppm and 5 mDa (0.4 u at unit
///     resolution); it stops at two empty steps in a row (a Cl or Br cluster may show M+2 but
///     not M+1) or after 12 steps;
///   - the cluster is the monoisotopic peak and the peaks of the steps, in that order: a peak
///     between the steps (a doubly charged ion's, noise) belongs to another ion.
/// Peaks without a peak in the window are returned whole: a cluster of another ion, which the
/// mismatch warning (ClusterMismatch.h) tells.
std::vector<IsotopePeak> IsotopeClusterAt(const std::vector<IsotopePeak>& peaks, double queryMz,
                                          const Tolerance& tolerance, int charge = 1,
                                          const Resolution& resolution = {});

/// The words for a cluster cut from a spectrum of `spectrumPeaks` peaks, as `find` says it:
/// "the isotope cluster is 3 of the spectrum's 38 peaks (m/z 447.1291 to 449.1352)".
std::string ClusterCutText(const std::vector<IsotopePeak>& cluster, std::size_t spectrumPeaks);

}  // namespace formivex
