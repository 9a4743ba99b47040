#pragma once

#include <array>
#include <optional>
#include <string>

#include "chemistry/ElementTable.h"
#include "details/FormulaDetails.h"
#include "report/ResultColumns.h"
#include "search/FormulaRow.h"
#include "search/RowText.h"

namespace formivex {

/// The details of a row of the calculator's results list (formula, RDB "%.1f", calculated mass
/// "%.6f" u, deviation "%.3f" mmu) from a search for `measuredMass` (u) at `charge`: the formula
/// text read with the catalogue, the pattern placed as the calculator places masses (the atoms'
/// masses minus charge·electronMass, not divided by the charge), the verdicts of the finder's
/// rules (nitrogen, senior, lewis, hc, ratios, golden) on the formula as listed. A row whose
/// formula cannot be read ("No matches") gives nothing and the reason.
struct RowDetails {
  std::optional<FormulaDetails> details;
  std::string error;
};
RowDetails CalculatorRowDetails(const ResultRow& row, double measuredMass, double charge,
                                double electronMass, const ElementTable& table);

/// The same for a row held as values: its formula written with `format` (the list's text) and
/// read with the catalogue, its RDB and mass as the list shows them (ShownValue), so the details
/// equal those of the row's texts.
RowDetails CalculatorRowDetails(const FormulaRow& row, const RowFormat& format, double measuredMass,
                                double charge, double electronMass, const ElementTable& table);

}  // namespace formivex
