#include "scoring/IsotopeSimilarity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace formivex {

double IsotopeSimilarityPercent(double isotopeScore, std::size_t measuredPeaks) {
  if (std::isnan(isotopeScore)) return 0.0;
  const double peaks = static_cast<double>(std::max<std::size_t>(measuredPeaks, 1));
  return 100.0 * std::exp(std::min(isotopeScore, 0.0) / peaks);
}

std::string IsotopeSimilarityText(double isotopeScore, std::size_t measuredPeaks) {
  const double percent = IsotopeSimilarityPercent(isotopeScore, measuredPeaks);
  char text[32];
  std::snprintf(text, sizeof text, percent < 0.95 ? "%.1f %%" : "%.0f %%", percent);
  return text;
}

}  // namespace formivex
