#pragma once

#include <string>
#include <vector>

#include "chemistry/Adduct.h"
#include "chemistry/ElementTable.h"
#include "finder/FindSettings.h"
#include "isotopes/IsotopePattern.h"

namespace formivex {

/// Another ion of the molecule a reading of the query gives, seen in the MS1 spectrum.
struct PartnerIon {
  std::string adduct;  ///< its ion type, "[M+Na]+"
  double mz = 0.0;     ///< the measured peak's m/z
};

/// Electrospray shows a molecule as several ions at once: [M+H]+ beside [M+Na]+, [M+K]+,
/// [M+NH4]+, a water loss and the dimers; [M-H]- beside [M+Cl]-, formate and acetate adducts.
/// Adduct annotation of MS1 spectra (CAMERA: Kuhl et al., Anal. Chem. 2012, 84:283) reads
/// which ion a peak is from the mass differences between the peaks. Here each reading of the
/// query (its m/z under one adduct, the neutral mass that gives) looks for the other ions of
/// that neutral mass in the spectrum: a flavonoid's [M+H]+ beside its [M+Na]+ 21.98 u up
/// settles that the query is not the [M+Na]+ of a molecule 21.98 u lighter.
class AdductPartners {
 public:
  /// Reads the partner ion types with `table`; one whose elements the table lacks is left out.
  explicit AdductPartners(const ElementTable& table);

  /// The partner ions seen for the reading of `queryMz` as `reading`: for each ion type of the
  /// same polarity but another, the most intense peak of `spectrum` within the window of its
  /// m/z. Only singly charged readings that add or take a charged group have partners; an ion
  /// that carries its own charge ([M]+) or a radical ion has none.
  std::vector<PartnerIon> Seen(const Adduct& reading, double queryMz,
                               const std::vector<IsotopePeak>& spectrum,
                               const Tolerance& tolerance) const;

 private:
  std::vector<Adduct> types_;
};

/// The words for a reading's partner ions, as `find` says them: "the spectrum shows the
/// [M+Na]+ reading's [M+H]+ (m/z 285.0754) and [2M+Na]+ (m/z 591.1256)".
std::string PartnerIonsText(const std::string& reading, const std::vector<PartnerIon>& seen);

}  // namespace formivex
