#pragma once

#include <array>
#include <cstdint>

#include "search/ElementSlot.h"

namespace formivex {

/// One formula the calculator's search lists, as computed (nothing rounded): the atom count of
/// each slot, the charge-corrected mass, the deviation from the measured mass and the RDB.
struct FormulaRow {
  std::array<std::int32_t, kSlotCount> counts{};
  double mass = 0.0;          ///< u
  double deviationMmu = 0.0;  ///< (measured mass - mass) * 1000, mmu
  float rdb = 0.0f;           ///< the 32-bit float the list shows

  friend bool operator==(const FormulaRow&, const FormulaRow&) = default;
};

}  // namespace formivex
