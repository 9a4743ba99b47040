#include "scoring/ClusterMismatch.h"

#include "finder/CandidateOutput.h"
#include "isotopes/MeasuredPeaks.h"

namespace formivex {

std::optional<double> MismatchedClusterMz(const std::vector<IsotopePeak>& cluster, double queryMz,
                                          const Tolerance& tolerance) {
  if (cluster.empty()) return std::nullopt;
  const double mz = MonoisotopicMz(cluster);
  const MzWindow window = ComputeMzWindow(queryMz, tolerance);
  if (mz >= window.lower && mz <= window.upper) return std::nullopt;
  return mz;
}

std::string ClusterMismatchText(double clusterMz, double queryMz) {
  return "the cluster's monoisotopic peak (m/z " + MeasuredMzText(clusterMz) +
         ") lies outside the window of m/z " + MeasuredMzText(queryMz) +
         "; its isotope scores compare the candidates with another ion";
}

}  // namespace formivex
