#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chemistry/Formula.h"
#include "isotopes/IsotopeTable.h"

namespace formivex {

/// One peak of a pattern: its position (u for a neutral molecule, m/z for an ion) and intensity
/// (a probability in a fine structure; relative to the largest peak = 100 in a finished pattern).
struct IsotopePeak {
  double mz = 0.0;
  double intensity = 0.0;
};

/// How close peaks may lie before a spectrometer shows them as one.
struct Resolution {
  double resolvingPower = 60000;  ///< R = m/Δm at full width at half maximum; used when !unit
  bool unit = false;              ///< nominal clusters: one peak per whole-number mass offset
};

/// Reads "unit" or a resolving power (a decimal number from 1 to 1e9, e.g. "60000", "1e5").
/// Anything else gives nothing.
std::optional<Resolution> ParseResolution(std::string_view text);

/// "unit" or the resolving power as a whole number ("60000").
std::string ResolutionText(const Resolution& resolution);

/// Default share of the total probability a pattern covers.
inline constexpr double kDefaultCoverage = 0.999;

/// The isotopologues of a formula, or why there are none.
struct FineStructure {
  std::vector<IsotopePeak> peaks;  ///< masses in u, ascending; intensities are probabilities
  double totalProbability = 0.0;   ///< sum of the peaks' probabilities, at least the coverage
  std::string error;               ///< set when no pattern could be computed (peaks empty)
};

/// The fewest isotopologues of the formula whose probabilities sum to at least `coverage`
/// (0 < coverage < 1), computed by IsoSpec (Łącki, Startek et al., Anal. Chem. 2017, 89:3272;
/// 2020, 92:9472) from the table's isotope masses and abundances. Symbols with count 0 are left
/// out. Unknown symbols, negative counts, an empty formula, more than 1,000,000 atoms, more
/// than 2,000,000 isotopologues (elements with many isotopes in large numbers, e.g. Sn30) or
/// a coverage outside (0, 1) give an error text and no peaks; nothing throws.
FineStructure ComputeFineStructure(const IsotopeTable& table, const Formula& formula,
                                   double coverage = kDefaultCoverage);

/// The peaks a spectrometer of the given resolution shows: peaks (ascending by position) closer
/// than about position/R are merged into one at their intensity-weighted mean position with the
/// sum of their intensities, repeatedly until no two remaining peaks are that close. Unit
/// resolution merges the peaks whose positions round to the same whole-number offset from the
/// first peak, `spacing` apart (1 for masses, 1/|z| for m/z). Ascending output.
std::vector<IsotopePeak> CentroidPeaks(std::span<const IsotopePeak> peaks,
                                       const Resolution& resolution, double spacing = 1.0);

/// What a pattern is computed with.
struct PatternOptions {
  double coverage = kDefaultCoverage;
  Resolution resolution;
};

/// A pattern as a chemist reads it, or why there is none.
struct IsotopePattern {
  std::vector<IsotopePeak> peaks;  ///< ascending; intensity relative to the largest = 100
  double totalProbability = 0.0;   ///< share of all isotopologues the peaks stand for
  std::string error;
};

/// The centroided pattern of a molecule (charge 0: masses in u) or of an ion whose formula is
/// `formula` with `charge` (m/z = (mass - charge·kElectronMass)/|charge|, as IonMz() of the
/// finder). The formula of an ion is the whole ion's (IonFormula(); C8H11N4O2 for caffeine
/// [M+H]+). Errors as ComputeFineStructure().
/// @code
///   IsotopePattern p = ComputeIsotopePattern(table, *ParseFormula("C8H11N4O2").formula, 1);
///   // p.peaks[0].mz = 195.0877, p.peaks[0].intensity = 100; p.peaks[1].intensity ~ 9.6
/// @endcode
IsotopePattern ComputeIsotopePattern(const IsotopeTable& table, const Formula& formula,
                                     int charge = 0, const PatternOptions& options = {});

}  // namespace formivex
