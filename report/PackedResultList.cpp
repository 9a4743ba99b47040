#include "report/PackedResultList.h"

namespace formivex {

void PackedResultList::deleteAllRows() {
  rows.clear();
  pending_ = false;
}

void PackedResultList::insertRow(std::size_t, std::string_view column0) {
  finish();
  for (std::string& cell : cells_) cell.clear();
  cells_[0] = column0;
  pending_ = true;
}

void PackedResultList::setRowText(std::size_t, int column, std::string_view text) {
  if (pending_ && column >= 0 && column < static_cast<int>(cells_.size()))
    cells_[static_cast<std::size_t>(column)] = text;
}

void PackedResultList::finish() {
  if (!pending_) return;
  const std::array<std::string_view, 4> cells = {cells_[0], cells_[1], cells_[2], cells_[3]};
  rows.append(cells.data(), cells.size());
  pending_ = false;
}

}  // namespace formivex
