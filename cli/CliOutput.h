#pragma once

#include <string>
#include <vector>

#include "report/ResultColumns.h"
#include "report/RowAssembler.h"
#include "search/SearchCount.h"

namespace formivex::cli {

/// {"searched": N, "hits": N, "rows": [[formula, rdb, mass, deviation], ...]}, one line.
std::string FormatJson(const SearchCount& searched, const SearchCount& hits,
                       const std::vector<ResultRow>& rows);

/// A title line "Formula,RDB,Calc Mass,Deviation mmu" (kResultColumnTitles), then one
/// comma-separated line per row; a cell holding a comma, quote or line break is quoted.
std::string FormatCsv(const std::vector<ResultRow>& rows);

/// The pieces of FormatJson and FormatCsv, for writing rows one at a time: the JSON text before
/// the first row, one row (", " in front unless first), and the text after the last row.
std::string JsonHead(const SearchCount& searched, const SearchCount& hits);
std::string JsonRow(const RowCells& row, bool first);
inline constexpr std::string_view kJsonTail = "]}\n";
std::string CsvHead();
std::string CsvRow(const RowCells& row);

}  // namespace formivex::cli
