#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "search/CompositionSearch.h"

namespace formivex {

/// The four cells of one result row: formula, RDB, calculated mass, deviation (mmu).
using RowCells = std::array<std::string_view, 4>;

/// A results list that holds only the row being filled: each row goes to `sink` once complete,
/// in the order the search lists them (formivex-cli writes or holds it, the window packs it into
/// PackedRows). The search only ever appends rows, which this relies on.
class RowAssembler : public ResultList {
 public:
  using Sink = std::function<void(const RowCells& row)>;
  using Stop = std::function<bool()>;

  /// `stop`, when given, is asked before each row; true ends the search (output that failed).
  explicit RowAssembler(Sink sink, Stop stop = {})
      : sink_(std::move(sink)), stop_(std::move(stop)) {}

  void deleteAllRows() override { pending_ = false; }
  void insertRow(std::size_t index, std::string_view column0) override;
  void setRowText(std::size_t row, int column, std::string_view text) override;
  bool stopRequested() const override { return stop_ && stop_(); }

  /// Hands on the last row; call once the search has returned.
  void finish();

 private:
  Sink sink_;
  Stop stop_;
  std::array<std::string, 4> cells_;
  bool pending_ = false;
};

}  // namespace formivex
