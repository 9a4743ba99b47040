#include "scoring/ClusterInSpectrum.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "finder/CandidateOutput.h"

namespace formivex {
namespace {

// One isotope step (a neutron more) shifts the m/z by 0.9970 (15N) to 1.0034 u (13C) over the
// charge; 2H (1.0063) is too rare to carry a peak.
constexpr double kStepLow = 0.9965;
constexpr double kStepHigh = 1.0035;
constexpr int kMaxSteps = 12;

}  // namespace

std::vector<IsotopePeak> IsotopeClusterAt(const std::vector<IsotopePeak>& peaks, double queryMz,
                                          const Tolerance& tolerance, int charge,
                                          const Resolution& resolution) {
  const MzWindow window = ComputeMzWindow(queryMz, tolerance);
  const IsotopePeak* mono = nullptr;
  for (const IsotopePeak& peak : peaks) {
    if (peak.mz >= window.lower && peak.mz <= window.upper &&
        (!mono || peak.intensity > mono->intensity)) {
      mono = &peak;
    }
  }
  if (!mono) return peaks;
  const double z = std::max(1, std::abs(charge));
  const double slack = resolution.unit ? 0.4 / z : std::max(20e-6 * mono->mz, 0.005);
  std::vector<IsotopePeak> cluster{*mono};
  int empty = 0;
  for (int k = 1; k <= kMaxSteps && empty < 2; ++k) {
    const double low = mono->mz + k * kStepLow / z - slack;
    const double high = mono->mz + k * kStepHigh / z + slack;
    const std::size_t before = cluster.size();
    for (const IsotopePeak& peak : peaks) {
      if (peak.mz >= low && peak.mz <= high) cluster.push_back(peak);
    }
    empty = cluster.size() > before ? 0 : empty + 1;
  }
  return cluster;
}

std::string ClusterCutText(const std::vector<IsotopePeak>& cluster, std::size_t spectrumPeaks) {
  double low = 0, high = 0;
  for (const IsotopePeak& peak : cluster) {
    low = low == 0 ? peak.mz : std::min(low, peak.mz);
    high = std::max(high, peak.mz);
  }
  const std::string range = cluster.size() == 1
                                ? MeasuredMzText(low)
                                : MeasuredMzText(low) + " to " + MeasuredMzText(high);
  return "the isotope cluster is " + std::to_string(cluster.size()) + " of the spectrum's " +
         std::to_string(spectrumPeaks) + " peaks (m/z " + range + ")";
}

}  // namespace formivex
