#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "elements/CatalogueReader.h"
#include "elements/ElementSubstitution.h"
#include "search/CompositionSearch.h"
#include "search/SlotTable.h"
#include "tests/search/RowsDigest.h"

namespace formivex::bench {

/// One benchmark search: the built-in slots with the given maximums (minimums 0), some slots
/// given a catalogue element as the window's element picker gives it.
struct SearchCase {
  const char* name;
  double mass;
  double tolerance;
  std::array<int, kSlotCount> max;  // C, [13]C, H, D, N, [15]N, O, F, Na, Si, P, S, Cl, Br
  std::vector<std::pair<int, const char*>> elements = {};  // slot, catalogue symbol put into it
};

/// The shipped catalogue (elements.txt of the source tree); ends the program when unreadable.
inline const std::vector<CatalogueEntry>& Catalogue() {
  static const std::vector<CatalogueEntry> entries = [] {
    CatalogueEntries read = ReadCatalogueEntries(FORMIVEX_CATALOGUE_FILE);
    if (!read.error.empty()) {
      std::fprintf(stderr, "%s\n", read.error.c_str());
      std::exit(1);
    }
    return read.entries;
  }();
  return entries;
}

inline SlotTable SlotsOf(const SearchCase& c) {
  SlotTable slots = BuiltInSlotTable();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    slots[i].minCount = 0;
    slots[i].maxCount = c.max[i];
  }
  for (const auto& [slot, symbol] : c.elements) {
    ElementSlot& s = slots[static_cast<std::size_t>(slot)];
    const auto entry = FindCatalogueEntry(Catalogue(), symbol);
    const SubstitutionResult r = entry ? SubstituteCatalogueEntry(s, *entry) : SubstitutionResult{};
    if (!r.slot) {
      std::fprintf(stderr, "cannot put %s into slot %d\n", symbol, slot);
      std::exit(1);
    }
    s = *r.slot;
  }
  return slots;
}

inline SearchParameters ParametersOf(const SearchCase& c) {
  return {.measuredMass = c.mass, .toleranceMmu = c.tolerance};
}

using test::Digest;

}  // namespace formivex::bench
