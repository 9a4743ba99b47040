/*
 * Writes typed rows into a ResultList as cell texts, keeping its own row index so that each insert
 * lands after the last.
 */
#include "search/ResultListRows.h"

namespace formivex {

void ResultListRows::Clear() {
  list_.deleteAllRows();
  // Rows of the next search must start again at index 0.
  next_ = 0;
}

void ResultListRows::Add(const FormulaRow& row) {
  const std::size_t index = next_++;
  text_.clear();
  AppendRowCell(row, kRowFormulaColumn, format_, text_);
  list_.insertRow(index, text_);
  for (int column = kRowRdbColumn; column <= kRowDeviationColumn; ++column) {
    text_.clear();
    AppendRowCell(row, column, format_, text_);
    list_.setRowText(index, column, text_);
  }
}

void ResultListRows::AddNoMatches() { list_.insertRow(0, kNoMatchesText); }

}  // namespace formivex
