#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "finder/ElementBox.h"
#include "isotopes/IsotopePattern.h"

namespace formivex {

/// An element whose isotopes a measured cluster shows, with the counts that fit it.
struct ElementHint {
  std::string element;  ///< "Cl", "Br", "S"
  int minCount = 0;
  int maxCount = 0;
  std::string text() const;  ///< "Cl1-2", "Br1"
};

/// What a measured isotope cluster says of the elements of its compound.
struct ElementHints {
  std::vector<ElementHint> elements;  ///< Cl, Br, S when their pattern shows
  std::optional<int> maxCarbon;       ///< from the M+1 peak, when there is one
  /// "Cl1-2, C at most 25"; empty when the cluster says nothing.
  std::string text() const;
};

/// Reads the cluster of a singly charged ion (m/z and intensity, any order, its lowest peak the
/// monoisotopic one):
///   - C: each carbon adds 1.08 % of M to M+1 (13C 1.07 %, 12C 98.93 %; IUPAC 2013), so
///     C <= (M+1 / M + 0.02 + 10 % of it) / 0.0108 (intensity error, N and H 2H also add);
///   - Cl and Br: the M+2 intensity beyond what C and O give ((M+1/M)²/2 + 1 %), and M+4,
///     against (1 + 0.3196·x)^Cl · (1 + 0.9728·x)^Br (37Cl/35Cl 24.22/75.78, 81Br/79Br
///     49.31/50.69); every count pair within 5 % of M (or 15 % of the excess) fits, and one
///     that leaves up to two sulfurs' and a dozen oxygens' worth of M+2 unexplained;
///   - S: an excess of 2.5 to 20 % of M at M+2 with no Cl or Br, 4.47 % a sulfur (34S/32S
///     4.25/94.99), when the M+2 peak lies below M + 2.000 u (34S is 1.9958 u up, 13C2
///     2.0067 u, 18O 2.0042 u) or the excess is above 3.5 %.
/// A cluster of one peak, or none, says nothing.
ElementHints ReadElementHints(std::span<const IsotopePeak> cluster);

/// "the isotope cluster suggests Cl1-2, C at most 25", as the command line and the window say
/// it; empty when the cluster says nothing.
std::string HintSentence(const ElementHints& hints);

/// The default box (kDefaultElementRanges) plus each hinted element up to its largest count:
/// what `find --elements auto` searches, and `find --spectrum` without --elements.
std::string AutoElementRanges(const ElementHints& hints);

/// The hinted elements the box lacks or holds with a range that misses the hint: one warning
/// each ("the cluster's M+2 suggests Cl1-2; Cl is not in the element box").
std::vector<std::string> HintWarnings(const ElementHints& hints, const ElementBox& box);

}  // namespace formivex
