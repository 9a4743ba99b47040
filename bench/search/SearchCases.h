#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "search/CompositionSearch.h"
#include "search/SlotTable.h"

namespace formivex::bench {

/// One benchmark search over the built-in elements.
struct SearchCase {
  const char* name;
  double mass;
  double tolerance;
  std::array<int, kSlotCount> max;  // C, [13]C, H, D, N, [15]N, O, F, Na, Si, P, S, Cl, Br
};

inline SlotTable SlotsOf(const SearchCase& c) {
  SlotTable slots = BuiltInSlotTable();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    slots[i].minCount = 0;
    slots[i].maxCount = c.max[i];
  }
  return slots;
}

inline SearchParameters ParametersOf(const SearchCase& c) {
  return {.measuredMass = c.mass, .toleranceMmu = c.tolerance};
}

/// FNV-1a over every row text, to compare long outputs.
template <typename Rows>
std::string Digest(const Rows& rows) {
  std::uint64_t h = 1469598103934665603ull;
  for (const auto& row : rows) {
    for (const auto& text : row) {
      for (unsigned char ch : text) h = (h ^ ch) * 1099511628211ull;
      h = (h ^ 0x1f) * 1099511628211ull;
    }
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

}  // namespace formivex::bench
