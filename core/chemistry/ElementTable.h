#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "elements/CatalogueEntry.h"

namespace formivex {

/// The element catalogue looked up by symbol, for formulas, adducts and element ranges.
/// Symbols are case-sensitive ("Co" is cobalt, "CO" is not a symbol); when a catalogue lists a
/// symbol twice, the first entry counts, as in the element picker.
class ElementTable {
 public:
  ElementTable() = default;
  explicit ElementTable(std::vector<CatalogueEntry> entries);

  /// The entry of `symbol`, or nullptr when the catalogue has none.
  const CatalogueEntry* find(std::string_view symbol) const;

  const std::vector<CatalogueEntry>& entries() const { return entries_; }

 private:
  std::vector<CatalogueEntry> entries_;
  std::map<std::string, std::size_t, std::less<>> index_;
};

/// The chemical element an isotope symbol belongs to: "[13]C" gives "C", "D" and "[3]H" give
/// "H", "Cl" gives "Cl". Used by the element-ratio rules, which count all isotopes of an element.
std::string_view ElementOfSymbol(std::string_view symbol);

/// F, Cl, Br or I (an element symbol, as ElementOfSymbol gives it).
inline bool IsHalogen(std::string_view element) {
  return element == "F" || element == "Cl" || element == "Br" || element == "I";
}

}  // namespace formivex
