#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "chemistry/ElementTable.h"
#include "chemistry/Formula.h"
#include "isotopes/IsotopePattern.h"
#include "scoring/ScoreModel.h"

namespace formivex {

/// A fragment ion or a neutral loss that names a group of the molecule when its peak is seen:
/// PO3- and H2PO4- a phosphate, HSO4- a sulfate, m/z 184.07332 a phosphocholine, the loss of
/// H3PO4 a phosphate ester. A candidate whose ion holds the group's atoms can make it; one that
/// lacks them cannot, whatever other formula lies at that m/z (CClO2- is 0.18 mDa from PO3-).
struct DiagnosticIon {
  std::string_view formula;  ///< the ion's atoms, or the neutral lost
  bool loss = false;         ///< a loss from the precursor, not an ion
  int charge = 0;            ///< sign of the precursor it is seen with: +1 or -1
  std::string_view group;    ///< what it names
};

/// The diagnostic peaks of one query's MS/MS spectrum, read once, and each candidate's term. The
/// table (DiagnosticIons.cpp, each entry with its source): phosphates, sulfates and sulfonamides,
/// glycerophospholipids' head groups, and Na+ from a sodiated precursor.
///
///   diagnostic = diagnosticIonBonus · Σ w  over the table's entries of the candidate's
///                polarity whose peak is seen and whose atoms its ion holds
///
/// w = (relative intensity)^intensityExponent, as a fragment peak's weight (FragmentScorer.h);
/// a peak is seen within the wider of fragmentPpm and fragmentMda of the entry's m/z (an ion's,
/// or the precursor's m/z less the loss), at noiseShare of the most intense fragment or more.
/// The precursor's own peak and peaks above it are not fragments. No peaks: every term is 0.
class DiagnosticIons {
 public:
  DiagnosticIons(const ElementTable& table, std::span<const IsotopePeak> fragments, double queryMz,
                 const ScoreModel& model);

  /// The term of a candidate ion of this charge; 0 for charge 0 and when nothing is seen.
  double Score(const Formula& ion, int charge) const;
  /// The same of an ion's counts as the finder hands them out.
  double Score(CountsView ion, int charge) const;

  /// The entries seen, for any polarity.
  std::size_t seen() const { return seen_.size(); }

 private:
  struct Seen {
    Formula atoms;
    int charge = 0;
    double weight = 0.0;
  };
  template <typename Ion>
  double ScoreOf(const Ion& ion, int charge) const;

  double bonus_ = 0.0;
  std::vector<Seen> seen_;
};

}  // namespace formivex
