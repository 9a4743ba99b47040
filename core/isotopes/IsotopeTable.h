#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "elements/CatalogueEntry.h"

namespace formivex {

/// The isotopes a formula symbol stands for: masses in u and their probabilities (summing to 1),
/// the first being the symbol's own catalogue entry.
struct IsotopeDistribution {
  std::vector<double> masses;
  std::vector<double> probabilities;
};

/// The catalogue's entries grouped into elements, as isotope distributions per formula symbol.
/// An element symbol ("C", "Cl") stands for the natural mixture: every entry of that element
/// with a natural abundance above 0, abundances scaled to sum 1, the element's own entry first
/// (so the first mass is the one the search uses). A labelled symbol ("[13]C", "D", "[14]C") is
/// the pure isotope: its own mass with probability 1. So is an element symbol whose element has
/// no natural abundance in the catalogue (Tc, Pu) or whose own entry has abundance 0.
class IsotopeTable {
 public:
  IsotopeTable() = default;
  explicit IsotopeTable(const std::vector<CatalogueEntry>& entries);

  /// The distribution of a formula symbol (case-sensitive), or nullptr when the catalogue has
  /// no such entry. The pointer stays valid as long as the table.
  const IsotopeDistribution* Find(std::string_view symbol) const;

 private:
  std::unordered_map<std::string, IsotopeDistribution> bySymbol_;
};

}  // namespace formivex
