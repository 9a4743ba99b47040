#include "spectra/ProfileCentroider.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace formivex {
namespace {

// Neighbours further apart than this many median spacings are not points of one peak.
constexpr double kGapSpacings = 4.0;
// A spacing above this share of the m/z marks centroids (50 ppm).
constexpr double kCentroidSpacing = 50e-6;

bool Usable(const IsotopePeak& p) {
  return std::isfinite(p.mz) && p.mz > 0 && std::isfinite(p.intensity) && p.intensity >= 0;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// The centroid of points[first, last] (inclusive) around its apex.
IsotopePeak Centroid(const std::vector<IsotopePeak>& points, std::size_t first, std::size_t last) {
  std::size_t apex = first;
  for (std::size_t i = first; i <= last; ++i) {
    if (points[i].intensity > points[apex].intensity) apex = i;
  }
  const double top = points[apex].intensity;
  // The points at or above half maximum joined to the apex.
  std::size_t low = apex, high = apex;
  while (low > first && points[low - 1].intensity >= top / 2) --low;
  while (high < last && points[high + 1].intensity >= top / 2) ++high;
  // A running mean, each weight relative to the apex: no sum of products can overflow, however
  // large the m/z and intensities a file states.
  double weight = 0.0, mz = points[apex].mz;
  for (std::size_t i = low; i <= high && top > 0; ++i) {
    const double w = points[i].intensity / top;
    if (!(w > 0)) continue;
    weight += w;
    mz += (w / weight) * (points[i].mz - mz);
  }
  return {mz, top};
}

}  // namespace

bool LooksCentroided(const std::vector<IsotopePeak>& points) {
  if (points.size() < 3) return true;
  std::vector<double> spacings;
  spacings.reserve(points.size());
  for (std::size_t i = 1; i < points.size(); ++i) {
    const double mz = points[i].mz;
    if (mz > 0) spacings.push_back(std::abs(mz - points[i - 1].mz) / mz);
  }
  return Median(std::move(spacings)) > kCentroidSpacing;
}

std::vector<IsotopePeak> CentroidProfile(std::vector<IsotopePeak> points) {
  std::erase_if(points, [](const IsotopePeak& p) { return !Usable(p); });
  // The run reader hands its scans on sorted: they are not sorted again.
  const auto byMz = [](const IsotopePeak& a, const IsotopePeak& b) { return a.mz < b.mz; };
  if (!std::is_sorted(points.begin(), points.end(), byMz))
    std::stable_sort(points.begin(), points.end(), byMz);
  std::vector<IsotopePeak> peaks;
  if (points.empty()) return peaks;
  std::vector<double> spacings;
  spacings.reserve(points.size());
  for (std::size_t i = 1; i < points.size(); ++i)
    spacings.push_back(points[i].mz - points[i - 1].mz);
  const double gap = kGapSpacings * Median(std::move(spacings));
  // Walk the runs of joined points; within a run, a peak ends at each local minimum.
  std::size_t start = 0;
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const bool runEnds = i + 1 == n || points[i + 1].mz - points[i].mz > gap ||
                         points[i].intensity == 0 || points[i + 1].intensity == 0;
    // A local minimum inside a run: lower than the point before and not above the one after.
    const bool valley = !runEnds && i > start && points[i].intensity < points[i - 1].intensity &&
                        points[i].intensity <= points[i + 1].intensity;
    if (!runEnds && !valley) continue;
    const bool any = std::any_of(points.begin() + static_cast<std::ptrdiff_t>(start),
                                 points.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                 [](const IsotopePeak& p) { return p.intensity > 0; });
    if (any) peaks.push_back(Centroid(points, start, i));
    // A valley point is shared: the next peak starts there.
    start = valley ? i : i + 1;
  }
  return peaks;
}

}  // namespace formivex
