#include "cli/CliOutput.h"

#include "report/JsonString.h"
#include "report/ListingText.h"

namespace formivex::cli {

std::string JsonHead(const SearchCount& searched, const SearchCount& hits) {
  auto count = [](const SearchCount& c) {
    return c.overflowed() ? JsonString(c.text(), JsonControls::Short) : c.text();
  };
  return "{\"searched\": " + count(searched) + ", \"hits\": " + count(hits) + ", \"rows\": [";
}

std::string JsonRow(const RowCells& row, bool first) {
  std::string out = first ? "[" : ", [";
  for (std::size_t c = 0; c < row.size(); ++c) {
    if (c) out += ", ";
    out += JsonString(row[c], JsonControls::Short);
  }
  return out + "]";
}

std::string CsvHead() { return JoinedResultColumnTitles(",") + "\n"; }

std::string CsvRow(const RowCells& row) {
  std::string out;
  for (std::size_t c = 0; c < row.size(); ++c) {
    if (c) out += ',';
    out += CsvField(row[c]);
  }
  return out + '\n';
}

namespace {

RowCells Cells(const ResultRow& row) { return {row[0], row[1], row[2], row[3]}; }

}  // namespace

std::string FormatJson(const SearchCount& searched, const SearchCount& hits,
                       const std::vector<ResultRow>& rows) {
  std::string out = JsonHead(searched, hits);
  for (std::size_t r = 0; r < rows.size(); ++r) out += JsonRow(Cells(rows[r]), r == 0);
  return out += kJsonTail;
}

std::string FormatCsv(const std::vector<ResultRow>& rows) {
  std::string out = CsvHead();
  for (const auto& row : rows) out += CsvRow(Cells(row));
  return out;
}

}  // namespace formivex::cli
