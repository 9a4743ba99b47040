#include "report/RowAssembler.h"

namespace formivex {

void RowAssembler::insertRow(std::size_t, std::string_view column0) {
  finish();
  cells_[0].assign(column0);
  for (std::size_t c = 1; c < cells_.size(); ++c) cells_[c].clear();
  pending_ = true;
}

void RowAssembler::setRowText(std::size_t, int column, std::string_view text) {
  if (pending_ && column > 0 && column < 4) cells_[static_cast<std::size_t>(column)].assign(text);
}

void RowAssembler::finish() {
  if (!pending_) return;
  pending_ = false;
  sink_({cells_[0], cells_[1], cells_[2], cells_[3]});
}

}  // namespace formivex
