#pragma once

#include <string_view>

#include "chemistry/Formula.h"
#include "elements/CatalogueReader.h"
#include "isotopes/IsotopeTable.h"

namespace formivex::testing {

/// The isotope table of the shipped catalogue, read once.
inline const IsotopeTable& ShippedTable() {
  static const IsotopeTable table(ReadCatalogueEntries(FORMIVEX_SHIPPED_CATALOGUE).entries);
  return table;
}

/// A formula written as text ("C8H10N4O2"); the text must be well formed.
inline Formula F(std::string_view text) { return ParseFormula(text).formula.value(); }

}  // namespace formivex::testing
