/*
 * Measures how many characters a printed table's column needs, from its title and cells.
 */
#include "printing/PrintedTable.h"

#include <algorithm>

namespace formivex {
namespace {

constexpr int kMaxTextLength = 254;  // a text field holds 254 characters and its terminator

}  // namespace

int ColumnTextLength(const PrintedTable& table, int column) {
  if (column < 0 || column >= static_cast<int>(table.columns.size())) return -1;
  qsizetype length = table.columns[static_cast<size_t>(column)].title.size();
  // Stops once the cap is reached, as further rows cannot change the result; rows too short for
  // the column are skipped.
  for (qsizetype row = 0; row < table.rows.size() && length < kMaxTextLength; ++row) {
    const QStringList& cells = table.rows[row];
    if (column < cells.size()) length = std::max(length, cells[column].size());
  }
  return static_cast<int>(std::min<qsizetype>(length, kMaxTextLength));
}

}  // namespace formivex
