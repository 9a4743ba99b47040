#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace formivex {

/// How the cells of a column are compared when rows are sorted.
enum class SortKind {
  Text,     ///< byte by byte as unsigned codes, case-sensitive; a prefix comes first
  Integer,  ///< by the leading integer, read as atoi reads it (no number gives 0)
  Real,     ///< by the leading number, read as atof reads it (no number gives 0.0)
};

/// The outcome of a row sort.
struct RowOrder {
  /// order[newPosition] = the row's position before the sort; always a permutation of all rows,
  /// the identity outside the sorted range and when nothing was sorted.
  std::vector<std::size_t> order;
  /// false when the column is not one of the list's columns, the range is not inside the list,
  /// or it holds fewer than two rows.
  bool sorted = false;
};

/// The text of one cell of the sorted column, by row; must stay valid during the call.
using CellText = std::function<std::string_view(std::size_t row)>;

/// Orders rows low..high (high -1: the last row) by one column the way the list control's
/// quicksort does: middle pivot taken once as a value, strict comparisons, rows with equal keys
/// never exchanged with each other, both partitions sorted. Not stable. Each key is computed once;
/// the rows themselves are not touched. Never recurses, so deep partitions cannot overflow the
/// stack.
/// @code
///   RowOrder r = SortRowOrder(rows.size(), 4, [&](std::size_t i) { return rows[i][2]; },
///                             2, SortKind::Real, true);
/// @endcode
RowOrder SortRowOrder(std::size_t rowCount, int columnCount, const CellText& cellText, int column,
                      SortKind kind, bool ascending, int low = 0, int high = -1);

/// The number of one cell of the sorted column, by row.
using CellValue = std::function<double(std::size_t row)>;

/// The same sort with the keys given as numbers: the order SortKind::Real gives over texts that
/// read as these numbers. false for an empty `cellValue` and as above for the range.
RowOrder SortRowOrderByValue(std::size_t rowCount, const CellValue& cellValue, bool ascending,
                             int low = 0, int high = -1);

/// The same over a table of texts; a row shorter than the column has an empty cell there.
RowOrder SortRowOrder(const std::vector<std::vector<std::string>>& rows, int columnCount,
                      int column, SortKind kind, bool ascending, int low = 0, int high = -1);

}  // namespace formivex
