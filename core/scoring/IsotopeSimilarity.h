#pragma once

#include <cstddef>
#include <string>

namespace formivex {

/// The isotope agreement as a chemist reads it, 0-100 %: the geometric mean, over the measured
/// peaks, of the chance of deviations at least as large as those seen,
///   100 · exp(isotopeScore / measuredPeaks),
/// since the isotope score (isotopes/IsotopeScore.h) is a sum of such log chances. 100 % is a
/// perfect match; within one query it orders the candidates as the isotope score does.
/// `measuredPeaks` 0 counts as 1; a score above 0 gives 100.
double IsotopeSimilarityPercent(double isotopeScore, std::size_t measuredPeaks);

/// IsotopeSimilarityPercent as shown: "87 %", "0.4 %" below 1 %, never "-0".
std::string IsotopeSimilarityText(double isotopeScore, std::size_t measuredPeaks);

}  // namespace formivex
