#pragma once

#include <span>
#include <string>
#include <vector>

#include "finder/ElementBox.h"
#include "isotopes/IsotopePattern.h"
#include "scoring/ElementHints.h"

namespace formivex {

/// What an MS/MS spectrum says of the halogens of its precursor.
struct FragmentHints {
  ElementHints hints;                 ///< Cl, Br, F, I with the counts the box should allow
  std::vector<std::string> evidence;  ///< "HCl lost from the precursor", one line each
  /// "Cl1-5 (HCl lost from the precursor)"; empty when the peaks say nothing.
  std::string text() const;
};

/// The MS/MS evidence of the halogens, each kind worth points; an element is hinted at 2:
///   - 2: the precursor's own cluster in the MS/MS window shows Cl or Br (ReadElementHints on
///     the precursor and the peaks 1.00336 and 1.997 u above it);
///   - 2: a loss of HCl 35.97668, HBr 79.92616, HF 20.00623, HI 127.91230 u or of the atom
///     Cl 34.96885, Br 78.91834, I 126.90447 u from the precursor to a peak;
///   - 2: in negative mode, a halide ion Cl- 34.96940, Br- 78.91883 or 80.91678, I- 126.90502
///     (F- 18.99895) among the peaks;
///   - 1 each, at most 2: a fragment and a peak 1.99705 (37Cl) or 1.99795 (81Br) u above it at
///     a ratio of Cl1 to Cl3 or Br1, Br2 (37Cl/35Cl 0.3196, 81Br/79Br 0.9728; IUPAC 2013);
///     quadrupole isolation usually takes the 37Cl precursor out, so pairs are seldom seen;
///   - 1 each between two fragments: HBr and HI at most 2, HCl at most 1 (other compositions
///     reach 36 u within a few mDa among a spectrum's many differences; HF, 20 u, counts not:
///     H4O and its like lie as close);
///   - 2 for Cl and Br: a precursor m/z below every C, H, N, O, P, S compound's (its mass
///     defect, against 0.0005·m for organic ions, below -0.00005·m: on the fit half of the
///     development set nothing without a halogen lies under -0.000012·m, polyhalogenated ions
///     under -0.0001·m).
/// Fragments show isotope pairs only when the isolation window passed the precursor's heavier
/// isotopologues, so with the precursor among the peaks and no peak 2 u above it, pairs count
/// not. Counts: up to one beyond the precursor's M+2 pattern, else the chemist's ranges Cl1-5,
/// Br1-3, F1-10, I1-3, each wider where the mass defect needs more. Peaks in any order, m/z in
/// u; `charge`, the precursor's signed charge, tells negative mode. No peaks, or no precursor
/// m/z: nothing. O(n log n) in the number of peaks.
FragmentHints ReadFragmentElementHints(std::span<const IsotopePeak> peaks, double precursorMz,
                                       int charge);

/// "the MS/MS peaks suggest Cl1-5 (HCl lost from the precursor)"; empty when they say nothing.
std::string FragmentHintSentence(const FragmentHints& hints);

/// The hinted halogens the box lacks or caps below the hint, one warning each ("the MS/MS peaks
/// suggest Cl (HCl lost from the precursor); Cl is not in the element box").
std::vector<std::string> FragmentHintWarnings(const FragmentHints& hints, const ElementBox& box);

/// The element an auto box searches though the spectrum does not show it, when it has no MS1
/// cluster to tell, and its most atoms: chlorine, the commonest halogen of the compounds LC-MS
/// libraries hold (about one in six), whose isotope pairs an MS/MS spectrum seldom keeps (its
/// precursor window passes the 35Cl ion alone). Candidates holding it pay
/// ScoreModel::unprovenElementPenalty.
inline constexpr std::string_view kUnprovenAutoElement = "Cl";
inline constexpr int kUnprovenAutoCount = 4;

/// The auto box of a query, and which of its elements nothing in the spectrum shows.
struct AutoElementBox {
  std::string ranges;
  std::vector<std::string> unproven;  ///< element symbols
  bool hinted = false;                ///< the cluster or the MS/MS peaks added an element
};

/// The auto box of a query: the default box (kDefaultElementRanges) plus each element its MS1
/// cluster (`ms1`) or its MS/MS peaks (`ms2`) hint, up to the larger of their counts. Either may
/// be null. Without a cluster and with no halogen hinted, kUnprovenAutoElement joins as unproven;
/// a cluster that shows no chlorine rules it out.
AutoElementBox AutoElementBoxOf(const ElementHints* ms1, const FragmentHints* ms2);

}  // namespace formivex
