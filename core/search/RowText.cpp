/*
 * Turns the values of a result row into cell text, and back into the number that text shows. Both
 * directions take a column's value and decimals from one switch, so a cell and its sort value
 * cannot disagree on rounding. Text is appended to the caller's string, which is never cleared
 * here.
 */
#include "search/RowText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "text/NumberText.h"

namespace formivex {
namespace {

// The value and decimals of a numeric column; false for another column.
bool Numeric(const FormulaRow& row, int column, double& value, int& precision) {
  switch (column) {
    case kRowRdbColumn:
      value = static_cast<double>(row.rdb);
      precision = 1;
      return true;
    case kRowMassColumn:
      value = row.mass;
      precision = 6;
      return true;
    case kRowDeviationColumn:
      value = row.deviationMmu;
      precision = 3;
      return true;
    default:
      return false;
  }
}

}  // namespace

RowFormat::RowFormat(const SlotTable& slots, int slotCount)
    : slotCount(std::clamp(slotCount, 0, kSlotCount)) {
  for (std::size_t i = 0; i < slots.size(); ++i) symbols[i] = slots[i].symbol;
}

void AppendFormula(const std::array<std::int32_t, kSlotCount>& counts, const RowFormat& format,
                   std::string& out) {
  // The fields of RowFormat are public, so the count is clamped again before it indexes the
  // arrays.
  const int slotCount = std::clamp(format.slotCount, 0, kSlotCount);
  for (int i = 0; i < slotCount; ++i) {
    const std::int32_t count = counts[static_cast<std::size_t>(i)];
    if (count == 0) continue;
    out += format.symbols[static_cast<std::size_t>(i)];
    // A count below zero keeps its sign ("C-1NO"), so the text never hides an atom.
    if (count >= 2 || count < 0) {
      // The longest 32-bit count, "-2147483648", takes 11 characters, so the conversion cannot run
      // out of room.
      char digits[12];
      const auto [end, error] = std::to_chars(digits, digits + sizeof digits, count);
      out.append(digits, end);
    }
  }
}

void AppendRowCell(const FormulaRow& row, int column, const RowFormat& format, std::string& out) {
  if (column == kRowFormulaColumn) {
    AppendFormula(row.counts, format, out);
    return;
  }
  double value = 0.0;
  int precision = 0;
  if (!Numeric(row, column, value, precision)) return;
  // printf's texts, "-0.000" included: the calculator's rows as they have always read.
  AppendFixed(out, value, precision, ZeroSign::Kept);
}

double ShownValue(const FormulaRow& row, int column) {
  double value = 0.0;
  int precision = 0;
  // std::from_chars would accept "inf" and "nan", and a NaN would break a sort's ordering.
  if (!Numeric(row, column, value, precision) || !std::isfinite(value)) return 0.0;
  const std::string text = FixedText(value, precision, ZeroSign::Kept);
  double shown = 0.0;
  // A mass of 180.0633884 becomes "180.063388" and returns as 180.063388.
  std::from_chars(text.data(), text.data() + text.size(), shown);
  return shown;
}

}  // namespace formivex
