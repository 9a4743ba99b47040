#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace formivex {

/// One element slot of the calculator: the element it holds and the atom-count range searched.
struct ElementSlot {
  std::string symbol;           ///< shown on the element button and written into formulas
  double exactMass = 0.0;       ///< mass of one atom, u
  float rdbCoefficient = 0.0f;  ///< valence minus 2
  std::int32_t letterCode = 0;  ///< letter naming the built-in slot; never changed
  std::int32_t minCount = 0;    ///< lowest count the search tries
  std::int32_t maxCount = 0;    ///< highest count the search tries
};

inline constexpr int kSlotCount = 14;
using SlotTable = std::array<ElementSlot, kSlotCount>;
/// One combination of a slot table: the atom count of each slot.
using SlotCounts = std::array<std::int32_t, kSlotCount>;

}  // namespace formivex
