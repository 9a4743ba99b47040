#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "search/ElementSlot.h"

namespace formivex {

/// The 14 built-in slots C, [13]C, H, D, N, [15]N, O, F, Na, Si, P, S, Cl, Br with their
/// built-in ranges (C 0-30, H 0-50, N 0-5, O 0-10, the rest 0-0). Each user of slots (the
/// window, the command-line tool, a test) starts its own table from this one.
SlotTable BuiltInSlotTable();

/// Settings key stem of each slot ("C", "C13", "H", "D", "N", "N15", ...), fixed whatever
/// element a substitution puts into the slot.
inline constexpr std::array<std::string_view, kSlotCount> slotKeyStems = {
    "C", "C13", "H", "D", "N", "N15", "O", "F", "Na", "Si", "P", "S", "Cl", "Br"};

/// Slot index of a key stem (case-sensitive), or nothing for an unknown stem.
std::optional<int> SlotIndexOfKeyStem(std::string_view stem);

}  // namespace formivex
