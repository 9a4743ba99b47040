#include "search/CollectedResults.h"

namespace formivex {

void CollectedResults::insertRow(std::size_t index, std::string_view column0) {
  if (index > rows.size()) index = rows.size();
  Row row;
  row[0] = std::string(column0);
  rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(index), std::move(row));
}

void CollectedResults::setRowText(std::size_t row, int column, std::string_view text) {
  if (row < rows.size() && column >= 0 && column < 4)
    rows[row][static_cast<std::size_t>(column)] = text;
}

}  // namespace formivex
