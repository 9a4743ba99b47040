#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace formivex {

/// Heading line of a saved result listing: the four column titles, tab-separated.
inline constexpr std::string_view kResultListingHeading = "Formula\tRDB\tCalc Mass\tDeviation mmu";

/// The text of a saved result listing, made to be read by a chemist and opened in columns by a
/// spreadsheet (tab-separated values):
///   - first line: kResultListingHeading;
///   - then one line per row, in the order given: formula, RDB, calculated mass (u) and deviation
///     (mmu), exactly as the results list shows them, separated by one tab each;
///   - every line, the last included, ends in CR LF.
/// No rows give the heading line alone. A tab, CR or LF inside a column text (never produced by
/// the search) is written as a blank, so a row always stays one line of four fields.
/// @code
///   ResultListingText({{"C7H8NO2", "4.5", "138.055504", "-0.304"}})
///   // "Formula\tRDB\tCalc Mass\tDeviation mmu\r\nC7H8NO2\t4.5\t138.055504\t-0.304\r\n"
/// @endcode
std::string ResultListingText(const std::vector<std::array<std::string, 4>>& rows);

}  // namespace formivex
