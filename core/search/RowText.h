#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "search/ElementSlot.h"
#include "search/FormulaRow.h"

namespace formivex {

/// The one row the calculator lists when nothing matches; its other cells are empty.
inline constexpr std::string_view kNoMatchesText = "No matches";

/// What a row's formula is written with: the slots' symbols, of the first slotCount slots.
struct RowFormat {
  RowFormat() = default;
  /// slotCount is clamped to 0..kSlotCount.
  RowFormat(const SlotTable& slots, int slotCount);

  std::array<std::string, kSlotCount> symbols;
  int slotCount = 0;
};

/// Columns of a result row.
inline constexpr int kRowFormulaColumn = 0;
inline constexpr int kRowRdbColumn = 1;
inline constexpr int kRowMassColumn = 2;
inline constexpr int kRowDeviationColumn = 3;

/// Appends the text of one cell of `row`: the formula ("C7H8NO2": counts of 0 left out, 1 as the
/// symbol alone, a count below zero with its sign, "C-1NO"), the RDB "%.1f", the mass "%.6f" u,
/// the deviation "%.3f" mmu; nothing for another column. Every text of a row is made here.
void AppendRowCell(const FormulaRow& row, int column, const RowFormat& format, std::string& out);

/// The number a numeric cell shows, read back as a sort reads it: the value rounded to the
/// cell's decimals; 0 for a value that is not finite (its text, "inf" or "nan", is no number)
/// and for a column that holds no number.
double ShownValue(const FormulaRow& row, int column);

/// Appends the formula of `counts` (see AppendRowCell).
void AppendFormula(const std::array<std::int32_t, kSlotCount>& counts, const RowFormat& format,
                   std::string& out);

}  // namespace formivex
