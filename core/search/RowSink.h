#pragma once

#include "search/FormulaRow.h"

namespace formivex {

/// Where the calculator's search hands its rows, as values. Text is made by whoever shows them
/// (search/RowText.h).
class RowSink {
 public:
  virtual ~RowSink() = default;
  /// Before anything else: the rows of an earlier search go.
  virtual void Clear() = 0;
  /// The next row, in enumeration order.
  virtual void Add(const FormulaRow& row) = 0;
  /// Nothing matched: called once, after the search, instead of any Add.
  virtual void AddNoMatches() = 0;
  /// Asked before each row (and now and then while nothing matches): true ends the search there,
  /// keeping the rows handed so far. Called from the searching thread only.
  virtual bool stopRequested() const { return false; }
};

}  // namespace formivex
