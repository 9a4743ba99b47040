#pragma once

#include <array>
#include <string>
#include <vector>

#include "search/SearchCount.h"

namespace formivex::cli {

using ResultRow = std::array<std::string, 4>;

/// {"searched": N, "hits": N, "rows": [[formula, rdb, mass, deviation], ...]}, one line.
std::string FormatJson(const SearchCount& searched, const SearchCount& hits,
                       const std::vector<ResultRow>& rows);

/// A title line "Formula,RDB,Calc Mass,Deviation mmu", then one comma-separated line per row;
/// a cell holding a comma, quote or line break is quoted.
std::string FormatCsv(const std::vector<ResultRow>& rows);

/// A JSON string literal of `text` (quotes included, control characters escaped).
std::string JsonString(const std::string& text);

}  // namespace formivex::cli
