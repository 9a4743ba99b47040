#pragma once

#include <cstddef>
#include <string_view>

#include "report/PackedRows.h"
#include "report/RowAssembler.h"

namespace formivex::cli {

/// Result rows kept for --sort and --pdf, packed (report/PackedRows.h): about 40 bytes a typical
/// hit instead of four strings (over 500). Adding a row may throw std::bad_alloc; texts never
/// move once held.
class HeldRows {
 public:
  void add(const RowCells& row) { rows_.append(row.data(), row.size()); }
  std::size_t size() const { return rows_.size(); }
  RowCells row(std::size_t index) const;
  std::string_view cell(std::size_t index, int column) const {
    return rows_.cell(index, static_cast<std::size_t>(column));
  }

 private:
  PackedRows rows_;
};

}  // namespace formivex::cli
