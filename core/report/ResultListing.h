#pragma once

#include <string>
#include <vector>

#include "report/ResultColumns.h"

namespace formivex {

/// The text of a saved result listing, made to be read by a chemist and opened in columns by a
/// spreadsheet (tab-separated values):
///   - first line: the four column titles (kResultColumnTitles), tab-separated;
///   - then one line per row, in the order given: formula, RDB, calculated mass (u) and deviation
///     (mmu), exactly as the results list shows them, separated by one tab each;
///   - every line, the last included, ends in CR LF.
/// No rows give the heading line alone. A tab, CR or LF inside a column text (never produced by
/// the search) is written as a blank, so a row always stays one line of four fields.
/// @code
///   ResultListingText({{"C7H8NO2", "4.5", "138.055504", "-0.304"}})
///   // "Formula\tRDB\tCalc Mass\tDeviation mmu\r\nC7H8NO2\t4.5\t138.055504\t-0.304\r\n"
/// @endcode
std::string ResultListingText(const std::vector<ResultRow>& rows);

}  // namespace formivex
