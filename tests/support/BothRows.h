#pragma once

#include <string>
#include <utility>
#include <vector>

#include "report/FormulaRows.h"
#include "search/RowSink.h"
#include "search/RowText.h"

namespace formivex::test {

/// A sink that holds what the calculator's search hands over twice: as values (FormulaRows) and
/// as the four texts each row shows, "No matches" included.
class BothRows : public RowSink {
 public:
  explicit BothRows(RowFormat format) : typed(format), format_(std::move(format)) {}
  void Clear() override {}
  void Add(const FormulaRow& row) override {
    typed.Append(row);
    std::vector<std::string> cells(4);
    for (int c = 0; c < 4; ++c) AppendRowCell(row, c, format_, cells[static_cast<std::size_t>(c)]);
    texts.push_back(std::move(cells));
  }
  void AddNoMatches() override {
    typed.AppendNoMatches();
    texts.push_back({"No matches", "", "", ""});
  }

  FormulaRows typed;
  std::vector<std::vector<std::string>> texts;

 private:
  RowFormat format_;
};

}  // namespace formivex::test
