#include "cli/HeldRows.h"

namespace formivex::cli {

RowCells HeldRows::row(std::size_t index) const {
  RowCells cells;
  for (std::size_t column = 0; column < cells.size(); ++column)
    cells[column] = rows_.cell(index, column);
  return cells;
}

}  // namespace formivex::cli
