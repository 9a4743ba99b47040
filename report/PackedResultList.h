#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "report/PackedRows.h"
#include "search/CompositionSearch.h"

namespace formivex {

/// A results list that packs the search's rows as they come (PackedRows: about 40 bytes a hit
/// instead of four strings). The search only ever appends rows, which this relies on; call
/// finish() once it has returned. Running out of memory throws std::bad_alloc out of the search.
class PackedResultList : public ResultList {
 public:
  using Stop = std::function<bool()>;

  /// `stop`, when given, is asked before each row; true ends the search there.
  explicit PackedResultList(Stop stop = {}) : stop_(std::move(stop)) {}

  void deleteAllRows() override;
  void insertRow(std::size_t index, std::string_view column0) override;
  void setRowText(std::size_t row, int column, std::string_view text) override;
  bool stopRequested() const override { return stop_ && stop_(); }

  /// Packs the last row.
  void finish();

  /// The rows packed so far (all of them after finish()).
  PackedRows rows;

 private:
  Stop stop_;
  std::array<std::string, 4> cells_;
  bool pending_ = false;
};

}  // namespace formivex
