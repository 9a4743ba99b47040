#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "report/PackedRows.h"
#include "search/FormulaRow.h"
#include "search/RowText.h"

namespace formivex {

/// The calculator's result rows held as values, packed: per row the mass, deviation and RDB
/// (20 bytes) and each slot's count in one byte or few, plus the index of PackedRows. A row may
/// be the "No matches" row. Texts are made on demand by search/RowText.h's AppendRowCell.
/// Appending may throw std::bad_alloc, and then holds what it held.
class FormulaRows {
 public:
  FormulaRows() = default;
  explicit FormulaRows(RowFormat format) : format_(std::move(format)) {}

  void Append(const FormulaRow& row);
  void AppendNoMatches();

  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  const RowFormat& format() const { return format_; }

  /// The values of row `row` (below size()); nothing for the "No matches" row.
  std::optional<FormulaRow> row(std::size_t row) const;
  /// Appends the text of a cell: AppendRowCell's, or "No matches" and empty cells.
  void AppendCell(std::size_t row, int column, std::string& out) const;
  /// ShownValue of a cell; 0 for every cell of the "No matches" row.
  double shownValue(std::size_t row, int column) const;

  void clear() { rows_.clear(); }
  /// Bytes held: packed rows and index.
  std::size_t bytes() const { return rows_.bytes(); }

 private:
  RowFormat format_;
  PackedRows rows_;  ///< one cell a row: the encoded values, empty for "No matches"
};

}  // namespace formivex
