#include "isotopes/IsotopePattern.h"

#include <fixedEnvelopes.h>
#include <isoSpec++.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>

#include "chemistry/Adduct.h"
#include "text/QuotedField.h"
#include "text/StrictNumber.h"

namespace formivex {
namespace {

constexpr std::int64_t kAtomLimit = 1'000'000;
constexpr std::size_t kIsotopologueLimit = 2'000'000;

std::string TooManyIsotopologues() {
  return "the pattern needs more than 2,000,000 isotopologues at this coverage; choose a lower "
         "coverage";
}

// Merges neighbours closer than position/R until none are; `peaks` ascending.
std::vector<IsotopePeak> MergeByResolvingPower(std::vector<IsotopePeak> peaks, double power) {
  bool merged = true;
  while (merged && peaks.size() > 1) {
    merged = false;
    std::vector<IsotopePeak> next;
    next.reserve(peaks.size());
    IsotopePeak current = peaks.front();
    double weighted = current.mz * current.intensity;
    for (std::size_t i = 1; i < peaks.size(); ++i) {
      const IsotopePeak& peak = peaks[i];
      if (peak.mz - current.mz < current.mz / power) {
        current.intensity += peak.intensity;
        weighted += peak.mz * peak.intensity;
        if (current.intensity > 0) current.mz = weighted / current.intensity;
        merged = true;
      } else {
        next.push_back(current);
        current = peak;
        weighted = current.mz * current.intensity;
      }
    }
    next.push_back(current);
    peaks = std::move(next);
  }
  return peaks;
}

std::vector<IsotopePeak> MergeNominal(std::span<const IsotopePeak> peaks, double spacing) {
  std::vector<IsotopePeak> clusters;
  const double first = peaks.front().mz;
  long long clusterIndex = 0;
  double weighted = 0;
  for (const IsotopePeak& peak : peaks) {
    const long long index = std::llround((peak.mz - first) / spacing);
    if (clusters.empty() || index != clusterIndex) {
      clusters.push_back({peak.mz, 0.0});
      clusterIndex = index;
      weighted = 0;
    }
    IsotopePeak& cluster = clusters.back();
    cluster.intensity += peak.intensity;
    weighted += peak.mz * peak.intensity;
    if (cluster.intensity > 0) cluster.mz = weighted / cluster.intensity;
  }
  return clusters;
}

}  // namespace

std::optional<Resolution> ParseResolution(std::string_view text) {
  if (text == "unit") return Resolution{.unit = true};
  const DecimalField read = ReadDecimalField(text);
  if (read.fault != DecimalFault::None || !(read.value >= 1 && read.value <= 1e9))
    return std::nullopt;
  return Resolution{.resolvingPower = read.value};
}

std::string ResolutionText(const Resolution& resolution) {
  if (resolution.unit) return "unit";
  return std::to_string(std::llround(resolution.resolvingPower));
}

FineStructure ComputeFineStructure(const IsotopeTable& table, const Formula& formula,
                                   double coverage) {
  FineStructure result;
  if (!(coverage > 0 && coverage < 1)) {
    result.error = "the coverage must lie between 0 and 1 (e.g. 0.999)";
    return result;
  }
  std::vector<int> isotopeNumbers;
  std::vector<int> atomCounts;
  std::vector<const double*> masses;
  std::vector<const double*> probabilities;
  std::int64_t atoms = 0;
  for (const auto& [symbol, count] : formula.counts()) {
    const IsotopeDistribution* distribution = table.Find(symbol);
    if (distribution == nullptr) {
      result.error = "unknown element symbol " + QuotedField(symbol);
      return result;
    }
    if (count < 0) {
      result.error = "negative count of " + symbol;
      return result;
    }
    if (count == 0) continue;
    atoms += count;
    if (atoms > kAtomLimit) {
      result.error = "more than 1,000,000 atoms";
      return result;
    }
    isotopeNumbers.push_back(static_cast<int>(distribution->masses.size()));
    atomCounts.push_back(static_cast<int>(count));
    masses.push_back(distribution->masses.data());
    probabilities.push_back(distribution->probabilities.data());
  }
  if (atomCounts.empty()) {
    result.error = "the formula holds no atoms";
    return result;
  }
  try {
    IsoSpec::Iso iso(static_cast<int>(atomCounts.size()), isotopeNumbers.data(), atomCounts.data(),
                     masses.data(), probabilities.data());
    // An element whose own isotopologues alone would pass the limit is refused before IsoSpec
    // tabulates them: the smaller of the number of all its isotope combinations and IsoSpec's
    // Gaussian estimate of the number needed for the coverage.
    std::vector<double> logSizes(atomCounts.size());
    iso.saveMarginalLogSizeEstimates(logSizes.data(), coverage);
    for (std::size_t i = 0; i < atomCounts.size(); ++i) {
      const double n = atomCounts[i];
      const double k = isotopeNumbers[i];
      const double logAll = std::lgamma(n + k) - std::lgamma(n + 1) - std::lgamma(k);
      if (std::min(logAll, logSizes[i]) > std::log(static_cast<double>(kIsotopologueLimit))) {
        result.error = TooManyIsotopologues();
        return result;
      }
    }
    // Layer by layer, each layer adding every isotopologue above a lower probability, until
    // the layers reach the coverage; of those, the most probable ones that reach it. Elements
    // with many isotopes in large numbers (Sn30) need millions: refused rather than exhausting
    // memory.
    IsoSpec::IsoLayeredGenerator generator(std::move(iso), 1000, 1000, true,
                                           std::min(coverage, 0.99));
    double total = 0;
    do {
      while (generator.advanceToNextConfigurationWithinLayer()) {
        if (result.peaks.size() == kIsotopologueLimit) {
          result.peaks.clear();
          result.error = TooManyIsotopologues();
          return result;
        }
        result.peaks.push_back({generator.mass(), generator.prob()});
        total += generator.prob();
      }
    } while (total < coverage && generator.nextLayer(-2.0));
    std::sort(result.peaks.begin(), result.peaks.end(),
              [](const IsotopePeak& a, const IsotopePeak& b) { return a.intensity > b.intensity; });
    std::size_t kept = 0;
    while (kept < result.peaks.size() && result.totalProbability < coverage) {
      result.totalProbability += result.peaks[kept++].intensity;
    }
    result.peaks.resize(kept);
  } catch (const std::exception& e) {
    result.peaks.clear();
    result.totalProbability = 0;
    result.error = std::string("the pattern could not be computed: ") + e.what();
    return result;
  }
  std::sort(result.peaks.begin(), result.peaks.end(),
            [](const IsotopePeak& a, const IsotopePeak& b) { return a.mz < b.mz; });
  return result;
}

std::vector<IsotopePeak> CentroidPeaks(std::span<const IsotopePeak> peaks,
                                       const Resolution& resolution, double spacing) {
  if (peaks.empty()) return {};
  if (resolution.unit) return MergeNominal(peaks, spacing);
  return MergeByResolvingPower({peaks.begin(), peaks.end()}, resolution.resolvingPower);
}

IsotopePattern ComputeIsotopePattern(const IsotopeTable& table, const Formula& formula, int charge,
                                     const PatternOptions& options) {
  IsotopePattern pattern;
  FineStructure fine = ComputeFineStructure(table, formula, options.coverage);
  if (!fine.error.empty()) {
    pattern.error = std::move(fine.error);
    return pattern;
  }
  pattern.totalProbability = fine.totalProbability;
  // Centroided as masses (a peak width of m/R in u is one of (m/z)/R in m/z), then divided.
  pattern.peaks = CentroidPeaks(fine.peaks, options.resolution);
  const double divisor = charge == 0 ? 1.0 : std::abs(static_cast<double>(charge));
  const double electrons = charge * kElectronMass;
  double largest = 0;
  for (const IsotopePeak& peak : pattern.peaks) largest = std::max(largest, peak.intensity);
  for (IsotopePeak& peak : pattern.peaks) {
    peak.mz = (peak.mz - electrons) / divisor;
    peak.intensity = largest > 0 ? peak.intensity / largest * 100.0 : 0.0;
  }
  return pattern;
}

}  // namespace formivex
