#pragma once

#include <array>
#include <string>
#include <vector>

#include "search/CompositionSearch.h"

namespace formivex {

/// A results list and display that simply keep what the search reports.
class CollectedResults : public ResultList, public SearchDisplay {
 public:
  using Row = std::array<std::string, 4>;
  std::vector<Row> rows;
  SearchCount searched;
  SearchCount hits;
  std::string refusal;  ///< why the search was not run, or empty

  void deleteAllRows() override { rows.clear(); }
  void insertRow(std::size_t index, std::string_view column0) override;
  void setRowText(std::size_t row, int column, std::string_view text) override;
  void showSearched(const SearchCount& count) override { searched = count; }
  void showHits(const SearchCount& count) override { hits = count; }
  void showRefusal(std::string_view reason) override { refusal = reason; }
};

}  // namespace formivex
