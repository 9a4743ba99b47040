/*
 * Supplies the starting slot table and finds a slot's index from its settings key stem.
 */
#include "search/SlotTable.h"

namespace formivex {

SlotTable BuiltInSlotTable() {
  // Row order must match slotKeyStems, since both are read by the same index. The stem lookup
  // cannot use the symbols here: slot 1 is "[13]C" but its stem is "C13".
  return SlotTable{{
      {"C", 12.0, 2.0f, 'C', 0, 30},
      {"[13]C", 13.0033548378, 2.0f, '1', 0, 0},
      {"H", 1.0078250321, -1.0f, 'H', 0, 50},
      {"D", 2.014101778, -1.0f, 'D', 0, 0},
      {"N", 14.0030740052, 1.0f, 'N', 0, 5},
      {"[15]N", 15.000108898, 1.0f, 'M', 0, 0},
      {"O", 15.9949146221, 0.0f, 'O', 0, 10},
      {"F", 18.9984032, -1.0f, 'F', 0, 0},
      {"Na", 22.98976967, -1.0f, 'A', 0, 0},
      {"Si", 27.9769265327, 2.0f, 'I', 0, 0},
      {"P", 30.97376151, 1.0f, 'P', 0, 0},
      {"S", 31.97207069, 0.0f, 'S', 0, 0},
      {"Cl", 34.96885271, -1.0f, 'L', 0, 0},
      {"Br", 78.9183376, -1.0f, 'B', 0, 0},
  }};
}

std::optional<int> SlotIndexOfKeyStem(std::string_view stem) {
  for (int i = 0; i < kSlotCount; ++i) {
    if (slotKeyStems[static_cast<std::size_t>(i)] == stem) return i;
  }
  return std::nullopt;
}

}  // namespace formivex
