#pragma once

#include <optional>
#include <string>
#include <vector>

#include "finder/FindSettings.h"
#include "isotopes/IsotopePattern.h"

namespace formivex {

/// The m/z of a measured cluster's monoisotopic (lowest) peak when it lies outside the window
/// of `queryMz`: the cluster then belongs to another ion. Nothing when it lies inside or the
/// cluster is empty.
std::optional<double> MismatchedClusterMz(const std::vector<IsotopePeak>& cluster, double queryMz,
                                          const Tolerance& tolerance);

/// The words for such a cluster, as `find` warns and the Finder marks it: "the cluster's
/// monoisotopic peak (m/z 180.0634) lies outside the window of m/z 195.0877; its isotope scores
/// compare the candidates with another ion".
std::string ClusterMismatchText(double clusterMz, double queryMz);

}  // namespace formivex
