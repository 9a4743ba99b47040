#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "search/CollectedResults.h"

namespace formivex {

/// One row of results as the user sees it: formula, RDB ("%.1f"), calculated mass in u ("%.6f")
/// and deviation in mmu ("%.3f"). The window, the report, the saved listing, the CSV and the
/// command-line tool all pass rows in this shape.
using ResultRow = std::array<std::string, 4>;
static_assert(std::is_same_v<ResultRow, CollectedResults::Row>,
              "the search's rows are result rows");

/// Titles of the four result columns, by column index.
inline constexpr std::array<std::string_view, 4> kResultColumnTitles = {
    "Formula", "RDB", "Calc Mass", "Deviation mmu"};

/// The results list's header (and so its printed page) shows the formula column as "Formula:  ".
inline constexpr std::string_view kResultListFormulaTitle = "Formula:  ";

/// Title of result column `column` as the results list's header shows it; empty beyond column 3.
inline std::string_view ResultListColumnTitle(std::size_t column) {
  if (column >= kResultColumnTitles.size()) return {};
  return column == 0 ? kResultListFormulaTitle : kResultColumnTitles[column];
}

/// The four column titles joined by `separator`: "Formula<sep>RDB<sep>Calc Mass<sep>Deviation mmu".
inline std::string JoinedResultColumnTitles(std::string_view separator) {
  std::string line;
  for (std::size_t i = 0; i < kResultColumnTitles.size(); ++i) {
    if (i > 0) line += separator;
    line += kResultColumnTitles[i];
  }
  return line;
}

/// Title of the calculator's printed listing.
inline constexpr std::string_view kListingTitle = "Vudizeroz Composition Listing";

}  // namespace formivex
