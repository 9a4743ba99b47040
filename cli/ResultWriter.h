#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "report/RowAssembler.h"
#include "search/SearchCount.h"

namespace formivex::cli {

/// What comes before the rows: the counts (JSON) or the report's first lines and the width of
/// its longest formula (report). CSV needs neither.
struct ResultHead {
  SearchCount searched;
  SearchCount hits;
  std::vector<std::string> reportHeadLines;  ///< ReportHeadLines()
  std::size_t formulaWidth = 0;
};

/// Writes results in one output format a row at a time, byte for byte as FormatJson, FormatCsv
/// and the report text would write them all at once. Writes the head when constructed.
class ResultWriter {
 public:
  ResultWriter(std::ostream& out, OutputFormat format, const ResultHead& head);
  void write(const RowCells& row);
  /// Writes what follows the last row.
  void finish();

 private:
  std::ostream& out_;
  OutputFormat format_;
  std::size_t formulaWidth_;
  bool first_ = true;
  std::string line_;
};

}  // namespace formivex::cli
