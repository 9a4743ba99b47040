#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/ResultColumns.h"
#include "search/ElementSlot.h"

namespace formivex {

/// Inputs of one result report: the numbers the last Calculate parsed and the rows in display
/// order (formula, RDB, calculated mass, deviation, as the list shows them).
struct ReportInputs {
  double toleranceMmu = 5.0;
  double measuredMass = 138.0552;
  double charge = 0.0;
  int slotCount = kSlotCount;
  std::vector<ResultRow> rows;
};

/// The report's lines: an empty line, the four summary lines (ranges, tolerance, mass, charge),
/// an empty line, the column titles, then one column-aligned line per row; 7 + rows lines.
std::vector<std::string> BuildReportLines(const SlotTable& slots, const ReportInputs& inputs);

/// The first seven lines of BuildReportLines (inputs.rows not read), for rows as wide as
/// `formulaWidth`, the longest formula text in bytes; with ReportRowLine a report can be written
/// a row at a time.
std::vector<std::string> ReportHeadLines(const SlotTable& slots, const ReportInputs& inputs,
                                         std::size_t formulaWidth);

/// One row's line of the report, aligned for the longest formula of `formulaWidth` bytes.
std::string ReportRowLine(const std::array<std::string_view, 4>& row, std::size_t formulaWidth);
std::string ReportRowLine(const std::array<std::string, 4>& row, std::size_t formulaWidth);

/// The four summary lines of the report (lines 1 to 4 of BuildReportLines).
std::vector<std::string> ReportSummaryLines(const std::vector<std::string>& reportLines);

/// The report as clipboard text: each line followed by a line feed.
std::string ReportText(const std::vector<std::string>& reportLines);

}  // namespace formivex
