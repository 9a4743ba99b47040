#pragma once

#include <array>
#include <cstdint>

#include "search/ElementSlot.h"

namespace formivex {

/// A box of atom counts: slot i takes every count from lo[i] to hi[i], both inclusive.
struct CountBox {
  std::array<std::int64_t, kSlotCount> lo{};
  std::array<std::int64_t, kSlotCount> hi{};

  /// Number of counts of slot i; 0 when lo[i] > hi[i].
  std::int64_t length(int i) const {
    const auto k = static_cast<std::size_t>(i);
    return hi[k] >= lo[k] ? hi[k] - lo[k] + 1 : 0;
  }

  /// True when some slot has no count at all, so the box holds no combination.
  bool empty() const {
    for (int i = 0; i < kSlotCount; ++i) {
      if (length(i) == 0) return true;
    }
    return false;
  }
};

}  // namespace formivex
