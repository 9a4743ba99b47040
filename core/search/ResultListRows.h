#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "search/CompositionSearch.h"
#include "search/RowSink.h"
#include "search/RowText.h"

namespace formivex {

/// Hands typed rows on to a text ResultList: each row as its four cells (search/RowText.h), the
/// "No matches" row as that text in column 0 alone.
class ResultListRows : public RowSink {
 public:
  ResultListRows(ResultList& list, RowFormat format) : list_(list), format_(std::move(format)) {}

  void Clear() override;
  void Add(const FormulaRow& row) override;
  void AddNoMatches() override;
  bool stopRequested() const override { return list_.stopRequested(); }

 private:
  ResultList& list_;
  RowFormat format_;
  std::size_t next_ = 0;
  std::string text_;
};

}  // namespace formivex
